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

// Entry j of a slot map built from a 16-bit mask: -1 for a clear bit j, else
// the number of set bits below j; as many entries as the mask has bits up to
// its highest set one.
inline std::vector<int32_t> SlotMapFromMask(uint16_t mask) {
    std::vector<int32_t> slots;
    int32_t set = 0;
    for (int bit = 0; bit < 16 && (mask >> bit) != 0; ++bit) slots.push_back(((mask >> bit) & 1) != 0 ? set++ : -1);
    return slots;
}

}  // namespace tvk::game
