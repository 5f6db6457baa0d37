// 4x4 matrix products and row-vector transforms per second.
#include <benchmark/benchmark.h>

#include <vector>

#include "math/matrix/matrix33.h"
#include "math/matrix/matrix44.h"

namespace {

using namespace tvk::math;

// The angles and the x translation grow with the index, so the matrices differ: number 0 has no
// rotation, and number 1 has angles 0.01, 0.02 and 0.03 with translation (1, 1, 2).
std::vector<Matrix44T<float>> MakeMatrices(size_t n) {
    std::vector<Matrix44T<float>> m;
    for (size_t i = 0; i < n; ++i)
        m.emplace_back(Matrix33RotationYawPitchRoll(0.01f * i, 0.02f * i, 0.03f * i),
                       Vector3T<float>(float(i), 1.0f, 2.0f));
    return m;
}

void BM_Matrix44Multiply(benchmark::State& state) {
    const std::vector<Matrix44T<float>> m = MakeMatrices(256);
    std::vector<Matrix44T<float>> out(m.size());
    for (auto _ : state) {
        // The mask wraps the last index, 255, back to 0. It works only while the count is 256.
        for (size_t i = 0; i < m.size(); ++i) out[i] = m[i] * m[(i + 1) & 255];
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(m.size()));
}
BENCHMARK(BM_Matrix44Multiply);

void BM_Matrix44MultiplyInPlaceChain(benchmark::State& state) {
    const std::vector<Matrix44T<float>> m = MakeMatrices(256);
    for (auto _ : state) {
        Matrix44T<float> acc;
        // Each product needs the one before it, so this measures a dependent chain, unlike the
        // independent products above.
        for (const auto& x : m) acc *= x;
        benchmark::DoNotOptimize(acc);
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(m.size()));
}
BENCHMARK(BM_Matrix44MultiplyInPlaceChain);

void BM_Vector4TimesMatrix44(benchmark::State& state) {
    const Matrix44T<float> m = MakeMatrices(2)[1];
    std::vector<Vector4T<float>> v(1024, Vector4T<float>(1, 2, 3, 1));
    for (auto _ : state) {
        // Results are written back, so each round transforms the output of the last. With w at 1
        // the translation takes part too.
        for (auto& x : v) x = x * m;
        benchmark::DoNotOptimize(v.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(v.size()));
}
BENCHMARK(BM_Vector4TimesMatrix44);

}  // namespace
