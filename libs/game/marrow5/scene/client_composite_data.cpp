/*
 * Fills the zone grids of a map square either from packed region data or from a world area, and
 * registers the source square of each filled zone through AddSource. Both decoders start from four
 * levels of empty zones, so a skipped zone stays empty. They do not clear the source list.
 */
#include "game/marrow5/scene/client_composite_data.h"

#include "game/marrow5/types/world_area_type.h"

namespace tvk::game {
namespace {

constexpr int LEVELS = 4;
constexpr int ZONES_A_SQUARE = 8;

// Bits of a packed zone reference.
ClientCompositeZone UnpackZone(uint32_t v) {
    // Bits 1-2 hold the rotation, 3-13 zone z, 14-23 zone x and 24-25 the level; bit 0 is ignored.
    // So 23334028 is level 1, zone (400, 401), rotation 2.
    ClientCompositeZone zone;
    zone.level = int32_t((v >> 24) & 3);
    zone.zoneX = int32_t((v >> 14) & 0x3FF);
    zone.zoneZ = int32_t((v >> 3) & 0x7FF);
    zone.rotation = uint8_t((v >> 1) & 3);
    return zone;
}

}  // namespace

void ClientCompositeData::DecodeFromRegionData(const RegionData& region, int32_t baseX, int32_t baseZ,
                                               int32_t mapSquareX, int32_t mapSquareZ) {
    m_zones.assign(LEVELS, ZoneGrid{});
    for (int level = 0; level < LEVELS; ++level) {
        if (size_t(level) >= region.size()) continue;
        const auto& rows = region[size_t(level)];
        for (int r = 0; r < ZONES_A_SIDE; ++r) {
            // The -1 makes row 0 the neighbour's last zone and row 1 the square's first. With
            // square 50 and base 400, row 0 gives -1 and is skipped, and row 1 gives 0.
            const int64_t x = int64_t(mapSquareX) * ZONES_A_SQUARE - 1 - baseX + r;
            if (x < 0 || uint64_t(x) >= rows.size()) continue;
            const auto& values = rows[size_t(x)];
            for (int c = 0; c < ZONES_A_SIDE; ++c) {
                const int64_t z = int64_t(mapSquareZ) * ZONES_A_SQUARE - 1 - baseZ + c;
                // The bounds are tested before the value is read.
                if (z < 0 || uint64_t(z) >= values.size() || values[size_t(z)] == -1) continue;
                ClientCompositeZone zone = UnpackZone(uint32_t(values[size_t(z)]));
                zone.sourceMapSquare =
                    AddSource(uint32_t(zone.zoneX / ZONES_A_SQUARE), uint32_t(zone.zoneZ / ZONES_A_SQUARE));
                m_zones[size_t(level)][size_t(r)][size_t(c)] = zone;
            }
        }
    }
    m_fromRegionData = true;
}

bool ClientCompositeData::DecodeFromWorldArea(const WorldAreaType& area,
                                              const MapSquareWorldAreaCompositeInner* areaColours, int32_t mapSquareX,
                                              int32_t mapSquareZ, bool useImpostors) {
    m_zones.assign(LEVELS, ZoneGrid{});
    bool any = false;
    for (int level = 0; level < LEVELS; ++level) {
        // Indices 1 to 8 leave the ring empty.
        for (int r = 1; r <= ZONES_A_SQUARE; ++r) {
            for (int c = 1; c <= ZONES_A_SQUARE; ++c) {
                const int32_t zoneX = mapSquareX * ZONES_A_SQUARE + r - 1;
                const int32_t zoneZ = mapSquareZ * ZONES_A_SQUARE + c - 1;
                ClientCompositeZone zone;
                // The colours run along z first, eight to a row of x.
                const bool own = !useImpostors ||
                                 (areaColours != nullptr &&
                                  areaColours->zoneColours[(r - 1) * ZONES_A_SQUARE + (c - 1)] == area.GetColour());
                if (own) {
                    zone.level = level;
                    zone.zoneX = zoneX;
                    zone.zoneZ = zoneZ;
                } else if (!area.FillImpostorForCompositeZone(zone, level, zoneX, zoneZ)) {
                    continue;
                }
                // Taken from the zone, not from mapSquareX and mapSquareZ, because a substitute
                // may lie in another square.
                zone.sourceMapSquare =
                    AddSource(uint32_t(zone.zoneX / ZONES_A_SQUARE), uint32_t(zone.zoneZ / ZONES_A_SQUARE));
                m_zones[size_t(level)][size_t(r)][size_t(c)] = zone;
                any = true;
            }
        }
    }
    m_fromRegionData = false;
    return any;
}

}  // namespace tvk::game
