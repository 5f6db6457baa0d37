// Picks over plain-triangle batches: point and segment tests through the
// projection, vertices behind the camera, the rectangle-only mode, the edge
// rule of the fast and accurate triangle tests, source-model indices and the
// debug shapes; animated instances through their bones, and the sections of
// one source model of a combined batch.
#include "graphics/marrow7/model/picking_helper.h"

#include <gtest/gtest.h>

#include <vector>

#include "graphics/marrow7/model/geometry_batch.h"
#include "graphics/primitive/debugbasic/debug_primitive_collector_basic.h"
#include "scoped_debug_collector.h"

namespace tvk::graphics {
namespace {

using V2 = math::Vector2T<float>;
using V3 = math::Vector3T<float>;
using M44 = math::Matrix44T<float>;

const math::Rect<float> kViewport(0, 0, 100, 100);

// A batch of the triangles given as corner triples, in clip space under an
// identity view-projection (screen = (ndc + 1) * 50).
GeometryBatchInstancePtr Batch(const std::vector<V3>& corners) {
    auto batch = make_shared<GeometryBatch>();
    std::vector<uint16_t> indices;
    for (size_t i = 0; i < corners.size(); ++i) indices.push_back(uint16_t(i));
    EXPECT_TRUE(batch->LoadMeshFromData(corners.size(), sizeof(V3), corners.data(), nullptr, nullptr, nullptr,
                                        indices.size(), indices.data(), V3(1, 1, 1), 0));
    return MakeGeometryBatchInstance(batch);
}

// The square from screen (25, 25) to (75, 75) as two triangles.
std::vector<V3> Square() {
    return {{-0.5f, -0.5f, 0}, {0.5f, -0.5f, 0}, {0.5f, 0.5f, 0}, {-0.5f, -0.5f, 0}, {0.5f, 0.5f, 0}, {-0.5f, 0.5f, 0}};
}

bool PointPick(PickingHelper& picking, const std::vector<GeometryBatchInstancePtr>& batches, V2 point, bool fast,
               bool rectangle = false, int source = -1, const M44& viewProjection = M44()) {
    picking.ResetPointTest(viewProjection, kViewport, point, false, 5.0f);
    return picking.PickTest(M44(), batches, rectangle, fast, source);
}

TEST(PickingHelperTest, PointsInsideHitAndOutsideMissAndTheWorldMatrixMoves) {
    PickingHelper picking(true);
    std::vector<GeometryBatchInstancePtr> batches;
    batches.push_back(Batch(Square()));
    struct Case {
        V2 point;
        bool accurate;
        bool fast;
    };
    const Case cases[] = {
        {{60, 40}, true, true},   {{30, 70}, true, true},
        {{10, 10}, false, false}, {{50, 90}, false, false},
        {{22, 50}, false, false},  // outside the batch's rectangle: no tolerance there
        {{25, 50}, false, true},  // on the outer edge: accurate misses, fast hits
        {{40, 40}, false, true},  // on the diagonal both triangles share
    };
    for (const Case& c : cases) {
        EXPECT_EQ(PointPick(picking, batches, c.point, false), c.accurate) << c.point.x << "," << c.point.y;
        EXPECT_EQ(PointPick(picking, batches, c.point, true), c.fast) << c.point.x << "," << c.point.y;
    }
    // Moved half a unit right (25 pixels) by the model's world matrix.
    M44 world;
    world[3][0] = 0.5f;
    picking.ResetPointTest(M44(), kViewport, V2(90, 50), false, 5.0f);
    EXPECT_TRUE(picking.PickTest(world, batches, false, false, -1));
    // The class-wide switch makes the fast test accurate.
    PickingHelper::m_debugAlwaysUseAccuratePicking = true;
    EXPECT_FALSE(PointPick(picking, batches, V2(25, 50), true));
    PickingHelper::m_debugAlwaysUseAccuratePicking = false;
}

TEST(PickingHelperTest, ABatchBehindTheCameraNeverHits) {
    PickingHelper picking(false);
    std::vector<GeometryBatchInstancePtr> batches;
    batches.push_back(Batch(Square()));
    M44 behind;  // w = -1 for every vertex
    behind[3][3] = -1.0f;
    for (bool rectangle : {false, true}) {
        for (bool fast : {false, true}) {
            EXPECT_FALSE(PointPick(picking, batches, V2(50, 50), fast, rectangle, -1, behind));
        }
    }
    EXPECT_EQ(picking.GetScreenPositions()[0].x, PickingHelper::INVALID_POSITION);
    // Beyond the near plane (z / w below -1) counts the same.
    M44 nearer;
    nearer[3][2] = -2.0f;
    EXPECT_FALSE(PointPick(picking, batches, V2(50, 50), false, false, -1, nearer));
}

TEST(PickingHelperTest, RectangleOnlyModeStopsAtTheFirstContainingRectangle) {
    // A thin sliver whose rectangle covers (50, 50) without its triangle, then
    // the square.
    std::vector<GeometryBatchInstancePtr> batches;
    batches.push_back(Batch({{-0.9f, -0.9f, 0}, {0.9f, 0.9f, 0}, {0.9f, 0.8f, 0}}));
    batches.push_back(Batch(Square()));
    PickingHelper rectangles(false);
    EXPECT_TRUE(PointPick(rectangles, batches, V2(30, 70), false, true));
    EXPECT_EQ(rectangles.GetTrianglesTested(), 0u);
    // Without the flag, or with triangle picking, the triangles decide: the
    // sliver misses, the square hits, and both batches were looked at.
    EXPECT_TRUE(PointPick(rectangles, batches, V2(30, 70), false, false));
    EXPECT_EQ(rectangles.GetTrianglesTested(), 3u);
    PickingHelper triangles(true);
    EXPECT_TRUE(PointPick(triangles, batches, V2(30, 70), false, true));
    EXPECT_EQ(triangles.GetTrianglesTested(), 3u);
    // A point in neither rectangle tests no triangle at all.
    EXPECT_FALSE(PointPick(triangles, batches, V2(2, 98), false, true));
    EXPECT_EQ(triangles.GetTrianglesTested(), 0u);
}

TEST(PickingHelperTest, SourceIndexMinusOneTestsEverythingAnotherIndexNothing) {
    PickingHelper picking(true);
    std::vector<GeometryBatchInstancePtr> batches;
    batches.push_back(Batch(Square()));
    batches.push_back(Batch(Square()));
    // On the shared diagonal: inside both rectangles, on an edge of every triangle.
    EXPECT_FALSE(PointPick(picking, batches, V2(40, 40), false, false, -1));
    EXPECT_EQ(picking.GetTrianglesTested(), 4u);  // every triangle of both batches
    EXPECT_FALSE(PointPick(picking, batches, V2(50, 50), true, false, 3));
    EXPECT_EQ(picking.GetTrianglesTested(), 0u);
    EXPECT_FALSE(PointPick(picking, {}, V2(50, 50), true));
}

// A bone that scales by `scale` about the origin, then moves by `move`.
math::Matrix43T<float> Bone(float scale, V3 move) {
    return math::Matrix43T<float>(scale, 0, 0, 0, scale, 0, 0, 0, scale, move.x, move.y, move.z);
}

TEST(PickingHelperTest, AnAnimatedInstanceIsPickedWhereItsBonesPutIt) {
    // Bone 1 moves right by half a unit (25 pixels), bone 2 left by as much.
    const std::vector<math::Matrix43T<float>> bones = {Bone(1, {0, 0, 0}), Bone(1, {0.5f, 0, 0}),
                                                       Bone(1, {-0.5f, 0, 0})};
    struct Case {
        const char* what;
        uint8_t boneByte;
        uint8_t firstJoint;  // 0: no skin joint
        bool animated;
        V2 hit, miss;
    };
    const Case cases[] = {
        {"the position's bone byte", 1, 0, true, {90, 50}, {30, 50}},
        {"the first skin joint over the byte", 1, 2, true, {10, 50}, {70, 50}},
        {"no bone transforms: the bind pose", 1, 2, false, {30, 50}, {90, 50}},
        {"a bone the animation does not hold", 7, 0, true, {30, 50}, {90, 50}},
        {"bone 0 of the byte, none of the skin", 0, 0, true, {30, 50}, {90, 50}},
    };
    for (const Case& c : cases) {
        std::vector<GeometryBatchInstancePtr> batches;
        batches.push_back(Batch(Square()));
        GeometryBatch& batch = *batches[0]->GetBatch();
        for (GeometryBatchVertexPos& v : batch.GetVertexDataBufferPos()) v.boneSlot = c.boneByte;
        if (c.firstJoint != 0) {
            batch.GetVertexDataBufferSkin().assign(batch.GetVertexCount(), GeometryBatchVertexSkin{});
            for (GeometryBatchVertexSkin& s : batch.GetVertexDataBufferSkin()) {
                s.joints[0] = c.firstJoint;
                s.weights[0] = 255;
            }
        }
        if (c.animated) {
            VertexAnimation& animation = batches[0]->GetVertexAnimation();
            animation.SetMaxSize(bones.size(), 0, 0);
            animation.SetBoneTransforms(WrapArray<const math::Matrix43T<float>>(bones.data(), bones.size()));
        }
        for (const bool rectangle : {false, true}) {
            PickingHelper picking(!rectangle);
            EXPECT_TRUE(PointPick(picking, batches, c.hit, false, rectangle)) << c.what;
            EXPECT_FALSE(PointPick(picking, batches, c.miss, false, rectangle)) << c.what;
        }
    }
}

TEST(PickingHelperTest, TheBoneComesBeforeTheModelsWorldMatrix) {
    std::vector<GeometryBatchInstancePtr> batches;
    batches.push_back(Batch(Square()));
    const std::vector<math::Matrix43T<float>> bones = {Bone(0.5f, {0, 0, 0})};
    VertexAnimation& animation = batches[0]->GetVertexAnimation();
    animation.SetMaxSize(1, 0, 0);
    animation.SetBoneTransforms(WrapArray<const math::Matrix43T<float>>(bones.data(), bones.size()));
    // Halved to +-0.25, then moved by +0.5: x from 62.5 to 87.5 pixels
    // (moved first, then halved, it would lie from 50 to 75).
    M44 world;
    world[3][0] = 0.5f;
    PickingHelper picking(true);
    for (const auto& [x, hit] : std::vector<std::pair<float, bool>>{{80, true}, {65, true}, {55, false}, {90, false}}) {
        picking.ResetPointTest(M44(), kViewport, V2(x, 50), false, 5.0f);
        EXPECT_EQ(picking.PickTest(world, batches, false, false, -1), hit) << x;
    }
}

TEST(PickingHelperTest, ASourceModelIndexTestsOnlyThatSourcesSections) {
    // Three squares side by side along x, each a section of its own: the
    // outer two of source 7, the middle one of source 9.
    std::vector<V3> corners;
    for (float dx : {-0.7f, 0.0f, 0.7f}) {
        for (V3 c : Square()) corners.push_back(V3(c.x * 0.5f + dx, c.y * 0.5f, 0));
    }
    std::vector<GeometryBatchInstancePtr> batches;
    batches.push_back(Batch(corners));
    std::vector<SourceModelExternalIndexSection>& sections = batches[0]->GetSourceModelExternalIndexList();
    for (const int32_t source : {7, 9, 7}) {
        SourceModelExternalIndexSection s;
        const uint32_t first = uint32_t(sections.size() * 6);
        s.m_externalId = source;
        for (auto& r : s.m_indexRanges) r = {first, first + 6};
        s.m_vertexStart = first;
        s.m_vertexEnd = first + 6;
        sections.push_back(s);
    }
    // The squares' centres on the screen lie at x 15, 50 and 85; the points
    // stand off their diagonals.
    struct Case {
        int source;
        V2 point;
        bool hit;
        size_t triangles;  // tested, for a miss
    };
    const Case cases[] = {
        {7, {20, 45}, true, 0},  {7, {90, 45}, true, 0},   {7, {55, 45}, false, 4},
        {9, {55, 45}, true, 0},  {9, {20, 45}, false, 0},  // outside the middle square's rectangle
        {-1, {55, 45}, true, 0}, {-1, {90, 45}, true, 0},
        {4, {55, 45}, false, 0},  // no section of source 4: nothing tested
    };
    PickingHelper picking(true);
    for (const Case& c : cases) {
        EXPECT_EQ(PointPick(picking, batches, c.point, false, false, c.source), c.hit)
            << c.source << " at " << c.point.x;
        if (!c.hit) {
            EXPECT_EQ(picking.GetTrianglesTested(), c.triangles) << c.source << " at " << c.point.x;
        }
    }
}

TEST(PickingHelperTest, SegmentsHitWhenTheyCrossATriangle) {
    PickingHelper picking(true);
    std::vector<GeometryBatchInstancePtr> batches;
    batches.push_back(Batch(Square()));
    struct Case {
        V2 start, end;
        bool hit;
    };
    const Case cases[] = {
        {{0, 50}, {100, 50}, true},   // straight through
        {{0, 20}, {100, 80}, true},   // slanting through
        {{0, 90}, {100, 90}, false},  // above it
        {{0, 10}, {20, 30}, false},   // short of it
    };
    for (const Case& c : cases) {
        picking.ResetLineTest(M44(), kViewport, c.start, c.end, false);
        EXPECT_FALSE(picking.IsPointTest());
        EXPECT_EQ(picking.PickTest(M44(), batches, false, false, -1), c.hit) << c.start.x << "," << c.start.y;
    }
}

TEST(PickingHelperTest, DebugDrawingRecordsRectanglesAndTestedTriangles) {
    tvk::test::ScopedDebugCollector scopedCollector;
    DebugPrimitiveCollectorBasic& collector = *scopedCollector;
    std::vector<GeometryBatchInstancePtr> batches;
    batches.push_back(Batch(Square()));
    PickingHelper rectangles(false);
    rectangles.ResetPointTest(M44(), kViewport, V2(50, 50), true, 5.0f);
    EXPECT_TRUE(rectangles.PickTest(M44(), batches, true, true, -1));
    ASSERT_EQ(collector.GetRect2Ds().size(), 1u);
    EXPECT_EQ(collector.GetRect2Ds()[0].m_Data.m_Colour, PickingHelper::DEBUG_RECT_HIT);
    rectangles.ResetPointTest(M44(), kViewport, V2(5, 5), true, 5.0f);
    EXPECT_FALSE(rectangles.PickTest(M44(), batches, true, true, -1));
    ASSERT_EQ(collector.GetRect2Ds().size(), 2u);
    EXPECT_EQ(collector.GetRect2Ds()[1].m_Data.m_Colour, PickingHelper::DEBUG_RECT_MISS);

    PickingHelper triangles(true);
    triangles.ResetPointTest(M44(), kViewport, V2(60, 30), true, 0.0f);
    EXPECT_TRUE(triangles.PickTest(M44(), batches, false, false, -1));
    // The first triangle hits and ends its range: one white triangle.
    ASSERT_EQ(collector.GetTris().size(), 1u);
    EXPECT_EQ(collector.GetTris()[0].m_Data.m_Colour, PickingHelper::DEBUG_TRIANGLE_HIT);
    M44 wide;  // the square covers the whole viewport
    wide[0][0] = wide[1][1] = 2.0f;
    triangles.ResetPointTest(wide, kViewport, V2(50, 50), true, 0.0f);  // on the diagonal: both miss
    EXPECT_FALSE(triangles.PickTest(M44(), batches, false, false, -1));
    ASSERT_EQ(collector.GetTris().size(), 3u);
    EXPECT_EQ(collector.GetTris()[2].m_Data.m_Colour, PickingHelper::DEBUG_TRIANGLE_MISS);
}

}  // namespace
}  // namespace tvk::graphics
