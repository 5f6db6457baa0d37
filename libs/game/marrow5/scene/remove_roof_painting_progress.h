#pragma once
// The tiles the roof fill has already painted this tick, one bit a level,
// over a window of at most 256 x 256 tiles (minimum inclusive, maximum
// exclusive). Every tile outside the window reads as painted, so a flood
// fill stops at the window's edge.
#include <array>
#include <cstdint>

namespace tvk::game {

class RemoveRoofPaintingProgress {
public:
    static constexpr int SIZE = 256;

    RemoveRoofPaintingProgress(int32_t minX, int32_t minZ, int32_t maxX, int32_t maxZ);

    // Tiles outside the window are ignored.
    void Set(int level, int32_t x, int32_t z);
    bool IsSet(int level, int32_t x, int32_t z) const;

private:
    bool Inside(int32_t x, int32_t z) const { return x >= m_minX && x < m_maxX && z >= m_minZ && z < m_maxZ; }

    int32_t m_minX, m_minZ, m_maxX, m_maxZ;
    std::array<std::array<uint8_t, SIZE>, SIZE> m_grid;
};

}  // namespace tvk::game
