// The end of a build: blended grounds against a naive average, hidden
// overlays, the drifting minimap offsets, occluders from runs of candidate
// bits, blocked ground and bridges.
#include <gtest/gtest.h>

#include <random>

#include "cachegen/floor_record_encoder.h"
#include "quellmark/torvik3/clientbuild/client_build.h"
#include "quellmark/torvik3/dash3d/world/ground.h"
#include "quellmark/torvik3/dash3d/world/world.h"
#include "quellmark/vd2lib/configdecoder/flo_type.h"
#include "quellmark/vd2lib/configdecoder/flu_type.h"
#include "quellmark/vd2lib/configdecoder/tests/config_archive.h"
#include "quellmark/vd2lib/movement/collision_map.h"

namespace tvk::quellmark {
namespace {

using configdecoder::FloType;
using configdecoder::FluType;
using CB = ClientBuild;

// The builder's arrays and the floor type tables are static, so SetUp and TearDown bracket each
// test with a fresh set, while the world and the four collision maps belong to the fixture and are
// new for each test.
class Finish : public ::testing::Test {
protected:
    // Floor ids on tiles are 1-based: tile value 1 means record 0 here. So underlay values 1 to 3
    // and overlay values 1 and 2 are valid, and 0 means no floor.
    Finish() {
        std::vector<cachegen::UnderlayRecord> underlays(3);
        underlays[0].rgb = 0x20A040;
        underlays[1].rgb = 0xC08030;
        underlays[2].rgb = 0x3050E0;
        std::vector<cachegen::OverlayRecord> overlays(2);
        overlays[0].rgb = 0xFF00FF;
        overlays[1].rgb = 0x808080;
        m_config = std::make_unique<configdecoder::test::ConfigArchive>(
            std::map<int, std::vector<cachegen::Bytes>>{
                {FluType::CONFIG_GROUP, configdecoder::test::EncodeAll(underlays, cachegen::EncodeUnderlay)},
                {FloType::CONFIG_GROUP, configdecoder::test::EncodeAll(overlays, cachegen::EncodeOverlay)}});
    }
    // A failed assertion in SetUp skips the test body, so no test looks up floor types from an
    // archive that did not load.
    void SetUp() override {
        ASSERT_TRUE(m_config->ok);
        FluType::Init(m_config->archive);
        FloType::Init(m_config->archive);
        CB::Init();
    }
    void TearDown() override {
        FluType::Init(nullptr);
        FloType::Init(nullptr);
        CB::Init();
    }
    void Finish3(bool lighting = false) { CB::FinishBuild(m_world, m_maps, lighting); }

