// A tight counting loop run by the client-script interpreter against a plain
// C++ loop doing the same sums. The script adds through a two-operand add
// command of the benchmark's own (the engine's arithmetic commands are not
// in the interpreter core), so each loop step runs 13 instructions: the
// bound test, sum += i and i += 1, and the jump back.
#include <benchmark/benchmark.h>

#include "cachegen/client_script_encoder.h"
#include "quellclient/script/client_script.h"
#include "quellclient/script/script_runner.h"
#include "support/baseline.h"

namespace {

using namespace tvk::quellmark;
using tvk::cachegen::Op;

constexpr int32_t kSteps = 10000;
constexpr int32_t kInstructionsPerStep = 13;
constexpr int32_t kAdd = 4000;

int AddFamily(ScriptRunnerImpl& runner, ScriptOp, const ClientScript&, bool, bool) {
    const int32_t b = runner.PopInt();
    const int32_t a = runner.PopInt();
    runner.PushInt(static_cast<int32_t>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b)));
    return 1;
}

tvk::shared_ptr<ClientScript> LoopScript() {
    tvk::cachegen::ScriptRecord r;
    r.name = "loop";
    r.intLocals = 2;
    r.code = {Op(PUSH_INT_LOCAL, 0), Op(PUSH_CONSTANT_INT, kSteps), Op(BRANCH_GREATER_THAN_OR_EQUALS, 9),
              Op(PUSH_INT_LOCAL, 1), Op(PUSH_INT_LOCAL, 0), Op(kAdd), Op(POP_INT_LOCAL, 1),
              Op(PUSH_INT_LOCAL, 0), Op(PUSH_CONSTANT_INT, 1), Op(kAdd), Op(POP_INT_LOCAL, 0),
              Op(BRANCH, -12), Op(RETURN)};
    tvk::quellmark::GamePacket packet(tvk::cachegen::EncodeClientScript(r));
    return ClientScript::DecodeScript(packet);
}

void BM_ScriptLoopAgainstCpp(benchmark::State& state) {
    ScriptRunnerImpl::SetCommandHandler(4099, AddFamily);
    ClientScript::m_cache.Put(LoopScript(), 1, 1);
    HookReq request;
    request.m_args = {HookArg(1)};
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
        state.SkipWithError("the loop script did not finish with its sum");
    state.SetItemsProcessed(state.iterations() * int64_t(kSteps) * kInstructionsPerStep);
    ClientScript::ResetCache();
    ScriptRunnerImpl::SetCommandHandler(4099, nullptr);
}
BENCHMARK(BM_ScriptLoopAgainstCpp)->UseManualTime();

}  // namespace
