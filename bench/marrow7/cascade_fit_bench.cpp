// The sun's cascades fitted for a frame: DirLightCsmManager::Update splits
// the view range, fits four cascades around their slices (corners, bounding
// sphere, light-space box, projection, caster frustum) and rebuilds the
// texture matrices. Against the plain pass over the same corners: the four
// slices' eight corners each taken to light space and boxed.
#include <benchmark/benchmark.h>

#include <array>
#include <cmath>

#include "graphics/marrow7/lighting/shadowmapping/dir_light_csm_manager.h"
#include "graphics/marrow7/lighting/shadowmapping/shadow_map_utils.h"
#include "math/matrix/projection.h"
#include "support/baseline.h"

namespace {

using namespace tvk;
using namespace tvk::graphics;
using V3 = math::Vector3T<float>;
using V4 = math::Vector4T<float>;

// The turn is an angle in radians about the vertical axis: its sine goes to x and its cosine to z,
// so 0 gives (0, -0.2, 1), and the fixed y keeps a slight downward tilt.
ViewTransforms Camera(float turn) {
    math::Matrix44T<float> view, projection;
    math::Matrix44LookAtLH(view, V3(100.0f, 50.0f, 20.0f), V3(std::sin(turn), -0.2f, std::cos(turn)),
                           V3(0.0f, 1.0f, 0.0f), 10.0f);
    math::Matrix44PerspectiveFovLH(projection, 1.0471976f, 1.7777778f, 1.0f, 20000.0f,
                                   math::MATRIX_PROJECTION_RANGE_MINUS_ONE_TO_ONE);
    return ViewTransforms(view, projection);
}

void BM_FourCascadeFitAgainstAPlainPassOverTheirCorners(benchmark::State& state) {
    DirLightCsmManager manager;
    std::array<uint32_t, MAX_ATLAS_CASCADES> counters{};
    const V3 sun = math::Vector3Normalize(V3(0.3f, -0.8f, 0.5f));
    const ViewTransforms camera = Camera(0.3f);
    // An untimed first fit, so that the splits and light view read below are filled in. The timed
    // calls repeat the same camera and sun.
    manager.Update(camera, sun, counters, false);
    const std::array<float, 4> splits = manager.GetSplitDistances();
    const math::Matrix44T<float> lightView = manager.GetLightViewMatrix();
    math::Matrix44T<float> inverseView;
    math::Matrix44Inverse(inverseView, static_cast<float*>(nullptr), camera.GetViewMatrix());
    // Points are row vectors (p * toLight), so the left factor applies first: view space to world
    // by the inverse view, then world to light space.
    const math::Matrix44T<float> toLight = inverseView * lightView;
    bench::CompareWithBaseline(
        state, [&] { manager.Update(camera, sun, counters, false); },
        [&] {
            // The bounds start inside out, so the first corner replaces both. They sit outside the
            // loop, so one box gathers the corners of all four slices.
            V4 min(1e30f, 1e30f, 1e30f, 1e30f), max(-1e30f, -1e30f, -1e30f, -1e30f);
            for (unsigned i = 0; i < 4; ++i) {
                CascadePoints points;
                // A slice runs from the previous split to its own: i = 0 covers 0 to splits[0], i
                // = 2 covers splits[1] to splits[2].
                CreateFrustumPointsFromCascadeInterval(points, i == 0 ? 0.0f : splits[i - 1], splits[i],
                                                       camera.GetProjMatrix());
                for (const V4& p : points) {
                    const V4 l = p * toLight;
                    min = {std::fmin(min.x, l.x), std::fmin(min.y, l.y), std::fmin(min.z, l.z), 1.0f};
                    max = {std::fmax(max.x, l.x), std::fmax(max.y, l.y), std::fmax(max.z, l.z), 1.0f};
                }
            }
            // Nothing else reads the box; without these two calls the compiler could drop the
            // whole loop.
            benchmark::DoNotOptimize(min);
            benchmark::DoNotOptimize(max);
        });
    state.counters["cascades"] = 4.0;
}
BENCHMARK(BM_FourCascadeFitAgainstAPlainPassOverTheirCorners)->Unit(benchmark::kMicrosecond);

}  // namespace
