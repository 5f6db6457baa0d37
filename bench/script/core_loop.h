#pragma once
// The core-ops loop the script benchmarks measure against: a 10,000-step
// counting loop of 13 instructions a step (the bound test, sum += i and
// i += 1, the jump back), adding through a two-operand add command of the
// benchmark's own put in place of the engine's maths row, so that the
// baseline measures the interpreter core alone.
#include <cstdint>
#include <string>

#include "cachegen/client_script_encoder.h"
#include "cachegen/client_script_text.h"
#include "quellclient/script/client_script.h"
#include "quellclient/script/script_runner.h"

namespace tvk::bench::script {

using quellmark::ClientScript;
using quellmark::ScriptOp;
using quellmark::ScriptRunnerImpl;

constexpr int32_t kSteps = 10000;
constexpr int32_t kInstructionsPerStep = 13;
// Every instruction the loop runs, the last bound test and the return included.
constexpr int64_t kLoopInstructions = int64_t(kSteps) * kInstructionsPerStep + 4;
constexpr int32_t kAdd = 4000;
constexpr int32_t kAddRow = 4099;

inline int AddFamily(ScriptRunnerImpl& runner, ScriptOp, const ClientScript&, bool, bool) {
    const int32_t b = runner.PopInt();
    const int32_t a = runner.PopInt();
    runner.PushInt(static_cast<int32_t>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b)));
    return 1;
}

inline shared_ptr<ClientScript> Decoded(const cachegen::ScriptRecord& r) {
    quellmark::GamePacket packet(cachegen::EncodeClientScript(r));
    return ClientScript::DecodeScript(packet);
}

// A script written in cachegen's text form, or null with the parse error.
inline shared_ptr<ClientScript> ParsedScript(const char* text, std::string& error) {
    cachegen::ScriptRecord r;
    if (!cachegen::ParseScriptText(text, r, error)) return nullptr;
    return Decoded(r);
}

// A hook that runs the script of the id with no arguments.
inline quellmark::HookReq HookOf(int32_t scriptId) {
    quellmark::HookReq hook;
    hook.m_args = {quellmark::HookArg(scriptId)};
    return hook;
}

inline shared_ptr<ClientScript> LoopScript() {
    using cachegen::Op;
    using namespace quellmark;
    cachegen::ScriptRecord r;
    r.name = "loop";
    r.intLocals = 2;
    r.code = {Op(PUSH_INT_LOCAL, 0), Op(PUSH_CONSTANT_INT, kSteps), Op(BRANCH_GREATER_THAN_OR_EQUALS, 9),
              Op(PUSH_INT_LOCAL, 1), Op(PUSH_INT_LOCAL, 0), Op(kAdd), Op(POP_INT_LOCAL, 1),
              Op(PUSH_INT_LOCAL, 0), Op(PUSH_CONSTANT_INT, 1), Op(kAdd), Op(POP_INT_LOCAL, 0),
              Op(BRANCH, -12), Op(RETURN)};
    return Decoded(r);
}

}  // namespace tvk::bench::script
