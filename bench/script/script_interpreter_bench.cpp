// A tight counting loop run by the client-script interpreter against a plain
// C++ loop doing the same sums. The script adds through a two-operand add
// command of the benchmark's own (the engine's arithmetic commands are not
// in the interpreter core), so each loop step runs 13 instructions: the
// bound test, sum += i and i += 1, and the jump back.
#include <benchmark/benchmark.h>

#include "core_loop.h"
#include "support/baseline.h"
#include "support/skip_run.h"

namespace {

using namespace tvk::quellmark;
using namespace tvk::bench::script;

void BM_ScriptLoopAgainstCpp(benchmark::State& state) {
    ScriptRunnerImpl::SetCommandHandler(kAddRow, AddFamily);
    ClientScript::m_cache.Put(LoopScript(), 1, 1);
    const HookReq request = HookOf(1);
    tvk::bench::CompareWithBaseline(
        state,
        [&] {
            g_SRStatics.ExecuteHook(request, 1 << 30, 0);
            benchmark::DoNotOptimize(g_SRStatics.GetIntLocals()[1]);
        },
        [&] {
            int32_t sum = 0;
            for (int32_t i = 0; i < kSteps; i = static_cast<int32_t>(static_cast<uint32_t>(i) + 1u)) {
                benchmark::DoNotOptimize(i);
                sum = static_cast<int32_t>(static_cast<uint32_t>(sum) + static_cast<uint32_t>(i));
                benchmark::DoNotOptimize(sum);
            }
        });
    if (g_SRStatics.GetErrorCapture().IsRaised() || g_SRStatics.GetIntLocals()[1] != kSteps * (kSteps - 1) / 2)
        tvk::bench::SkipRun(state, "the loop script did not finish with its sum");
    state.SetItemsProcessed(state.iterations() * int64_t(kSteps) * kInstructionsPerStep);
    ClientScript::ResetCache();
    // The engine's own maths row back in place of the add: a null row
    // would leave every later client's scripts unable to add, each run of
    // one an error line.
    ScriptRunnerImpl::ResetCommandHandlers();
}
BENCHMARK(BM_ScriptLoopAgainstCpp)->UseManualTime();

}  // namespace
