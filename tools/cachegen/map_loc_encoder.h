#pragma once
// Writer of a map square's location data: per location type, in ascending
// id order, an extended smart id delta, then per placement a smart position
// delta (position + 1 from the previous one, the first from 0) with an
// attribute byte (shape << 2 | rotation), a 0 after the placements, and a
// final 0. MapLocWriter writes the raw fields for cut or odd streams.
#include <cstdint>
#include <vector>

namespace tvk::cachegen {

struct MapLoc {
    int id = 0;
    int level = 0, x = 0, z = 0;  // within the square: x and z 0 to 63
    int shape = 10;
    int rotation = 0;
};

class MapLocWriter {
public:
    // A 1-or-2-byte smart (0 to 32767).
    MapLocWriter& Smart(int v);
    // An extended smart: 32767s while the rest is at least 32767.
    MapLocWriter& ExtendedSmart(int v);
    MapLocWriter& Byte(int v);
    const std::vector<uint8_t>& Bytes() const { return m_bytes; }

private:
    std::vector<uint8_t> m_bytes;
};

// The locations sorted by id and position; level << 12 | x << 6 | z.
std::vector<uint8_t> EncodeMapLocs(std::vector<MapLoc> locs);

// A location of the newer engine's lists (files 0 and 1 of a map square's
// group): the same stream, where attribute bit 7 adds a fine transform (a
// flags byte, then a signed 16-bit value for each field the flags name, in
// the order given).
struct EngineMapLoc {
    MapLoc loc;
    bool hasTransform = false;
    uint8_t transformFlags = 0;
    std::vector<int16_t> transformValues;
};

// Sorted as EncodeMapLocs; equal positions keep their order.
std::vector<uint8_t> EncodeEngineMapLocs(std::vector<EngineMapLoc> locs);

}  // namespace tvk::cachegen
