#pragma once
// Reads the two location lists of a map square (or, for a square assembled
// from zones of others, of every source square its zones copy) into placed
// location records with their types, wall widths, roof-removal levels and
// bridge adjustment. Load never blocks: it answers false until the store
// and the location types have delivered, keeping its progress between calls.
// A cut list is logged and counted as missing; nothing read from it is kept.
#include <cstdint>
#include <utility>
#include <vector>

#include "bytepacking/packet.h"
#include "constants/constants.h"
#include "game/marrow5/scene/map_square_location.h"
#include "tvl/shared_ptr.h"

namespace tvk {
class CaskResourceProvider;
}

namespace tvk::game {

class ConfigProvider;
class LinkMap;
struct ClientCompositeData;

class LocationLoader {
public:
    using LocationList = std::vector<shared_ptr<MapSquareLocation>>;
    static constexpr uint32_t FIRST_FILE = 0;
    static constexpr uint32_t SECOND_FILE = 1;

    LocationLoader(int32_t mapSquareX, int32_t mapSquareZ, const ClientCompositeData* compositeData)
        : m_mapSquareX(mapSquareX), m_mapSquareZ(mapSquareZ), m_compositeData(compositeData) {}

    // True once the square's locations are in `locations` (placed into it
    // for a composite, swapped in otherwise); false: call again later.
    bool Load(LocationList& locations, CaskResourceProvider& provider, const ConfigProvider& configProvider,
              const LinkMap& linkMap);
    // Both files of one square into `list`: READY (a missing file is empty)
    // or NOTLOADED with `list` untouched.
    const DataStatus* LoadMapSquareLocations(LocationList& list, CaskResourceProvider& provider, int32_t mapSquareX,
                                             int32_t mapSquareZ);
    void LoadLocationData(LocationList& list, CaskResourceProvider& provider, uint32_t group, uint32_t file,
                          bool isSecondFile);
    // One location list's bytes appended to `list`; false, with nothing
    // appended or remembered, when the bytes end inside a record.
    bool ParseLocationData(LocationList& list, Packet& packet, bool isSecondFile);
    // The composite's zones appended to `locations` level by level, column
    // by column, row by row: each copies the locations of its source zone
    // (`sources` indexed by the zone's source, their types resolved),
    // turned by the zone's rotation onto the square (mapSquareX, mapSquareZ).
    static void PlaceCompositeZones(LocationList& locations, const std::vector<LocationList>& sources,
                                    const ClientCompositeData& composite, const LinkMap& linkMap,
                                    int32_t mapSquareX, int32_t mapSquareZ);
    void Destruct() { m_sourceLocations.clear(); }

    bool IsLoaded() const { return m_loaded; }
    static uint32_t TileKey(int level, int x, int z) {
        return uint32_t(level) * 163840000u + uint32_t(x) * 12800u + uint32_t(z);
    }

private:
    bool LoadRawData(CaskResourceProvider& provider);
    bool ResolveTypes(const ConfigProvider& configProvider);
    void Place(LocationList& locations, const LinkMap& linkMap);

    int32_t m_mapSquareX;
    int32_t m_mapSquareZ;
    const ClientCompositeData* m_compositeData;
    bool m_loaded = false;
    std::vector<LocationList> m_sourceLocations;
    bool m_rawDataLoaded = false;
    // (tile key, wall) in reading order until the types are in.
    using TileWall = std::pair<uint32_t, shared_ptr<MapSquareLocation>>;
    std::vector<TileWall> m_wallsByTile;
    LocationList m_offsetWallDecorations;
};

}  // namespace tvk::game
