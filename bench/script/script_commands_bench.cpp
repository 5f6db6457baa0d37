// Engine commands in the interpreter. BM_MixedCommandsAgainstCoreLoop runs
// a loop whose steps mix core instructions with the dynamic-component
// commands on a real interface tree in a game client (100 creates a child,
// 200 finds it, 201 finds a component, 102 empties the layer) against the
// core-ops loop of bench_script_interpreter in the same rounds;
// "instruction_rate_ratio" is the mixed loop's instructions a second over
// the core loop's. BM_DispatchAgainstDirectCall sends commands through the
// command table (a plain number and a folded 2000-range form) against
// calling their handler directly.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "against_core_loop.h"
#include "core_loop.h"
#include "support/baseline.h"

namespace {

using namespace tvk::quellmark;
using namespace tvk::bench::script;

// 65536 is the root layer, 65538 a graphic in it.
const CountedLoop kMixed{"mixed", 6190, 13, R"(
      push_constant_int 65536
      push_constant_int 5
      push_constant_int 0
      cc_create
      push_constant_int 65536
      push_constant_int 0
      cc_find
      pop_int_discard
      push_constant_int 65538
      if_find
      pop_int_discard
      push_constant_int 65536
      cc_deleteall
)"};

void BM_MixedCommandsAgainstCoreLoop(benchmark::State& state) {
    // A game client over a small interface, whose side of the runner the
    // commands use.
    ScriptRunnerImpl::SetCommandHandler(kAddRow, AddFamily);
    RunAgainstCoreLoop(
        state, kMixed, "the mixed script did not run to its end", [] {}, [] {});
    // The engine's own maths row back in place of the add: a null row
    // would leave every later client's scripts unable to add, each run of
    // one an error line.
    ScriptRunnerImpl::ResetCommandHandlers();
}
BENCHMARK(BM_MixedCommandsAgainstCoreLoop)->UseManualTime();

[[gnu::noinline]] int NopFamily(ScriptRunnerImpl&, ScriptOp op, const ClientScript&, bool, bool fromStack) {
    benchmark::DoNotOptimize(op);
    benchmark::DoNotOptimize(fromStack);
    return 1;
}

// state.range(0): the command sent, 4050 (the 4000 row) or 2005 (the 1000
// row in its from-stack form).
void BM_DispatchAgainstDirectCall(benchmark::State& state) {
    constexpr int kCalls = 64;
    const auto op = static_cast<ScriptOp>(state.range(0));
    const int32_t row = op == 2005 ? 1099 : kAddRow;
    const auto folded = static_cast<ScriptOp>(op == 2005 ? 1005 : int32_t(op));
    ScriptRunnerImpl::SetCommandHandler(row, NopFamily);
    const tvk::shared_ptr<ClientScript> script = LoopScript();
    int32_t results = 0;
    tvk::bench::CompareWithBaseline(
        state,
        [&] {
            for (int i = 0; i < kCalls; ++i) results += g_SRStatics.ExecuteOtherCommand(op, *script, false);
        },
        [&] {
            for (int i = 0; i < kCalls; ++i) results += NopFamily(g_SRStatics, folded, *script, false, op == 2005);
        });
    benchmark::DoNotOptimize(results);
    state.SetItemsProcessed(state.iterations() * kCalls);
    ScriptRunnerImpl::ResetCommandHandlers();
}
BENCHMARK(BM_DispatchAgainstDirectCall)->Arg(4050)->Arg(2005)->UseManualTime();

}  // namespace
