#include <gtest/gtest.h>

#include <vector>

#include "quellmark/torvik3/clientbuild/ground/client_build_ground.h"

namespace tvk::quellmark {
namespace {

struct Vertex {
    int x, y, z;
};

// A ground sloping along x: corner (x, z) of level 0 at height -8x.
void SlopeGround() {
    for (int x = 0; x < ClientBuildGround::HEIGHT_SIZE; ++x)
        for (int z = 0; z < ClientBuildGround::HEIGHT_SIZE; ++z)
            ClientBuildGround::Write3DArray(ClientBuildGround::m_groundh, ClientBuildGround::HEIGHT_SIZE, 0, x, z, int32_t(-8 * x));
}

std::vector<Vertex> Skew(std::vector<Vertex> v, int x, int y, int z, int skew, int extent, int height) {
    HillSkewBuildInput in;
    in.level = 0;
    in.x = x, in.y = y, in.z = z;
    in.skew = skew;
    in.minX = -extent, in.maxX = extent, in.minZ = -extent, in.maxZ = extent;
    in.height = height;
    in.vertexCount = int(v.size());
    in.getVertex = [&](int i, int& vx, int& vy, int& vz) { vx = v[size_t(i)].x, vy = v[size_t(i)].y, vz = v[size_t(i)].z; };
    in.setVertexY = [&](int i, int vy) { v[size_t(i)].y = vy; };
    ClientBuildGround::PerformHillSkew(in);
    return v;
}

TEST(ClientBuildGround, GroundHeightsAreReadByLevelAndCorner) {
    ClientBuildGround::Write3DArray(ClientBuildGround::m_groundh, 105, 2, 104, 7, int32_t(-300));
    EXPECT_EQ(ClientBuildGround::GetGroundHeight(2, 104, 7), -300);
    EXPECT_EQ(ClientBuildGround::m_groundh.size(), 4u * 105 * 105);
}

TEST(ClientBuildGround, FinePositionsInterpolateOverHalfTiles) {
    // Tile (3, 4) of level 1: corners south-west 0, south-east -128,
    // north-west -256, north-east -512.
    const auto set = [](int x, int z, int h) { ClientBuildGround::Write3DArray(ClientBuildGround::m_groundh, 105, 1, x, z, int32_t(h)); };
    set(3, 4, 0);
    set(4, 4, -128);
    set(3, 5, -256);
    set(4, 5, -512);
    struct Case {
        int x, z, expected;
    };
    const Case cases[] = {
        {384, 512, 0},            // a corner gives its own height
        {384 + 64, 512, -64},     // along the south edge
        {384 + 64, 512 + 32, -160},  // below the diagonal: south-west, south-east, north-east
        {384 + 32, 512 + 64, -192},  // above it: south-west, north-west, north-east
        {-1, 0, -1},
        {13312, 0, -1},
        {0, 13312, -1},
    };
    for (const Case& c : cases) EXPECT_EQ(ClientBuildGround::GetGroundHeightAtFinePos(1, c.x, c.z), c.expected) << c.x << "," << c.z;
}

TEST(ClientBuildGround, HillSkewFollowsTheGround) {
    SlopeGround();
    struct Case {
        const char* what;
        int x, skew, extent, height;
        Vertex in;
        int expectedY;
    };
    // Standing at x = 1024 (tile 8, ground -64), y = -64.
    const Case cases[] = {
        // Skew 0: every vertex moves by the ground under it minus y. At
        // vx = 64 the ground is -8 * 8.5 = -68.
        {"full follow", 1024, 0, 128, 100, {64, -10, 0}, -10 + (-68) - (-64)},
        // Half way up a 100-high model t = 32768: with a skew of 65536 it
        // moves by half the difference.
        {"partial follow", 1024, 65536, 128, 100, {64, -50, 0}, -50 + (65536 - 32768) * (-4) / 65536},
        // At or above the skew limit the vertex stays.
        {"above the limit", 1024, 32768, 128, 100, {64, -60, 0}, -60},
        // A model of height 0 counts every vertex as t = 0.
        {"height 0", 1024, 65536, 128, 0, {64, -50, 0}, -54},
        // Reaching past the build area: unchanged.
        {"off the area", 13300, 0, 128, 100, {0, -10, 0}, -10},
    };
    for (const Case& c : cases) {
        const std::vector<Vertex> out = Skew({c.in}, c.x, -64, 640, c.skew, c.extent, c.height);
        EXPECT_EQ(out[0].y, c.expectedY) << c.what;
    }
}

TEST(ClientBuildGround, LevelGroundUnderTheCornersLeavesTheModel) {
    for (int x = 0; x < 105; ++x)
        for (int z = 0; z < 105; ++z) ClientBuildGround::Write3DArray(ClientBuildGround::m_groundh, 105, 0, x, z, int32_t(-20));
    // The corner tiles are level at y, even though y is asked relative to them.
    const std::vector<Vertex> out = Skew({{10, -5, 10}}, 1024, -20, 1024, 0, 64, 10);
    EXPECT_EQ(out[0].y, -5);
    const std::vector<Vertex> moved = Skew({{10, -5, 10}}, 1024, -10, 1024, 0, 64, 10);
    EXPECT_EQ(moved[0].y, -5 + (-20) - (-10));
}

TEST(ClientBuildGround, EntitiesStandOnTheBlendedCornersAndOnBridges) {
    ClientBuildGround::Init();
    const auto set = [](int level, int x, int z, int h) {
        ClientBuildGround::Write3DArray(ClientBuildGround::m_groundh, level, x, z, int32_t(h));
    };
    // Tile (3, 4) of level 0: corners 0, -128 (east), -256 (north), -512.
    set(0, 3, 4, 0);
    set(0, 4, 4, -128);
    set(0, 3, 5, -256);
    set(0, 4, 5, -512);
    EXPECT_EQ(ClientBuildGround::GetAvH(384, 512, 0), 0);
    EXPECT_EQ(ClientBuildGround::GetAvH(384 + 64, 512, 0), -64);
    // Along x first, then z: (-64 * 64 + -384 * 64) >> 7.
    EXPECT_EQ(ClientBuildGround::GetAvH(384 + 64, 512 + 64, 0), -224);
    EXPECT_EQ(ClientBuildGround::GetAvH(-1, 512, 0), 0);
    EXPECT_EQ(ClientBuildGround::GetAvH(384, 13312, 0), 0);
    // A bridge tile: levels 0 to 2 stand on the level above.
    set(1, 3, 4, -800);
    set(1, 4, 4, -800);
    set(1, 3, 5, -800);
    set(1, 4, 5, -800);
    ClientBuildGround::Write3DArray(ClientBuildGround::m_mapl, 1, 3, 4, ClientBuildGround::MAPL_LINK_BELOW);
    EXPECT_EQ(ClientBuildGround::GetAvH(400, 520, 0), -800);
    EXPECT_TRUE(ClientBuildGround::IsBridge(3, 4));
    EXPECT_EQ(ClientBuildGround::VisLevel(1, 3, 4), 0);
    EXPECT_EQ(ClientBuildGround::GetLinkBelowLevel(2, 3, 4), 1);
    ClientBuildGround::Init();
    EXPECT_EQ(ClientBuildGround::GetAvH(400, 520, 0), 0);
}

TEST(ClientBuildGround, TileArraysTakeTheirSideFromTheirSize) {
    ClientBuildGround::Init();
    ClientBuildGround::Write3DArray<int8_t>(ClientBuildGround::m_shadow, 1, 104, 104, 9);
    EXPECT_EQ(ClientBuildGround::m_shadow[105 * (105 * 1 + 104) + 104], 9);
    ClientBuildGround::Write3DArray<int8_t>(ClientBuildGround::m_mapl, 1, 103, 103, 4);
    EXPECT_EQ(ClientBuildGround::m_mapl[104 * (104 * 1 + 103) + 103], 4);
    EXPECT_EQ(ClientBuildGround::GetTileSettings(1, 103, 103), 4);
    EXPECT_EQ(ClientBuildGround::GetTileSettings(1, 104, 103), 0);
    // After a build the arrays used only while building are gone; heights
    // and settings stay.
    ClientBuildGround::Quit();
    EXPECT_TRUE(ClientBuildGround::m_shadow.empty());
    EXPECT_EQ(ClientBuildGround::GetTileSettings(1, 103, 103), 4);
    ClientBuildGround::Init();
    EXPECT_EQ(ClientBuildGround::minusedlevel, 99);
}

}  // namespace
}  // namespace tvk::quellmark
