// Picks against the pixels the device draws: a model of plain-triangle
// batches under a perspective camera is drawn on Mesa and every pixel whose
// neighbourhood is all model or all background must pick exactly as it is
// covered; a segment across the drawn model hits, one beside it misses.
#include <gtest/gtest.h>

#include <vector>

#include "graphics/marrow7/model/geometry_batch.h"
#include "graphics/marrow7/model/picking_helper.h"
#include "graphics/marrow7/tests/core_draw_fixture.h"
#include "math/matrix/projection.h"

namespace tvk::graphics {
namespace {

using test::BLACK;
using test::GREEN;
using test::QuadPainter;
using V2 = math::Vector2T<float>;
using V3 = math::Vector3T<float>;
using M44 = math::Matrix44T<float>;

class PickingPixelsTest : public test::CoreDrawFixture {};

struct Mesh {
    std::vector<V3> positions;
    std::vector<uint16_t> indices;
};

TEST_F(PickingPixelsTest, PointPicksMatchTheDrawnPixelsAndSegmentsCrossThem) {
    // A tilted square and a triangle poking out of it, a few units in front
    // of a camera looking down +Z.
    const std::vector<Mesh> meshes = {
        {{{-1.0f, -0.6f, 0.0f}, {1.0f, -0.8f, 0.5f}, {0.9f, 0.7f, 0.0f}, {-0.8f, 0.6f, -0.5f}}, {0, 1, 2, 0, 2, 3}},
        {{{1.2f, 0.2f, -0.3f}, {1.9f, 0.9f, 0.2f}, {1.6f, -0.5f, 0.0f}}, {0, 1, 2}},
    };
    std::vector<GeometryBatchInstancePtr> batches;
    for (const Mesh& mesh : meshes) {
        auto batch = make_shared<GeometryBatch>();
        ASSERT_TRUE(batch->LoadMeshFromData(mesh.positions.size(), sizeof(V3), mesh.positions.data(), nullptr,
                                            nullptr, nullptr, mesh.indices.size(), mesh.indices.data(), V3(1, 1, 1),
                                            0));
        batches.push_back(MakeGeometryBatchInstance(batch));
    }
    M44 view;
    math::Matrix44LookAtLH(view, V3(0.3f, 0.4f, -4.0f), V3(0.3f, 0.1f, 0.0f), V3(0, 1, 0), 1.0f);
    M44 projection;
    math::Matrix44PerspectiveFovLH(projection, 0.9f, float(QuadPainter::WIDTH) / float(QuadPainter::HEIGHT), 0.5f,
                                   100.0f, math::MATRIX_PROJECTION_RANGE_MINUS_ONE_TO_ONE);
    const M44 viewProjection = view * projection;
    M44 world;  // the model stands a little to the left
    world[3][0] = -0.4f;
    const M44 mvp = world * viewProjection;

    m_painter->Clear(BLACK);
    for (const Mesh& mesh : meshes) m_painter->DrawTriangles(mesh.positions, mesh.indices, mvp, GREEN);
    std::vector<std::vector<bool>> covered(QuadPainter::HEIGHT, std::vector<bool>(QuadPainter::WIDTH));
    for (int y = 0; y < QuadPainter::HEIGHT; ++y)
        for (int x = 0; x < QuadPainter::WIDTH; ++x) covered[y][x] = m_painter->Read(x, y) == GREEN;

    const math::Rect<float> viewport(0, 0, float(QuadPainter::WIDTH), float(QuadPainter::HEIGHT));
    PickingHelper picking(true);
    int compared = 0, coveredCount = 0;
    for (int y = 1; y + 1 < QuadPainter::HEIGHT; ++y) {
        for (int x = 1; x + 1 < QuadPainter::WIDTH; ++x) {
            bool uniform = true;
            for (int dy = -1; dy <= 1; ++dy)
                for (int dx = -1; dx <= 1; ++dx) uniform = uniform && covered[y + dy][x + dx] == covered[y][x];
            if (!uniform) continue;  // along an edge the two rules may differ
            picking.ResetPointTest(viewProjection, viewport, V2(float(x) + 0.5f, float(y) + 0.5f), false, 5.0f);
            ASSERT_EQ(picking.PickTest(world, batches, false, false, -1), covered[y][x]) << x << "," << y;
            ++compared;
            coveredCount += covered[y][x] ? 1 : 0;
        }
    }
    // The picture has both plenty of model and plenty of background.
    EXPECT_GT(coveredCount, 400);
    EXPECT_GT(compared - coveredCount, 400);

    // A segment through the middle row crosses the model; the top row has none of it.
    int middleRun = 0;
    for (int x = 0; x < QuadPainter::WIDTH; ++x) middleRun += covered[QuadPainter::HEIGHT / 2][x] ? 1 : 0;
    ASSERT_GT(middleRun, 0);
    const float mid = float(QuadPainter::HEIGHT / 2) + 0.5f;
    picking.ResetLineTest(viewProjection, viewport, V2(0, mid), V2(float(QuadPainter::WIDTH), mid), false);
    EXPECT_TRUE(picking.PickTest(world, batches, false, false, -1));
    bool topEmpty = true;
    for (int x = 0; x < QuadPainter::WIDTH; ++x) topEmpty = topEmpty && !covered[QuadPainter::HEIGHT - 1][x];
    if (topEmpty) {
        const float top = float(QuadPainter::HEIGHT) - 0.5f;
        picking.ResetLineTest(viewProjection, viewport, V2(0, top), V2(float(QuadPainter::WIDTH), top), false);
        EXPECT_FALSE(picking.PickTest(world, batches, false, false, -1));
    }
}

}  // namespace
}  // namespace tvk::graphics
