// A compiled client-script file: either refused or decoded into parallel
// arrays of the declared length whose operands fit their opcodes; a decoded
// script then runs under a small operation limit without reading outside
// the runner's storage.
#include <cstdint>
#include <vector>

#include "fuzz_input.h"
#include "quellclient/script/client_script.h"
#include "quellclient/script/script_runner.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace tvk::quellmark;
    GamePacket packet(data, size);
    tvk::shared_ptr<ClientScript> script = ClientScript::DecodeScript(packet);
    if (!script) return 0;
    const uint64_t count = script->m_instructions.size();
    FUZZ_CHECK(script->m_intOperands.size() == count && script->m_stringOperands.size() == count);
    FUZZ_CHECK(count <= size);
    for (uint64_t i = 0; i < count; ++i) {
        const int32_t op = script->m_instructions[i];
        FUZZ_CHECK(op >= 0 && op <= 0xFFFF);
        if (ScriptOpHasByteOperand(op)) FUZZ_CHECK(script->m_intOperands[i] >= 0 && script->m_intOperands[i] <= 255);
        if (op != PUSH_CONSTANT_STRING) FUZZ_CHECK(script->m_stringOperands[i].empty());
    }
    // Run it as script 1 (the only one there is), gosubs to itself included.
    ClientScript::ResetCache();
    ClientScript::m_cache.Put(script, 1, 1);
    HookReq request;
    request.m_args = {HookArg(1), HookArg(int32_t(0x80000001u)), HookArg(std::string("event_opbase"))};
    g_SRStatics.ExecuteHook(request, 2000, 0);
    FUZZ_CHECK(!g_SRStatics.IsExecuting());
    FUZZ_CHECK(g_SRStatics.GetIntStackSize() >= 0 && g_SRStatics.GetIntStackSize() <= ScriptRunnerImpl::STACK_SIZE);
    ClientScript::ResetCache();
    return 0;
}
