// Interfaces built from component packets: headers, layers, links, hidden
// state and combined ids. A small decoder stands in for the game's: after
// the header it reads a layer (g2), a hidden byte, the kind's part and a
// link target (g1s).
#include "ui/interfaces/interface.h"

#include <gtest/gtest.h>

#include "log_capture.h"
#include "ui/tests/test_components.h"

namespace tvk::ui {
namespace {

using test::TestCollection;
using test::TestLeaf;

// Reads the fields in the order Encode writes them, so the two have to change together. A layer of
// 0xFFFF means none, which leaves the component at the root.
bool SmallDecoder(Component* c, Packet& packet, int32_t version) {
    const uint16_t layer = packet.g2();
    if (layer != 0xFFFF) c->SetLayerID(layer);
    c->SetInitiallyHidden(packet.g1() != 0);
    if (!c->DecodeTypedComponentProperties(packet, version)) return false;
    const int8_t link = packet.g1s();
    // The link byte is read for layers too, but only a leaf has somewhere to keep it; a layer is
    // not a TestLeaf and must not be cast to one.
    if (c->GetType() != ComponentType::LAYER) static_cast<TestLeaf*>(c)->m_linkTo = link;
    // Borrows this field to record which version the decoder was handed, so that a test can read
    // it back.
    c->SetParentPageIndex(uint8_t(version));
    // Reports failure if any read went past the end, which is how a packet that is cut short is
    // refused.
    return packet.Ok();
}

// The defaults describe a visible leaf at the root with no name and no link. A typed value of 0xEE
// makes the leaf's own part refuse to decode.
struct Def {
    uint8_t type = 1;
    uint16_t layer = 0xFFFF;
    bool hidden = false;
    int8_t link = -1;
    const char* name = nullptr;
    uint8_t version = 3;
    uint8_t typed = 0;
};

Packet Encode(const Def& d) {
    std::vector<uint8_t> p;
    p.push_back(d.version);
    // The high bit of the type says that a name follows, ended by a zero byte: a named type 8 is
    // written as 0x88.
    p.push_back(d.name ? uint8_t(d.type | 0x80) : d.type);
    if (d.name) {
        for (const char* c = d.name; *c; ++c) p.push_back(uint8_t(*c));
        p.push_back(0);
    }
    // The layer goes out high byte first, as g2 reads it; layer 90 becomes 0 and 90.
    p.insert(p.end(), {0, 0, uint8_t(d.layer >> 8), uint8_t(d.layer), uint8_t(d.hidden ? 1 : 0)});
    // A layer's own part reads nothing here. An extra byte would be taken for the link.
    if (d.type != 19) p.push_back(d.typed);
    p.push_back(uint8_t(d.link));
    return Packet(p);
}

// The position of a packet in the vector becomes the static id of its component, and 40 is the
// interface id in the upper half of the combined id.
shared_ptr<Interface> Build(std::vector<Packet>& packets) {
    return Interface::Pool::MakeShared(40, false, packets, Interface::Factory(&test::MakeTestComponent),
                                       &SmallDecoder);
}

TEST(Interface, EmptyPacketsLeaveEmptyEntries) {
    std::vector<Packet> packets(3);
    const shared_ptr<Interface> i = Build(packets);
    EXPECT_EQ(i->GetStaticComponentCount(), 3u);
    // Ids 0 to 2 are empty entries and 3 is past the end; both give an empty pointer.
    for (uint32_t id = 0; id < 4; ++id) EXPECT_FALSE(i->GetStaticComponent(id));
    EXPECT_TRUE(i->GetRootComponents().empty());
}

TEST(Interface, HeadersGiveTypeNameAndVersion) {
    std::vector<Packet> packets;
    Def named;
    named.type = 8;
    named.name = "Ok button";
    // The version byte is read as signed, so 0xFF reaches the decoder as -1 and not as 255.
    named.version = 0xFF;
    packets.push_back(Encode(named));
    const shared_ptr<Interface> i = Build(packets);
    const shared_ptr<Component>& c = i->GetStaticComponent(0);
    ASSERT_TRUE(c);
    EXPECT_EQ(c->GetType(), ComponentType::BUTTON);
    EXPECT_EQ(c->GetDebugName(), "Ok button");
    EXPECT_EQ(c->GetParentPageIndex(), uint8_t(-1));  // the decoder saw version -1
    EXPECT_EQ(c->GetCombinedID(), 40 << 16);
}

TEST(Interface, LayersReceiveTheirChildrenInOrder) {
    std::vector<Packet> packets;
    Def layer;
    layer.type = 19;
    Def hiddenChild;
    hiddenChild.layer = 0;
    hiddenChild.hidden = true;
    Def child;
    child.layer = 0;
    packets.push_back(Encode(layer));
    packets.push_back(Encode(child));
    // An empty packet still uses up its id, so the last child has id 3, not 2.
    packets.push_back(Packet());
    packets.push_back(Encode(hiddenChild));
    const shared_ptr<Interface> i = Build(packets);
    auto* collection = static_cast<ComponentCollectionBase*>(i->GetStaticComponent(0).get());
    ASSERT_EQ(collection->GetStaticChildren().size(), 2u);
    EXPECT_EQ(collection->GetStaticChildren()[0]->GetStaticID(), 1);
    EXPECT_EQ(collection->GetStaticChildren()[1]->GetStaticID(), 3);
    EXPECT_EQ(i->GetStaticComponent(3)->GetParent().get(), collection);
    EXPECT_EQ(i->GetRootComponents().size(), 1u);
    EXPECT_TRUE(i->GetChildHiddenUnsafe(i->GetStaticComponent(3).get()));
    EXPECT_FALSE(i->GetChildHiddenUnsafe(i->GetStaticComponent(1).get()));
    // The flag lives in the container that holds the child, so a change made through the interface
    // shows in the layer's own list. For a component without a layer it is the container in the
    // root list.
    i->SetChildHiddenUnsafe(i->GetStaticComponent(1).get(), true);
    EXPECT_TRUE(i->GetChildHiddenUnsafe(i->GetStaticComponent(1).get()));
    EXPECT_TRUE(collection->GetStaticChildren()[0].IsHidden());
    i->SetChildHiddenUnsafe(i->GetStaticComponent(0).get(), true);
    EXPECT_TRUE(i->GetRootComponents()[0].IsHidden());
    std::vector<uint32_t> ids;
    i->GetChildCombinedIDs(ids);
    // Id 2 has no component and is left out of the list.
    EXPECT_EQ(ids, (std::vector<uint32_t>{40u << 16, 40u << 16 | 1, 40u << 16 | 3}));
}

TEST(Interface, DynamicChildrenReportTheirHiddenStateThroughTheirParent) {
    std::vector<Packet> packets;
    Def layer;
    layer.type = 19;
    packets.push_back(Encode(layer));
    const shared_ptr<Interface> i = Build(packets);
    const shared_ptr<Component>& root = i->GetStaticComponent(0);
    auto dynamic = test::DynamicLeaf(root, 6);
    // Set before the child is added, as its container takes its first hidden state from it. The
    // child is not among the interface's static components, so the state has to be found through
    // its parent.
    dynamic->SetInitiallyHidden(true);
    ASSERT_TRUE(static_cast<ComponentCollectionBase*>(root.get())->AddDynamicChild(dynamic, false));
    EXPECT_TRUE(i->GetChildHiddenUnsafe(dynamic.get()));
    i->SetChildHiddenUnsafe(dynamic.get(), false);
    EXPECT_FALSE(i->GetChildHiddenUnsafe(dynamic.get()));
}

TEST(Interface, LinksToMissingOrRefusingComponentsAreLogged) {
    std::vector<Packet> packets;
    Def toMissing;
    toMissing.link = 1;
    Def toText;
    toText.link = 3;
    Def text;
    text.type = 2;
    Def toLeaf;
    toLeaf.link = 0;
    packets.push_back(Encode(toMissing));
    packets.push_back(Packet());
    packets.push_back(Encode(toText));
    packets.push_back(Encode(text));
    packets.push_back(Encode(toLeaf));
    // Links are resolved while the interface is built, so the capture has to be running before
    // Build.
    tvk::test::LogCapture log;
    const shared_ptr<Interface> i = Build(packets);
    EXPECT_TRUE(log.Contains("Attempting to link component 40:0 to missing component 40:1"));
    EXPECT_TRUE(log.Contains("Could not link component 40:2 (type=1) to component 40:3 (type=2)"));
    // Component 4 links back to 0, which is accepted: a leaf takes a link to a leaf, while the
    // text component refused one.
    EXPECT_EQ(static_cast<TestLeaf*>(i->GetStaticComponent(4).get())->m_linked.lock().get(), i->GetStaticComponent(0).get());
    // A link that fails leaves its component in place, only without a target.
    EXPECT_FALSE(static_cast<TestLeaf*>(i->GetStaticComponent(0).get())->m_linked.lock());
}

TEST(Interface, RefusedComponentsAreLeftOut) {
    std::vector<Packet> packets;
    Def unknownType;
    unknownType.type = 7;  // the factory has no kind for it
    Def refusedPart;
    refusedPart.typed = 0xEE;
    Def leafAsLayer;
    Def underLeaf;
    // Id 2 is leafAsLayer, an ordinary leaf that cannot hold children.
    underLeaf.layer = 2;
    Def outsideLayer;
    // There are only nine packets, so layer 90 does not exist.
    outsideLayer.layer = 90;
    Def loopA;
    loopA.type = 19;
    // Ids 6 and 7 name each other as their layer, and id 8 names itself; none of them would ever
    // be reached from the root.
    loopA.layer = 7;
    Def loopB;
    loopB.type = 19;
    loopB.layer = 6;
    Def selfOwned;
    selfOwned.type = 19;
    selfOwned.layer = 8;
    // Holds a version and a type only, so the reads that follow run out of data.
    Packet cut(std::vector<uint8_t>{3, 1});
    packets.push_back(Encode(unknownType));
    packets.push_back(Encode(refusedPart));
    packets.push_back(Encode(leafAsLayer));
    packets.push_back(Encode(underLeaf));
    packets.push_back(Encode(outsideLayer));
    packets.push_back(std::move(cut));
    packets.push_back(Encode(loopA));
    packets.push_back(Encode(loopB));
    packets.push_back(Encode(selfOwned));
    tvk::test::LogCapture log;
    const shared_ptr<Interface> i = Build(packets);
    for (uint32_t id : {0u, 1u, 3u, 4u, 5u, 6u, 7u, 8u}) EXPECT_FALSE(i->GetStaticComponent(id)) << id;
    EXPECT_TRUE(i->GetStaticComponent(2));
    // Nine packets, of which only id 2 is kept. Three of the eight refusals are the loops: 6, 7
    // and 8.
    EXPECT_EQ(log.Count("left out"), 8u);
    EXPECT_EQ(log.Count("its layers lead back to it"), 3u);
    EXPECT_EQ(i->GetRootComponents().size(), 1u);
}

}  // namespace
}  // namespace tvk::ui
