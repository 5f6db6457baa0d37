// The engine's own query, maths and string commands in the interpreter.
// BM_FamiliesAgainstCoreLoop runs a loop whose steps mix core instructions
// with a component's geometry by id (2500, 2502), a session value (3300),
// the built-in maths (4011 modulo, 4002 multiply, 4016 min, and 4000 for the
// counter itself) and string building and measuring (4100, 4117) on a game
// client's interface tree, against the core-ops loop of
// bench_script_interpreter in the same rounds. "instruction_rate_ratio" is
// the family loop's instructions a second over the core loop's.
#include <benchmark/benchmark.h>

#include <string>

#include "against_core_loop.h"

namespace {

using namespace tvk::quellmark;
using namespace tvk::bench::script;

// 65538 is a graphic in the tree's root layer. The loop's add is the
// engine's 4000, not the core loop's stand-in.
const CountedLoop kFamilies{"families", 4483, 21, R"(
      push_constant_int 65538
      2500
      pop_int_discard
      push_constant_int 65538
      2502
      pop_int_discard
      3300
      pop_int_discard
      push_int_local 0
      push_constant_int 7
      4011
      push_constant_int 3
      4002
      push_constant_int 10
      4016
      pop_int_discard
      push_constant_string "n"
      push_int_local 0
      4100
      4117
      pop_int_discard
)"};

void BM_FamiliesAgainstCoreLoop(benchmark::State& state) {
    // The core loop adds through its own command; the family loop's 4000 is
    // only reached once that row is handed back.
    RunAgainstCoreLoop(
        state, kFamilies, "the family script did not run to its end", [] { ScriptRunnerImpl::ResetCommandHandlers(); },
        [] { ScriptRunnerImpl::SetCommandHandler(kAddRow, AddFamily); });
    ScriptRunnerImpl::ResetCommandHandlers();
}
BENCHMARK(BM_FamiliesAgainstCoreLoop)->UseManualTime();

}  // namespace
