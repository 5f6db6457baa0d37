// The occlusion manager's CPU side per frame: decoding a packed 96 x 54
// read-back against a plain copy of its bytes, the decode followed by 5,000
// box tests (a frame's worth), and re-projecting that buffer into a 32 x 32
// shadow cascade on the calling thread.
#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>
#include <vector>

#include "graphics/marrow7/occlusion/app_frame_count.h"
#include "graphics/marrow7/occlusion/occlusion_manager.h"
#include "graphics/marrow7/occlusion/occlusion_reprojection.h"
#include "graphics/marrow7/renderer/render_pass.h"
#include "graphics/marrow7/renderer/scene_view_data.h"
#include "hal/thread/thread_pool.h"
#include "math/matrix/projection.h"
#include "support/baseline.h"

namespace {

using tvk::graphics::OcclusionManager;
using tvk::graphics::SceneViewData;
using V3 = tvk::math::Vector3T<float>;

// One packed texel carries two horizontally adjacent depths, so a row of 96 depths takes 48 texels
// and the frame 48 * 54 * 4 = 10,368 bytes.
constexpr uint32_t kWidth = 96;
constexpr uint32_t kHeight = 54;
constexpr int kBoxes = 5000;

// The field of view is 60 degrees in radians, with planes at 1 and 1000. Up is fixed to +y, so the
// line from eye to target must not be vertical.
SceneViewData View(const V3& eye, const V3& target, float aspect) {
    tvk::math::Matrix44T<float> view;
    tvk::math::Matrix44LookAtLH(view, eye, target, V3(0.0f, 1.0f, 0.0f), 1.0f);
    tvk::math::Matrix44T<float> projection;
    tvk::math::Matrix44PerspectiveFovLH(projection, 1.0471976f, aspect, 1.0f, 1000.0f,
                                        tvk::math::MATRIX_PROJECTION_RANGE_MINUS_ONE_TO_ONE);
    SceneViewData data;
    data.SetTransforms(view, projection);
    return data;
}

// A read-back frame: a near wall over the middle third, far elsewhere.
std::vector<uint8_t> PackedFrame() {
    std::vector<uint8_t> frame(kWidth / 2 * kHeight * 4);
    for (uint32_t y = 0; y < kHeight; ++y) {
        for (uint32_t t = 0; t < kWidth / 2; ++t) {
            uint8_t* texel = &frame[(y * kWidth / 2 + t) * 4];
            // Both comparisons are strict: t runs from 17 to 31, which is 15 of the 48 texels, or
            // depth columns 34 to 63.
            const bool wall = t > kWidth / 6 && t < kWidth / 3;
            texel[0] = texel[2] = wall ? 200 : 254;
            // The second byte of each pair varies from texel to texel and wraps at 256: t = 47, y
            // = 53 gives 288, stored as 32.
            texel[1] = texel[3] = uint8_t(t * 5 + y);
        }
    }
    return frame;
}

struct Scene {
    // The cast makes the aspect ratio a float division, 1.78; in integers 96 / 54 would be 1.
    Scene() : manager(nullptr), view(View(V3(0, 0, -10), V3(0, 0, 0), float(kWidth) / kHeight)) {
        manager.Init(kWidth, kHeight);
        for (int i = 0; i < kBoxes; ++i) {
            // Centres cover x from -25 to 24, y from -10 to 9 and z from 5 to 101, all in front of
            // the eye at z = -10. Box 1234 gets 34 - 25 = 9, 4 - 10 = -6 and 5 + 70 = 75.
            const V3 centre(float(i % 50) - 25.0f, float((i / 50) % 20) - 10.0f, 5.0f + float(i % 97));
            boxes.emplace_back(centre - V3(0.5f, 0.5f, 0.5f), centre + V3(0.5f, 0.5f, 0.5f));
        }
    }
    OcclusionManager manager;
    SceneViewData view;
    std::vector<tvk::math::AABB> boxes;
    std::vector<uint8_t> frame = PackedFrame();
};

void BM_DecodePackedDepthAgainstCopy(benchmark::State& state) {
    Scene scene;
    // The copy is sized up front, so the baseline moves the same bytes as the decode reads and
    // allocates nothing while timed.
    std::vector<uint8_t> copy(scene.frame.size());
    tvk::bench::CompareWithBaseline(
        state,
        [&] {
            scene.manager.LoadPackedDepthBuffer(scene.frame.data(), tvk::render::FORMAT_R8G8B8A8_UNORM);
            benchmark::DoNotOptimize(scene.manager.GetCPUDepthBuffer()[0]);
        },
        [&] {
            std::memcpy(copy.data(), scene.frame.data(), copy.size());
            benchmark::DoNotOptimize(copy[0]);
        });
}
BENCHMARK(BM_DecodePackedDepthAgainstCopy);

void BM_DecodeAndFiveThousandBoxTests(benchmark::State& state) {
    Scene scene;
    for (auto _ : state) {
        scene.manager.LoadPackedDepthBuffer(scene.frame.data(), tvk::render::FORMAT_R8G8B8A8_UNORM);
        int visible = 0;
        // Summing the results and handing the sum to DoNotOptimize keeps the tests from being
        // discarded as unused.
        for (const tvk::math::AABB& box : scene.boxes) visible += scene.manager.AABBVisible(box, scene.view, nullptr);
        benchmark::DoNotOptimize(visible);
    }
    // Items are boxes, so the reported rate charges the decode to them as well.
    state.SetItemsProcessed(state.iterations() * kBoxes);
}
BENCHMARK(BM_DecodeAndFiveThousandBoxTests);

void BM_ReprojectIntoCascade(benchmark::State& state) {
    // This is a static switch, not a setting of one object, so it stays off for whatever runs
    // later in the process.
    tvk::graphics::RenderPass::m_useAsyncReprojection = false;
    // A buffer read this frame: the source may occlude.
    tvk::graphics::SetAppFrameCount(100);
    Scene scene;
    scene.manager.SetMinimumDepthVariation(0.0f);
    // The source is decoded once, outside the loop, so the timing covers the re-projection alone.
    scene.manager.LoadPackedDepthBuffer(scene.frame.data(), tvk::render::FORMAT_R8G8B8A8_UNORM);
    OcclusionManager cascade(nullptr);
    cascade.Init(32, 32);
    tvk::graphics::OcclusionReprojection reprojection(cascade, tvk::PERSPECTIVE_PROJECTION);
    // The call takes a pool even with asynchronous work switched off, so a single worker is
    // enough.
    tvk::ThreadPool pool(1, "BenchTP");
    // The target looks down on the scene from another position, with an aspect of 1 to match the
    // square 32 x 32 cascade.
    const SceneViewData target = View(V3(5, 20, -20), V3(0, 0, 10), 1.0f);
    for (auto _ : state) {
        reprojection.ReprojectOcclusionBuffer(scene.manager, pool, scene.view, target, false, nullptr);
        benchmark::DoNotOptimize(cascade.GetCPUDepthBuffer()[0]);
    }
}
BENCHMARK(BM_ReprojectIntoCascade);

}  // namespace
