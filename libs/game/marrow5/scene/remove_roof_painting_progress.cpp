/*
 * Keeps one byte per position with a bit for each of eight levels, letting a fill test and mark
 * tiles cheaply.
 */
#include "game/marrow5/scene/remove_roof_painting_progress.h"

#include "core/assert.h"

namespace tvk::game {

RemoveRoofPaintingProgress::RemoveRoofPaintingProgress(int32_t minX, int32_t minZ, int32_t maxX, int32_t maxZ)
    : m_minX(minX), m_minZ(minZ), m_maxX(maxX), m_maxZ(maxZ) {
    TVK_ASSERT(maxX - minX <= (int)m_grid.size());
    TVK_ASSERT(maxZ - minZ <= (int)m_grid[0].size());
    for (auto& row : m_grid) row.fill(0);
}

void RemoveRoofPaintingProgress::Set(int level, int32_t x, int32_t z) {
    // Level 2 sets bit value 4; levels outside 0 to 7 have no bit and are ignored.
    if (!Inside(x, z) || level < 0 || level >= 8) return;
    m_grid[size_t(x - m_minX)][size_t(z - m_minZ)] |= uint8_t(1u << level);
}

bool RemoveRoofPaintingProgress::IsSet(int level, int32_t x, int32_t z) const {
    // Levels without a bit read as painted, just like outside positions.
    if (!Inside(x, z) || level < 0 || level >= 8) return true;
    return (m_grid[size_t(x - m_minX)][size_t(z - m_minZ)] & (1u << level)) != 0;
}

}  // namespace tvk::game
