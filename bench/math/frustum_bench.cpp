// Frustum culling of axis-aligned and oriented boxes: boxes tested per second.
#include <benchmark/benchmark.h>

#include <vector>

#include "math/frustum/frustum.h"
#include "math/matrix/projection.h"
#include "math/random/random.h"

namespace {

using namespace tvk::math;

Frustum MakeFrustum() {
    Matrix44T<float> view, proj;
    Matrix44LookAtLH(view, Vector3T<float>(0, 10, -50), Vector3T<float>(0, 0, 0), Vector3T<float>(0, 1, 0), 1.0f);
    Matrix44PerspectiveFovLH(proj, 1.0f, 16.0f / 9.0f, 1.0f, 500.0f, MATRIX_PROJECTION_RANGE_MINUS_ONE_TO_ONE);
    return Frustum(view, proj);
}

// The seed is fixed, so the SSE and scalar benchmarks test the same boxes and their rates can be
// compared. Each box is a centre plus and minus a half-size; the added 0.5 keeps it from being
// flat. A centre of 100 with a half-size of 2 spans 98 to 102 on that axis.
std::vector<AABB> MakeBoxes(size_t n) {
    Random r(1234, 31415821);
    std::vector<AABB> boxes;
    boxes.reserve(n);
    for (size_t i = 0; i < n; ++i) {
        const Vector3T<float> c(r.FRandS(300.0f), r.FRandS(50.0f), r.FRandS(300.0f));
        const Vector3T<float> h(r.FRand(5.0f) + 0.5f, r.FRand(5.0f) + 0.5f, r.FRand(5.0f) + 0.5f);
        boxes.emplace_back(c - h, c + h);
    }
    return boxes;
}

void BM_FrustumAABB_SSE(benchmark::State& state) {
    const Frustum f = MakeFrustum();
    const std::vector<AABB> boxes = MakeBoxes(4096);
    for (auto _ : state) {
        int visible = 0;
        for (const AABB& b : boxes) visible += f.TestIntersectionSSE(b);
        // Using the sum keeps the compiler from dropping the tests.
        benchmark::DoNotOptimize(visible);
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(boxes.size()));
}
BENCHMARK(BM_FrustumAABB_SSE);

void BM_FrustumAABB_Scalar(benchmark::State& state) {
    const Frustum f = MakeFrustum();
    const std::vector<AABB> boxes = MakeBoxes(4096);
    for (auto _ : state) {
        int visible = 0;
        for (const AABB& b : boxes) visible += f.TestIntersectionScalar(b);
        benchmark::DoNotOptimize(visible);
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(boxes.size()));
}
BENCHMARK(BM_FrustumAABB_Scalar);

// Takes the same boxes as the other two benchmarks and turns each about the Y axis by its own
// angle, up to about a full turn.
void BM_FrustumOBB_SSE(benchmark::State& state) {
    const Frustum f = MakeFrustum();
    std::vector<OBB> boxes;
    Random r(77, 31415821);
    for (const AABB& b : MakeBoxes(4096)) {
        OBB o(b);
        o.m_rotation = Matrix33RotationY(r.FRand(6.28f));
        boxes.push_back(o);
    }
    for (auto _ : state) {
        int visible = 0;
        // This test returns a class rather than a yes or no, so anything other than OUTSIDE counts
        // as visible, including a box that is only partly inside.
        for (const OBB& b : boxes) visible += f.TestIntersectionSSE(b) != OUTSIDE;
        benchmark::DoNotOptimize(visible);
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(boxes.size()));
}
BENCHMARK(BM_FrustumOBB_SSE);

}  // namespace
