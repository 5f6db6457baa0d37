// Per-frame cost of the frame-rate counter at a steady 144 frames per second,
// where the rolling five-second span holds about 720 entries.
#include <benchmark/benchmark.h>

#include "hal/time/fps_counter.h"

namespace {

void BM_FPSCounterFrame(benchmark::State& state) {
    tvk::FPSCounter counter;
    uint64_t now = 0;
    const uint64_t frame = 6944444;
    for (auto _ : state) {
        now += frame;
        counter.RecordLogicLoop();
        counter.RecordDrawStartTime(now);
        counter.RecordDrawEndTime(now + frame / 2);
        counter.UpdateFPSCounter();
        counter.UpdateLPSCounter();
    }
    benchmark::DoNotOptimize(counter.GetFPS());
}
BENCHMARK(BM_FPSCounterFrame);

}  // namespace
