#pragma once
// The framing the particle config records share: a run of one-byte opcodes,
// each followed by its own operands, ended by opcode 0.
#include <cstdint>

#include "bytepacking/packet_view.h"
#include "logger/logger.h"

namespace tvk::graphics {

// Runs the opcodes from the view's position until opcode 0 ends the record:
// `read(opcode)` reads one opcode's operands and answers false for an opcode
// it does not know. An unknown opcode is logged after `unknownOpcodeText`
// ("<text>: <opcode>") and stops the record: outside data gives no operand
// length to skip by, so what follows would be read as opcodes. Answers
// whether the end opcode was reached with every read in bounds; a record cut
// short leaves the view's error set for the caller to report.
template <class Read>
bool ReadOpcodeRecord(PacketView& record, const char* unknownOpcodeText, const Read& read) {
    for (;;) {
        const uint8_t opcode = record.g1();
        if (!record.Ok()) return false;
        if (opcode == 0) return true;
        if (!read(opcode)) {
            LOG_ERROR("%s: %u", unknownOpcodeText, unsigned(opcode));
            return false;
        }
        if (!record.Ok()) return false;
    }
}

}  // namespace tvk::graphics
