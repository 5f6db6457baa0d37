/*
 * Turns the packed location files of a map square into placed records, in stages that later calls
 * can resume. Load drives them: raw lists are read for each source, types are attached, offset
 * wall decorations take the width of a wall on their tile, roof levels are worked out, and the
 * records are swapped or copied out. ParseLocationData also fills two side lists, which share
 * their records with the source lists and are used up by Load. The order matters, because placing
 * a composite reads the types and copies the widths and roof levels set before it.
 */
#include "game/marrow5/scene/loaders/location_loader.h"

#include <algorithm>
#include <array>
#include <iterator>
#include <optional>
#include <span>

#include "cask/store/cask_archive.h"
#include "cask/store/cask_resource_provider.h"
#include "game/marrow5/config/config_provider.h"
#include "game/marrow5/scene/client_composite_data.h"
#include "game/marrow5/scene/link_map.h"
#include "game/marrow5/scene/loaders/map_square_group.h"
#include "game/marrow5/scene/scene_log.h"
#include "game/marrow5/scene/worldmap/region_rotate.h"
#include "game/marrow5/types/loc_type.h"

namespace tvk::game {
namespace {

constexpr int TILES_A_SQUARE = 64;
constexpr int ZONE_TILES = 8;
constexpr int ZONES_A_SQUARE = 8;
constexpr int LEVELS = 4;

// Statuses are compared by address, as each is one shared object. Both of these are final answers,
// so a file that does not exist does not hold the load back.
bool IsReadyOrMissing(const DataStatus* s) { return s == &DataStatus::READY || s == &DataStatus::MISSING; }

// A run of 32767s carries on into the next smart.
uint32_t ReadExtendedSmart(Packet& packet) {
    uint32_t total = 0;
    uint32_t smart = packet.gSmart1or2();
    // A value of exactly 32767 is written as 32767 followed by 0, and 32772 as 32767 followed by
    // 5. The Ok test ends the loop when the bytes run out in the middle of a run.
    while (smart == 32767 && packet.Ok()) {
        total += smart;
        smart = packet.gSmart1or2();
    }
    return total + smart;
}

// The mask wraps past the last quarter: rotation 3 turned by 2 is 5 & 3 = 1.
tvk::Rotation90 Turn(tvk::Rotation90 r, int quarters) { return tvk::Rotation90((uint8_t(r) + quarters) & 3); }

}  // namespace

// Ids and positions are both stored as steps from the one before, in two nested loops that each
// end at a zero. Records collect in local lists and reach `list` and the two member lists only
// after the outer zero, so every early return leaves all three as they were.
bool LocationLoader::ParseLocationData(LocationList& list, Packet& packet, bool isSecondFile) {
    // Read whole before anything is kept, so a cut file leaves no trace.
    LocationList parsed;
    std::vector<TileWall> walls;
    LocationList decorations;
    // Starts one below zero, so that a first delta of 1 wraps round to id 0. A delta of 0 is
    // thereby free to mean the end of the list.
    uint32_t id = uint32_t(-1);
    for (;;) {
        const uint32_t delta = ReadExtendedSmart(packet);
        // Ok is tested before the zero, so that a read past the end is not taken for the
        // terminator.
        if (!packet.Ok()) return false;
        if (delta == 0) break;
        id += delta;
        uint32_t position = 0;
        for (;;) {
            const uint32_t step = packet.gSmart1or2();
            if (!packet.Ok()) return false;
            if (step == 0) break;
            // Steps are stored one too high to keep 0 as the end mark; a step of 1 puts another
            // record of the same id on the same tile.
            position += step - 1;
            // Level, x and z are packed as 12 bits and up, 6 bits and 6 bits. A first step of 4426
            // gives position 4425 = 4096 + 5 * 64 + 9, which is level 1, x 5, z 9. The level is
            // not masked, so it can exceed 3.
            const int8_t level = int8_t(position >> 12);
            const int8_t x = int8_t((position >> 6) & 63);
            const int8_t z = int8_t(position & 63);
            const uint8_t info = packet.g1();
            // Bits 2 to 6 are the shape and bits 0 and 1 the rotation; bit 7 says that a transform
            // follows. An info byte of 41 is shape 10 with rotation 1 and no transform.
            const LocShape shape = LocShape((info >> 2) & 31);
            const tvk::Rotation90 rotation = tvk::Rotation90(info & 3);
            math::RotTransScale transform;
            if (info & 0x80) {
                transform = math::RotTransScale(packet);
                // Stored with y pointing down.
                transform.m_rotation.x = -transform.m_rotation.x;
                // Mirroring y reverses turns about the x and z axes but not those about y, so
                // m_rotation.y stays as it was read.
                transform.m_rotation.z = -transform.m_rotation.z;
                transform.m_translation.y = -transform.m_translation.y;
            }
            if (!packet.Ok()) return false;
            const LocData data(shape, rotation, transform);
            shared_ptr<MapSquareLocation> loc = MapSquareLocation::Pool::MakeShared(
                level, x, z, int32_t(id), data, shape == LocShape::WALL_L, !isSecondFile,
                shape == LocShape::WALLDECOR_DIAGONAL_BOTH);
            parsed.push_back(loc);
            // The wall list holds the same record as `parsed`, so a type that ResolveTypes sets
            // later is seen through both.
            if (LocShapes::IsWallShape(shape)) walls.emplace_back(TileKey(level, x, z), loc);
            if (LocShapes::IsWallDecorShapeWithOffset(shape) || loc->hasWallOffset) decorations.push_back(loc);
            if (shape == LocShape::WALL_L) {
                // An L-shaped wall becomes two records on one tile, the second a quarter turn on:
                // rotation 3 gives a partner with rotation 0. The partner goes into `parsed`
                // alone, so it adds no second entry for the tile to the wall list.
                parsed.push_back(MapSquareLocation::Pool::MakeShared(
                    level, x, z, int32_t(id), LocData(LocShape::WALL_L_ALT, Turn(rotation, 1), transform), false,
                    !isSecondFile, false));
            } else if (shape == LocShape::WALLDECOR_DIAGONAL_BOTH) {
                // The second half of a double diagonal decoration faces the opposite way, two
                // quarters on. It too goes into `parsed` alone and not into the decorations that
                // Load gives a wall width.
                parsed.push_back(MapSquareLocation::Pool::MakeShared(
                    level, x, z, int32_t(id),
                    LocData(LocShape::WALLDECOR_DIAGONAL_BOTH_ALT, Turn(rotation, 2), transform), false,
                    !isSecondFile, false));
            }
        }
    }
    // Moved, not copied: each copy of a record's pointer is a count up and,
    // when the scratch list goes, down again.
    list.insert(list.end(), std::make_move_iterator(parsed.begin()), std::make_move_iterator(parsed.end()));
    // Kept in reading order and sorted once all are in: a map's node a wall
    // was most of the decode's allocations.
    m_wallsByTile.insert(m_wallsByTile.end(), std::make_move_iterator(walls.begin()),
                         std::make_move_iterator(walls.end()));
    m_offsetWallDecorations.insert(m_offsetWallDecorations.end(), std::make_move_iterator(decorations.begin()),
                                   std::make_move_iterator(decorations.end()));
    return true;
}

// Appends one file to what `list` already holds. A file that is unavailable or cut adds nothing,
// and records from the square's other file stay.
void LocationLoader::LoadLocationData(LocationList& list, CaskResourceProvider& provider, uint32_t group,
                                      uint32_t file, bool isSecondFile) {
    shared_ptr<Packet> data;
    if (provider.GetFile(data, *CaskArchive::CASK_MAPS, group, file, &Priority::HIGH, true, false, false) !=
            &DataStatus::READY ||
        !data) {
        return;
    }
    Packet packet(data->GetDataPtr(), data->GetSize());
    if (!ParseLocationData(list, packet, isSecondFile)) {
        SCENE_WARN("Map square %u location file %u is cut (%s): read as missing", group, file, packet.ErrorText());
    }
}

const DataStatus* LocationLoader::LoadMapSquareLocations(LocationList& list, CaskResourceProvider& provider,
                                                         int32_t mapSquareX, int32_t mapSquareZ) {
    const uint32_t group = MapSquareGroup(mapSquareX, mapSquareZ);
    // Both files are asked about before either answer is looked at, so waiting for the first does
    // not put off the request for the second.
    const DataStatus* first = provider.FileReady(*CaskArchive::CASK_MAPS, group, FIRST_FILE, &Priority::HIGH, true);
    const DataStatus* second = provider.FileReady(*CaskArchive::CASK_MAPS, group, SECOND_FILE, &Priority::HIGH, true);
    if (!IsReadyOrMissing(first) || !IsReadyOrMissing(second)) return &DataStatus::NOTLOADED;
    // Cleared only once both answers are final, which is what leaves the list untouched on
    // NOTLOADED.
    list.clear();
    if (first == &DataStatus::READY) LoadLocationData(list, provider, group, FIRST_FILE, false);
    if (second == &DataStatus::READY) LoadLocationData(list, provider, group, SECOND_FILE, true);
    return &DataStatus::READY;
}

// Makes one pass over the sources and does not stop at one that is still loading, so the rest are
// asked for in the same call. m_rawDataLoaded then keeps Load from reading the files again.
bool LocationLoader::LoadRawData(CaskResourceProvider& provider) {
    const size_t sources = m_compositeData ? m_compositeData->m_sources.size() : 1;
    if (m_sourceLocations.empty()) m_sourceLocations.resize(sources);
    bool finished = true;
    if (m_compositeData) {
        for (size_t i = 0; i < sources; ++i) {
            // A filled list marks its source as done. Reading it again would append its walls and
            // decorations to the member lists a second time.
            if (!m_sourceLocations[i].empty()) continue;
            const auto& [x, z] = m_compositeData->m_sources[i];
            if (LoadMapSquareLocations(m_sourceLocations[i], provider, int32_t(x), int32_t(z)) ==
                &DataStatus::NOTLOADED) {
                finished = false;
            }
        }
    } else {
        finished = LoadMapSquareLocations(m_sourceLocations[0], provider, m_mapSquareX, m_mapSquareZ) !=
                   &DataStatus::NOTLOADED;
    }
    m_rawDataLoaded = finished;
    return finished;
}

// Goes through all records even after one type is found pending, so that one call asks for every
// type still needed. Records that already have a type are passed over, which makes repeated calls
// cheap.
bool LocationLoader::ResolveTypes(const ConfigProvider& configProvider) {
    bool all = true;
    for (LocationList& list : m_sourceLocations) {
        for (size_t i = 0; i < list.size();) {
            MapSquareLocation& loc = *list[i];
            if (!loc.locationType) {
                // Preset to NOTLOADED, so a record is dropped only when GetConfig has positively
                // reported another status.
                const DataStatus* status = &DataStatus::NOTLOADED;
                loc.locationType = configProvider.GetConfig<LocType>(loc.id, &status);
                if (!loc.locationType && status != &DataStatus::NOTLOADED) {
                    // A type the archive does not have (answered missing, or
                    // as an empty record past the end of a whole list) would
                    // hold the square back for ever: leave that location out.
                    SCENE_WARN("Location %i of map square (%i, %i) has no type: left out", loc.id, m_mapSquareX,
                               m_mapSquareZ);
                    // The next record moves into slot i, so i is not advanced. If the dropped
                    // record is a wall, m_wallsByTile still holds it, with a null type that Load
                    // has to test for.
                    list.erase(list.begin() + ptrdiff_t(i));
                    continue;
                }
                if (!loc.locationType) all = false;
            }
            ++i;
        }
    }
    return all;
}

void LocationLoader::Place(LocationList& locations, const LinkMap& linkMap) {
    if (!m_compositeData) {
        const uint32_t originX = uint32_t(m_mapSquareX * TILES_A_SQUARE);
        const uint32_t originZ = uint32_t(m_mapSquareZ * TILES_A_SQUARE);
        // The caller's old contents end up in m_sourceLocations[0] and go when Load clears it.
        locations.swap(m_sourceLocations[0]);
        for (const shared_ptr<MapSquareLocation>& loc : locations) {
            // A record above a link moves down one level, whatever level it was read on; one from
            // level 0 comes out with level -1.
            if (linkMap.IsLinkBelow(originX + uint32_t(loc->x), originZ + uint32_t(loc->z))) --loc->level;
        }
        return;
    }
    PlaceCompositeZones(locations, m_sourceLocations, *m_compositeData, linkMap, m_mapSquareX, m_mapSquareZ);
}

namespace {

// A source square's records grouped by the zone they stand in (level, zone
// column, zone row), each group in list order, so that a zone reads its own
// records rather than the whole square once per zone. Records on a level
// past 3 are left out: no zone can ask for them.
class ZoneIndex {
public:
    // A counting sort in three passes: count the records of each zone, sum the counts into start
    // offsets, then write each index at its zone's cursor. Going through the list in order both
    // times keeps records of one zone in reading order.
    explicit ZoneIndex(const LocationLoader::LocationList& list) {
        std::vector<uint16_t> keys(list.size());
        for (size_t i = 0; i < list.size(); ++i) {
            const MapSquareLocation& loc = *list[i];
            // ZONES, one past the last real key, marks a record that belongs to no zone. It is
            // 256, so the keys need more than 8 bits.
            keys[i] = loc.level >= 0 && loc.level < LEVELS ? Key(loc.level, loc.x / ZONE_TILES, loc.z / ZONE_TILES)
                                                           : uint16_t(ZONES);
            // Counted one slot up, so that after the running sum m_starts[k] is where zone k
            // begins and m_starts[k + 1] where it ends.
            if (keys[i] < ZONES) ++m_starts[keys[i] + 1u];
        }
        for (size_t k = 0; k < ZONES; ++k) m_starts[k + 1] += m_starts[k];
        // The last start is the number of records kept, which is less than the list's size when
        // some were left out.
        m_order.resize(m_starts[ZONES]);
        std::array<uint32_t, ZONES> next;
        std::copy(m_starts.begin(), m_starts.end() - 1, next.begin());
        for (size_t i = 0; i < list.size(); ++i) {
            if (keys[i] < ZONES) m_order[next[keys[i]]++] = uint32_t(i);
        }
    }
    // The indices of the records in zone (zoneX, zoneZ) of `level`.
    std::span<const uint32_t> Zone(int level, int zoneX, int zoneZ) const {
        // The level is checked here, but zoneX and zoneZ must already be 0 to 7: a larger one
        // would give the key of another zone or run past the table.
        if (level < 0 || level >= LEVELS) return {};
        const uint16_t key = Key(level, zoneX, zoneZ);
        return {m_order.data() + m_starts[key], m_order.data() + m_starts[key + 1u]};
    }

private:
    static constexpr size_t ZONES = size_t(LEVELS) * ZONES_A_SQUARE * ZONES_A_SQUARE;
    // Level 1, zone column 2, zone row 3 gives (1 * 8 + 2) * 8 + 3 = 83; the highest key is 255.
    static uint16_t Key(int level, int zoneX, int zoneZ) {
        return uint16_t((level * ZONES_A_SQUARE + zoneX) * ZONES_A_SQUARE + zoneZ);
    }
    std::array<uint32_t, ZONES + 1> m_starts {};
    // Indices into the list the index was built from, so that list must not change while the index
    // is in use.
    std::vector<uint32_t> m_order;
};

}  // namespace

void LocationLoader::PlaceCompositeZones(LocationList& locations, const std::vector<LocationList>& sources,
                                         const ClientCompositeData& composite, const LinkMap& linkMap,
                                         int32_t mapSquareX, int32_t mapSquareZ) {
    const uint32_t originX = uint32_t(mapSquareX * TILES_A_SQUARE);
    const uint32_t originZ = uint32_t(mapSquareZ * TILES_A_SQUARE);
    // An index is built when the first zone asks for its source and is then reused by the other
    // zones; sources that no zone copies cost nothing.
    std::vector<std::optional<ZoneIndex>> indices(sources.size());
    for (int level = 0; level < LEVELS; ++level) {
        for (int cx = 0; cx < ZONES_A_SQUARE; ++cx) {
            for (int cz = 0; cz < ZONES_A_SQUARE; ++cz) {
                // Columns and rows are asked for one higher than the square's own 0 to 7, as the
                // grid has a border in front of them.
                const ClientCompositeZone& zone = composite.GetZone(level, cx + 1, cz + 1);
                if (!zone.IsValid()) continue;
                if (zone.sourceMapSquare < 0 || size_t(zone.sourceMapSquare) >= sources.size()) continue;
                const LocationList& source = sources[size_t(zone.sourceMapSquare)];
                std::optional<ZoneIndex>& index = indices[size_t(zone.sourceMapSquare)];
                if (!index) index.emplace(source);
                for (const uint32_t i : index->Zone(zone.level, zone.zoneX & 7, zone.zoneZ & 7)) {
                    const shared_ptr<MapSquareLocation>& loc = source[i];
                    const int lx = loc->x % ZONE_TILES;
                    const int lz = loc->z % ZONE_TILES;
                    // Read without a null test: every record in `sources` must have its type by
                    // now, which ResolveTypes ensures before Load comes here.
                    const LocType& type = *loc->locationType;
                    const int rotation = int(loc->locData.GetRot());
                    // The type's grid size goes in as well as the tile, since a location wider
                    // than one tile needs a different origin tile once its zone is turned.
                    const int rx = RegionRotate::RegionRotateLocationX(lx, lz, zone.rotation, type.GetGridWidth(),
                                                                       type.GetGridLength(), rotation);
                    const int rz = RegionRotate::RegionRotateLocationZ(lx, lz, zone.rotation, type.GetGridWidth(),
                                                                       type.GetGridLength(), rotation);
                    const LocShape shape = loc->locData.GetShape();
                    // Only centrepieces may land outside the 8 x 8 tiles of the zone; other shapes
                    // that do so are logged and dropped.
                    if (!LocShapes::IsCentrePieceShape(shape) &&
                        (rx < 0 || rx >= ZONE_TILES || rz < 0 || rz >= ZONE_TILES)) {
                        SCENE_WARN("Location %i overflowed build area after rotation (%i, %i), but is not a centrepiece",
                                   loc->id, rx, rz);
                        continue;
                    }
                    const int tx = rx + cx * ZONE_TILES;
                    const int tz = rz + cz * ZONE_TILES;
                    // The link is looked up at the tile where the copy ends up, not at the one it
                    // came from.
                    const bool below = linkMap.IsLinkBelow(originX + uint32_t(tx), originZ + uint32_t(tz));
                    const LocData data(shape, Turn(loc->locData.GetRot(), zone.rotation),
                                       loc->locData.GetTransform());
                    // A new record is made for each copy, since several zones may copy one source
                    // zone with different turns. Width, roof level and type are taken over as they
                    // stand, so they must be final.
                    locations.push_back(MapSquareLocation::Pool::MakeShared(
                        int8_t(below ? level - 1 : level), int8_t(tx), int8_t(tz), loc->id, data,
                        loc->hasAlternativePiece, loc->fromFirstFile, loc->maxRemoveRoofLevel, loc->locationType,
                        loc->wallWidth, loc->hasWallOffset));
                }
            }
        }
    }
}

bool LocationLoader::Load(LocationList& locations, CaskResourceProvider& provider,
                          const ConfigProvider& configProvider, const LinkMap& linkMap) {
    // Only the call that finishes the work fills `locations`; later calls answer true and leave
    // their argument alone.
    if (m_loaded) return true;
    if (!m_rawDataLoaded && !LoadRawData(provider)) return false;
    if (!ResolveTypes(configProvider)) return false;
    // Stable: of the walls on one tile, the first read gives the width.
    std::stable_sort(m_wallsByTile.begin(), m_wallsByTile.end(),
                     [](const TileWall& a, const TileWall& b) { return a.first < b.first; });
    for (const shared_ptr<MapSquareLocation>& decoration : m_offsetWallDecorations) {
        const uint32_t key = TileKey(decoration->level, decoration->x, decoration->z);
        // lower_bound lands on the first entry with the key, which after the stable sort is the
        // first wall read on that tile.
        const auto wall = std::lower_bound(m_wallsByTile.begin(), m_wallsByTile.end(), key,
                                           [](const TileWall& w, uint32_t k) { return w.first < k; });
        // The wall may be one that ResolveTypes dropped for having no type. The decoration then
        // keeps the width it had, even if another wall follows on the tile.
        if (wall != m_wallsByTile.end() && wall->first == key && wall->second->locationType) {
            decoration->wallWidth = wall->second->locationType->GetWallWidth();
        }
    }
    m_wallsByTile.clear();
    m_offsetWallDecorations.clear();
    const uint32_t originX = uint32_t(m_mapSquareX * TILES_A_SQUARE);
    const uint32_t originZ = uint32_t(m_mapSquareZ * TILES_A_SQUARE);
    for (LocationList& list : m_sourceLocations) {
        for (const shared_ptr<MapSquareLocation>& loc : list) {
            // Worked out before Place, which lowers levels above links and copies this value into
            // a composite's new records.
            loc->maxRemoveRoofLevel = int8_t(loc->locationType->GetMaxRemoveRoofLevel(
                linkMap, loc->level, originX + uint32_t(loc->x), originZ + uint32_t(loc->z), loc->locData.GetRot()));
        }
    }
    Place(locations, linkMap);
    m_loaded = true;
    m_sourceLocations.clear();
    return true;
}

}  // namespace tvk::game
