#pragma once
// The opcode loop every defaults record shares: an unsigned byte opcode, its
// payload, until opcode 0. An opcode the record does not know is logged and
// the next byte read as the next opcode. Defaults files come from the asset
// servers: one cut short ends the loop, is logged once, and keeps the fields
// read so far.
#include "bytepacking/packet.h"
#include "logger/logger.h"

namespace tvk::game {

// `decode(opcode)` reads one opcode's payload and answers whether it knew it.
template <class DecodeOne>
void DecodeDefaults(Packet& packet, const char* recordName, DecodeOne&& decode) {
    for (;;) {
        const unsigned int opcode = packet.g1();
        if (!packet.Ok()) break;
        if (opcode == 0) return;
        if (!decode(opcode)) LOG_DEBUG("%s: Error unrecognised .defaults config code: %u", recordName, opcode);
        if (!packet.Ok()) break;
    }
    LOG_WARN("%s: the defaults file ends inside its data: %s", recordName, packet.ErrorText());
}

}  // namespace tvk::game
