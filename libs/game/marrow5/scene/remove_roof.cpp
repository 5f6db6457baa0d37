/*
 * Paints the roof area connected to a focus tile and answers which tiles have their roof off.
 * RemoveRoofSelective opens a painting for the tick, then PaintRemoveRoofArea floods outward over
 * roof tiles and stamps the levels above through SetRoofRemoved. The queries compare those stamps
 * with the current tick, so SetCurrentTick has to run before any stamping. Several focus tiles may
 * share one tick and add to the same painting.
 */
#include "game/marrow5/scene/remove_roof.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "constants/map_constants.h"
#include "core/assert.h"
#include "game/marrow5/scene/link_map.h"
#include "game/marrow5/scene/world_base.h"

namespace tvk::game {

RemoveRoof::RemoveRoof() = default;

void RemoveRoof::Setup(const LinkMap& linkMap, const WorldBase* world) {
    m_linkMap = &linkMap;
    m_world = world;
    const std::pair<int32_t, int32_t> centre = world != nullptr ? world->GetCentreSquarePosition()
                                                                : std::pair<int32_t, int32_t>{0, 0};
    // With centre square 50 the squares are 49 to 51 and the tiles 3136 up to, but not including,
    // 3328.
    m_squareWindow = {centre.first - 1, centre.first + 1, centre.second - 1, centre.second + 1};
    m_tileWindow = {(centre.first - 1) * 64, (centre.second - 1) * 64, centre.first * 64 + 128,
                    centre.second * 64 + 128};
}

bool RemoveRoof::SetCurrentTick(const LinkMap& linkMap, uint32_t tick, const WorldBase* world) {
    // Tick 0 can't open the first painting, since it equals the initial value that means off.
    if (tick == m_currentTick) return false;
    Setup(linkMap, world);
    // make_unique zeroes the stamps, and no painting runs under tick 0, so a fresh array holds no
    // removed roof.
    if (!m_stamps) m_stamps = std::make_unique<std::array<std::array<uint32_t, WINDOW * WINDOW>, LEVELS>>();
    m_currentTick = tick;
    m_removedCount = 0;
    m_bounds.fill(math::Rect<int>(0, 0, 0, 0));
    return true;
}

void RemoveRoof::SetRoofRemoved(int level, uint32_t x, uint32_t z, Type type) {
    // Tick 0 also means the stamp array may not exist yet, so this return must come before Stamp.
    if (m_currentTick == 0 || level == -1) return;
    TVK_ASSERT(level >= 0 && level < tvk::constants::MapConstants::LEVELS);
    if (!InWindow(x, z)) return;
    Stamp(level, x, z) = m_currentTick;
    ++m_removedCount;
    if (type != TYPE_ROOF) return;
    math::Rect<int>& bounds = m_bounds[size_t(level)];
    // Width 0 marks a level without a painted roof tile, so the first tile replaces the rectangle
    // instead of being joined to it.
    if (bounds.width == 0) {
        bounds = math::Rect<int>(int(x), int(z), 1, 1);
    } else {
        bounds.Union(math::Rect<int>(int(x), int(z), 1, 1));
    }
}

bool RemoveRoof::IsRoofRemoved(int level, uint32_t x, uint32_t z) const {
    // A zero count answers early, and also keeps queries off the stamp array before it is
    // allocated.
    if (m_currentTick == 0 || level == -1 || m_removedCount <= 0) return false;
    // A level 1 tile with this flag reads the stamp of level 0. The painter likewise leaves
    // flagged tiles unstamped on their own level.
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
    // The corners may come in any order. Clipping to the window keeps Stamp in range, and a
    // rectangle wholly outside leaves an empty loop. Unlike IsRoofRemoved, this reads the given
    // level without the one-level shift.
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
    // Searching downward makes the first hit the highest: level 3 tries 2, 1, then 0.
    for (int l = level - 1; l >= 0; --l) {
        for (int tx = x; tx < x + sizeX; ++tx) {
            for (int tz = z; tz < z + sizeZ; ++tz) {
                if (linkMap.IsRemoveRoof(l, uint32_t(tx), uint32_t(tz))) return l;
            }
        }
    }
    return NO_ROOF_LEVEL;
}

void WorldBase::RemoveRoofSelective(unsigned tick, const CoordGrid& coord) {
    if (!m_removeRoofSelective) return;
    const int x = int(coord.x), z = int(coord.z);
    // SetCurrentTick stands first so that it runs on every call. A later focus tile in the same
    // tick keeps the existing progress, whose range stays centred on the tick's first tile.
    if (m_removeRoof.SetCurrentTick(m_linkMap, tick, this) || !m_removeRoofProgress) {
        m_removeRoofProgress = std::make_unique<RemoveRoofPaintingProgress>(x - 128, z - 128, x + 127, z + 127);
    }
    if (m_linkMap.IsRemoveRoof(coord.level, coord.x, coord.z)) PaintRemoveRoofArea(coord);
}

void WorldBase::PaintRemoveRoofArea(const CoordGrid& start) {
    if (!m_removeRoofProgress) return;
    RemoveRoofPaintingProgress& progress = *m_removeRoofProgress;
    const int level = start.level;
    const auto isRoof = [&](int x, int z) { return m_linkMap.IsRemoveRoof(level, uint32_t(x), uint32_t(z)); };
    std::vector<std::pair<int, int>> queue;
    queue.reserve(4096);
    queue.emplace_back(int(start.x), int(start.z));
    for (size_t next = 0; next < queue.size(); ++next) {
        // Copied, not referenced, because emplace_back below may reallocate the queue.
        const auto [x, z] = queue[next];
        const bool roof = isRoof(x, z);
        if (level <= 2) {
            for (int above = level + 1; above < RemoveRoof::LEVELS; ++above) {
                // On the levels above, a progress bit means already stamped; on the fill's own
                // level it means already queued. Positions outside the range read as set, so they
                // are neither stamped nor queued.
                if (progress.IsSet(above, x, z)) continue;
                const int link = m_linkMap.GetTileLink(above, uint32_t(x), uint32_t(z));
                if (link != -1 && (link & LinkMap::VISIBLE_FROM_LEVEL_0) != 0) continue;
                m_removeRoof.SetRoofRemoved(above, uint32_t(x), uint32_t(z),
                                            roof ? RemoveRoof::TYPE_ROOF : RemoveRoof::TYPE_EDGE);
                progress.Set(above, x, z);
            }
        }
        // A tile without a roof has been stamped as an edge by now but spreads no further, which
        // ends the fill one tile past the roof.
        if (!roof) continue;
        static constexpr std::pair<int, int> NEIGHBOURS[8] = {{-1, 0},  {-1, 1}, {0, 1},  {1, 1},
                                                              {1, 0},   {-1, -1}, {0, -1}, {1, -1}};
        for (const auto& [dx, dz] : NEIGHBOURS) {
            const int nx = x + dx, nz = z + dz;
            if (progress.IsSet(level, nx, nz)) continue;
            // The tiles beside a diagonal reach it themselves when either is a roof.
            if (dx != 0 && dz != 0 && (isRoof(x, nz) || isRoof(nx, z))) continue;
            queue.emplace_back(nx, nz);
            // Marked when queued, not when visited, so two neighbouring roof tiles don't both
            // queue it.
            progress.Set(level, nx, nz);
        }
    }
}

}  // namespace tvk::game
