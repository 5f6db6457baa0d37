#pragma once
// Where each zone of a map square comes from when the square is assembled
// from zones of other squares: per level a 10 x 10 grid of zones (the
// square's own 8 x 8 inside a ring borrowed from its neighbours), the list
// of distinct source map squares a builder must load (zones name them by
// index), and whether the ring is used (only region data fills it).
#include <array>
#include <cstdint>
#include <utility>
#include <vector>

#include "game/marrow5/scene/client_composite_zone.h"
#include "tvl/memory/make_shared_pool.h"

namespace tvk::game {

class WorldAreaType;
struct MapSquareWorldAreaCompositeInner;

struct ClientCompositeData {
    using Pool = MakeSharedPool<ClientCompositeData, 8>;
    static constexpr int ZONES_A_SIDE = 10;
    using ZoneGrid = std::array<std::array<ClientCompositeZone, ZONES_A_SIDE>, ZONES_A_SIDE>;

    // Zone (row along x, column along z) of a level; an empty zone for a
    // level the composite does not hold.
    const ClientCompositeZone& GetZone(int level, int row, int column) const {
        static const ClientCompositeZone none;
        if (level < 0 || size_t(level) >= m_zones.size()) return none;
        return m_zones[size_t(level)][size_t(row)][size_t(column)];
    }
    int GetLevelCount() const { return int(m_zones.size()); }
    // The index of source map square (x, z), appended when new.
    int32_t AddSource(uint32_t x, uint32_t z) {
        for (size_t i = 0; i < m_sources.size(); ++i) {
            if (m_sources[i] == std::make_pair(x, z)) return int32_t(i);
        }
        m_sources.emplace_back(x, z);
        return int32_t(m_sources.size() - 1);
    }

    // Region data: per level, rows along x of packed zone references along z
    // (-1 none), starting at base zone (baseX, baseZ). Run once, on a new
    // object.
    using RegionData = std::vector<std::vector<std::vector<int32_t>>>;
    void DecodeFromRegionData(const RegionData& region, int32_t baseX, int32_t baseZ, int32_t mapSquareX,
                              int32_t mapSquareZ);
    // The square's own 8 x 8 zones of each level; with impostors, a zone of
    // another area colour (per `areaColours`, or every zone without it) is
    // what the area substitutes, or empty. True when any zone was filled.
    bool DecodeFromWorldArea(const WorldAreaType& area, const MapSquareWorldAreaCompositeInner* areaColours,
                             int32_t mapSquareX, int32_t mapSquareZ, bool useImpostors);

    std::vector<ZoneGrid> m_zones;                         // [level][row][column], up to 4 levels
    std::vector<std::pair<uint32_t, uint32_t>> m_sources;  // source map squares (x, z), first met first
    bool m_fromRegionData = false;                         // the ring of neighbouring zones is used
};

}  // namespace tvk::game
