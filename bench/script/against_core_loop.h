#pragma once
// A script on a game client's interface tree measured against the core-ops
// loop in the same rounds: the script is hooked as script 2, the loop as
// script 1, and "instruction_rate_ratio" is the script's instructions a
// second over the loop's. A round that raises an error, or leaves the
// script's counter (int local 0) short of its steps, skips the run.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>

#include "core_loop.h"
#include "quellclient/script/tests/script_interface_tree.h"
#include "support/baseline.h"
#include "support/scene_slot.h"
#include "support/skip_run.h"

namespace tvk::bench::script {

// A script that runs `body` `steps` times, counting in int local 0 through
// the engine's add (4000). `body` holds `bodyInstructions` and leaves the
// stack as it found it.
struct CountedLoop {
    const char* name;
    int32_t steps;
    int32_t bodyInstructions;
    const char* body;

    // 8 a step besides the body's, and 4 at the end (the last bound test
    // and the return).
    int64_t Instructions() const { return int64_t(steps) * (bodyInstructions + 8) + 4; }

    std::string Text() const {
        return std::string("    .name \"") + name +
               "\"\n"
               "    .locals 1 0\n"
               "    loop:\n"
               "      push_int_local 0\n"
               "      push_constant_int " +
               std::to_string(steps) +
               "\n"
               "      branch_greater_than_or_equals done\n" +
               body +
               "      push_int_local 0\n"
               "      push_constant_int 1\n"
               "      4000\n"
               "      pop_int_local 0\n"
               "      branch loop\n"
               "    done:\n"
               "      return\n";
    }
};

// `beforeScript` and `beforeLoop` run ahead of each side's round (to put in
// the command handlers it wants); `failure` is the skip message.
template <class BeforeScript, class BeforeLoop>
void RunAgainstCoreLoop(benchmark::State& state, const CountedLoop& loop, const char* failure,
                        BeforeScript beforeScript, BeforeLoop beforeLoop) {
    // The tree's game client holds the process's render device: it is this
    // subject's scene, kept across its benchmarks, ended by another's.
    struct TreeScene {
        quellmark::test::ScriptInterfaceTree tree;
    };
    SceneSlot::Acquire<TreeScene>();
    std::string error;
    const shared_ptr<ClientScript> script = ParsedScript(loop.Text().c_str(), error);
    if (!script) {
        SkipRun(state, error.c_str());
        return;
    }
    ClientScript::m_cache.Put(LoopScript(), 1, 1);
    ClientScript::m_cache.Put(script, 1, 2);
    const quellmark::HookReq core = HookOf(1);
    const quellmark::HookReq measured = HookOf(2);
    quellmark::ScriptRunnerImpl& runner = quellmark::g_SRStatics;
    bool failed = false;
    CompareWithBaseline(
        state,
        [&] {
            beforeScript();
            runner.ExecuteHook(measured, 1 << 30, 0);
            failed = failed || runner.GetErrorCapture().IsRaised() || runner.GetIntLocals()[0] != loop.steps;
        },
        [&] {
            beforeLoop();
            runner.ExecuteHook(core, 1 << 30, 0);
            benchmark::DoNotOptimize(runner.GetIntLocals()[1]);
        });
    if (failed) SkipRun(state, failure);
    state.counters["instruction_rate_ratio"] =
        state.counters["speed_ratio"] * double(loop.Instructions()) / double(kLoopInstructions);
    state.SetItemsProcessed(state.iterations() * loop.Instructions());
    ClientScript::ResetCache();
}

}  // namespace tvk::bench::script
