// The debug primitive collector: capacities that refuse, the groups the
// flags file into, the composite adds (axes, frustum, plane), the image
// checks, the registry with its assertions, and four threads adding at once.
#include "graphics/primitive/debugbasic/debug_primitive_collector_basic.h"

#include <gtest/gtest.h>

#include <cmath>
#include <thread>
#include <vector>

#include "assert_capture.h"
#include "hal/render/textures/texture_2d.h"
#include "hal/render/textures/texture_cube.h"
#include "math/matrix/projection.h"

namespace tvk {
namespace {

using V3 = math::Vector3T<float>;
using Collector = DebugPrimitiveCollectorBasic;

// Capacities low enough for a test to reach: three lines are just one set of axes, sixteen
// triangles take one frustum's twelve but not a second's, and there is room for a single frustum.
// What is not set here keeps Config's default.
Collector::Config Small() {
    Collector::Config config;
    config.m_MaxLines = 3;
    config.m_MaxTris = 16;
    config.m_MaxFrustums = 1;
    config.m_MaxPlanes = 2;
    return config;
}

TEST(DebugPrimitiveCollector, AxesFillTheLinesAndClearMakesRoomAgain) {
    Collector collector(Small());
    // With the default rotation each axis runs 2 along its own direction from (1, 2, 3), so x ends
    // at (3, 2, 3). The white passed in gives way to one colour for each axis, while the flags go
    // through to all three lines.
    collector.AddAxes(V3(1, 2, 3), math::Matrix33T<float>(), 2.0f, DebugDataBasic(0xFFFFFFFFu, 1));
    ASSERT_EQ(collector.GetLines().size(), 3u);
    const uint32_t colours[3] = {0xFF0000FFu, 0xFF00FF00u, 0xFFFF0000u};
    const V3 ends[3] = {V3(3, 2, 3), V3(1, 4, 3), V3(1, 2, 5)};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(collector.GetLines()[i].m_Data.m_Colour, colours[i]);
        EXPECT_EQ(collector.GetLines()[i].m_Data.m_Flags, 1u);
        EXPECT_EQ(collector.GetLines()[i].m_Start, V3(1, 2, 3));
        EXPECT_EQ(collector.GetLines()[i].m_End, ends[i]);
    }
    EXPECT_EQ(collector.GetRenderGroups<Collector::Line>().GetRenderGroup(1).size(), 3u);
    collector.AddLine(V3(), V3(1, 1, 1), DebugDataBasic());
    EXPECT_EQ(collector.GetLines().size(), 3u) << "a fourth line that frame is dropped";
    // Clear has to empty the groups along with the list, because the groups hold pointers to the
    // list's entries; a group left filled would lead to primitives that are gone.
    collector.Clear();
    EXPECT_TRUE(collector.GetLines().empty());
    EXPECT_TRUE(collector.GetRenderGroups<Collector::Line>().GetRenderGroup(1).empty());
    collector.AddLine(V3(), V3(1, 1, 1), DebugDataBasic());
    EXPECT_EQ(collector.GetLines().size(), 1u);
}

TEST(DebugPrimitiveCollector, TheFlagsValueIsTheOneGroupFiledUnder) {
    Collector collector(Small());
    // Flags 5 is binary 101. Read as a mask it would file the box under groups 0 and 2; it is read
    // as a number, so group 5 alone gets it.
    collector.AddAABB(math::AABB(V3(0, 0, 0), V3(1, 1, 1)), DebugDataBasic(0xFF00FF00u, 5));
    auto& groups = collector.GetRenderGroups<Collector::AABB>();
    for (unsigned g = 0; g < DEBUG_RENDER_GROUP_COUNT; ++g) {
        EXPECT_EQ(groups.GetRenderGroup(g).size(), g == 5 ? 1u : 0u) << g;
    }
    // An entry pairs a pointer into the collector's own list with a float for the depth sort.
    // Adding leaves that float at 0; SortDebugPrimitiveGroup fills it later.
    EXPECT_EQ(groups.GetRenderGroup(5)[0].first, &collector.GetAABBs()[0]);
    EXPECT_EQ(groups.GetRenderGroup(5)[0].second, 0.0f);

    test::AssertCapture asserts;
    // Eight groups make 7 the highest valid value. The add is refused with an assertion and the
    // list stays at one box, so this box does not end up stored without a group.
    collector.AddAABB(math::AABB(V3(0, 0, 0), V3(1, 1, 1)), DebugDataBasic(0xFF00FF00u, 8));
    EXPECT_EQ(collector.GetAABBs().size(), 1u) << "flags of 8 or more name no group";
    ASSERT_EQ(asserts.Count(), 1u);
    EXPECT_EQ(asserts.Asserts()[0].expression, "group < DEBUG_RENDER_GROUP_COUNT");
}

TEST(DebugPrimitiveCollector, ASphereIsAnEllipsoidOfEqualRadii) {
    Collector collector(Small());
    collector.AddSphere(math::Sphere(V3(1, 2, 3), 2.0f), DebugDataBasic());
    ASSERT_EQ(collector.GetEllipsoids().size(), 1u);
    EXPECT_EQ(collector.GetEllipsoids()[0].m_Centre, V3(1, 2, 3));
    EXPECT_EQ(collector.GetEllipsoids()[0].m_Radii, V3(2, 2, 2));
}

TEST(DebugPrimitiveCollector, AFrustumAddsItsEdgesOrItsFaces) {
    math::Matrix44T<float> projection;
    math::Matrix44PerspectiveFovLH(projection, 1.0f, 1.0f, 1.0f, 10.0f, math::MATRIX_PROJECTION_RANGE_MINUS_ONE_TO_ONE);
    const math::Frustum frustum(math::Matrix44T<float>(), projection);
    struct Case {
        uint32_t flags;
        bool full;
        size_t frustums, lines, tris;
    };
    // Flags 2 is a wireframe group and takes the 12 edges as lines; flags 0 is solid and takes 6
    // faces of 2 triangles. With the frustum list already full, neither edges nor faces may be
    // added.
    const Case cases[] = {{2, false, 1, 12, 0}, {0, false, 1, 0, 12}, {0, true, 1, 0, 0}, {2, true, 1, 0, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "flags " << c.flags << " full " << c.full);
        Collector::Config config = Small();
        // Three lines would not hold the 12 edges. Sixteen hold one frustum's and leave 4 free, so
        // in the full case a refused frustum that still added edges would show up as a count above
        // 0.
        config.m_MaxLines = 16;
        Collector collector(config);
        if (c.full) collector.AddFrustum(frustum, math::Matrix44T<float>(), DebugDataBasic(0, c.flags));
        const size_t linesBefore = collector.GetLines().size(), trisBefore = collector.GetTris().size();
        collector.AddFrustum(frustum, math::Matrix44T<float>(), DebugDataBasic(0xFFFF8000u, c.flags));
        EXPECT_EQ(collector.GetFrustums().size(), c.frustums);
        EXPECT_EQ(collector.GetLines().size() - linesBefore, c.lines);
        EXPECT_EQ(collector.GetTris().size() - trisBefore, c.tris);
    }
}

TEST(DebugPrimitiveCollector, TheFrustumsTrianglesCoverEveryCorner) {
    math::Matrix44T<float> projection;
    math::Matrix44PerspectiveFovLH(projection, 1.0f, 1.0f, 1.0f, 10.0f, math::MATRIX_PROJECTION_RANGE_MINUS_ONE_TO_ONE);
    const math::Frustum frustum(math::Matrix44T<float>(), projection);
    Collector collector(Small());
    collector.AddFrustum(frustum, math::Matrix44T<float>(), DebugDataBasic());
    ASSERT_EQ(collector.GetTris().size(), 12u);
    // The near face first: NTL, NTR, NBL.
    EXPECT_EQ(collector.GetTris()[0].m_Corners[0], frustum.GetNearTopLeft());
    EXPECT_EQ(collector.GetTris()[0].m_Corners[1], frustum.GetNearTopRight());
    EXPECT_EQ(collector.GetTris()[0].m_Corners[2], frustum.GetNearBottomLeft());
    // A corner belongs to three faces, and each face's two triangles touch it at least once
    // between them, hence at least 3 uses.
    for (const V3& corner : frustum.GetBoundaryPoints()) {
        int uses = 0;
        for (const auto& tri : collector.GetTris())
            for (const V3& p : tri.m_Corners) uses += p == corner ? 1 : 0;
        EXPECT_GE(uses, 3);
    }
}

TEST(DebugPrimitiveCollector, APlaneSpansHalfItsIntegerSizeAroundTheProjectedPoint) {
    struct Case {
        V3 normal;
        float d;
    };
    // Along x the cross product with x is zero: another axis is taken.
    const Case cases[] = {{V3(0, 1, 0), -2.0f}, {V3(1, 0, 0), -2.0f}, {V3(0, 0, 2), -4.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.normal.x << " " << c.normal.y << " " << c.normal.z);
        Collector collector(Small());
        // Sizes 5 and 3 are halved as integers to 2 and 1, giving a quad of 4 by 2. All three
        // planes lie at distance 2 from the origin: the last has a normal of length 2, so its d of
        // -4 becomes -2 once both are divided by that length.
        collector.AddPlane(V3(5, 5, 5), math::PlaneT<float>(c.normal, c.d), 5, 3, DebugDataBasic());
        ASSERT_EQ(collector.GetPlanes().size(), 1u);
        ASSERT_EQ(collector.GetTris().size(), 2u);
        const V3 n = math::Vector3Normalize(c.normal);
        const V3 projected = V3(5, 5, 5) - n * (math::Vector3Dot(n, V3(5, 5, 5)) - 2.0f);
        // c0 = first corner of both triangles; the far corner c3 is 2 * (2, 1) away.
        const auto& first = collector.GetTris()[0];
        const V3 c0 = first.m_Corners[0], c3 = first.m_Corners[1], c1 = first.m_Corners[2];
        for (const V3& p : {c0, c1, c3}) {
            EXPECT_FALSE(std::isnan(p.x) || std::isnan(p.y) || std::isnan(p.z));
            EXPECT_NEAR(math::Vector3Dot(n, p), 2.0f, 1e-4f) << "on the plane";
        }
        EXPECT_NEAR((c1 - c0).Length(), 2.0f, 1e-4f);
        EXPECT_NEAR((c3 - c1).Length(), 4.0f, 1e-4f);
        const V3 middle = (c0 + c3) * 0.5f;
        EXPECT_NEAR((middle - projected).Length(), 0.0f, 1e-4f);
        // Both triangles share the diagonal, from c0 to c3 in the first and from c3 back to c0 in
        // the second. Running it in opposite directions gives the two the same winding.
        EXPECT_EQ(collector.GetTris()[1].m_Corners[0], c0);
        EXPECT_EQ(collector.GetTris()[1].m_Corners[2], c3);
    }
}

TEST(DebugPrimitiveCollector, ImagesAreCheckedForTheirTextureKind) {
    Collector collector(Small());
    render::Texture2D flat("flat");
    render::TextureCube cube("cube");
    test::AssertCapture asserts;
    collector.AddImageCube(&flat, math::Rect<float>(0, 0, 1, 1), false, false, DebugDataBasic());
    ASSERT_EQ(asserts.Count(), 1u);
    EXPECT_EQ(asserts.Asserts()[0].expression, "pImage->GetType() == render::TEXTURE_TYPE_CUBE");
    collector.AddImage3D(&cube, math::Rect<float>(0, 0, 1, 1), false, false, DebugDataBasic());
    ASSERT_EQ(asserts.Count(), 2u);
    EXPECT_EQ(asserts.Asserts()[1].expression, "pImage->GetType() == render::TEXTURE_TYPE_3D");
    collector.AddImage2D(nullptr, math::Rect<float>(0, 0, 1, 1), {}, {}, false, false, false, DebugDataBasic());
    ASSERT_EQ(asserts.Count(), 3u);
    EXPECT_EQ(asserts.Asserts()[2].expression, "pImage");
    EXPECT_TRUE(collector.GetImageCubes().empty() && collector.GetImage3Ds().empty() &&
                collector.GetImage2Ds().empty());

    collector.AddImageCube(&cube, math::Rect<float>(0, 0, 0.4f, 0.3f), true, false, DebugDataBasic());
    ASSERT_EQ(collector.GetImageCubes().size(), 1u);
    EXPECT_EQ(collector.GetImageCubes()[0].m_UVMax, math::Vector2T<float>(1, 1));
    EXPECT_TRUE(collector.GetImageCubes()[0].m_FlipV);
    EXPECT_EQ(asserts.Count(), 3u);
}

TEST(DebugPrimitiveCollector, TheRegistryOwnsItsNamedCollectors) {
    // The registry is static and outlives a test, so this holds only if the tests run before it
    // have destroyed their collectors, and this one must do the same at its end.
    EXPECT_EQ(Collector::GetCollector(""), nullptr) << "nothing makes one by default";
    Collector::Config config = Small();
    Collector* x = Collector::CreateCollector("x", config);
    EXPECT_EQ(Collector::GetCollector("x"), x);
    EXPECT_EQ(Collector::GetCollector(""), nullptr);
    {
        test::AssertCapture asserts;
        // A name in use keeps its collector: the call asserts and hands back the existing pointer.
        // Replacing the collector instead would leave x dangling.
        EXPECT_EQ(Collector::CreateCollector("x", config), x);
        ASSERT_EQ(asserts.Count(), 1u);
        EXPECT_EQ(asserts.Asserts()[0].expression, "it == m_GlobalCollectors.end()");
        EXPECT_EQ(asserts.LastMessage(), "Collector 'x' already create");
        Collector::DestroyCollector("y");
        EXPECT_EQ(asserts.LastMessage(), "Collector 'y' does not exist");
    }
    Collector::DestroyCollector("x");
    EXPECT_EQ(Collector::GetCollector("x"), nullptr);
    Collector::CreateCollector("a", config);
    Collector::CreateCollector("", config);
    Collector::DestroyAllCollectors();
    EXPECT_EQ(Collector::GetCollector("a"), nullptr);
    EXPECT_EQ(Collector::GetCollector(""), nullptr);
}

TEST(DebugPrimitiveCollector, FourThreadsAddingAtOnceNeverPassACapacity) {
    // Four threads try 500 of each kind, so 2000 against capacities of 1000, 700 and 300. Ending
    // exactly at each capacity needs the check for room and the append to act as one step.
    Collector::Config config;
    config.m_MaxLines = 1000;
    config.m_MaxTris = 700;
    config.m_MaxText2Ds = 300;
    Collector collector(config);
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&collector, t] {
            for (int i = 0; i < 500; ++i) {
                const DebugDataBasic data(0xFF000000u | uint32_t(t), uint32_t(i % 8));
                collector.AddLine(V3(float(i), 0, 0), V3(0, float(t), 0), data);
                collector.AddTri(V3(), V3(1, 0, 0), V3(0, 1, 0), data);
                collector.AddText2D(math::Vector2T<float>(0.5f, 0.5f), "label", data);
            }
        });
    }
    // Joined before anything is read, as a list may still be growing under a running thread.
    for (std::thread& t : threads) t.join();
    EXPECT_EQ(collector.GetLines().size(), 1000u);
    EXPECT_EQ(collector.GetTris().size(), 700u);
    EXPECT_EQ(collector.GetText2Ds().size(), 300u);
    size_t filed = 0;
    for (unsigned g = 0; g < DEBUG_RENDER_GROUP_COUNT; ++g) {
        // Each stored line must turn up in the group its flags name, and the groups' sizes must
        // sum to the 1000 stored: a line refused for capacity may not be filed.
        for (const auto& entry : collector.GetRenderGroups<Collector::Line>().GetRenderGroup(g)) {
            EXPECT_EQ(entry.first->m_Data.m_Flags, g);
            ++filed;
        }
    }
    EXPECT_EQ(filed, 1000u);
}

}  // namespace
}  // namespace tvk
