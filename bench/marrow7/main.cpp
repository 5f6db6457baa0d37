// The engine benchmarks share one device; the scenes drawn with it and the
// device itself are ended after the run, while the main thread's context is
// still current.
#include <benchmark/benchmark.h>

#include "render/bench_device.h"

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    tvk::bench::BenchDevice::EndShared();
    return 0;
}
