#pragma once
// Writer of compiled client-script files: the name, the instruction stream
// with each operand in its opcode's width, and the header of instruction
// count, local and argument counts and switch tables, closed by the switch
// block's length. Texts are written as their bytes.
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace tvk::cachegen {

struct ScriptInstruction {
    uint16_t op = 0;
    int32_t operand = 0;  // four bytes, or one byte for 21, 38, 39 and 100 up
    std::string text;     // opcode 3's string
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

std::vector<uint8_t> EncodeClientScript(const ScriptRecord& script);

// Shorthands for building instruction lists.
inline ScriptInstruction Op(uint16_t op, int32_t operand = 0) { return {op, operand, {}}; }
inline ScriptInstruction Text(std::string text) { return {3, 0, std::move(text)}; }

}  // namespace tvk::cachegen
