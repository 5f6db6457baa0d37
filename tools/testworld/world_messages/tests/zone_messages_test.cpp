// The encoder against the client's decoders: every zone message and both
// rebuilds come back with the fields they were written with, at exactly the
// size the server's table gives.
#include "testworld/world_messages/zone_messages.h"

#include <gtest/gtest.h>

#include "quellmark/torvik3/shared/rebuild_message.h"
#include "quellmark/torvik3/shared/server_prot.h"

namespace tvk::testworld::zone {
namespace {

using quellmark::core::SuperPacket;
using quellmark::shared::DecodeRebuildMessage;
using quellmark::shared::DecodeRegionRebuildMessage;
using quellmark::shared::DecodeZoneMessage;
using quellmark::shared::RebuildArea;
using quellmark::shared::RebuildDecode;
using quellmark::vd2lib::CoordZoneSource;

// Takes the size from the vector, so a shortened vector gives a packet that ends early, which the
// cut tests rely on.
SuperPacket PacketOf(const Bytes& bytes) { return SuperPacket(bytes.data(), bytes.size()); }

// Every field of every kind set to a value its wire form keeps.
std::vector<ZoneMessage> AllKinds() {
    std::vector<ZoneMessage> all;
    // Range 9 and loops 7 share one byte as 9 << 4 | 7 = 151; loops is at the top of its three
    // bits.
    ZoneMessage m = SoundArea(3, 5, 4001, 9, 7, 200);
    all.push_back(m);
    // Clearing the message matters because ExpectSame compares fields the kind does not send; a
    // value left from the previous kind would make the comparison fail.
    m = {};
    m.id = ZoneProt::PROJANIM;
    // Heights travel divided by 4 in one byte, so they must be multiples of 4 to come back: 252
    // goes as 63, and 1020 as 255, the largest that fits. The negative targetEntity checks that
    // its three bytes are read as signed.
    m.tileX = 7, m.tileZ = 1, m.spotAnim = 60000, m.dz = -5, m.targetEntity = -2049, m.angle = 16,
    m.endTime = 40000, m.dx = 127, m.endHeight = 252, m.startDistance = 200, m.startHeight = 1020,
    m.startTime = 65535;
    all.push_back(m);
    m = {};
    m.id = ZoneProt::PROJANIM_SOURCE;
    // The two entities sit at the ends of the signed 24-bit range, and dz at the lowest signed
    // byte. startDistance 129 and angle 255 check the opposite, that those bytes are read as
    // unsigned.
    m.tileX = 1, m.tileZ = 6, m.spotAnim = 12345, m.dz = -128, m.dx = -1, m.sourceEntity = 8388607,
    m.targetEntity = -8388608, m.angle = 255, m.startTime = 300, m.endTime = 400, m.startHeight = 4,
    m.endHeight = 0, m.startDistance = 129;
    all.push_back(m);
    // Sequence 65535 must come back as 65535, not as -1.
    all.push_back(LocAnim(2, 2, 22, 3, 65535));
    all.push_back(ObjEnabledOps(0, 7, 0xFFFF, 0x15));
    all.push_back(LocDel(6, 6, 63, 1));
    // The old count is negative and the new one is the largest int32_t, so both four-byte fields
    // must keep their sign.
    all.push_back(ObjCount(4, 4, 995, -7, 2147483647));
    all.push_back(MapAnim(5, 0, 1000, 12, 255));
    m = {};
    m.id = ZoneProt::P_LOCMERGE;
    // The offsets alternate in sign because they are signed bytes, written in the order A, C, B,
    // D; four different values show up a swapped pair.
    m.tileX = 3, m.tileZ = 3, m.shape = 10, m.rotation = 2, m.playerIndex = 2047, m.offsetA = -1, m.offsetB = 2,
    m.offsetC = -3, m.offsetD = 4, m.startDelay = 10, m.endDelay = 500, m.locId = 42000;
    all.push_back(m);
    // The shorthand sets enabledOps to 31 and leaves the private flag, times and ownership at
    // their defaults, so they are set here, with 9 replacing 31.
    m = ObjAdd(1, 2, 0x8123, 1000000);
    m.isPrivate = true, m.despawnTime = 6000, m.revealTime = 100, m.ownership = 3, m.enabledOps = 9;
    all.push_back(m);
    all.push_back(LocAddChange(7, 7, 65534, 9, 3, 0));
    all.push_back(ObjDel(0, 0, 995, 1));
    return all;
}

void ExpectSame(const ZoneMessage& a, const ZoneMessage& b) {
    // Flattens a message to numbers, so one comparison covers the fields listed here. A field
    // added to ZoneMessage has to be added here too, or a decoder that loses it still passes.
    const auto fields = [](const ZoneMessage& m) {
        return std::vector<int64_t> {m.id, m.tileX, m.tileZ, m.shape, m.rotation, m.range, m.loops, m.delay,
                                     m.effectId, m.spotAnim, m.dx, m.dz, m.sourceEntity, m.targetEntity, m.angle,
                                     m.startTime, m.endTime, m.startHeight, m.endHeight, m.startDistance, m.height,
                                     m.sequence, m.typeId, m.count, m.oldCount, m.enabledOps, m.despawnTime,
                                     m.revealTime, m.ownership, m.isPrivate, m.locId, m.playerIndex, m.offsetA,
                                     m.offsetB, m.offsetC, m.offsetD, m.startDelay, m.endDelay};
    };
    EXPECT_EQ(fields(a), fields(b)) << "zone message " << a.id;
}

// Sends each kind through Encode and back through DecodeZoneMessage, and checks the size against
// ZoneProt as well as the server's own table.
TEST(ZoneMessages, EveryKindComesBackAtItsTableSize) {
    for (const ZoneMessage& sent : AllKinds()) {
        const Bytes bytes = Encode(sent);
        EXPECT_EQ(int32_t(bytes.size()), ZoneProt::Size(sent.id)) << sent.id;
        const int32_t type = ZoneProt::ServerType(sent.id);
        // PROJANIM_SOURCE has no server message type (-1), and without this check it would index
        // SIZES at -1.
        if (type >= 0) {
            EXPECT_EQ(quellmark::shared::ServerProt::SIZES[type], int32_t(bytes.size())) << sent.id;
            EXPECT_EQ(ZoneProt::FromServerType(type), sent.id);
        }
        SuperPacket p = PacketOf(bytes);
        ZoneMessage got;
        ASSERT_TRUE(DecodeZoneMessage(sent.id, p, got)) << sent.id;
        // The decoder must end exactly at the last byte; in an enclosed update the next message's
        // id follows there without a length.
        EXPECT_EQ(p.GetPos(), bytes.size());
        ExpectSame(got, sent);
    }
    EXPECT_EQ(ZoneProt::FromServerType(68), -1);
    EXPECT_EQ(ZoneProt::ServerType(ZoneProt::PROJANIM_SOURCE), -1);
}

TEST(ZoneMessages, ACutMessageOrAnUnknownIdDoesNotDecode) {
    for (const ZoneMessage& sent : AllKinds()) {
        Bytes bytes = Encode(sent);
        // One byte less is the hardest cut to notice, as the fields before the last one still read
        // normally.
        bytes.pop_back();
        SuperPacket p = PacketOf(bytes);
        ZoneMessage got;
        EXPECT_FALSE(DecodeZoneMessage(sent.id, p, got)) << sent.id;
    }
    // 32 bytes are more than the longest payload Encode writes (19, PROJANIM_SOURCE), so a refusal
    // below comes from the id and not from a lack of data.
    const Bytes plenty(32, 0);
    // The twelve known kinds leave 12 as an unknown id, beside a negative one and the largest a
    // byte can hold.
    for (int32_t id : {-1, 12, 255}) {
        SuperPacket p = PacketOf(plenty);
        ZoneMessage got;
        EXPECT_FALSE(DecodeZoneMessage(id, p, got));
        EXPECT_EQ(p.GetPos(), 0u) << "nothing read";
    }
}

TEST(ZoneMessages, PositionAndInfoBytesSplitAsSent) {
    // Bits 3 and 7 of the position byte carry nothing.
    const Bytes bytes = {0xFF, uint8_t(-((40 << 2) | 2))};
    // 0xFF gives tile 7, 7 from bits 4 to 6 and 0 to 2. The info byte is sent negated: 40 << 2 | 2
    // is 162, which goes as 94 and splits back into shape 40 and rotation 2.
    SuperPacket p = PacketOf(bytes);
    ZoneMessage got;
    ASSERT_TRUE(DecodeZoneMessage(ZoneProt::LOC_DEL, p, got));
    EXPECT_EQ(got.tileX, 7);
    EXPECT_EQ(got.tileZ, 7);
    EXPECT_EQ(got.shape, 40);
    EXPECT_EQ(got.rotation, 2);
}

TEST(RebuildMessages, NormalRebuildKeysFollowItsSquares) {
    // Along x, 9 / 8 - (-3) / 8 + 1 = 1 - 0 + 1 = 2; along z, 49 / 8 - 37 / 8 + 1 = 6 - 4 + 1 = 3.
    EXPECT_EQ(RebuildSquareCount(3, 43), 6);
    std::vector<Key> keys;
    // Each key differs from the others, so a key matched to the wrong square would be seen.
    for (int k = 0; k < 6; ++k) keys.push_back({k, k + 1, k + 2, k + 3});
    const Bytes bytes = Rebuild(3, 43, keys);
    SuperPacket p = PacketOf(bytes);
    RebuildArea area;
    ASSERT_EQ(DecodeRebuildMessage(p, area), RebuildDecode::OK);
    EXPECT_EQ(area.zoneX, 3);
    EXPECT_EQ(area.zoneZ, 43);
    // x is the outer loop and z the inner one; the keys pair with the squares in this order.
    EXPECT_EQ(area.squares, (std::vector<RebuildArea::Square> {{0, 4}, {0, 5}, {0, 6}, {1, 4}, {1, 5}, {1, 6}}));
    EXPECT_EQ(area.keys, keys);

    // A key short: the square would stay locked.
    keys.pop_back();
    const Bytes few = Rebuild(3, 43, keys);
    SuperPacket fewPacket = PacketOf(few);
    EXPECT_EQ(DecodeRebuildMessage(fewPacket, area), RebuildDecode::TOO_FEW_KEYS);
    // A key too many is read and dropped.
    keys.push_back({9, 9, 9, 9});
    keys.push_back({8, 8, 8, 8});
    // Seven keys for six squares.
    const Bytes many = Rebuild(3, 43, keys);
    SuperPacket manyPacket = PacketOf(many);
    ASSERT_EQ(DecodeRebuildMessage(manyPacket, area), RebuildDecode::OK);
    EXPECT_EQ(area.keys.size(), 6u);
    EXPECT_EQ(manyPacket.GetPos(), many.size());
    // The count still says six keys but the last lacks a byte, so the result is CUT_SHORT and not
    // TOO_FEW_KEYS.
    Bytes cut = Rebuild(3, 43, std::vector<Key>(6));
    cut.resize(cut.size() - 1);
    SuperPacket cutPacket = PacketOf(cut);
    EXPECT_EQ(DecodeRebuildMessage(cutPacket, area), RebuildDecode::CUT_SHORT);
}

TEST(RebuildMessages, RegionRebuildLoadsEachNamedSquareOnce) {
    // Every zone from square (50, 50), levels and turns varied: one square.
    std::vector<int32_t> codes(676);
    // Both zone coordinates stay within 400 to 407, and 400 / 8 = 407 / 8 = 50, so 676 sources
    // share one square and a single key is enough.
    for (size_t i = 0; i < codes.size(); ++i)
        codes[i] = CoordZoneSource::Pack(400 + int32_t(i % 8), 400 + int32_t(i / 8 % 8), int32_t(i % 4),
                                         int32_t(i % 3));
    const Bytes bytes = RegionRebuild(true, 401, 402, codes, {{1, 2, 3, 4}});
    SuperPacket p = PacketOf(bytes);
    RebuildArea area;
    ASSERT_EQ(DecodeRegionRebuildMessage(p, area), RebuildDecode::OK);
    EXPECT_TRUE(area.force);
    EXPECT_EQ(area.zoneX, 401);
    EXPECT_EQ(area.zoneZ, 402);
    EXPECT_EQ(area.squares, (std::vector<RebuildArea::Square> {{50, 50}}));
    ASSERT_EQ(area.zoneSources.size(), 676u);
    // With level outermost, the index is (1 * 13 + 2) * 13 + 3 = 198, which gives zone 406, 400,
    // level 2 and turn 0.
    EXPECT_EQ(area.zoneSources[RebuildArea::ZoneIndex(1, 2, 3)],
              CoordZoneSource(400 + int32_t(RebuildArea::ZoneIndex(1, 2, 3) % 8),
                              400 + int32_t(RebuildArea::ZoneIndex(1, 2, 3) / 8 % 8),
                              int32_t(RebuildArea::ZoneIndex(1, 2, 3) % 4),
                              int32_t(RebuildArea::ZoneIndex(1, 2, 3) % 3)));

    // No sources: no squares, no keys needed.
    const Bytes none = RegionRebuild(false, 401, 402, std::vector<int32_t>(676, -1), {});
    SuperPacket nonePacket = PacketOf(none);
    // The same area still holds the previous result, so the checks below also show that a decode
    // replaces the force flag and the squares.
    ASSERT_EQ(DecodeRegionRebuildMessage(nonePacket, area), RebuildDecode::OK);
    EXPECT_FALSE(area.force);
    EXPECT_TRUE(area.squares.empty());

    // Two squares in the order first met, then a key short.
    std::vector<int32_t> two(676, -1);
    // Filled out of order on purpose: the squares follow the index, so level 0 comes first with
    // zone 16, 24 (square 2, 3), then level 2 with zone 80, 8 (square 10, 1). Zone 81, 9 on level
    // 3 falls in square 10, 1 again and adds nothing.
    two[RebuildArea::ZoneIndex(2, 0, 0)] = CoordZoneSource::Pack(80, 8, 0, 0);
    two[RebuildArea::ZoneIndex(0, 5, 5)] = CoordZoneSource::Pack(16, 24, 0, 0);
    two[RebuildArea::ZoneIndex(3, 12, 12)] = CoordZoneSource::Pack(81, 9, 1, 1);
    const Bytes twoBytes = RegionRebuild(false, 401, 402, two, {{1, 1, 1, 1}, {2, 2, 2, 2}});
    SuperPacket twoPacket = PacketOf(twoBytes);
    ASSERT_EQ(DecodeRegionRebuildMessage(twoPacket, area), RebuildDecode::OK);
    EXPECT_EQ(area.squares, (std::vector<RebuildArea::Square> {{2, 3}, {10, 1}}));
    // The message is complete and its count honestly says one key, but two squares need two.
    const Bytes shortKeys = RegionRebuild(false, 401, 402, two, {{1, 1, 1, 1}});
    SuperPacket shortPacket = PacketOf(shortKeys);
    EXPECT_EQ(DecodeRegionRebuildMessage(shortPacket, area), RebuildDecode::TOO_FEW_KEYS);
    Bytes cut = twoBytes;
    // Seven header bytes leave 13 for the zone bits, 104 of at least 676, so the cut falls among
    // the sources.
    cut.resize(20);
    SuperPacket cutPacket = PacketOf(cut);
    EXPECT_EQ(DecodeRegionRebuildMessage(cutPacket, area), RebuildDecode::CUT_SHORT);
}

TEST(ZoneMessages, EnclosedUpdateIsBaseThenIdPrefixedMessages) {
    const Bytes bytes = EnclosedUpdate(16, 24, {ObjDel(1, 2, 3, 4), LocDel(0, 0, 10, 0)});
    // Two base bytes, then an id byte and 7 for ObjDel, then an id byte and 2 for LocDel: 13.
    ASSERT_EQ(bytes.size(), 2u + 1 + 7 + 1 + 2);
    SuperPacket p = PacketOf(bytes);
    EXPECT_EQ(p.g1(), 16);
    EXPECT_EQ(p.g1_alt3(), 24);
    EXPECT_EQ(p.g1(), ZoneProt::OBJ_DEL);
    const Bytes base = ZoneBase(16, 24);
    SuperPacket b = PacketOf(base);
    // The same base as above, but here x is sent as Alt2, while the enclosed update sends it
    // plain.
    EXPECT_EQ(b.g1_alt2(), 16);
    EXPECT_EQ(b.g1_alt3(), 24);
}

}  // namespace
}  // namespace tvk::testworld::zone
