// The tile-highlight mesh over a small scene whose ground is fed tile by tile
// as two triangles per square at the scene's corner heights.
#include <gtest/gtest.h>

#include <set>
#include <utility>

#include "quellmark/torvik3/dash3d/world/tile_highlight_generator.h"
#include "quellmark/torvik3/dash3d/world/world.h"

namespace tvk::quellmark::dash3d {
namespace {

using Gen = TileHighlightGenerator;
using Vec3 = Gen::Vec3;
using Tri = Gen::OutputTriangle;

// Builds a triangle from bare positions.
Tri T(Vec3 a, Vec3 b, Vec3 c) { return {{Gen::OutputVertex(a), Gen::OutputVertex(b), Gen::OutputVertex(c)}}; }

// A full-size world of level-0 squares together with the collector that feeds its ground to the
// generator. The collector captures this object, so the scene must outlive the generator and must
// not move.
struct Scene {
    // The world reads its heights from this array, so a test may change them after construction
    // and before the mesh is built. There are 105 corners for 104 tiles on a side.
    Array<int32_t> heights = Array<int32_t>(uint64_t(4 * 105 * 105));
    world w{4, 104, 104, 25, heights, nullptr};
    // The tiles the generator asked for, in order, which shows both its range and whether it
    // collects again.
    std::vector<std::pair<int, int>> visited;

