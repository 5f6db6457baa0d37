// A point pick on a model of 50,562 triangles (a 160 x 160 vertex grid
// facing the camera), the picked triangle last in index order so that every
// triangle is tested, against projecting the model's vertices alone; the
// same with the grid skinned to four bones that move its columns apart.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <vector>

#include "graphics/marrow7/model/geometry_batch.h"
#include "graphics/marrow7/model/picking_helper.h"
#include "math/matrix/projection.h"
#include "support/baseline.h"

namespace {

using tvk::graphics::GeometryBatch;
using tvk::graphics::GeometryBatchInstancePtr;
using tvk::graphics::PickingHelper;
using V2 = tvk::math::Vector2T<float>;
using V3 = tvk::math::Vector3T<float>;
using M44 = tvk::math::Matrix44T<float>;

// The grid has 25,600 vertices, so the highest index, 25,599, fits the 16-bit index type; a side
// above 256 would not. Its 159 x 159 cells of two triangles make the 50,562.
constexpr int kSide = 160;
const tvk::math::Rect<float> kViewport(0, 0, 1920, 1080);

struct Grid {
    Grid() {
        for (int y = 0; y < kSide; ++y)
            for (int x = 0; x < kSide; ++x) positions.emplace_back(float(x) - kSide / 2, float(y) - kSide / 2, 0.0f);
        for (int y = 0; y + 1 < kSide; ++y) {
            for (int x = 0; x + 1 < kSide; ++x) {
                // The corners of one cell: a and b on row y, c and d on the row after. The first
                // cell has 0, 1, 160 and 161.
                const uint16_t a = uint16_t(y * kSide + x), b = uint16_t(a + 1), c = uint16_t(a + kSide),
                               d = uint16_t(c + 1);
                // Both triangles share the diagonal from a to d and wind the same way. The final
                // three indices are 25438, 25599 and 25598, the triangle LastTriangleCentre aims
                // at.
                indices.insert(indices.end(), {a, b, d, a, d, c});
            }
        }
        auto batch = tvk::make_shared<GeometryBatch>();
        if (!batch->LoadMeshFromData(positions.size(), sizeof(V3), positions.data(), nullptr, nullptr, nullptr,
                                     indices.size(), indices.data(), V3(1, 1, 1), 0)) {
            std::abort();
        }
        batches.push_back(tvk::graphics::MakeGeometryBatchInstance(batch));
        M44 view;
        tvk::math::Matrix44LookAtLH(view, V3(0, 0, -120), V3(0, 0, 0), V3(0, 1, 0), 1.0f);
        M44 projection;
        tvk::math::Matrix44PerspectiveFovLH(projection, 1.2f, 16.0f / 9.0f, 1.0f, 1000.0f,
                                            tvk::math::MATRIX_PROJECTION_RANGE_MINUS_ONE_TO_ONE);
        // Vectors are multiplied from the left in this file, so the view is applied first and must
        // be the left factor.
        viewProjection = view * projection;
    }
    // Four bones, each a quarter of the columns, moved apart along x and
    // toward the camera; every other row takes its bone from the skin's
    // first joint, the rest from the position's bone byte.
    static constexpr int kBones = 4;
    // Bone 0 does not move and bone 4 moves by (8, 0, -4). LastTriangleCentre uses the same
    // function, which keeps the aimed point in step with the skinned grid.
    static V3 BoneMove(int bone) { return V3(float(bone) * 2.0f, 0.0f, -float(bone)); }
    // Multiplying before dividing keeps the integer result exact: columns 0 to 39 get bone 1, 40
    // to 79 bone 2, and 159 gets 1 + 636 / 160 = 4. Bone 0 is never returned.
    static int BoneOfColumn(int x) { return 1 + x * kBones / kSide; }
    // Call this before LastTriangleCentre, which adds the bone movement only once skinned is set.
    void Skin() {
        GeometryBatch& batch = *batches[0]->GetBatch();
        batch.GetVertexDataBufferSkin().assign(positions.size(), tvk::graphics::GeometryBatchVertexSkin{});
        for (int y = 0; y < kSide; ++y) {
            for (int x = 0; x < kSide; ++x) {
                const size_t v = size_t(y * kSide + x);
                batch.GetVertexDataBufferPos()[v].boneSlot = uint8_t(BoneOfColumn(x));
                tvk::graphics::GeometryBatchVertexSkin& skin = batch.GetVertexDataBufferSkin()[v];
                // Even rows name the column's bone here and odd rows name joint 0, though boneSlot
                // is filled for every row and the weight is 255 throughout.
                skin.joints[0] = uint8_t(y % 2 == 0 ? BoneOfColumn(x) : 0);
                skin.weights[0] = 255;
            }
        }
        // The extra entry is slot 0, whose translation is zero; the column bones then index the
        // array directly as 1 to 4.
        std::vector<tvk::math::Matrix43T<float>> bones(kBones + 1);
        for (int b = 0; b <= kBones; ++b) bones[size_t(b)].m[3] = BoneMove(b);
        tvk::graphics::VertexAnimation& animation = batches[0]->GetVertexAnimation();
        animation.SetMaxSize(bones.size(), 0, 0);
        animation.SetBoneTransforms(tvk::WrapArray<const tvk::math::Matrix43T<float>>(bones.data(), bones.size()));
        skinned = true;
    }
    // Where the grid's last triangle lies on the screen.
    V2 LastTriangleCentre() const {
        V2 centre(0, 0);
        for (size_t k = indices.size() - 3; k < indices.size(); ++k) {
            V3 p = positions[indices[k]];
            // The column is recovered from the index: 25599 % 160 is 159, hence bone 4.
            if (skinned) p = p + BoneMove(BoneOfColumn(int(indices[k] % kSide)));
            const tvk::math::Vector4T<float> clip = tvk::math::Vector4T<float>(p.x, p.y, p.z, 1.0f) * viewProjection;
            // Each corner adds a third of its pixel position, so the sum is the average. Clip x of
            // -1 to 1 maps to 0 to 1920, and y is scaled the same way without a flip, as in the
            // timed baseline.
            centre.x += (clip.x / clip.w + 1.0f) * kViewport.width * 0.5f / 3.0f;
            centre.y += (clip.y / clip.w + 1.0f) * kViewport.height * 0.5f / 3.0f;
        }
        return centre;
    }
    std::vector<V3> positions;
    std::vector<uint16_t> indices;
    std::vector<GeometryBatchInstancePtr> batches;
    M44 viewProjection;
    bool skinned = false;
};

void BM_PickAgainstProjectingTheVertices(benchmark::State& state) {
    Grid grid;
    if (state.range(0) != 0) grid.Skin();
    PickingHelper picking(true);
    const V2 point = grid.LastTriangleCentre();
    picking.ResetPointTest(grid.viewProjection, kViewport, point, false, 5.0f);
    // One untimed pick proves that the point hits the grid; a miss would leave nothing meaningful
    // to measure.
    if (!picking.PickTest(M44(), grid.batches, false, false, -1)) std::abort();
    const size_t triangles = grid.indices.size() / 3;
    // The pick must have visited all the triangles, otherwise the time would not be that of the
    // full index walk.
    if (picking.GetTrianglesTested() != triangles) std::abort();
    std::vector<V2> screen(grid.positions.size());
    tvk::bench::CompareWithBaseline(
        state,
        [&] {
            // The test is set up again before each pick, so the timed body repeats the same pair
            // of calls as the check above.
            picking.ResetPointTest(grid.viewProjection, kViewport, point, false, 5.0f);
            benchmark::DoNotOptimize(picking.PickTest(M44(), grid.batches, false, false, -1));
        },
        [&] {
            // The baseline projects the 25,600 unskinned positions for either argument, so the
            // plain and the skinned ratios share one yardstick.
            const float hw = kViewport.width * 0.5f, hh = kViewport.height * 0.5f;
            for (size_t i = 0; i < grid.positions.size(); ++i) {
                const V3& p = grid.positions[i];
                const tvk::math::Vector4T<float> clip =
                    tvk::math::Vector4T<float>(p.x, p.y, p.z, 1.0f) * grid.viewProjection;
                screen[i] = V2((clip.x / clip.w + 1.0f) * hw, (clip.y / clip.w + 1.0f) * hh);
            }
            benchmark::DoNotOptimize(screen.data());
        });
    state.counters["triangles"] = double(triangles);
}
// 0: the plain grid; 1: skinned, each vertex through its bone's projection.
BENCHMARK(BM_PickAgainstProjectingTheVertices)->UseManualTime()->Arg(0)->Arg(1);

}  // namespace
