#include "cachegen/client_script_encoder.h"

namespace tvk::cachegen {

namespace {

void Put2(std::vector<uint8_t>& out, uint32_t v) {
    out.push_back(uint8_t(v >> 8));
    out.push_back(uint8_t(v));
}

void Put4(std::vector<uint8_t>& out, uint32_t v) {
    Put2(out, v >> 16);
    Put2(out, v & 0xFFFF);
}

void PutText(std::vector<uint8_t>& out, const std::string& text) {
    out.insert(out.end(), text.begin(), text.end());
    out.push_back(0);
}

bool HasByteOperand(uint16_t op) { return op >= 100 || op == 21 || op == 38 || op == 39; }

}  // namespace

std::vector<uint8_t> EncodeClientScript(const ScriptRecord& script) {
    std::vector<uint8_t> out;
    PutText(out, script.name);
    for (const ScriptInstruction& in : script.code) {
        Put2(out, in.op);
        if (in.op == 3)
            PutText(out, in.text);
        else if (HasByteOperand(in.op))
            out.push_back(uint8_t(in.operand));
        else
            Put4(out, uint32_t(in.operand));
    }
    const int32_t count = script.declaredCount >= 0 ? script.declaredCount : int32_t(script.code.size());
    Put4(out, uint32_t(count));
    Put2(out, script.intLocals);
    Put2(out, script.stringLocals);
    Put2(out, script.intArgs);
    Put2(out, script.stringArgs);
    const size_t switchStart = out.size();
    out.push_back(uint8_t(script.switches.size()));
    for (const auto& table : script.switches) {
        Put2(out, uint32_t(table.size()));
        for (const auto& [key, offset] : table) {
            Put4(out, uint32_t(key));
            Put4(out, uint32_t(offset));
        }
    }
    Put2(out, uint32_t(out.size() - switchStart));
    return out;
}

}  // namespace tvk::cachegen
