// Cost of capturing a stack, and of resolving one whose frames are cached.
#include <benchmark/benchmark.h>

#include "hal/system/callstack/callstack.h"
#include "hal/system/callstack/callstack_resolved.h"

namespace {

void BM_Capture(benchmark::State& state) {
    tvk::callstack::Callstack stack;
    for (auto _ : state) {
        benchmark::DoNotOptimize(stack.Capture(0));
    }
}
BENCHMARK(BM_Capture);

void BM_ResolveCached(benchmark::State& state) {
    tvk::callstack::Callstack stack;
    stack.Capture(0);
    for (auto _ : state) {
        tvk::callstack::CallstackResolved resolved(stack);
        benchmark::DoNotOptimize(resolved.Frames().data());
    }
}
BENCHMARK(BM_ResolveCached);

}  // namespace
