#pragma once
// Which grid positions a flood fill of removable-roof areas has painted, one
// bit per level in a fixed 256 x 256 grid over [min, max). Positions outside
// the range count as painted, so a fill never leaves it.
#include <array>
#include <cstdint>

#include "core/assert.h"

namespace tvk::game {

class RemoveRoofPaintingProgress {
public:
    static constexpr int SIDE = 256;

    RemoveRoofPaintingProgress(int minX, int minZ, int maxX, int maxZ)
        : m_minX(minX), m_minZ(minZ), m_maxX(maxX), m_maxZ(maxZ) {
        TVK_ASSERT(maxX - minX <= SIDE);
        TVK_ASSERT(maxZ - minZ <= SIDE);
        m_bits.fill(0);
    }

    void Set(int level, int x, int z) {
        if (!Inside(x, z)) return;
        m_bits[Index(x, z)] |= uint8_t(1u << level);
    }
    bool IsSet(int level, int x, int z) const {
        if (!Inside(x, z)) return true;
        return (m_bits[Index(x, z)] & (1u << level)) != 0;
    }

private:
    bool Inside(int x, int z) const {
        return x >= m_minX && x < m_maxX && z >= m_minZ && z < m_maxZ && x - m_minX < SIDE && z - m_minZ < SIDE;
    }
    size_t Index(int x, int z) const { return size_t(x - m_minX) * SIDE + size_t(z - m_minZ); }

    int m_minX;
    int m_minZ;
    int m_maxX;
    int m_maxZ;
    std::array<uint8_t, SIDE * SIDE> m_bits;
};

}  // namespace tvk::game
