#pragma once
// Where one 8 x 8-tile zone of a region-built area was copied from: the
// source world zone, its level and the quarter turns applied to it. The
// region rebuild message carries it packed in 26 bits:
// level << 24 | zone x << 14 | zone z << 3 | rotation << 1 (bit 0 unused),
// with -1 for no source. A source outside the map squares that can be
// copied (x 0-99, z 0-255) counts as none.
#include <cstdint>

#include "quellmark/vd2lib/shared/coord_grid.h"

namespace tvk::quellmark::vd2lib {

class CoordZoneSource {
public:
    constexpr CoordZoneSource() = default;
    constexpr CoordZoneSource(int32_t zoneX, int32_t zoneZ, int32_t level, int32_t rotation)
        : m_zoneX(zoneX), m_zoneZ(zoneZ), m_level(level), m_rotation(rotation) {}

    constexpr void SetFromPackedCode(int32_t code) {
        if (code == -1) {
            Unset();
            return;
        }
        m_zoneX = (code >> 14) & 0x3FF;
        m_zoneZ = (code >> 3) & 0x7FF;
        m_level = (code >> 24) & 3;
        m_rotation = (code >> 1) & 3;
        if (!CoordMapSquare(GetMapSquareX(), GetMapSquareZ()).IsSource()) Unset();
    }
    static constexpr int32_t Pack(int32_t zoneX, int32_t zoneZ, int32_t level, int32_t rotation) {
        return static_cast<int32_t>((static_cast<uint32_t>(level) & 3) << 24 |
                                    (static_cast<uint32_t>(zoneX) & 0x3FF) << 14 |
                                    (static_cast<uint32_t>(zoneZ) & 0x7FF) << 3 |
                                    (static_cast<uint32_t>(rotation) & 3) << 1);
    }
    constexpr void Unset() { *this = CoordZoneSource(); }
    constexpr bool IsSet() const { return m_zoneX != -1 && m_zoneZ != -1 && m_level != -1 && m_rotation != -1; }

    constexpr int32_t GetZoneX() const { return m_zoneX; }
    constexpr int32_t GetZoneZ() const { return m_zoneZ; }
    constexpr int32_t GetLevel() const { return m_level; }
    constexpr int32_t GetRotation() const { return m_rotation; }
    // The map square holding the source zone.
    constexpr int32_t GetMapSquareX() const { return m_zoneX >> 3; }
    constexpr int32_t GetMapSquareZ() const { return m_zoneZ >> 3; }
    constexpr CoordMapSquare GetMapSquare() const { return CoordMapSquare(GetMapSquareX(), GetMapSquareZ()); }
    // The zone's first tile inside its map square.
    constexpr int32_t GetMapSquareTileX() const { return (m_zoneX * 8) & 0x38; }
    constexpr int32_t GetMapSquareTileZ() const { return (m_zoneZ * 8) & 0x38; }

    constexpr bool operator==(const CoordZoneSource&) const = default;

private:
    int32_t m_zoneX = -1;
    int32_t m_zoneZ = -1;
    int32_t m_level = -1;
    int32_t m_rotation = -1;
};

}  // namespace tvk::quellmark::vd2lib