    std::unique_ptr<configdecoder::test::ConfigArchive> m_config;
    dash3d::world m_world{4, 104, 104, 25, CB::m_groundh, nullptr};
    movement::CollisionMap m_collision[4] = {{104, 104}, {104, 104}, {104, 104}, {104, 104}};
    // The index is the level: FinishBuild receives one map pointer per level.
    movement::CollisionMap* m_maps[4] = {&m_collision[0], &m_collision[1], &m_collision[2], &m_collision[3]};
};

// Recomputes each tile's blend the slow way, straight from the tile array, and compares it with
// the colour FinishBuild stored.
TEST_F(Finish, BlendedColoursEqualANaiveTenByTenAverage) {
    std::mt19937 random(57);
    // Values 0 to 3: about a quarter of the tiles have no underlay, the rest use one of the three
    // records.
    for (int x = 0; x < 104; ++x)
        for (int z = 0; z < 104; ++z)
            CB::Write3DArray(CB::m_floort1, CB::SIZE, 0, x, z, int16_t(random() % 4));
    Finish3();
    int checked = 0;
    for (int x = 1; x <= 102; ++x) {
        for (int z = 1; z <= 102; ++z) {
            const int id = CB::Read3DArray(CB::m_floort1, CB::SIZE, 0, x, z);
            const shared_ptr<dash3d::Square> square = m_world.GetSquare(0, x, z);
            if (id == 0) {
                EXPECT_FALSE(square && square->m_quickGround) << x << "," << z;
                continue;
            }
            int hue = 0, saturation = 0, lightness = 0, weight = 0, count = 0;
            // The window is lopsided: 4 tiles to the west and south, 5 to the east and north, ten
            // each way with the tile itself. Tiles past the edge and tiles without an underlay add
            // nothing, not even to the count.
            for (int i = x - 4; i <= x + 5; ++i) {
                for (int j = z - 4; j <= z + 5; ++j) {
                    if (i < 0 || i > 103 || j < 0 || j > 103) continue;
                    const int u = CB::Read3DArray(CB::m_floort1, CB::SIZE, 0, i, j);
                    if (u == 0) continue;
                    const FluType& t = *FluType::List(u - 1);
                    hue += t.m_weightedHue;
                    saturation += t.m_saturation;
                    lightness += t.m_lightness;
                    weight += t.m_chroma;
                    ++count;
                }
            }
            // Hue is divided by the summed chroma, saturation and lightness by the number of
            // tiles. Neither divisor can be zero tiles wide, as the window includes the tile
            // itself, which has an underlay here.
            const int hsl = CB::GetTable(hue * 256 / weight, saturation / count, lightness / count);
            ASSERT_TRUE(square && square->m_quickGround) << x << "," << z;
            ASSERT_EQ(square->m_quickGround->m_colourSW, CB::GetUCol(hsl, 82)) << x << "," << z;
            // The light map is written for vertices 1 to 102 only.
            if (x < 102 && z < 102) {
                ASSERT_EQ(square->m_quickGround->m_colourNE, CB::GetUCol(hsl, 82)) << x << "," << z;
            }
            ++checked;
        }
    }
    // Guards against a loop that skips nearly everything: 102 x 102 tiles with three in four
    // floored gives about 7800.
    EXPECT_GT(checked, 7000);
    // Init set this to 99; the floors on level 0 must have lowered it.
    EXPECT_EQ(CB::minusedlevel, 0);
}

TEST_F(Finish, AHiddenOverlayHasHiddenCornersAndNoMinimapColour) {
    // Overlay value 1 is the 0xFF00FF record, the hidden one; value 2 on the neighbouring tile is
    // the grey one, which must keep a real colour.
    CB::Write3DArray(CB::m_floort2, CB::SIZE, 0, 20, 20, int16_t(1));
    CB::Write3DArray(CB::m_floort2, CB::SIZE, 0, 21, 20, int16_t(2));
    Finish3(true);
    const shared_ptr<dash3d::Square> hidden = m_world.GetSquare(0, 20, 20);
    ASSERT_TRUE(hidden && hidden->m_quickGround);
    EXPECT_EQ(hidden->m_quickGround->m_colourSW, CB::HIDDEN_COLOUR);
    EXPECT_EQ(hidden->m_quickGround->m_colourNE, CB::HIDDEN_COLOUR);
    EXPECT_EQ(uint32_t(hidden->m_quickGround->m_minimapRgb), 0xFF000000u);
    const shared_ptr<dash3d::Square> grey = m_world.GetSquare(0, 21, 20);
    ASSERT_TRUE(grey && grey->m_quickGround);
    EXPECT_NE(grey->m_quickGround->m_colourSW, CB::HIDDEN_COLOUR);
}

TEST_F(Finish, MinimapOffsetsAreChosenOnceThenDrift) {
    // 1000 marks both offsets as not chosen yet. They are static and may already hold values from
    // another test, so the first choice has to be forced.
    CB::m_hueOff = 1000;
    CB::m_ligOff = 1000;
    Finish3();
    // With steps of at most 2, lightness needs at least 8 builds to get from 0 to 16, so 40 builds
    // leave room to press against the limits.
    for (int build = 0; build < 40; ++build) {
        ASSERT_GE(CB::m_hueOff, -8);
        ASSERT_LE(CB::m_hueOff, 8);
        ASSERT_GE(CB::m_ligOff, -16);
        ASSERT_LE(CB::m_ligOff, 16);
        const int hue = CB::m_hueOff, lightness = CB::m_ligOff;
        CB::Init();
        Finish3();
        ASSERT_LE(std::abs(CB::m_hueOff - hue), 2);
        ASSERT_LE(std::abs(CB::m_ligOff - lightness), 2);
    }
}

TEST_F(Finish, OccludersNeedLongEnoughRuns) {
    struct Case {
        const char* what;
        int level, bits, width, length;  // a rectangle of candidate bits from (10, 10)
        int top;                          // the top level whose occluders count
        int occluders;
    };
    // Bit 1 marks a wall along z, bit 2 a wall along x and bit 4 a floor; for top level 1 the
    // floor bit is moved up three places, to 32. A wall run of 7 tiles is too short and 8 is
    // enough; a floor of 4 tiles counts and one of 3 does not.
    const Case cases[] = {
        {"7 wall tiles along z", 0, 1, 1, 7, 0, 0},
        {"8 wall tiles along z", 0, 1, 1, 8, 0, 1},
        {"8 wall tiles along x", 0, 2, 8, 1, 0, 1},
        {"a flat 2 x 2 floor", 1, 4 << 3, 2, 2, 1, 1},
        {"a flat 1 x 3 floor", 1, 4 << 3, 1, 3, 1, 0},
    };
    for (const Case& c : cases) {
        CB::Init();
        // A new world for each case, so that occluders of earlier cases are not counted again.
        dash3d::world world(4, 104, 104, 25, CB::m_groundh, nullptr);
        for (int x = 10; x < 10 + c.width; ++x)
            for (int z = 10; z < 10 + c.length; ++z) CB::Write3DArray(CB::m_mapo, CB::HEIGHT_SIZE, c.level, x, z, c.bits);
        CB::FinishBuild(world, m_maps, false);
        EXPECT_EQ(world.GetOccluderCount(c.top), c.occluders) << c.what;
    }
}

TEST_F(Finish, BlockedGroundLandsOnTheCollisionMapOfItsLevel) {
    CB::Write3DArray(CB::m_mapl, CB::SIZE, 0, 30, 30, int8_t(CB::MAPL_BLOCKED));
    // Level 1 marks (31, 31) as a bridge, so the block set on level 2 must land on map 1 and leave
    // map 2 alone. (30, 30) is no bridge and keeps its own level.
    CB::Write3DArray(CB::m_mapl, CB::SIZE, 2, 31, 31, int8_t(CB::MAPL_BLOCKED));
    CB::Write3DArray(CB::m_mapl, CB::SIZE, 1, 31, 31, int8_t(CB::MAPL_LINK_BELOW));
    Finish3();
    EXPECT_NE(m_collision[0].GetFlags(30, 30) & movement::CollisionMap::GROUND, 0);
    EXPECT_NE(m_collision[1].GetFlags(31, 31) & movement::CollisionMap::GROUND, 0);
    EXPECT_EQ(m_collision[2].GetFlags(31, 31) & movement::CollisionMap::GROUND, 0);
}

TEST_F(Finish, ABridgeTileIsPushedDownAndLayersFollowTheSettings) {
    // Both levels get a floor, so there is ground on each to be moved.
    CB::Write3DArray(CB::m_floort1, CB::SIZE, 0, 40, 40, int16_t(1));
    CB::Write3DArray(CB::m_floort1, CB::SIZE, 1, 40, 40, int16_t(2));
    CB::Write3DArray(CB::m_mapl, CB::SIZE, 1, 40, 40, int8_t(CB::MAPL_LINK_BELOW));
    CB::Write3DArray(CB::m_mapl, CB::SIZE, 2, 41, 41, int8_t(CB::MAPL_VIS_BELOW));
    CB::Write3DArray(CB::m_floort1, CB::SIZE, 2, 41, 41, int16_t(2));
    Finish3();
    // After the push down, level 0 holds what was built on level 1, and the former level 0 square
    // hangs below it as m_bridge. m_groundLevel keeps the level each was built on.
    const shared_ptr<dash3d::Square> bridge = m_world.GetSquare(0, 40, 40);
    ASSERT_TRUE(bridge);
    EXPECT_EQ(bridge->m_groundLevel, 1);
    ASSERT_TRUE(bridge->m_bridge);
    EXPECT_EQ(bridge->m_bridge->m_groundLevel, 0);
    const shared_ptr<dash3d::Square> visible = m_world.GetSquare(2, 41, 41);
    ASSERT_TRUE(visible);
    // The square stays in place on level 2; only its layer drops to 0.
    EXPECT_EQ(visible->m_layer, 0);
}

TEST_F(Finish, SlopesAreLitAndShadowsDarken) {
    // The light map holds the last level finished: the top one.
    for (int x = 0; x < 105; ++x)
        for (int z = 0; z < 105; ++z) CB::Write3DArray(CB::m_groundh, CB::HEIGHT_SIZE, 3, x, z, -x * 64);
    // Halved at its own vertex, a quarter at the next vertex east and an eighth at the next one
    // south: 40 darkens by 20, 10 and 5.
    CB::Write3DArray(CB::m_shadow, CB::HEIGHT_SIZE, 3, 50, 50, int8_t(40));
    Finish3(true);
    // dx = -128 over two tiles: len = sqrt(128² + 65536) = 286.
    const int len = 286, nx = -128 * 256 / len, ny = 65536 / len;
    // Worked through: nx = -114, ny = 229, so (5700 - 2290) / 213 = 16 and the light is 112.
    const int light = (-50 * nx - 10 * ny) / 213 + 96;
    EXPECT_EQ(CB::m_lightmap[uint64_t(20 * 105 + 20)], light);
    EXPECT_EQ(CB::m_lightmap[uint64_t(50 * 105 + 50)], light - 20);
    EXPECT_EQ(CB::m_lightmap[uint64_t(51 * 105 + 50)], light - 10);
    EXPECT_EQ(CB::m_lightmap[uint64_t(50 * 105 + 49)], light - 5);
}

}  // namespace
}  // namespace tvk::quellmark
