#pragma once
// Operand layouts that several engine config records share.
#include <cstdint>
#include <memory>
#include <vector>

#include "bytepacking/packet.h"
#include "math/vector/vector3.h"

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

// A byte count, then that many unsigned values of the given width (1 or 2
// bytes), as the list opcodes store them.
template <class T, int WIDTH>
std::vector<T> ReadCountedList(Packet& packet) {
    const uint8_t count = packet.g1();
    std::vector<T> values;
    for (uint8_t i = 0; i < count && packet.Ok(); ++i) values.push_back(T(WIDTH == 1 ? packet.g1() : packet.g2()));
    return values;
}

// A g2 id that stores none as 0xFFFF: -1 then.
inline int32_t IdOrNone(uint16_t id) {
    return id == 0xFFFF ? -1 : int32_t(id);
}

// How wide the operands of a record's variant opcodes are: the count a byte
// or a 1-or-2-byte smart, the ids g2s (0xFFFF for none) or 2-or-4-byte
// signed smarts.
enum class VariantCount { BYTE, SMART };
enum class VariantIds { G2, SMART };

// The operands of the opcodes that make a record stand for one of several
// others, picked by a variable: the var bit and the var (g2s, 0xFFFF for
// none), with `withDefault` the default id, then a count and count + 1 ids.
// The default (-1 without one) goes after the ids; a repeat replaces them.
inline void ReadMultiVariants(Packet& packet, bool withDefault, VariantCount countWidth, VariantIds idWidth,
                              int32_t& varBit, int32_t& var, std::vector<int32_t>& ids) {
    varBit = IdOrNone(packet.g2());
    var = IdOrNone(packet.g2());
    const auto readId = [&] { return idWidth == VariantIds::SMART ? packet.gSmart2or4s() : IdOrNone(packet.g2()); };
    const int32_t defaultId = withDefault ? readId() : -1;
    const uint32_t count = countWidth == VariantCount::SMART ? packet.gSmart1or2() : packet.g1();
    ids.clear();
    for (uint32_t i = 0; i <= count && packet.Ok(); ++i) ids.push_back(readId());
    ids.push_back(defaultId);
}

// A custom bounding box in the engine's axes.
struct ConfigBounds {
    math::Vector3 min;
    math::Vector3 max;
};

// Six signed smart values a to f, stored with the vertical axis pointing
// down: the box from (a, -e, c) to (d, -b, f). Null for a box turned inside
// out, which would cull its owner everywhere.
inline std::unique_ptr<ConfigBounds> ReadCustomBounding(Packet& packet) {
    int32_t v[6];
    for (int32_t& c : v) c = packet.gSmart1or2s();
    auto box = std::make_unique<ConfigBounds>();
    box->min = math::Vector3(float(v[0]), float(-v[4]), float(v[2]));
    box->max = math::Vector3(float(v[3]), float(-v[1]), float(v[5]));
    if (box->max.x < box->min.x || box->max.y < box->min.y || box->max.z < box->min.z) return nullptr;
    return box;
}

}  // namespace tvk::game
