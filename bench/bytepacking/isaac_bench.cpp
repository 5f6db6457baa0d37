// Key-stream words per second of the ISAAC generator.
#include <benchmark/benchmark.h>

#include "encryption/isaac.h"

namespace {

void BM_IsaacTakeNextValue(benchmark::State& state) {
    tvk::Isaac isaac({1, 2, 3, 4});
    uint32_t x = 0;
    for (auto _ : state) {
        for (int i = 0; i < 1024; ++i) x ^= isaac.TakeNextValue();
        benchmark::DoNotOptimize(x);
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * 1024);
}
BENCHMARK(BM_IsaacTakeNextValue);

void BM_IsaacSeed(benchmark::State& state) {
    int seed = 0;
    for (auto _ : state) {
        tvk::Isaac isaac({seed++, 2, 3, 4});
        benchmark::DoNotOptimize(isaac.PollNextValue());
    }
}
BENCHMARK(BM_IsaacSeed);

}  // namespace
