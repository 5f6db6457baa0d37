// Ground and environment data read into the builder's arrays: the record
// format, rotated zones, the generated heights and edges, and data cut short.
#include <gtest/gtest.h>

#include <algorithm>

#include "cachegen/map_square_encoder.h"
#include "log_capture.h"
#include "quellmark/torvik3/clientbuild/client_build.h"
#include "quellmark/vd2lib/movement/collision_map.h"

namespace tvk::quellmark {
namespace {

using cachegen::GroundSquare;
using cachegen::GroundTile;
using cachegen::GroundWriter;
using CB = ClientBuild;

// Reads a corner, not a tile, hence side 105: x and z may be 104.
int Height(int level, int x, int z) { return CB::Read3DArray(CB::m_groundh, CB::HEIGHT_SIZE, level, x, z); }

// Loads encoded squares into the static arrays. Init runs on both sides of each test, so unwritten
// entries read 0 and nothing leaks into the next test.
class GroundLoad : public ::testing::Test {
protected:
    void SetUp() override { CB::Init(); }
    void TearDown() override { CB::Init(); }

    // A square of flat, floorless tiles with the given tiles set.
    static GroundSquare Flat() {
        // The height has to be set, since a tile without one gets a generated height. Byte 0 gives
        // 0 on level 0 and adds nothing above it, so all four levels lie at 0.
        GroundSquare s;
        for (GroundTile& t : s.tiles) t.height = 0;
        return s;
    }
    // The offsets place the square in the build area; 3200, 3200 is the world tile of the area's
    // corner, which generated heights depend on.
    static bool Load(const GroundSquare& s, int xOffset = 0, int zOffset = 0) {
        const std::vector<uint8_t> bytes = cachegen::EncodeGround(s);
        GamePacket packet(bytes);
        return CB::LoadGround(packet, xOffset, zOffset, 3200, 3200, nullptr);
    }
};

TEST_F(GroundLoad, HeightsFollowTheRecordFormat) {
    struct Case {
        const char* what;
        int level;
        std::optional<int> belowHeight;  // the level below's height byte
        std::optional<int> height;       // none: generated
        int lowest, highest;
    };
    // A height byte n lifts a corner by 8n, and smaller values are higher: 10 gives -80. Above
    // level 0 it is added to the level below: 5 under 10 gives -40 - 80 = -120. Byte 1 counts as 0
    // on either. Generated heights on level 0 are -8 times a noise of 10 to 60, hence the range
    // -480 to -80.
    const Case cases[] = {
        {"height byte 1 counts as 0", 0, {}, 1, 0, 0},
        {"height byte 0", 0, {}, 0, 0, 0},
        {"height byte 10 on level 0", 0, {}, 10, -80, -80},
        {"opcode 1 above level 0 stacks on the level below", 1, 5, 10, -120, -120},
        {"height byte 1 above level 0 is the level below", 1, 5, 1, -40, -40},
        {"generated on level 0", 0, {}, {}, -480, -80},
        {"generated above level 0 is 240 above the level below", 2, 3, {}, -24 - 24 - 240, -24 - 24 - 240},
    };
    for (const Case& c : cases) {
        CB::Init();
        GroundSquare s = Flat();
        // Each level under the tested one gets the same byte, so for level 2 two steps of -24 add
        // up before the generated -240.
        for (int l = 0; l < c.level; ++l) s.At(l, 7, 9).height = c.belowHeight;
        s.At(c.level, 7, 9).height = c.height;
        ASSERT_TRUE(Load(s)) << c.what;
        const int h = Height(c.level, 7, 9);
        EXPECT_GE(h, c.lowest) << c.what;
        EXPECT_LE(h, c.highest) << c.what;
    }
}

TEST_F(GroundLoad, GeneratedHeightsAreTheNoiseOfTheWorldTile) {
    GroundSquare s = Flat();
    // Clearing the height makes this the one generated tile of the square.
    s.At(0, 3, 4).height.reset();
    ASSERT_TRUE(Load(s, 64, 0));
    // Square tile (3, 4) at offset 64 is area tile (67, 4), and the noise is taken at its world
    // position, 3200 + 67 and 3200 + 4, plus a constant for each axis. Neighbouring builds thus
    // agree on the height of a shared world tile.
    EXPECT_EQ(Height(0, 67, 4), -8 * CB::PerlinNoise(3200 + 67 + 932731, 3200 + 4 + 556238));
    for (int x = 0; x < 2000; x += 37)
        for (int z = 0; z < 2000; z += 41) {
            // A sample of the range that the generated height case above relies on.
            const int n = CB::PerlinNoise(x, z);
            ASSERT_GE(n, 10);
            ASSERT_LE(n, 60);
        }
}

// The generated heights are part of every map without ground data: their
// values are pinned, at places near and far, either side of zero.
TEST_F(GroundLoad, TheNoiseKeepsItsValues) {
    const struct {
        int32_t x, z, noise;
    } pinned[] = {
        {0, 0, 43},          {1, 1, 38},           {3, 7, 39},           {-1, -1, 47},
        {-5, 9, 27},         {3267, 3301, 46},     {932731, 556238, 39}, {978096, 648161, 20},
        {-77777, 123457, 41}, {2147400000, 5, 34}, {12345, -67890, 37},  {1000003, 1000033, 25},
    };
    for (const auto& p : pinned) EXPECT_EQ(CB::PerlinNoise(p.x, p.z), p.noise) << p.x << ", " << p.z;
    // One row for each scale, one column for each of the first four pinned points.
    const int32_t scaled[3][4] = {{128, 119, 116, 148}, {128, 127, 108, 127}, {128, 127, 114, 121}};
    const int32_t scales[3] = {1, 2, 4};
    for (int s = 0; s < 3; ++s) {
        for (int i = 0; i < 4; ++i) {
            EXPECT_EQ(CB::InterpolatedNoise(pinned[i].x, pinned[i].z, scales[s]), scaled[s][i]) << s << " " << i;
        }
    }
}

TEST_F(GroundLoad, FloorsAndSettingsAreKept) {
    // The numbers all differ, so a value stored in the wrong array shows up. Floor ids are kept as
    // they are in the data, still 1-based.
    GroundSquare s = Flat();
    GroundTile& t = s.At(0, 5, 6);
    t.underlay = 3;
    t.overlay = 7;
    t.shape = 9;
    t.rotation = 2;
    t.settings = CB::MAPL_BLOCKED | CB::MAPL_ROOF;
    ASSERT_TRUE(Load(s));
    EXPECT_EQ(CB::Read3DArray(CB::m_floort1, CB::SIZE, 0, 5, 6), 3);
    EXPECT_EQ(CB::Read3DArray(CB::m_floort2, CB::SIZE, 0, 5, 6), 7);
    EXPECT_EQ(CB::Read3DArray(CB::m_floors, CB::SIZE, 0, 5, 6), 9);
    EXPECT_EQ(CB::Read3DArray(CB::m_floorr, CB::SIZE, 0, 5, 6), 2);
    EXPECT_EQ(CB::GetTileSettings(0, 5, 6), CB::MAPL_BLOCKED | CB::MAPL_ROOF);
}

TEST_F(GroundLoad, ARecordOutsideTheAreaConsumesOnlyItsOwnBytes) {
    // All of these must be read past though the tile is not stored: opcode 7 takes a two-byte id,
    // 50 and 90 stand alone, and 1 takes the height byte and ends the record.
    GroundWriter w;
    // Outside: an overlay with its operand, settings, an underlay and a height byte.
    w.Op(2 + 4 + 1).Short(300).Op(50).Op(90).Op(1).Byte(9);
    GroundTile next;
    next.height = 6;
    next.underlay = 2;
    w.Tile(next);
    GamePacket packet(w.Bytes());
    // x = 110 is beyond the last tile, 103, and counts as a success, not as an error.
    ASSERT_TRUE(CB::LoadGroundSquare(packet, 0, 110, 5, 0, 0, 0));
    // The overlay must not end up on the edge tile instead.
    EXPECT_EQ(CB::Read3DArray(CB::m_floort2, CB::SIZE, 0, 103, 5), 0);
    ASSERT_TRUE(CB::LoadGroundSquare(packet, 0, 4, 5, 0, 0, 0));
    // Height byte 6 gives -48. Had the record before it left or taken a byte too many, this one
    // would decode to something else.
    EXPECT_EQ(Height(0, 4, 5), -48);
    EXPECT_EQ(CB::Read3DArray(CB::m_floort1, CB::SIZE, 0, 4, 5), 2);
    EXPECT_EQ(packet.GetPos(), packet.GetSize());
}

TEST_F(GroundLoad, DataEndingInsideARecordStopsTheSquare) {
    GroundSquare s = Flat();
    s.At(0, 0, 1).height = 20;
    s.At(0, 0, 3).height = 30;
    std::vector<uint8_t> bytes = cachegen::EncodeGround(s);
    // Tiles (0,0) to (0,2) whole, then an overlay opcode without its id.
    bytes.resize(3 * 3);
    // Opcodes are two bytes, so 0, 2 is an overlay opcode and the 1 is only half of its id. A
    // whole tile here is 3 bytes, opcode 1 and its height.
    bytes.push_back(0);
    bytes.push_back(2);
    bytes.push_back(1);
    tvk::test::LogCapture log;
    GamePacket packet(bytes);
    EXPECT_FALSE(CB::LoadGround(packet, 0, 0, 0, 0, nullptr));
    // Tiles read before the cut keep their values: 20 x 8 = 160.
    EXPECT_EQ(Height(0, 0, 1), -160);
    // The half-read id is not stored.
    EXPECT_EQ(CB::Read3DArray(CB::m_floort2, CB::SIZE, 0, 0, 3), 0);
    EXPECT_EQ(Height(0, 0, 3), 0);
    EXPECT_TRUE(log.Contains("ends inside tile 0, 0, 3"));
}

// Wherever a record is cut, the read that runs out fails the packet at the
// position it began, as every cut-off read of a packet does.
TEST_F(GroundLoad, EveryCutOfARecordFailsThePacketWhereItsReadBegan) {
    // Tile (0, 3) starts at byte 9. With no byte or one, its opcode read fails there. Opcode 1
    // then lacks its height byte at 11, and opcode 2 lacks its id at 11, even when one byte of it
    // is present. Opcode 60 has no operand, so what fails at 11 is the next opcode.
    const struct {
        std::vector<uint8_t> tail;  // after three whole tiles (9 bytes)
        const char* line;
        uint64_t pos;
    } cases[] = {
        {{}, "in g2 (2 bytes at pos 9 of 9)", 9},
        {{0}, "in g2 (2 bytes at pos 9 of 10)", 9},
        {{0, 1}, "in g1 (1 bytes at pos 11 of 11)", 11},
        {{0, 2}, "in g2 (2 bytes at pos 11 of 11)", 11},
        {{0, 2, 5}, "in g2 (2 bytes at pos 11 of 12)", 11},
        {{0, 60, 0}, "in g2 (2 bytes at pos 11 of 12)", 11},
    };
    for (const auto& c : cases) {
        std::vector<uint8_t> bytes = cachegen::EncodeGround(Flat());
        bytes.resize(3 * 3);
        bytes.insert(bytes.end(), c.tail.begin(), c.tail.end());
        tvk::test::LogCapture log;
        GamePacket packet(bytes);
        EXPECT_FALSE(CB::LoadGround(packet, 0, 0, 0, 0, nullptr)) << c.line;
        EXPECT_FALSE(packet.Ok()) << c.line;
        // The position stays where the failed read began, so a partly available value consumes
        // nothing.
        EXPECT_EQ(packet.GetPos(), c.pos) << c.line;
        EXPECT_TRUE(log.Contains(c.line)) << c.line;
        EXPECT_TRUE(log.Contains("ends inside tile 0, 0, 3")) << c.line;
    }
}

TEST_F(GroundLoad, ARotatedZoneTurnsTilesAndOverlays) {
    GroundSquare s = Flat();
    // Source zone (16, 24) of level 1; its tile (1, 2) has an overlay of rotation 3.
    GroundTile& t = s.At(1, 17, 26);
    t.height = 12;
    t.overlay = 4;
    t.rotation = 3;
    s.At(0, 17, 26).height = 0;
    s.At(1, 16, 24).height = 3;
    const std::vector<uint8_t> bytes = cachegen::EncodeGround(s);
    GamePacket packet(bytes);
    movement::CollisionMap map(104, 104);
    // Indexed by destination level: the zone goes to level 2, although its source is level 1.
    movement::CollisionMap* maps[4] = {nullptr, nullptr, &map, nullptr};
    // Copies source zone (16, 24) of level 1 to (40, 48) on level 2 with one quarter turn.
    ASSERT_TRUE(CB::LoadGroundRegion(packet, 2, 40, 48, 1, 16, 24, 1, 0, 0, maps));
    // (dx, dz) = (1, 2) lands on (dz, 7 - dx) = (2, 6) on level 2.
    EXPECT_EQ(CB::Read3DArray(CB::m_floort2, CB::SIZE, 2, 42, 54), 4);
    // The overlay turns with its tile: 3 + 1 wraps round to 0.
    EXPECT_EQ(CB::Read3DArray(CB::m_floorr, CB::SIZE, 2, 42, 54), 0);
    // (0, 0) lands on (0, 7).
    EXPECT_EQ(Height(2, 40, 55) - Height(1, 40, 55), -24);
    // Nothing else of the source square is copied.
    EXPECT_EQ(CB::Read3DArray(CB::m_floort2, CB::SIZE, 1, 17, 26), 0);
    // The zone covers 40 to 47 by 48 to 55. Its own tiles lose the flag, while (48, 48), just east
    // of it, keeps it.
    EXPECT_EQ(map.GetFlags(40, 48) & movement::CollisionMap::NOT_LOADED, 0);
    EXPECT_NE(map.GetFlags(48, 48) & movement::CollisionMap::NOT_LOADED, 0);
}

TEST_F(GroundLoad, AZoneWithoutASourceFollowsItsWestAndSouthNeighbours) {
    // The west column x = 15 and the south row z = 15 get different values, so each copied edge
    // reveals which neighbour it came from.
    for (int i = 0; i < 9; ++i) CB::Write3DArray(CB::m_groundh, CB::HEIGHT_SIZE, 0, 15, 16 + i, -100 - i);
    for (int i = 0; i < 9; ++i) CB::Write3DArray(CB::m_groundh, CB::HEIGHT_SIZE, 0, 16 + i, 15, -200 - i);
    CB::Write3DArray(CB::m_groundh, CB::HEIGHT_SIZE, 0, 20, 20, -999);
    CB::AutoGroundRegion(0, 16, 16);
    // The -999 inside the zone is cleared; the zone starts from flat ground before its edges are
    // joined.
    EXPECT_EQ(Height(0, 20, 20), 0);
    // The west edge copies the corner to its left, (15, 19) = -100 - 3; the south edge copies the
    // one below, (19, 15) = -200 - 3.
    EXPECT_EQ(Height(0, 16, 19), -103);
    EXPECT_EQ(Height(0, 19, 16), -203);
    EXPECT_EQ(Height(0, 16, 16), -100);  // the west neighbour first
    EXPECT_EQ(Height(0, 24, 16), 0);     // outside the zone
}

TEST_F(GroundLoad, FadeAdjacentLevelsTheEdgesAndShades) {
    for (int x = 0; x < 105; ++x)
        for (int z = 0; z < 105; ++z) CB::Write3DArray(CB::m_groundh, CB::HEIGHT_SIZE, 0, x, z, -x * 10 - z);
    // 8 x 8 tiles have 9 x 9 corners, so the far edges lie on 48, not 47. Each edge takes the
    // height just outside it: corner (40, 44) goes from -444 to -434, and (48, 44) from -524 to
    // -534. The inner corner (44, 44) keeps its -484.
    CB::FadeAdjacent(40, 40, 8, 8);
    EXPECT_EQ(Height(0, 40, 44), Height(0, 39, 44));
    EXPECT_EQ(Height(0, 48, 44), Height(0, 49, 44));
    EXPECT_EQ(Height(0, 44, 40), Height(0, 44, 39));
    EXPECT_EQ(Height(0, 44, 48), Height(0, 44, 49));
    EXPECT_EQ(Height(0, 44, 44), -484);
    // The far corner is shaded too, with the largest value an int8 holds.
    EXPECT_EQ(CB::Read3DArray(CB::m_shadow, CB::HEIGHT_SIZE, 0, 48, 48), 127);
}

TEST_F(GroundLoad, SeaIsFlatWaterWithoutSettings) {
    CB::Write3DArray(CB::m_groundh, CB::HEIGHT_SIZE, 2, 10, 10, -500);
    // 3 is blocked plus link-below: once cleared, the tile is neither blocked nor a bridge.
    CB::Write3DArray(CB::m_mapl, CB::SIZE, 1, 10, 10, int8_t(3));
    CB::SetToSea(10, 10, 2, 2);
    EXPECT_EQ(Height(2, 10, 10), 0);
    EXPECT_EQ(CB::GetTileSettings(1, 10, 10), 0);
}

TEST_F(GroundLoad, EnvironmentTakesTheTileBytesUnlessUniform) {
    struct Case {
        std::optional<std::array<int, 4>> tile;
        float red;
        int fogStart;
    };
    // Without tile bytes the square's own values apply everywhere; with them, the four bytes
    // replace the colour and the fog start. The fog intensity of 5 holds in both cases.
    const Case cases[] = {{{}, 10.0f, 40}, {std::array<int, 4>{1, 2, 3, 4}, 1.0f, 4}};
    for (const Case& c : cases) {
        CB::Init();
        cachegen::EnvironmentSettings e{10, 20, 30, 40, 5, c.tile, 3};
        const std::vector<uint8_t> bytes = cachegen::EncodeEnvironment(e);
        GamePacket packet(bytes);
        ASSERT_TRUE(CB::LoadEnvironmentSettings(packet, 64, -10));
        // Offset (64, -10) puts square tile (6, 10) on area tile (70, 0). Reading level 3 shows
        // that the settings reach the top level.
        const std::array<float, 4> sky = CB::Read3DArray(CB::m_skyboxColour, CB::SIZE, 3, 70, 0);
        EXPECT_EQ(sky[0], c.red);
        EXPECT_EQ(sky[3], 1.0f);
        EXPECT_EQ(CB::Read3DArray(CB::m_fogStartDistance, CB::SIZE, 3, 70, 0), c.fogStart);
        EXPECT_EQ(CB::Read3DArray(CB::m_fogIntensity, CB::SIZE, 3, 70, 0), 5);
        // Tiles of the square outside the area and the next square are untouched.
        EXPECT_EQ(CB::Read3DArray(CB::m_fogIntensity, CB::SIZE, 0, 63, 10), 0);
    }
    // The data stops early and nothing may be written. The arrays still hold the last case above,
    // but its square began at x = 64, so (0, 0) was 0 before this load.
    const std::vector<uint8_t> cut = {1, 2, 3, 4, 5, 0, 9};
    GamePacket packet(cut);
    tvk::test::LogCapture log;
    EXPECT_FALSE(CB::LoadEnvironmentSettings(packet, 0, 0));
    EXPECT_EQ(CB::Read3DArray(CB::m_fogIntensity, CB::SIZE, 0, 0, 0), 0);
}

TEST_F(GroundLoad, EnvironmentSetsExactlyTheTilesOfItsSquareInsideTheArea) {
    // Offsets of the square: inside, over each edge, over a corner, and
    // wholly outside on either side.
    struct Case {
        int x, z;
    };
    const Case cases[] = {{20, 20}, {-16, 30}, {64, -10}, {90, 100}, {-70, 0}, {0, 104}, {40, 103}};
    cachegen::EnvironmentSettings e{10, 20, 30, 40, 5, {}, 3};
    const std::vector<uint8_t> bytes = cachegen::EncodeEnvironment(e);
    for (const Case& c : cases) {
        CB::Init();
        GamePacket packet(bytes);
        ASSERT_TRUE(CB::LoadEnvironmentSettings(packet, c.x, c.z));
        int set = 0, wrong = 0;
        for (int level = 0; level < CB::LEVELS; ++level) {
            for (int x = 0; x < CB::SIZE; ++x) {
                for (int z = 0; z < CB::SIZE; ++z) {
                    const bool inSquare = x >= c.x && x < c.x + 64 && z >= c.z && z < c.z + 64;
                    // Init leaves zeros, so a fourth component of 1 marks a tile the load has
                    // written.
                    const bool isSet = CB::Read3DArray(CB::m_skyboxColour, CB::SIZE, level, x, z)[3] == 1.0f;
                    set += isSet ? 1 : 0;
                    // Mismatches are counted and checked once, instead of one expectation for each
                    // of the 43264 tiles.
                    wrong += isSet != inSquare ? 1 : 0;
                    if (isSet) {
                        wrong += CB::Read3DArray(CB::m_fogStartDistance, CB::SIZE, level, x, z) != 40 ? 1 : 0;
                        wrong += CB::Read3DArray(CB::m_fogIntensity, CB::SIZE, level, x, z) != 5 ? 1 : 0;
                    }
                }
            }
        }
        // The overlap of the square with the area, 0 when they do not meet. For (64, -10) it is
        // 104 - 64 = 40 by 54 - 0 = 54, so 4 x 40 x 54 = 8640 tiles are set.
        const int width = std::max(0, std::min(c.x + 64, CB::SIZE) - std::max(c.x, 0));
        const int depth = std::max(0, std::min(c.z + 64, CB::SIZE) - std::max(c.z, 0));
        EXPECT_EQ(set, CB::LEVELS * width * depth) << c.x << " " << c.z;
        EXPECT_EQ(wrong, 0) << c.x << " " << c.z;
    }
}

TEST_F(GroundLoad, ColourHelpers) {
    // Hue / 4, saturation / 32 and lightness / 2 are packed as 6, 3 and 7 bits: 25, 6 and 50.
    EXPECT_EQ(CB::GetTable(100, 200, 100), 25 * 1024 + 6 * 128 + 50);
    // Very light colours lose saturation first: 255 / 16 = 15, and 15 / 32 = 0, so only lightness
    // 125 is left.
    EXPECT_EQ(CB::GetTable(0, 255, 250), (255 / 16 / 32) * 128 + 125);
    EXPECT_EQ(CB::GetUCol(-1, 100), CB::HIDDEN_COLOUR);
    // Light scales just the low 7 bits, in 1/128: 64 x 128 / 128 stays 64, and the hue and
    // saturation bits pass through.
    EXPECT_EQ(CB::GetUCol((0x1234 & 0xFF80) | 64, 128), (0x1234 & 0xFF80) + 64);
    // 1 x 100 / 128 rounds down to 0 and is raised to 2; below, 127 x 1000 / 128 = 992 is held at
    // 126.
    EXPECT_EQ(CB::GetUCol(0x80 | 1, 100), 0x80 + 2);
    EXPECT_EQ(CB::GetUCol(127, 1000), 126);
    EXPECT_EQ(CB::GetOCol(-2, 100), CB::HIDDEN_COLOUR);
    // For an overlay -1 is not hidden: the light itself becomes the lightness, kept within 2 to
    // 126.
    EXPECT_EQ(CB::GetOCol(-1, 200), 126);
    EXPECT_EQ(CB::GetOCol(-1, 0), 2);
}

}  // namespace
}  // namespace tvk::quellmark
