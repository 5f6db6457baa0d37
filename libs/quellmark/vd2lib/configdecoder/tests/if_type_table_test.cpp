// Interface groups loaded on demand through the classic store, and the
// sprites, masks, fonts and models their components show.
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "cachegen/classic_record_encoder.h"
#include "cachegen/interface_encoder.h"
#include "cachegen/model_encoder.h"
#include "cachegen/sprite_encoder.h"
#include "log_capture.h"
#include "quellmark/torvik3/dash3d/model/model_lit.h"
#include "quellmark/torvik3/dash3d/model/tests/model_fixture.h"
#include "quellmark/torvik3/graphics/sprites/pix32.h"
#include "quellmark/torvik3/graphics/tests/sprite_archive.h"
#include "quellmark/torvik3/jstring/pixfont_generic.h"
#include "quellmark/vd2lib/configdecoder/npc_customisation.h"
#include "quellmark/vd2lib/configdecoder/npc_type.h"
#include "quellmark/vd2lib/configdecoder/tests/config_archive.h"
#include "quellmark/vd2lib/configdecoder/if_type.h"

namespace tvk::quellmark::vd2lib {
namespace {

using cachegen::NewComponent;
using cachegen::OldComponent;
using graphics::test::NamedGroup;
using graphics::test::SpriteArchive;

constexpr int kInterfaceArchive = 3;
constexpr int kModelArchive = 7;
constexpr int kSpriteArchive = 8;
constexpr int kMetricsArchive = 13;
constexpr uint32_t kInk = 0xFFFF0000;

// Sprite 0: 5 x 2, the second row with transparent columns 0 and 3.
std::vector<uint8_t> MaskSprite() {
    const std::vector<uint32_t> pixels = {kInk, kInk, kInk, kInk, kInk, 0, kInk, kInk, 0, kInk};
    return cachegen::EncodeSpriteFile(cachegen::SpriteFileFromPixels(pixels, 5, 2));
}

// One triangle is all the model tests need. Its corners do not lie on one line, so the face has an
// area and lighting can take a normal from it.
std::vector<uint8_t> FaceModel() {
    cachegen::ModelRecord m;
    m.vertices = {{0, 0, 0, 0, {}}, {100, 0, 0, 0, {}}, {0, 50, 100, 0, {}}};
    cachegen::ModelFace f;
    f.a = 0, f.b = 1, f.c = 2;
    f.colour = 0x3C40;
    m.faces = {f};
    return cachegen::EncodeModel(m, cachegen::ModelLayout::OB3);
}

// Builds two groups whose file order gives the component numbers the tests ask for: group 0 holds
// button 0, graphic 1 and text 2, and group 1 holds one layer. An id packs the group from bit 16
// up and the component below it, so the layer is 1 << 16. Group 0 mixes old and new encodings, so
// the format has to be chosen file by file. Adding a file or group here changes the limits
// expected in the log lines of the range test.
std::vector<NamedGroup> InterfaceGroups() {
    OldComponent button;
    button.type = 3;
    button.buttonType = 6;
    button.layer = 2;
    NewComponent graphic;
    graphic.type = 5;
    graphic.graphic = 0;
    NewComponent text;
    text.type = 4;
    text.text = "Hello";
    OldComponent layer;
    layer.type = 0;
    return {{"g0", {{"a", cachegen::EncodeOldComponent(button)},
                    {"b", cachegen::EncodeNewComponent(graphic)},
                    {"c", cachegen::EncodeNewComponent(text)}}},
            {"g1", {{"a", cachegen::EncodeOldComponent(layer)}}}};
}

// The store answers a group it does not hold yet on a later call, once the
// loader has delivered it.
bool Loaded(int32_t group) { return IfType::OpenInterface(group) || IfType::OpenInterface(group); }

// Every test sees two interface groups, so the table's size is the same
// across the tests of this program.
struct Store {
    // The font is group 1 of both the sprite and the metrics archive, so metrics needs a filler
    // group 0 to keep the two numbers equal; the font test then reaches both with the single id 1.
    // Init takes models before sprites, unlike the order in which the members are declared.
    Store()
        : interfaces(kInterfaceArchive, InterfaceGroups()),
          sprites(kSpriteArchive, {{"s0", {{"", MaskSprite()}}}, {"font", {{"", cachegen::BlockFontSprites()}}}}),
          models(kModelArchive, {{"m0", {{"", FaceModel()}}}, {"m1", {{"", FaceModel()}}}}),
          metrics(kMetricsArchive, {{"x", {{"", {0}}}}, {"font", {{"", cachegen::BlockFontMetrics()}}}}) {
        dash3d::test::InitTrig();
        IfType::Init(interfaces.archive, models.archive, sprites.archive, metrics.archive);
    }
    // The component table and caches are static and outlast this object, so they are emptied here.
    // The groups are closed first, while the count still comes from the live archive. Init with
    // null pointers comes last, and since members are destroyed after this body, the table has let
    // go of the archives before they die.
    ~Store() {
        for (int32_t g = 0; g < IfType::GetGroupCount(); ++g) IfType::CloseInterface(g);
        IfType::ResetCache();
        IfType::Init(nullptr, nullptr, nullptr, nullptr);
    }
    SpriteArchive interfaces;
    SpriteArchive sprites;
    SpriteArchive models;
    SpriteArchive metrics;
};

// The order of the lookups matters: GetServer has to come before the first Get, because Get starts
// the load and would hide whether GetServer does so too. The first Get of component 0 returns
// nothing and the second, at the next call, finds it.
TEST(IfTypeTable, GroupsLoadOnDemandAndEachFileByItsFirstByte) {
    Store store;
    ASSERT_TRUE(store.interfaces.ok);
    EXPECT_EQ(IfType::GetGroupCount(), 2);
    EXPECT_FALSE(IfType::IsOpen(0));
    EXPECT_EQ(IfType::GetServer(0), NULL_IFTYPE);  // not loaded: the server lookup does not load
    EXPECT_EQ(IfType::Get(0), NULL_IFTYPE);          // asked for, not delivered yet
    EXPECT_FALSE(IfType::IsOpen(0));

    const IfType::Ptr& button = IfType::Get(0);
    ASSERT_TRUE(button);
    EXPECT_TRUE(IfType::IsOpen(0));
    // The flag records which encoding the file had: false for the old-format button, true for the
    // new-format graphic in the same group.
    EXPECT_FALSE(button->m_if3);
    EXPECT_EQ(button->m_id, 0);
    EXPECT_EQ(button->m_layer, 2);
    const IfType::Ptr& graphic = IfType::Get(1);
    ASSERT_TRUE(graphic);
    EXPECT_TRUE(graphic->m_if3);
    EXPECT_EQ(graphic->m_type, IfType::GRAPHIC);
    EXPECT_EQ(IfType::Get(2)->m_text, "Hello");
    // Once the group is open, both lookups return the same object, not two decoded copies.
    EXPECT_EQ(IfType::GetServer(1).get(), graphic.get());
    EXPECT_FALSE(IfType::IsOpen(1));
    ASSERT_TRUE(Loaded(1));
    EXPECT_EQ(IfType::Get(1 << 16)->m_type, IfType::LAYER);
}

// The "max" in the messages is a count, one above the highest valid number. With two groups, 2 <<
// 16 names group 2 and fails, while groups 0 and 1 are valid.
TEST(IfTypeTable, IdsOutOfRangeAreLoggedAndGiveNothing) {
    Store store;
    test::LogCapture log;
    EXPECT_EQ(IfType::Get(2 << 16), NULL_IFTYPE);
    EXPECT_TRUE(log.Contains("invalid group in combinedId passed to IfType::Get: 00020000 (max 2)"));
    EXPECT_EQ(IfType::Get(-1), NULL_IFTYPE);
    EXPECT_TRUE(log.Contains("invalid group in combinedId passed to IfType::Get: FFFFFFFF (max 2)"));
    // The group is loaded first, then its size is known.
    EXPECT_EQ(IfType::Get(9), NULL_IFTYPE);
    // The first request for 9 could only ask for group 0, so it had no component count to compare
    // with. This one finds the group open with components 0 to 2, and 9 is refused and logged.
    EXPECT_EQ(IfType::Get(9), NULL_IFTYPE);
    EXPECT_TRUE(IfType::IsOpen(0));
    EXPECT_TRUE(log.Contains("invalid component in combinedId passed to IfType::Get: 00000009 (max 3)"));
    EXPECT_EQ(IfType::GetServer(0x30000), NULL_IFTYPE);
    EXPECT_TRUE(log.Contains("invalid group in combinedId passed to IfType::GetServer: 00030000 (max 2)"));
    // GetServer can judge the component number here only because the two Get(9) calls above have
    // opened group 0; on a closed group it returns nothing without loading.
    EXPECT_EQ(IfType::GetServer(5), NULL_IFTYPE);
    EXPECT_TRUE(log.Contains("invalid component in combinedId passed to IfType::GetServer: 00000005 (max 3)"));
}

TEST(IfTypeTable, AGroupNotDeliveredYetIsAskedForAgainLater) {
    Store store;
    // The bytes are copied out before Forget removes them from the loader, so that they can be
    // delivered later in the test.
    const cachegen::Bytes held = store.interfaces.loader.m_store[{kInterfaceArchive, 1}];
    store.interfaces.Forget(kInterfaceArchive, 1);
    EXPECT_EQ(IfType::Get(1 << 16), NULL_IFTYPE);
    EXPECT_FALSE(IfType::IsOpen(1));
    // Group 0 arrives between these two calls, so the second false is due to group 1 alone.
    EXPECT_FALSE(IfType::OpenAll());
    EXPECT_FALSE(IfType::OpenAll());
    // The download arrives later.
    store.interfaces.loader.Deliver({kInterfaceArchive, 1}, held);
    EXPECT_TRUE(IfType::OpenInterface(1));
    EXPECT_TRUE(IfType::Get(1 << 16));
    // One call is enough although this test never names group 0: the two failed calls above had
    // already fetched it. Had OpenAll stopped at the missing group without asking for the others,
    // this could fail.
    EXPECT_TRUE(IfType::OpenAll());
}

TEST(IfTypeTable, ClosingAGroupKeepsComponentsHeldElsewhereAndReloadsOnNextUse) {
    Store store;
    ASSERT_TRUE(Loaded(0));
    // Copied, where other tests bind a reference to the table's own pointer. The copy is a second
    // owner, which is what lets the component outlive the close below.
    const IfType::Ptr held = IfType::Get(1);
    ASSERT_TRUE(held);
    IfType::CloseInterface(0);
    EXPECT_FALSE(IfType::IsOpen(0));
    EXPECT_EQ(held->m_type, IfType::GRAPHIC);
    ASSERT_TRUE(Loaded(0));
    const IfType::Ptr& again = IfType::Get(1);
    ASSERT_TRUE(again);
    // Comparing addresses is sound because the old component is still held: its memory cannot have
    // been reused for the new one.
    EXPECT_NE(again.get(), held.get());
    IfType::CloseInterface(5);  // out of range: ignored
}

// The two-argument Get takes a parent id and a child index. Index -1 means the parent itself,
// while an empty slot (1) or an index past the end (2) gives nothing. GetCC looks only among the
// children, so there -1 gives nothing as well.
TEST(IfTypeTable, ChildrenAreFoundThroughTheirParent) {
    Store store;
    ASSERT_TRUE(Loaded(1));
    const IfType::Ptr& parent = IfType::Get(1 << 16);
    ASSERT_TRUE(parent);
    parent->m_children = {std::make_shared<IfType>(1 << 16), nullptr};
    EXPECT_EQ(IfType::Get(1 << 16, -1).get(), parent.get());
    EXPECT_EQ(IfType::Get(1 << 16, 0).get(), parent->m_children[0].get());
    EXPECT_EQ(IfType::Get(1 << 16, 1), NULL_IFTYPE);
    EXPECT_EQ(IfType::Get(1 << 16, 2), NULL_IFTYPE);
    EXPECT_EQ(parent->GetCC(-1), NULL_IFTYPE);
}

// A null result has two meanings that ready tells apart: true means there is nothing to show,
// false means the sprite could not be had yet and the caller should ask again.
TEST(IfTypeGraphic, SpritesAreCachedPerProcessingSettings) {
    Store store;
    IfType c(0);
    bool ready = false;
    EXPECT_EQ(c.GetGraphic(false, ready), NULL_GRAPHIC);  // no sprite at all
    EXPECT_TRUE(ready);

    c.m_graphic = 0;
    const shared_ptr<graphics::Pix32> plain = c.GetGraphic(false, ready);
    ASSERT_TRUE(plain);
    EXPECT_TRUE(ready);
    EXPECT_EQ(plain->m_width, 5);
    // The same pointer shows a cache hit; the call for the outlined sprite below must miss, as its
    // settings differ.
    EXPECT_EQ(c.GetGraphic(false, ready).get(), plain.get());

    c.m_outline = 1;
    const shared_ptr<graphics::Pix32> outlined = c.GetGraphic(false, ready);
    ASSERT_TRUE(outlined);
    EXPECT_NE(outlined.get(), plain.get());
    // The untrimmed sprite has no room to grow: its transparent pixels
    // beside ink take the outline's colour.
    EXPECT_EQ(outlined->m_width, 5);
    EXPECT_EQ(plain->GetPixel(0, 1), 0u);
    // Pixel (0, 1) is transparent in the source and has ink to its right at (1, 1), so an outline
    // of colour 1 fills it. The plain sprite still reads 0 there, so outlining worked on a copy
    // and left the cached original alone.
    EXPECT_EQ(outlined->GetPixel(0, 1), 1u);
    EXPECT_EQ(IfType::m_spriteCache.size(), 2u);

    c.m_activeGraphic = 40;  // not in the archive
    EXPECT_EQ(c.GetGraphic(true, ready), NULL_GRAPHIC);
    EXPECT_FALSE(ready);

    IfType::ResetCache();
    EXPECT_EQ(IfType::m_spriteCache.size(), 0u);
}

// Row 1 has zero pixels in columns 0 and 3, so its span starts at 0 and is 3 - 0 + 1 = 4 long,
// counting the ink in columns 1 and 2. Row 0 has no zero pixel and gets the full width of 5.
TEST(IfTypeGraphic, MaskSpansRunBetweenTheOutermostZeroPixelsOfEachRow) {
    Store store;
    IfType c(0);
    c.m_graphic = 0;
    bool ready = false;
    const shared_ptr<InterfaceGraphicMask> mask = c.GetMask(false, ready);
    ASSERT_TRUE(mask);
    EXPECT_TRUE(ready);
    EXPECT_EQ(mask->m_width, 5);
    EXPECT_EQ(mask->m_height, 2);
    EXPECT_EQ(mask->m_spriteId, 0);
    // A row without a zero pixel spans the full width from 0.
    EXPECT_EQ(mask->m_starts, (std::vector<int32_t>{0, 0}));
    EXPECT_EQ(mask->m_lengths, (std::vector<int32_t>{5, 4}));
    EXPECT_EQ(c.GetMask(false, ready).get(), mask.get());

    c.m_graphic = -1;
    EXPECT_EQ(c.GetMask(false, ready), ifgraphic_null);
    EXPECT_TRUE(ready);
    c.m_graphic = 40;
    EXPECT_EQ(c.GetMask(false, ready), ifgraphic_null);
    EXPECT_FALSE(ready);
}

// The argument is a slot index, not a sprite id. Slot 0 holds -1 and slot 7 lies past the list of
// three, so both are settled as empty with ready true. Slot 1 shows sprite 0, and slot 2 names
// sprite 40, which the archive lacks, so ready is false.
TEST(IfTypeGraphic, SlotBackgroundsAreSpritesByTheirOwnId) {
    Store store;
    IfType c(0);
    c.m_invBackgrounds = {-1, 0, 40};
    bool ready = false;
    EXPECT_EQ(c.GetInvBackground(0, ready), NULL_GRAPHIC);
    EXPECT_TRUE(ready);
    EXPECT_EQ(c.GetInvBackground(7, ready), NULL_GRAPHIC);
    EXPECT_TRUE(ready);
    EXPECT_TRUE(c.GetInvBackground(1, ready));
    EXPECT_TRUE(ready);
    EXPECT_EQ(c.GetInvBackground(2, ready), NULL_GRAPHIC);
    EXPECT_FALSE(ready);
}

TEST(IfTypeFont, FontsComeFromTheSpriteAndMetricsArchives) {
    Store store;
    IfType c(0);
    bool ready = false;
    EXPECT_EQ(c.GetFont(ready), pixfont_generic_null);
    EXPECT_TRUE(ready);
    c.m_font = 1;
    const shared_ptr<jstring::PixfontGeneric> font = c.GetFont(ready);
    ASSERT_TRUE(font);
    EXPECT_TRUE(ready);
    EXPECT_EQ(c.GetFont(ready).get(), font.get());
    c.m_font = 30;
    EXPECT_EQ(c.GetFont(ready), pixfont_generic_null);
    EXPECT_FALSE(ready);
}

// The first three requests have nothing to build: no NPC given, model id -1, and a type without a
// model. They end with ready true, so a caller does not wait for them.
TEST(IfTypeModel, ModelsAreLitCachedAndMissingOnesAskedForAgain) {
    Store store;
    IfType c(0);
    bool ready = false;
    c.m_modelType = 6;  // an NPC's chat head, without an NPC
    EXPECT_FALSE(c.GetTempModel(nullptr, 0, false, nullptr, ready, nullptr, nullptr));
    EXPECT_TRUE(ready);
    c.m_modelType = 1;
    c.m_modelId = -1;
    EXPECT_FALSE(c.GetTempModel(nullptr, 0, false, nullptr, ready, nullptr, nullptr));
    EXPECT_TRUE(ready);
    c.m_modelType = 9;
    EXPECT_FALSE(c.GetTempModel(nullptr, 0, false, nullptr, ready, nullptr, nullptr));
    EXPECT_TRUE(ready);

    c.m_modelType = 1;
    c.m_modelId = 0;
    const shared_ptr<dash3d::ModelLit> lit = c.GetTempModel(nullptr, 0, false, nullptr, ready, nullptr, nullptr);
    ASSERT_TRUE(lit);
    EXPECT_TRUE(ready);
    EXPECT_EQ(c.GetTempModel(nullptr, 0, false, nullptr, ready, nullptr, nullptr).get(), lit.get());
    // The cache key holds the model type from bit 16 up and the model id below: type 1 with model
    // 0 gives 65536.
    EXPECT_TRUE(IfType::m_modelCache.Find((uint64_t(1) << 16) + 0));

    // Model 1 has to leave the loader before it is first requested. The active flag then selects
    // id 1 over id 0, the lookup fails with ready false, and the cache stays at one entry, so the
    // failure is not stored and a later call can try again.
    store.models.Forget(kModelArchive, 1);
    c.m_activeModelId = 1;
    EXPECT_FALSE(c.GetTempModel(nullptr, 0, true, nullptr, ready, nullptr, nullptr));
    EXPECT_FALSE(ready);
    EXPECT_EQ(IfType::m_modelCache.size(), 1u);
}

TEST(IfTypeModel, ChatHeadsOfNpcTypesAndCustomisationsHaveKeysOfTheirOwn) {
    Store store;
    cachegen::NpcRecord npc;
    npc.raw = {60, 1, 0, 1};  // head model 1
    configdecoder::test::ConfigArchive config({{configdecoder::NpcType::CONFIG_GROUP, {cachegen::EncodeNpc(npc)}}});
    configdecoder::NpcType::Init(config.archive, store.models.archive);
    const shared_ptr<configdecoder::NpcType> type = configdecoder::NpcType::List(0);

    IfType c(0);
    bool ready = false;
    c.m_modelType = 2;
    // For this model type the id names an NPC type, not a model, so 0 is the record encoded above,
    // whose head is model 1.
    c.m_modelId = 0;
    const shared_ptr<dash3d::ModelLit> head = c.GetTempModel(nullptr, 0, false, nullptr, ready, nullptr, nullptr);
    ASSERT_TRUE(head);
    EXPECT_TRUE(ready);
    EXPECT_TRUE(IfType::m_modelCache.Find(uint64_t(2) << 16));

    c.m_modelType = 6;  // the NPC given, with a customisation of its own
    const configdecoder::NPCTypeCustomisation custom(true, {}, {}, {}, false);
    const shared_ptr<dash3d::ModelLit> customHead =
        c.GetTempModel(nullptr, 0, false, nullptr, ready, type.get(), &custom);
    ASSERT_TRUE(customHead);
    EXPECT_NE(customHead.get(), head.get());
    // The customisation's id starts at bit 20, clear of the type bits, since 6 << 16 is 0x60000.
    // It is widened to 64 bits before the shift, so its upper bits are not lost.
    const uint64_t key = (uint64_t(6) << 16) | (uint64_t(int64_t(custom.GetUniqueID())) << 20);
    EXPECT_TRUE(IfType::m_modelCache.Find(key));

    // Asking for the player's head without a player: nothing to build yet.
    const configdecoder::NPCTypeCustomisation player(true, {}, {}, {}, true);
    EXPECT_FALSE(c.GetTempModel(nullptr, 0, false, nullptr, ready, type.get(), &player));
    EXPECT_FALSE(ready);

    // The NPC table is static too. It has to drop both archives before config and store are
    // destroyed at the end of this test.
    configdecoder::NpcType::ResetCache();
    configdecoder::NpcType::Init(nullptr, nullptr);
}

// A drag parent does not keep its component: one that is its own, or a
// layer's child dragged in that layer, goes with its last other holder.
TEST(IfTypeDragParent, TheDragParentKeepsNothingAlive) {
    // Weak pointers declared outside the block, so they can report after it whether the components
    // died with their last owner.
    std::weak_ptr<IfType> own, child;
    {
        auto self = std::make_shared<IfType>(1);
        self->m_dragParent = self;
        own = self;
        auto layer = std::make_shared<IfType>(2);
        layer->m_children.push_back(std::make_shared<IfType>(2));
        // The layer owns this child and the child points back at the layer. If the drag parent
        // owned its target, the two would keep each other alive and neither would expire.
        layer->m_children[0]->m_dragParent = layer;
        child = layer->m_children[0];
    }
    EXPECT_TRUE(own.expired());
    EXPECT_TRUE(child.expired());
}

}  // namespace
}  // namespace tvk::quellmark::vd2lib
