#pragma once
// The engine's opcode table, one entry per stored opcode 0 to 2136: the
// internal opcode an instruction runs as and whether its operand is four
// bytes wide. In this build the table is only default-constructed.
#include <array>
#include <cstdint>

namespace tvk::game {

class ClientScriptOpCode {
public:
    static constexpr int32_t COUNT = 2137;
    static constexpr uint16_t NO_INTERNAL = 65535;

    struct Validation {
        int32_t m_automaticValidation = 0;
        bool m_flag = false;
    };

    uint64_t m_id = 0;
    uint16_t m_internalOpCode = NO_INTERNAL;
    bool m_wide = false;  // otherwise a one-byte operand
    Validation m_validation[2];
    uint8_t m_data[16] = {};

    static std::array<ClientScriptOpCode, COUNT> OPCODES;
};

}  // namespace tvk::game
