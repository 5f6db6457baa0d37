// The zone message decoders on their own, with bytes from the test world's
// encoder: the zone base, and the enclosed update's run of zone messages
// with its skipped ids and its stop at a cut message.
#include <gtest/gtest.h>

#include <vector>

#include "log_capture.h"
#include "quellclient/messages/zone_messages.h"
#include "testworld/world_messages/zone_messages.h"

namespace tvk::quellmark::messages {
namespace {

namespace zone = testworld::zone;
using Bytes = std::vector<uint8_t>;
using shared::ZoneProt;

// Hands over a pointer and a size only, so callers keep the vector in a named local that lives as
// long as the packet.
core::SuperPacket Packet(const Bytes& bytes) { return core::SuperPacket(bytes.data(), bytes.size()); }

TEST(ZoneMessagesTest, ZoneBaseNeedsBothBytes) {
    const Bytes whole = zone::ZoneBase(24, 32);
    core::SuperPacket p = Packet(whole);
    ZoneBase base;
    ASSERT_TRUE(DecodeZoneBase(p, base));
    EXPECT_EQ(base.x, 24);
    EXPECT_EQ(base.z, 32);
    // Dropping the last byte leaves only the first of the two coordinates, which must fail the
    // decode.
    const Bytes cut(whole.begin(), whole.end() - 1);
    core::SuperPacket short1 = Packet(cut);
    EXPECT_FALSE(DecodeZoneBase(short1, base));
}

TEST(ZoneMessagesTest, BatchKeepsWholeMessagesUpToACut) {
    // These encodings carry no leading id; the cases put the id byte in front themselves.
    const Bytes add = zone::Encode(zone::ObjAdd(1, 2, 11, 1));
    const Bytes anim = zone::Encode(zone::MapAnim(3, 4, 80, 0, 10));
    struct Case {
        const char* name;
        Bytes tail;  // after the zone base and one whole object addition
        size_t messages;
        bool cut;
    };
    const auto cat = [](std::initializer_list<Bytes> parts) {
        Bytes out;
        for (const Bytes& part : parts) out.insert(out.end(), part.begin(), part.end());
        return out;
    };
    // The expected counts include the whole object addition before the tail. In the third case
    // that one and the animation make 2, while the addition two bytes short is not counted.
    const Case cases[] = {
        {"nothing more", {}, 1, false},
        {"an unknown id is skipped a byte at a time", cat({{200}, {ZoneProt::MAP_ANIM}, anim}), 2, false},
        {"a cut message stops the batch",
         cat({{ZoneProt::MAP_ANIM}, anim, {ZoneProt::OBJ_ADD}, Bytes(add.begin(), add.end() - 2)}), 2, true},
        {"an id with nothing after it is cut", {ZoneProt::OBJ_ADD}, 1, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The first object has type id 10 and the tail's cut one has 11, so the type check below
        // tells them apart.
        const Bytes bytes = cat({zone::EnclosedUpdate(24, 32, {zone::ObjAdd(0, 0, 10, 1)}), c.tail});
        core::SuperPacket p = Packet(bytes);
        test::LogCapture log;
        ZoneBatch batch;
        // A cut batch still decodes: the cut shows in its own flag, and the messages before it
        // stay usable.
        ASSERT_TRUE(Decode(p, batch));
        EXPECT_EQ(batch.base.x, 24);
        EXPECT_EQ(batch.base.z, 32);
        // This has to be an ASSERT, as messages[0] is indexed next and must exist.
        ASSERT_EQ(batch.messages.size(), c.messages);
        EXPECT_EQ(batch.messages[0].id, ZoneProt::OBJ_ADD);
        EXPECT_EQ(batch.messages[0].typeId, 10);
        EXPECT_EQ(batch.cut, c.cut);
        EXPECT_EQ(log.Count("Stopping a zone batch"), c.cut ? 1u : 0u);
    }
}

// Unlike a cut message, a missing zone base fails the whole decode, since the messages would have
// no place to refer to.
TEST(ZoneMessagesTest, BatchWithoutItsZoneBaseDoesNotDecode) {
    const Bytes one {24};
    core::SuperPacket p = Packet(one);
    ZoneBatch batch;
    EXPECT_FALSE(Decode(p, batch));
}

}  // namespace
}  // namespace tvk::quellmark::messages
