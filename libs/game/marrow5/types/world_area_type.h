#pragma once
// World areas: regions of the game world known on the map by a colour. For
// every map square the world-map data holds the area colour of each of its
// 8 x 8-tile zones; the list maps a tile to its area through that colour
// (with a cache of 32 squares). An area may also stand in for places that
// are not loaded normally: a whole map square shown as a copy of another,
// or one zone as a rotated copy of another zone (impostors).
#include <cstdint>
#include <map>
#include <set>
#include <unordered_map>
#include <utility>

#include "cask/store/cask_archive.h"
#include "game/marrow5/config/config_type.h"
#include "game/marrow5/config/config_type_list.h"
#include "game/marrow5/scene/client_composite_zone.h"
#include "game/shared/coord.h"
#include "tvl/containers/lru_hash_cache.h"
#include "tvl/memory/make_shared_pool.h"

namespace tvk::game {

class WorldAreaTypeList;

// The zone colours of one map square, entry local zone x * 8 + local zone z.
struct MapSquareWorldAreaCompositeInner {
    uint32_t zoneColours[64] = {};
    // The colour of a square of one run; 0xFFFFFFFF when it has several.
    uint32_t singleColour = 0xFFFFFFFF;
};

class WorldAreaType final : public ConfigType<WorldAreaType> {
public:
    using Pool = MakeSharedPool<WorldAreaType, 1024>;
    using List = WorldAreaTypeList;
    static constexpr unsigned int LRU_SIZE = 0;
    static const CaskConfigGroup* GetConfigGroup() { return CaskConfigGroup::WORLDAREATYPE; }
    static const CaskArchiveSettings* GetArchive() { return CaskArchive::CASK_CONFIG; }

    WorldAreaType(BaseConfigTypeList* list, int32_t id) : ConfigType<WorldAreaType>(list, id) {}
    const DataStatus* DecodeType(Packet& packet, unsigned int opcode) override;
    void PostDecode() override {}

    uint32_t GetColour() const { return m_colour; }
    bool HasImpostorsForMapSquare(int squareX, int squareZ) const;
    // True, with zone filled, when the area supplies a substitute for the
    // zone (zone coordinates are tiles / 8); zone untouched otherwise.
    bool FillImpostorForCompositeZone(ClientCompositeZone& zone, int level, int zoneX, int zoneZ) const;

    const std::map<CoordGrid, int32_t>& GetZoneCopies() const { return m_zoneCopies; }
    const std::map<CoordGrid, CoordGrid>& GetMapSquareCopies() const { return m_mapSquareCopies; }

private:
    uint32_t m_colour = 0;
    std::map<CoordGrid, int32_t> m_zoneCopies;
    std::map<CoordGrid, CoordGrid> m_mapSquareCopies;
    std::set<std::pair<int32_t, int32_t>> m_squaresWithImpostors;
};

// Lookups by coordinate answer only once every record is loaded: the list
// loads all of them at once (the only strategy it supports).
class WorldAreaTypeList final : public BaseTemplateConfigTypeList<WorldAreaType> {
public:
    static constexpr uint32_t SQUARE_CACHE_SIZE = 32;
    static constexpr uint32_t COLOUR_GROUP = 3;

    WorldAreaTypeList(configtype::ConfigTypeListContainerStrategy strategy, const ModeGame* modeGame,
                      const Language* language, CaskResourceProvider& provider);

    void CacheReset() override;
    void CacheClean(unsigned int age) override;
    // Builds the colour map; the lowest id wins a colour two areas share.
    void OnLoad() override;

    // READY with the square's colours in out, else the fetch's status.
    const DataStatus* GetAreaColoursForMapSquare(shared_ptr<MapSquareWorldAreaCompositeInner>& out, unsigned squareX,
                                                 unsigned squareZ);
    // READY with the area that contains the tile; MISSING for a zone of no
    // area; NOTLOADED before every record is loaded or while the square's
    // colours are downloading.
    const DataStatus* GetAreaByCoordinate(shared_ptr<WorldAreaType>& out, const CoordGrid& tile);

    // The colours of a square file (run-length pairs; the last may leave
    // its length off and run to the end).
    static void DecodeAreaColours(Packet& packet, MapSquareWorldAreaCompositeInner& out);

private:
    std::unordered_map<uint32_t, uint32_t> m_colourToArea;
    LRUHashCache<MapSquareWorldAreaCompositeInner, SQUARE_CACHE_SIZE> m_squares{SQUARE_CACHE_SIZE,
                                                                                 "WorldAreaTypeList"};
};

}  // namespace tvk::game
