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

// `beforeScript` and `beforeLoop` run ahead of each side's round (to put in
// the command handlers it wants); `failure` is the skip message.
template <class BeforeScript, class BeforeLoop>
void RunAgainstCoreLoop(benchmark::State& state, const char* text, int32_t steps, int64_t instructions,
                        const char* failure, BeforeScript beforeScript, BeforeLoop beforeLoop) {
    // The tree's game client holds the process's render device: it is this
    // subject's scene, kept across its benchmarks, ended by another's.
    struct TreeScene {
        quellmark::test::ScriptInterfaceTree tree;
    };
    SceneSlot::Acquire<TreeScene>();
    std::string error;
    const shared_ptr<ClientScript> script = ParsedScript(text, error);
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
            failed = failed || runner.GetErrorCapture().IsRaised() || runner.GetIntLocals()[0] != steps;
        },
        [&] {
            beforeLoop();
            runner.ExecuteHook(core, 1 << 30, 0);
            benchmark::DoNotOptimize(runner.GetIntLocals()[1]);
        });
    if (failed) SkipRun(state, failure);
    state.counters["instruction_rate_ratio"] =
        state.counters["speed_ratio"] * double(instructions) / double(kLoopInstructions);
    state.SetItemsProcessed(state.iterations() * instructions);
    ClientScript::ResetCache();
}

}  // namespace tvk::bench::script
