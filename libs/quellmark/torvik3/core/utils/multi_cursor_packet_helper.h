#pragma once
// A copy of some bytes read through several independent cursors, one per data
// stream of a classic model file. Reads fail soft like the packet's.
#include <cstdint>
#include <initializer_list>
#include <unordered_map>

#include "quellmark/torvik3/core/bytepacking/packet.h"

namespace tvk::quellmark::torvik3 {

class MultiCursorPacketHelper {
public:
    MultiCursorPacketHelper(const uint8_t* bytes, uint64_t length);

    void SetPos(uint64_t cursor, uint64_t position) { m_cursors[cursor] = position; }
    // Cursors 1, 2, ... at these positions, in order; the others stay.
    void SetPositions(std::initializer_list<uint64_t> positions) {
        uint64_t cursor = 1;
        for (const uint64_t position : positions) SetPos(cursor++, position);
    }
    uint64_t GetPos(uint64_t cursor) const;

    uint8_t g1(uint64_t cursor);
    int8_t g1s(uint64_t cursor);
    uint16_t g2(uint64_t cursor);
    uint32_t g4(uint64_t cursor);
    int16_t gSmart(uint64_t cursor);

    // False once any read went past the bytes.
    bool Ok() const { return m_packet.Ok(); }

private:
    template <class Read>
    auto Via(uint64_t cursor, Read read);

    std::unordered_map<uint64_t, uint64_t> m_cursors;
    GamePacket m_packet;
};

}  // namespace tvk::quellmark::torvik3
