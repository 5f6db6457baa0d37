#pragma once
// A world tile (level, x, z) and a map square (64 x 64 tiles). Messages,
// scripts and records carry a tile packed into 32 bits as
// level << 28 | x << 14 | z, with -1 for no tile; text gives it as
// "level,square x,square z,tile x,tile z" (or "level,square x,square z" for
// the square's centre tile).
#include <cstdint>
#include <string>

#include "quellmark/torvik3/core/utils/string_tools.h"
#include "tvl/containers/array.h"
#include "tvl/string/string_view.h"

namespace tvk::quellmark::vd2lib {

class CoordMapSquare;

class CoordGrid {
public:
    // Instanced regions lie at x 6400 and beyond.
    static constexpr int32_t REGION_START_X = 6400;
    static const CoordGrid CoordGridNull;

    constexpr CoordGrid() = default;
    constexpr CoordGrid(int32_t level, int32_t x, int32_t z) : m_level(level), m_x(x), m_z(z) {}
    constexpr explicit CoordGrid(int32_t packed) { Set(packed); }
    constexpr CoordGrid(int32_t level, const CoordMapSquare& square);
    // Null when the text is neither form (see the header comment).
    CoordGrid(StringView text, StringView separator);
    explicit CoordGrid(StringView text) : CoordGrid(text, ",") {}

    // Not masked: callers pack coordinates in range.
    static constexpr int32_t BitPack(int32_t level, int32_t x, int32_t z) {
        return static_cast<int32_t>(static_cast<uint32_t>(level) << 28 | static_cast<uint32_t>(x) << 14 |
                                    static_cast<uint32_t>(z));
    }

    // -1 is the null coordinate; bits 30 and 31 of anything else are ignored.
    constexpr void Set(int32_t packed) {
        if (packed == -1) {
            Unset();
            return;
        }
        m_level = (packed >> 28) & 3;
        m_x = (packed >> 14) & 0x3FFF;
        m_z = packed & 0x3FFF;
    }
    constexpr void Set(int32_t level, int32_t x, int32_t z) {
        m_level = level;
        m_x = x;
        m_z = z;
    }
    constexpr void Set(const CoordGrid& other) { *this = other; }
    constexpr void Unset() { Set(-1, -1, -1); }
    constexpr bool IsSet() const { return *this != CoordGrid(); }

    constexpr int32_t GetLevel() const { return m_level; }
    constexpr int32_t GetX() const { return m_x; }
    constexpr int32_t GetZ() const { return m_z; }
    constexpr void SetLevel(int32_t v) { m_level = v & 3; }
    constexpr void SetX(int32_t v) { m_x = v & 0x3FFF; }
    constexpr void SetZ(int32_t v) { m_z = v & 0x3FFF; }

    constexpr int32_t ToBitPacked() const { return BitPack(m_level, m_x, m_z); }

    constexpr int32_t GetMapSquareX() const { return m_x >> 6; }
    constexpr int32_t GetMapSquareZ() const { return m_z >> 6; }
    constexpr int32_t GetMapSquareTileX() const { return m_x & 63; }
    constexpr int32_t GetMapSquareTileZ() const { return m_z & 63; }

    constexpr int32_t GetZoneX() const { return m_x >> 3; }
    constexpr int32_t GetZoneZ() const { return m_z >> 3; }
    constexpr int32_t GetZoneTileX() const { return m_x & 7; }
    constexpr int32_t GetZoneTileZ() const { return m_z & 7; }
    constexpr void SetZoneX(int32_t v) { m_x = (m_x & 7) + (v & 0x7FF) * 8; }
    constexpr void SetZoneZ(int32_t v) { m_z = (m_z & 7) + (v & 0x7FF) * 8; }
    constexpr void SetZoneTileX(int32_t v) { m_x = (m_x & ~7) | (v & 7); }
    constexpr void SetZoneTileZ(int32_t v) { m_z = (m_z & ~7) | (v & 7); }

    constexpr bool InRegion() const { return m_x >= REGION_START_X; }

    std::string ToString() const { return ToString(","); }
    std::string ToString(StringView separator) const;

    constexpr bool operator==(const CoordGrid& o) const { return m_level == o.m_level && m_x == o.m_x && m_z == o.m_z; }
    constexpr bool operator!=(const CoordGrid& o) const { return !(*this == o); }

private:
    int32_t m_level = -1;
    int32_t m_x = -1;
    int32_t m_z = -1;
};

inline constexpr CoordGrid CoordGrid::CoordGridNull {};

// One map square; (-1, -1) when unset.
class CoordMapSquare {
public:
    // Map squares that can be the source of a zone: x below 100, z below 256.
    static constexpr uint32_t SOURCE_LIMIT_X = 100;
    static constexpr uint32_t SOURCE_LIMIT_Z = 256;

    constexpr CoordMapSquare() = default;
    constexpr CoordMapSquare(int32_t x, int32_t z) : m_x(x), m_z(z) {}
    constexpr explicit CoordMapSquare(const CoordGrid& tile) : m_x(tile.GetX() >> 6), m_z(tile.GetZ() >> 6) {}

    constexpr int32_t GetX() const { return m_x; }
    constexpr int32_t GetZ() const { return m_z; }
    // Compared unsigned, so a negative member fails.
    constexpr bool IsSource() const {
        return static_cast<uint32_t>(m_x) < SOURCE_LIMIT_X && static_cast<uint32_t>(m_z) < SOURCE_LIMIT_Z;
    }

    constexpr bool operator==(const CoordMapSquare& o) const { return m_x == o.m_x && m_z == o.m_z; }
    constexpr bool operator!=(const CoordMapSquare& o) const { return !(*this == o); }

private:
    int32_t m_x = -1;
    int32_t m_z = -1;
};

// The square's members are taken as they are, as x and z.
constexpr CoordGrid::CoordGrid(int32_t level, const CoordMapSquare& square)
    : m_level(level), m_x(square.GetX()), m_z(square.GetZ()) {}

inline CoordGrid::CoordGrid(StringView text, StringView separator) {
    using core::stringtools::general::StringTools;
    if (separator.size() != 1) return;
    Array<std::string> parts;
    StringTools::SplitByChar(text, separator[0], parts);
    if (parts.size() != 3 && parts.size() != 5) return;
    for (size_t i = 0; i < 3; ++i)
        if (!StringTools::IsInt(parts[i])) return;
    const int32_t level = StringTools::ParseInt(parts[0]);
    const int32_t squareX = StringTools::ParseInt(parts[1]);
    const int32_t squareZ = StringTools::ParseInt(parts[2]);
    // Square and tile make the tile in 32 bits, wrapping for squares no map has.
    const auto tile = [](int32_t square, int32_t inSquare) {
        return static_cast<int32_t>(static_cast<uint32_t>(square) * 64u + static_cast<uint32_t>(inSquare));
    };
    if (parts.size() == 3) {
        Set(level, tile(squareX, 32), tile(squareZ, 32));
        return;
    }
    // The tile parts are taken unchecked: text that is no number counts 0.
    Set(level, tile(squareX, StringTools::ParseInt(parts[3])), tile(squareZ, StringTools::ParseInt(parts[4])));
}

inline std::string CoordGrid::ToString(StringView separator) const {
    const std::string sep(separator.data(), separator.size());
    return std::to_string(m_level) + sep + std::to_string(m_x >> 6) + sep + std::to_string(m_z >> 6) + sep +
           std::to_string(m_x & 63) + sep + std::to_string(m_z & 63);
}

}  // namespace tvk::quellmark::vd2lib