    // Two triangles per square, y the negated corner heights.
    Gen::GroundCollector Collector() {
        return [this](const world& s, int level, int x, int z, std::vector<Tri>& out) {
            visited.push_back({x, z});
            auto p = [&](int cx, int cz) {
                // Scene heights grow downward and the mesh has y up, so a height of -64 becomes y
                // = 64.
                return Vec3(float(cx * 128), -float(s.GetGroundHeight(level, cx, cz)), float(cz * 128));
            };
            // The two triangles share the diagonal from the north-west to the south-east corner.
            out.push_back(T(p(x, z), p(x, z + 1), p(x + 1, z)));
            out.push_back(T(p(x + 1, z), p(x, z + 1), p(x + 1, z + 1)));
        };
    }
    // Creates squares with both ends of the range included; tiles outside it have none and are not
    // visited.
    void Ground(int x0, int z0, int x1, int z1) {
        for (int x = x0; x <= x1; ++x)
            for (int z = z0; z <= z1; ++z) w.GetOrCreateSquare(0, x, z);
    }
};

// The rectangle lies in the ground plane, so its y is the world's z. The small tolerance allows
// for rounding in the clipped positions.
bool Inside(const Vec3& p, const math::Rect<int>& r) {
    return p.x >= r.x - 1e-3f && p.x <= r.Right() + 1e-3f && p.z >= r.y - 1e-3f && p.z <= r.Bottom() + 1e-3f;
}

// A triangle with one corner inside is cut down to a smaller triangle, while two corners inside
// leave a four-sided piece that takes two.
TEST(TileHighlightGenerator, ClippingKeepsOneOrTwoTrianglesWithTheirWinding) {
    const Gen::ClipPlane plane{{0, 0, 0}, {1, 0, 0}};  // keeps x >= 0
    struct Case {
        const char* name;
        Tri t;
        size_t count;
    };
    const Case cases[] = {
        {"all inside", T({1, 0, 0}, {5, 0, 0}, {1, 0, 5}), 1},
        {"all outside", T({-1, 0, 0}, {-5, 0, 0}, {-1, 0, 5}), 0},
        {"one inside", T({4, 0, 0}, {-4, 0, 0}, {-4, 0, 4}), 1},
        {"two inside", T({4, 0, 0}, {4, 0, 4}, {-4, 0, 0}), 2},
        {"a vertex on the plane is inside", T({0, 0, 0}, {4, 0, 0}, {0, 0, 4}), 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<Tri> out;
        Gen::ClipTriangle(c.t, plane, out);
        ASSERT_EQ(out.size(), c.count);
        // Twice the signed area in the x-z plane; its sign is the winding. The first case gives 4
        // x 5 - 0 = 20.
        const float inWinding = (c.t.m_v[1].m_position.x - c.t.m_v[0].m_position.x) *
                                    (c.t.m_v[2].m_position.z - c.t.m_v[0].m_position.z) -
                                (c.t.m_v[1].m_position.z - c.t.m_v[0].m_position.z) *
                                    (c.t.m_v[2].m_position.x - c.t.m_v[0].m_position.x);
        for (const Tri& t : out) {
            for (const auto& v : t.m_v) EXPECT_GE(v.m_position.x, 0.0f);
            const float w = (t.m_v[1].m_position.x - t.m_v[0].m_position.x) *
                                (t.m_v[2].m_position.z - t.m_v[0].m_position.z) -
                            (t.m_v[1].m_position.z - t.m_v[0].m_position.z) *
                                (t.m_v[2].m_position.x - t.m_v[0].m_position.x);
            // A product above zero needs equal signs and also rules out output triangles with no
            // area.
            EXPECT_GT(w * inWinding, 0.0f) << "winding kept";
        }
    }
}

// The third argument is the plane's normal. A segment that never approaches the plane has no
// crossing to compute, so its start is returned. The second segment crosses x = 0 halfway, where y
// has gone from 4 to 2.
TEST(TileHighlightGenerator, IntersectionOfASegmentParallelToThePlaneIsItsStart) {
    const Vec3 r = Gen::IntersectLinePlane({-2, 0, 3}, {-2, 0, 9}, {1, 0, 0});
    EXPECT_EQ(r.x, -2.0f);
    EXPECT_EQ(r.z, 3.0f);
    const Vec3 hit = Gen::IntersectLinePlane({-2, 4, 0}, {2, 0, 0}, {1, 0, 0});
    EXPECT_FLOAT_EQ(hit.x, 0.0f);
    EXPECT_FLOAT_EQ(hit.y, 2.0f);
}

TEST(TileHighlightGenerator, FillIsClippedToTheRectangleRaisedAndLit) {
    Scene s;
    s.Ground(0, 0, 10, 10);
    // Corner (4, 4) lies at 512, 512, inside the rectangle, so the bump must appear in the clipped
    // fill.
    s.heights[uint64_t(s.w.GetHeightIndex(0, 4, 4))] = -64;  // a bump: the fill follows it
    // Covers x from 424 to 624 and z from 394 to 544, which touches columns and rows 3 and 4
    // without lining up with a tile edge.
    const math::Rect<int> rect{3 * 128 + 40, 3 * 128 + 10, 200, 150};
    Gen g(rect, 0, s.w, s.Collector());
    const auto& tris = g.BuildTriangles();
    ASSERT_GT(tris.size(), 18u);
    // The outline takes the last 18 triangles of the list, so those before it are the fill.
    const size_t fill = tris.size() - 18;
    float maxY = -1e9f;
    for (size_t i = 0; i < fill; ++i) {
        for (const auto& v : tris[i].m_v) {
            EXPECT_TRUE(Inside(v.m_position, rect)) << v.m_position.x << "," << v.m_position.z;
            maxY = std::max(maxY, v.m_position.y);
            EXPECT_NEAR(v.m_normal.x * v.m_normal.x + v.m_normal.y * v.m_normal.y + v.m_normal.z * v.m_normal.z,
                        1.0f, 1e-4f);
        }
    }
    EXPECT_FLOAT_EQ(maxY, 65.0f);  // the bump's top, one unit up
    // The tiles visited: columns and rows 3 and 4.
    EXPECT_EQ(s.visited.size(), 4u);
    EXPECT_EQ(g.CreateIndicesForTriangles().size(), tris.size() * 3);
    // Vertices are not shared between triangles, so there are three indices for each and the last
    // one is the vertex count minus one.
    EXPECT_EQ(g.CreateIndicesForTriangles().back(), uint16_t(tris.size() * 3 - 1));
}

// The ground rises 10 units with each row. The near edge at z = 256 is corner row 2, so y = 20 + 1
// = 21, and the far edge at z = 384 is row 3, so y = 31. The box adds 0.125 on top of that.
TEST(TileHighlightGenerator, OutlineBoxStandsOnTheCornerHeights) {
    Scene s;
    s.Ground(0, 0, 10, 10);
    // Runs to 11 because the squares of tile 10 end at corner 11.
    for (int x = 0; x <= 11; ++x)
        for (int z = 0; z <= 11; ++z) s.heights[uint64_t(s.w.GetHeightIndex(0, x, z))] = -10 * z;
    const math::Rect<int> rect{256, 256, 256, 128};
    Gen g(rect, 0, s.w, s.Collector());
    const auto& tris = g.BuildTriangles();
    ASSERT_GE(tris.size(), 18u);
    for (size_t i = tris.size() - 18; i < tris.size(); ++i) {
        for (const auto& v : tris[i].m_v) {
            EXPECT_TRUE(v.m_position.x == 256 || v.m_position.x == 512);
            const float ground = v.m_position.z == 256 ? 21.0f : 31.0f;  // 10 z + 1
            EXPECT_TRUE(v.m_position.y == ground || v.m_position.y == ground + 0.125f) << v.m_position.y;
        }
    }
}

TEST(TileHighlightGenerator, CornerWithoutFillTakesTheGroundHeight) {
    // Only the first tile has a square: the far corners get no fill vertex.
    Scene s;
    s.Ground(20, 20, 20, 20);
    // The rectangle spans two tiles, so its far corners are corner 22. With no fill vertex there,
    // their y must come from the height: 200 plus the raise of 1, or 201.125 at the top.
    for (int x = 20; x <= 22; ++x)
        for (int z = 20; z <= 22; ++z) s.heights[uint64_t(s.w.GetHeightIndex(0, x, z))] = -200;
    const math::Rect<int> rect{20 * 128, 20 * 128, 256, 256};
    Gen g(rect, 0, s.w, s.Collector());
    const auto& tris = g.BuildTriangles();
    for (const auto& t : tris)
        for (const auto& v : t.m_v) EXPECT_LT(v.m_position.y, 1000.0f) << "no corner left at the float range's end";
    for (size_t i = tris.size() - 18; i < tris.size(); ++i)
        for (const auto& v : tris[i].m_v) EXPECT_TRUE(v.m_position.y == 201.0f || v.m_position.y == 201.125f);
}

// The far edge of the rectangle is exclusive. A width of 128 from 640 ends at 768 and stays in
// column 5, while 129 reaches column 6. The range is also held between 0 and 102: the first case
// would reach 103 by its size alone.
TEST(TileHighlightGenerator, TileRangeStopsShortOfTheLastColumnAndRow) {
    struct Case {
        math::Rect<int> rect;
        int x0, x1, z0, z1;
    };
    const Case cases[] = {
        {{101 * 128, 101 * 128, 3 * 128, 3 * 128}, 101, 102, 101, 102},
        {{-200, -10, 300, 138}, 0, 0, 0, 0},
        {{640, 640, 128, 128}, 5, 5, 5, 5},
        {{640, 640, 129, 1}, 5, 6, 5, 5},
    };
    for (const Case& c : cases) {
        Scene s;
        Gen g(c.rect, 0, s.w, s.Collector());
        int x0, x1, z0, z1;
        g.TileRange(x0, x1, z0, z1);
        EXPECT_EQ(std::vector<int>({x0, x1, z0, z1}), std::vector<int>({c.x0, c.x1, c.z0, c.z1}));
    }
    Scene s;
    // Squares exist up to 103, so a missing visit there comes from the range and not from a
    // missing square.
    s.Ground(100, 100, 103, 103);
    Gen g({101 * 128, 101 * 128, 3 * 128, 3 * 128}, 0, s.w, s.Collector());
    g.LoadGroundTriangles();
    for (const auto& [x, z] : s.visited) EXPECT_TRUE(x <= 102 && z <= 102);
    EXPECT_EQ(s.visited.size(), 4u);
}

// No tile overlaps this rectangle, so the list is the 18 outline triangles alone.
TEST(TileHighlightGenerator, OffTheSceneStillBuildsTheOutline) {
    Scene s;
    Gen g({-1000, -1000, 128, 128}, 0, s.w, s.Collector());
    EXPECT_EQ(g.BuildTriangles().size(), 18u);
}

// The list is built once and then kept: the second call returns the same address, and the single
// tile under the rectangle is collected only once.
TEST(TileHighlightGenerator, BuildingTwiceReturnsTheSameList) {
    Scene s;
    s.Ground(0, 0, 5, 5);
    Gen g({128, 128, 128, 128}, 0, s.w, s.Collector());
    const auto* first = &g.BuildTriangles();
    const size_t n = first->size();
    EXPECT_EQ(&g.BuildTriangles(), first);
    EXPECT_EQ(g.BuildTriangles().size(), n);
    EXPECT_EQ(s.visited.size(), 1u);
}

}  // namespace
}  // namespace tvk::quellmark::dash3d
