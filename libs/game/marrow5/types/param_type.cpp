/*
 * Decodes a parameter type's record one opcode at a time.
 */
#include "game/marrow5/types/param_type.h"

namespace tvk::game {

const DataStatus* ParamType::DecodeType(Packet& packet, unsigned int opcode) {
    switch (opcode) {
        // Opcodes 1 and 101 set the same field, from a character or a numeric id; the later one
        // read stands.
        case 1: m_type = ScriptVarType::GetByChar(packet.g1()); break;
        case 2: m_defaultNumber = packet.g4s(); break;
        // Has no operand: its presence alone clears the flag.
        case 4: m_autoDisable = false; break;
        case 5: m_defaultString = packet.gStringCP1252ToUTF8(false); break;
        case 101: m_type = ScriptVarType::GetByID(packet.gSmart1or2()); break;
        default: LOG_ERROR("Unrecognised .param config code: %u", opcode);
            return RejectOpcode();
    }
    return &DataStatus::READY;
}

}  // namespace tvk::game
