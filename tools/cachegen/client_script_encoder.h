#pragma once
// Writer of compiled client-script files: the name, the instruction stream
// with each operand in its opcode's width, and the header of instruction
// count, local and argument counts and switch tables, closed by the switch
// block's length. Texts are written as their bytes.
//
// Code may be written with labels instead of offsets: Label marks the next
// instruction (it takes no slot), Jump names the label a branch goes to,
// Switch names the label of each case and gets a table of its own, added
// after the record's own tables.
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace tvk::cachegen {

struct ScriptInstruction {
    uint16_t op = 0;
    int32_t operand = 0;  // four bytes, or one byte for 21, 38, 39 and 100 up
    std::string text;     // opcode 3's string
    // A branch's label, taking the place of its offset.
    std::string target;
    // A switch's cases by label, taking the place of its table index.
    std::vector<std::pair<int32_t, std::string>> cases;
    // A marker: names the instruction after it and is no instruction itself.
    bool marker = false;
    std::string label;
};

struct ScriptRecord {
    std::string name;
    std::vector<ScriptInstruction> code;
    uint16_t intLocals = 0;
    uint16_t stringLocals = 0;
    uint16_t intArgs = 0;
    uint16_t stringArgs = 0;
    // Each table's (key, jump offset) entries in stored order.
    std::vector<std::vector<std::pair<int32_t, int32_t>>> switches;
    // When set, the header declares this many instructions instead.
    int32_t declaredCount = -1;
};

// The record with its labels turned into offsets and switch tables, the
// markers gone. False, with the reason, for a label used but never marked,
// a label marked twice, or a switch with more than 255 tables before it.
bool ResolveScriptLabels(const ScriptRecord& script, ScriptRecord& resolved, std::string& error);

// Labels are resolved first; a script whose labels do not resolve is a
// fault of the fixture that writes it: it is named on the error stream and
// gives an empty file, which the decoder refuses.
std::vector<uint8_t> EncodeClientScript(const ScriptRecord& script);

// Shorthands for building instruction lists.
inline ScriptInstruction Op(uint16_t op, int32_t operand = 0) {
    ScriptInstruction in;
    in.op = op;
    in.operand = operand;
    return in;
}
inline ScriptInstruction Text(std::string text) {
    ScriptInstruction in;
    in.op = 3;
    in.text = std::move(text);
    return in;
}
inline ScriptInstruction Label(std::string name) {
    ScriptInstruction in;
    in.marker = true;
    in.label = std::move(name);
    return in;
}
inline ScriptInstruction Jump(uint16_t op, std::string target) {
    ScriptInstruction in;
    in.op = op;
    in.target = std::move(target);
    return in;
}
inline ScriptInstruction Switch(std::vector<std::pair<int32_t, std::string>> cases) {
    ScriptInstruction in;
    in.op = 60;
    in.cases = std::move(cases);
    return in;
}

}  // namespace tvk::cachegen
