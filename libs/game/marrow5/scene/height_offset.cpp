/*
 * Keeps a running sum of location offsets per tile, so locations that overlap add up and can be
 * taken away in any order. Both functions index a level as x * 64 + z.
 */
#include "game/marrow5/scene/height_offset.h"

#include <limits>

#include "core/assert.h"
#include "logger/logger.h"

namespace tvk::game {

// Taking back must repeat the footprint and offsets of the adding call, or a remainder stays on
// the tiles.
void ChangeHeightOffsets(HeightOffsetLevel& offsets, int x, int z, int sizeX, int sizeZ, int offsetGroundDecor,
                         int offsetModel, int sign) {
    TVK_ASSERT(offsetGroundDecor >= std::numeric_limits<int16_t>::min() &&
               offsetGroundDecor <= std::numeric_limits<int16_t>::max());
    TVK_ASSERT(offsetModel >= std::numeric_limits<int16_t>::min() &&
               offsetModel <= std::numeric_limits<int16_t>::max());
    constexpr int TILES = HEIGHT_OFFSET_TILES;
    const int x0 = x < 0 ? 0 : x, z0 = z < 0 ? 0 : z;
    // The ends are exclusive: x = 62 with sizeX = 4 touches tiles 62 and 63.
    const int x1 = x + sizeX > TILES ? TILES : x + sizeX, z1 = z + sizeZ > TILES ? TILES : z + sizeZ;
    for (int tx = x0; tx < x1; ++tx) {
        for (int tz = z0; tz < z1; ++tz) {
            HeightOffset& o = offsets[size_t(tx * TILES + tz)];
            o.m_groundDecor = int16_t(o.m_groundDecor + sign * offsetGroundDecor);
            // Decided by this call's own argument, not the tile's sum, so adding and removing take
            // the same branch.
            if (offsetGroundDecor <= 0) o.m_model = int16_t(o.m_model + sign * offsetModel);
        }
    }
}

int ReadHeightOffset(const HeightOffsetLevel& offsets, int x, int z, HeightOffsetType type) {
    constexpr int TILES = HEIGHT_OFFSET_TILES;
    x = x < 0 ? 0 : (x > TILES - 1 ? TILES - 1 : x);
    z = z < 0 ? 0 : (z > TILES - 1 ? TILES - 1 : z);
    const HeightOffset& o = offsets[size_t(x * TILES + z)];
    if (type == HEIGHT_OFFSET_GROUND_DECOR) return o.m_groundDecor;
    if (type == HEIGHT_OFFSET_HIGHEST) return o.m_groundDecor > o.m_model ? o.m_groundDecor : o.m_model;
    // HEIGHT_OFFSET_NONE ends up here too, so callers should handle it before asking.
    LOG_ERROR("%s: Invalid option %d", "GetLocationHeightOffset", int(type));
    return 0;
}

}  // namespace tvk::game
