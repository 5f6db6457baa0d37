/*
 * Turns a script record into the bytes of a compiled file in two steps: labels become relative
 * offsets and table indexes, then the result is written front to back, with multi-byte numbers
 * high byte first. Resolving walks the code twice, first to learn where each label stands, then to
 * rewrite the instructions that use one. The count, locals, arguments and switch tables follow the
 * code, so a reader finds them from the end of the file, through the switch block length written
 * last.
 */
#include "cachegen/client_script_encoder.h"

#include <cstdio>
#include <map>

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

bool ResolveScriptLabels(const ScriptRecord& script, ScriptRecord& resolved, std::string& error) {
    std::map<std::string, int32_t> labels;
    int32_t pc = 0;
    for (const ScriptInstruction& in : script.code) {
        // Only real instructions advance pc, so a label after the last instruction gets the code's
        // length and is still a valid target.
        if (!in.marker) {
            ++pc;
            continue;
        }
        if (!labels.emplace(in.label, pc).second) {
            error = "label \"" + in.label + "\" is marked twice";
            return false;
        }
    }
    // With the label at 0 and the jump at index 2, the offset is 0 - (2 + 1) = -3.
    auto offsetTo = [&](const std::string& label, int32_t from, int32_t& offset) {
        const auto found = labels.find(label);
        if (found == labels.end()) {
            error = "label \"" + label + "\" is never marked";
            return false;
        }
        // Offsets count from the instruction after the jump.
        offset = found->second - (from + 1);
        return true;
    };
    // Copying keeps the record's own tables at their indexes. resolved must be another object than
    // script, whose code is read again below.
    resolved = script;
    resolved.code.clear();
    for (const ScriptInstruction& in : script.code) {
        if (in.marker) continue;
        ScriptInstruction out = in;
        const int32_t at = static_cast<int32_t>(resolved.code.size());
        if (!in.target.empty()) {
            if (!offsetTo(in.target, at, out.operand)) return false;
            out.target.clear();
        }
        if (!in.cases.empty()) {
            std::vector<std::pair<int32_t, int32_t>> table;
            for (const auto& [key, label] : in.cases) {
                int32_t offset = 0;
                if (!offsetTo(label, at, offset)) return false;
                table.emplace_back(key, offset);
            }
            if (resolved.switches.size() >= 255) {
                error = "more than 255 switch tables";
                return false;
            }
            // With two tables already present, the first labelled switch gets operand 2.
            out.operand = static_cast<int32_t>(resolved.switches.size());
            resolved.switches.push_back(std::move(table));
            out.cases.clear();
        }
        resolved.code.push_back(std::move(out));
    }
    return true;
}

std::vector<uint8_t> EncodeClientScript(const ScriptRecord& labelled) {
    ScriptRecord script;
    std::string error;
    if (!ResolveScriptLabels(labelled, script, error)) {
        std::fprintf(stderr, "client script \"%s\": %s\n", labelled.name.c_str(), error.c_str());
        return {};
    }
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
    // The length covers the table count byte and the tables but not its own two bytes, so a script
    // without tables stores 1.
    Put2(out, uint32_t(out.size() - switchStart));
    return out;
}

}  // namespace tvk::cachegen
