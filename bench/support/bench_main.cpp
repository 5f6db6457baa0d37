// The one main of every benchmark program: the subjects' end-of-run work and
// the last scene end after the run, while the main thread's context is
// still current.
#include <benchmark/benchmark.h>

#include "support/end_of_run.h"
#include "support/scene_slot.h"

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    tvk::bench::RunEndOfRunHooks();
    tvk::bench::SceneSlot::End();
    benchmark::Shutdown();
    return 0;
}
