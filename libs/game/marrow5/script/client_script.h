#pragma once
// A script in the engine's own stored form, as its runs need it: the name,
// the three local counts and the instructions with their operands. The
// client runs the classic interpreter's scripts instead; nothing loads these.
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

namespace tvk::game {

class ClientScript {
public:
    struct Instruction {
        uint16_t m_opCode = 0;
        int32_t m_operand = 0;
    };

    uint16_t GetLocalIntCount() const { return m_localIntCount; }
    uint16_t GetLocalObjCount() const { return m_localObjCount; }
    uint16_t GetLocalLongCount() const { return m_localLongCount; }

    std::string m_name;
    uint16_t m_localIntCount = 0;
    uint16_t m_localObjCount = 0;
    uint16_t m_localLongCount = 0;
    std::vector<Instruction> m_instructions;
    std::vector<std::unordered_map<int32_t, int32_t>> m_switchTables;
};

}  // namespace tvk::game
