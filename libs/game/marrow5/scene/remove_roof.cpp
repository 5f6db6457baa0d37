#include "game/marrow5/scene/remove_roof.h"

#include <algorithm>

#include "constants/map_constants.h"
#include "core/assert.h"
#include "game/marrow5/scene/link_map.h"
#include "game/marrow5/scene/world_base.h"

namespace tvk::game {

RemoveRoof::RemoveRoof() : m_stamps(std::make_unique<std::array<std::array<uint32_t, WINDOW * WINDOW>, LEVELS>>()) {}

void RemoveRoof::Setup(const LinkMap& linkMap, const WorldBase* world) {
    m_linkMap = &linkMap;
    m_world = world;
    const std::pair<int32_t, int32_t> centre = world != nullptr ? world->GetCentreSquarePosition()
                                                                : std::pair<int32_t, int32_t>{0, 0};
    m_squareWindow = {centre.first - 1, centre.first + 1, centre.second - 1, centre.second + 1};
    m_tileWindow = {(centre.first - 1) * 64, (centre.second - 1) * 64, centre.first * 64 + 128,
                    centre.second * 64 + 128};
}

bool RemoveRoof::SetCurrentTick(const LinkMap& linkMap, uint32_t tick, const WorldBase* world) {
    if (tick == m_currentTick) return false;
    Setup(linkMap, world);
    m_currentTick = tick;
    m_removedCount = 0;
    m_bounds.fill(math::Rect<int>(0, 0, 0, 0));
    return true;
}

void RemoveRoof::SetRoofRemoved(int level, uint32_t x, uint32_t z, Type type) {
    if (m_currentTick == 0 || level == -1) return;
    TVK_ASSERT(level >= 0 && level < tvk::constants::MapConstants::LEVELS);
    if (!InWindow(x, z)) return;
    Stamp(level, x, z) = m_currentTick;
    ++m_removedCount;
    if (type != TYPE_ROOF) return;
    math::Rect<int>& bounds = m_bounds[size_t(level)];
    if (bounds.width == 0) {
        bounds = math::Rect<int>(int(x), int(z), 1, 1);
    } else {
        bounds.Union(math::Rect<int>(int(x), int(z), 1, 1));
    }
}

bool RemoveRoof::IsRoofRemoved(int level, uint32_t x, uint32_t z) const {
    if (m_currentTick == 0 || level == -1 || m_removedCount <= 0) return false;
    if (level > 0 && m_linkMap != nullptr && (m_linkMap->GetTileLinkZero(level, x, z) & LinkMap::VISIBLE_FROM_LEVEL_0)) {
        --level;
    }
    TVK_ASSERT(level >= 0 && level < tvk::constants::MapConstants::LEVELS);
    if (!InWindow(x, z)) return false;
    return Stamp(level, x, z) == m_currentTick;
}

bool RemoveRoof::IsRoofRemovedInRange(const CoordGrid& start, const CoordGrid& end) const {
    const int level = start.level;
    TVK_ASSERT(end.level == level);
    TVK_ASSERT(level >= 0 && level < tvk::constants::MapConstants::LEVELS);
    if (m_currentTick == 0 || level <= 0 || m_removedCount <= 0) return false;
    const int64_t x0 = std::max<int64_t>(std::min(start.x, end.x), m_tileWindow[0]);
    const int64_t x1 = std::min<int64_t>(std::max(start.x, end.x), m_tileWindow[2] - 1);
    const int64_t z0 = std::max<int64_t>(std::min(start.z, end.z), m_tileWindow[1]);
    const int64_t z1 = std::min<int64_t>(std::max(start.z, end.z), m_tileWindow[3] - 1);
    for (int64_t x = x0; x <= x1; ++x) {
        for (int64_t z = z0; z <= z1; ++z) {
            if (Stamp(level, uint32_t(x), uint32_t(z)) == m_currentTick) return true;
        }
    }
    return false;
}

const math::Rect<int>& RemoveRoof::GetBoundsForLevel(int level) const {
    TVK_ASSERT(level >= 0 && level < tvk::constants::MapConstants::LEVELS);
    return m_bounds[size_t(level)];
}

int RemoveRoof::CalculateMaxRemoveRoofLevel(const LinkMap& linkMap, int level, int x, int z, int sizeX, int sizeZ) {
    for (int l = level - 1; l >= 0; --l) {
        for (int tx = x; tx < x + sizeX; ++tx) {
            for (int tz = z; tz < z + sizeZ; ++tz) {
                if (linkMap.IsRemoveRoof(l, uint32_t(tx), uint32_t(tz))) return l;
            }
        }
    }
    return NO_ROOF_LEVEL;
}

}  // namespace tvk::game
