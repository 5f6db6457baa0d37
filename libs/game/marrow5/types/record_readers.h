#pragma once
// Operand layouts that several engine config records share.
#include <cstdint>
#include <vector>

#include "bytepacking/packet.h"

namespace tvk::game {

// A byte count, then that many (g2 source, g2 destination) pairs, as the
// recolour and rematerial opcodes store them; a repeat replaces the lists.
inline void ReadReplacementPairs(Packet& packet, std::vector<uint16_t>& sources, std::vector<uint16_t>& destinations) {
    const uint8_t count = packet.g1();
    sources.clear();
    destinations.clear();
    for (uint8_t i = 0; i < count && packet.Ok(); ++i) {
        sources.push_back(packet.g2());
        destinations.push_back(packet.g2());
    }
}

}  // namespace tvk::game
