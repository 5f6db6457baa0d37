#pragma once
// World positions: CoordGrid is a tile (level, tile x, tile z) with a 30-bit
// packed form; CoordFine is a position in fine units (128 per tile) with a
// 13-byte wire form. A map square is 64 x 64 tiles; levels are 0 to 3.
#include <cstdint>
#include <string>

#include "bytepacking/packet.h"
#include "math/vector/vector3.h"
#include "tvl/string/fixed_string.h"
#include "tvl/string/string_view.h"

namespace tvk::game {

class CoordFine;

class CoordGrid {
public:
    CoordGrid() = default;
    // -1 gives the unset coordinate.
    explicit CoordGrid(int32_t packed);
    CoordGrid(int32_t level, int32_t squareX, int32_t squareZ, int32_t localX, int32_t localZ);
    explicit CoordGrid(const CoordFine& fine);
    CoordGrid(int32_t level, const math::Vector3& position);

    int32_t ToBitPacked() const;
    CoordFine ToFine(bool centre) const;
    uint32_t GetMapSquareX() const { return x >> 6; }
    uint32_t GetMapSquareZ() const { return z >> 6; }
    uint32_t GetLocalX() const { return x & 63; }
    uint32_t GetLocalZ() const { return z & 63; }

    // "level,squareX,squareZ[,localX,localZ]" (commas or spaces); local x and z
    // default to 32, the centre of the square. False, unchanged, when malformed.
    bool FromString(StringView text);

    bool operator==(const CoordGrid& o) const { return level == o.level && x == o.x && z == o.z; }
    bool operator!=(const CoordGrid& o) const { return !(*this == o); }
    bool operator<(const CoordGrid& o) const;

    int32_t level = -1;
    uint32_t x = 0;
    uint32_t z = 0;
};

class CoordFine {
public:
    CoordFine() = default;
    CoordFine(int32_t level, float x, float y, float z) : level(level), position(x, y, z) {}
    CoordFine(int32_t level, float x, float z) : level(level), position(x, 0.0f, z) {}
    CoordFine(int32_t level, const math::Vector3& position) : level(level), position(position) {}
    CoordFine(int32_t level, const math::Vector3T<double>& position)
        : level(level),
          position(static_cast<float>(position.x), static_cast<float>(position.y), static_cast<float>(position.z)) {}
    CoordFine(const CoordGrid& grid, bool centre) : CoordFine(grid.ToFine(centre)) {}
    // Reads the wire form; a short packet leaves the packet failed and this unset.
    template <class ArrayT>
    explicit CoordFine(PacketT<ArrayT>& packet) {
        const int32_t l = packet.g1();
        const int32_t px = packet.g4s();
        const int32_t py = packet.g4s();
        const int32_t pz = packet.g4s();
        if (!packet.Ok()) return;
        level = l;
        position = math::Vector3(static_cast<float>(px), static_cast<float>(py), static_cast<float>(pz));
    }

    // Level u8, then x, y, z as signed 32-bit integers truncated toward zero.
    template <class ArrayT>
    void Serialise(PacketT<ArrayT>& packet) const {
        packet.p1(static_cast<uint8_t>(level));
        packet.p4(static_cast<int32_t>(position.x));
        packet.p4(static_cast<int32_t>(position.y));
        packet.p4(static_cast<int32_t>(position.z));
    }
    static constexpr uint64_t WIRE_SIZE = 13;

    int32_t GetMapSquareX() const { return static_cast<int32_t>(position.x) >> 13; }
    int32_t GetMapSquareZ() const { return static_cast<int32_t>(position.z) >> 13; }
    // Arithmetic shifts: a position just west of 0 is tile 63 of square -1.
    int32_t GetLocalX() const { return (static_cast<int32_t>(position.x) >> 7) & 63; }
    int32_t GetLocalZ() const { return (static_cast<int32_t>(position.z) >> 7) & 63; }

    // The engine's coordinate text "%d,%d,%d,%d,%d (+%d,+%d,Y=%d)", the offset
    // part optional. False, unchanged, when malformed.
    bool FromString(StringView text);
    // "level,squareX,squareZ,localX,localZ (+x % 512,+z % 512,Y=y)"; the
    // offsets keep the sign of the position.
    std::string ToString() const;
    void ToString(fixed_string<32>& out) const { out = ToString(); }
    void ToString(fixed_string<64>& out) const { out = ToString(); }

    bool operator==(const CoordFine& o) const { return level == o.level && position == o.position; }
    bool operator!=(const CoordFine& o) const { return !(*this == o); }
    bool operator<(const CoordFine& o) const;

    int32_t level = -1;
    math::Vector3 position {0.0f, 0.0f, 0.0f};
};

}  // namespace tvk::game
