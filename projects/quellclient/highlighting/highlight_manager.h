#pragma once
// The client's registry of highlights: the looks of 32 channels in each of
// the nine categories, and for each category the keys highlighted with the
// channels each is in (a mask, bit n for channel n): NPCs by creation cycle
// and uid, players by shown name, NPC, location and object types, op groups,
// and locations, ground objects and tiles by world coordinate, kept per map
// square (or in the instanced region's own maps). An entity shows the look
// of its active channel, the lowest of its channels whose look draws
// something: a unique highlight first, then its type's, then its op group's.
// The installed scene receives every change of a look, and hands the manager
// the entities as they appear; in an instanced region a highlight stored at
// a source coordinate shows at every copy of that place. Logic thread only.
#include <array>
#include <cstdint>
#include <functional>
#include <list>
#include <memory>
#include <string>
#include <type_traits>
#include <unordered_map>
#include <vector>

#include "quellclient/highlighting/highlight_category.h"
#include "quellclient/highlighting/highlight_channel_properties.h"
#include "quellclient/highlighting/highlight_save_handler.h"
#include "quellclient/minimenu/op_group.h"
#include "quellmark/vd2lib/shared/coord_grid.h"
#include "quellmark/vd2lib/shared/coord_zone_source.h"
#include "tvl/memory/shared_ptr.h"

namespace tvk::quellmark {
class ClientNpc;
class ClientObj;
class ClientPlayer;
namespace dash3d {
struct Wall;
struct Decor;
struct GroundDecor;
struct Sprite;
class world;
}  // namespace dash3d
}  // namespace tvk::quellmark

namespace tvk::quellmark::highlight {

// What the manager reads and changes of the build area, in build
// coordinates (level, x and z 0 to 103). A scene that leaves a method alone
// has nothing of that kind: no region, no NPCs, no players, no objects.
class HighlightScene {
public:
    using ObjStack = std::list<std::shared_ptr<ClientObj>>;
    virtual ~HighlightScene() = default;
    // The world tile of build tile (0, 0).
    virtual int32_t GetOriginX() const { return 0; }
    virtual int32_t GetOriginZ() const { return 0; }
    // The area is an instanced region of copied zones.
    virtual bool IsRegionMode() const { return false; }
    virtual vd2lib::CoordZoneSource GetZoneSource(int32_t, int32_t, int32_t) const { return {}; }
    // The spot of the source map a region coordinate was copied from; any
    // other coordinate unchanged.
    virtual vd2lib::CoordGrid WorldCoordToSourceCoord(const vd2lib::CoordGrid& coord) const { return coord; }
    // The tile's own look (the scene picks the level the tile is drawn on).
    virtual void SetTileHighlight(int32_t, int32_t, int32_t, const dash3d::EntityHighlight&) {}
    // The classic scene holding the locations; none when there is none.
    virtual dash3d::world* GetWorld() { return nullptr; }
    virtual ObjStack* GetObjectsOnTile(int32_t, int32_t, int32_t) { return nullptr; }
    // The tile's object stack shown again (its lowest-priority highlight).
    virtual void ShowObject(int32_t, int32_t, int32_t) {}
    // The NPC of a table slot, and the slots in use.
    virtual ClientNpc* GetNpc(int32_t) { return nullptr; }
    virtual int32_t GetNpcCount() const { return 0; }
    virtual int32_t GetNpcSlot(int32_t) const { return -1; }
    virtual void ForEachPlayer(const std::function<void(ClientPlayer&)>&) {}
};

// An NPC's key: its creation cycle in the high half, its uid in the low
// one, so a slot taken over by a later NPC does not inherit a highlight.
constexpr int64_t UniqueNPCKey(int32_t uid, int32_t creationCycle) {
    return static_cast<int64_t>((static_cast<uint64_t>(static_cast<uint32_t>(creationCycle)) << 32) |
                                static_cast<uint32_t>(uid));
}
constexpr int32_t CreactionCycleFromNPCKey(int64_t key) { return static_cast<int32_t>(static_cast<uint64_t>(key) >> 32); }
constexpr int32_t ShortIDFromNPCKey(int64_t key) { return static_cast<int32_t>(key & 0xFFFF); }
// A location's or ground object's key: its type id high, its packed world
// coordinate low.
constexpr int64_t UniqueStaticEntityKey(int32_t typeId, int32_t packedCoord) {
    return static_cast<int64_t>((static_cast<uint64_t>(static_cast<uint32_t>(typeId)) << 32) |
                                static_cast<uint32_t>(packedCoord));
}
constexpr int32_t TypeIDFromStaticEntityKey(int64_t key) { return static_cast<int32_t>(static_cast<uint64_t>(key) >> 32); }
inline vd2lib::CoordGrid CoordFromStaticEntityKey(int64_t key) {
    return vd2lib::CoordGrid(static_cast<int32_t>(static_cast<uint32_t>(key)));
}

// An NPC by its type id and its slot in the client's NPC table: an NPC uid
// with its two halves swapped.
struct NpcUID {
    uint16_t m_typeId = 0;
    uint16_t m_slot = 0;
    constexpr NpcUID() = default;
    constexpr NpcUID(uint16_t typeId, uint16_t slot) : m_typeId(typeId), m_slot(slot) {}
    constexpr explicit NpcUID(int32_t uid)
        : m_typeId(uint16_t(static_cast<uint32_t>(uid) >> 16)), m_slot(uint16_t(uid & 0xFFFF)) {}
    constexpr bool operator==(const NpcUID& o) const { return m_typeId == o.m_typeId && m_slot == o.m_slot; }
};

// A location or ground object a type or op-group highlight has met: its
// packed world coordinate, its type id and the scene object while it lives.
template <class T>
struct EntityWithCoord {
    using Weak = std::conditional_t<std::is_same_v<T, ClientObj>, std::weak_ptr<T>, weak_ptr<T>>;
    int32_t m_coord = 0;
    int32_t m_typeId = 0;
    Weak m_entity;
};

// A type or op-group highlight: the channels it is in, and the members the
// scene has shown it, so that a channel change visits only them.
struct HighlightedGroup {
    uint32_t m_mask = 0;
    std::vector<NpcUID> m_npcs;
    std::vector<EntityWithCoord<dash3d::Wall>> m_walls;
    std::vector<EntityWithCoord<dash3d::Decor>> m_decors;
    std::vector<EntityWithCoord<dash3d::GroundDecor>> m_groundDecors;
    std::vector<EntityWithCoord<dash3d::Sprite>> m_scenery;
    std::vector<EntityWithCoord<ClientObj>> m_objs;
};

class HighlightManager : public HighlightSaveHandler {
public:
    static constexpr int32_t NUM_CHANNELS = 32;
    // Channels x 0..99, z 0..255 keep their highlights per map square; x
    // from 6400 on lies in an instanced region.
    static constexpr int32_t REGION_START_X = vd2lib::CoordGrid::REGION_START_X;

    HighlightManager();
    // What changed is saved for the logged-in account.
    ~HighlightManager();
    HighlightManager(const HighlightManager&) = delete;
    HighlightManager& operator=(const HighlightManager&) = delete;

    // Sets a channel's colour, outline width, fill alpha and flags (the tile
    // sizes stay) and refreshes the entities whose look that changes (in an
    // instanced region, the copies of stored places at the next service).
    // False for a channel outside 0..31.
    bool ConfigureChannel(HighlightCategory category, int32_t channel, uint16_t colour, uint16_t outlineWidth,
                          uint8_t fillAlpha, uint16_t flags);
    // None outside 0..31.
    const HighlightChannelProperties* GetHighlightProperties(int32_t channel, HighlightCategory category) const;
    // The lowest channel of the mask whose look draws something; -1 none.
    int32_t GetActiveChannelFromBitmask(uint32_t mask, HighlightCategory category) const;

    // Tiles by world coordinate. With convert set, a coordinate inside an
    // instanced region is first turned into its source coordinate by the
    // scene (kept as it is without one). skipSave keeps the change from the
    // highlight files. The coordinate queries first bring an instanced
    // region's copies up to date.
    void AddTileHighlight(const vd2lib::CoordGrid& tile, int32_t channel, bool convert, bool skipSave);
    void RemoveTileHighlight(const vd2lib::CoordGrid& tile, int32_t channel, bool convert);
    bool IsTileHighlighted(int32_t packedTile, int32_t channel, bool convert);
    // -1 when the tile is in no channel with a look.
    int32_t GetTileActiveChannel(int32_t packedTile) const;
    // A tile of a new build, by build coordinate: it takes the look of its
    // world coordinate's active channel, when it has one.
    void OnTileAdded(int32_t level, int32_t x, int32_t z);
    size_t GetTileHighlightCount() const;

    // The unique subjects: one NPC, one player by shown name (byte for
    // byte), one location or ground object of a type on a tile.
    void AddNPCHighlight(int32_t uid, int32_t creationCycle, int32_t channel);
    void RemoveNPCHighlight(int32_t uid, int32_t creationCycle, int32_t channel);
    bool IsNPCHighlighted(int32_t uid, int32_t creationCycle, int32_t channel) const;
    // A name that is not a valid display name, like an op group whose text
    // holds a control character or reads as a brace, is refused: either
    // would break its line in the highlight files.
    void AddPlayerHighlight(const std::string& name, int32_t channel, bool skipSave);
    void RemovePlayerHighlight(const std::string& name, int32_t channel);
    bool IsPlayerHighlighted(const std::string& name, int32_t channel) const;
    void AddLocHighlight(int32_t typeId, const vd2lib::CoordGrid& coord, int32_t channel, bool convert, bool skipSave);
    void RemoveLocHighlight(int32_t typeId, const vd2lib::CoordGrid& coord, int32_t channel, bool convert);
    bool IsLocHighlighted(int32_t typeId, int32_t packedCoord, int32_t channel, bool convert);
    void AddObjHighlight(int32_t typeId, const vd2lib::CoordGrid& coord, int32_t channel, bool convert, bool skipSave);
    void RemoveObjHighlight(int32_t typeId, const vd2lib::CoordGrid& coord, int32_t channel, bool convert);
    bool IsObjHighlighted(int32_t typeId, int32_t packedCoord, int32_t channel, bool convert);

    // Every member of a type or op group; an add to a channel above 31 is
    // ignored without complaint.
    void AddNPCTypeHighlight(int32_t typeId, int32_t channel, bool skipSave);
    void RemoveNPCTypeHighlight(int32_t typeId, int32_t channel);
    bool IsNPCTypeHighlighted(int32_t typeId, int32_t channel) const;
    void AddLocTypeHighlight(int32_t typeId, int32_t channel, bool skipSave);
    void RemoveLocTypeHighlight(int32_t typeId, int32_t channel);
    bool IsLocTypeHighlighted(int32_t typeId, int32_t channel) const;
    void AddObjTypeHighlight(int32_t typeId, int32_t channel, bool skipSave);
    void RemoveObjTypeHighlight(int32_t typeId, int32_t channel);
    bool IsObjTypeHighlighted(int32_t typeId, int32_t channel) const;
    void AddOpGroupHighlight(const OpGroup& group, int32_t channel, bool skipSave);
    void RemoveOpGroupHighlight(const OpGroup& group, int32_t channel);
    bool IsOpGroupHighlighted(const OpGroup& group, int32_t channel) const;

    // Takes the channel off every key of the category, in every map square
    // and the instanced region.
    void ClearHighlights(HighlightCategory category, int32_t channel);
    // -1 when the key is absent or in no channel with a look.
    int32_t GetNPCActiveChannel(int32_t uid, int32_t creationCycle) const;
    // The look of the lowest enabled channel that holds the key itself
    // (coordinates as stored, no conversion); none when no enabled channel
    // holds it.
    const HighlightChannelProperties* GetPlayerProperties(const std::string& name) const;
    const HighlightChannelProperties* GetLocProperties(int32_t typeId, const vd2lib::CoordGrid& at) const;
    const HighlightChannelProperties* GetObjProperties(int32_t typeId, const vd2lib::CoordGrid& at) const;
    const HighlightChannelProperties* GetTileProperties(const vd2lib::CoordGrid& at) const;
    const HighlightChannelProperties* GetNPCTypeProperties(int32_t typeId) const;
    const HighlightChannelProperties* GetLocTypeProperties(int32_t typeId) const;
    const HighlightChannelProperties* GetObjTypeProperties(int32_t typeId) const;
    const HighlightChannelProperties* GetOpGroupProperties(const OpGroup& group) const;
    // How many keys the category holds.
    size_t GetHighlightCount(HighlightCategory category) const;
    // Takes every channel off every key of every category (the looks and the
    // save bookkeeping stay).
    void ResetAll();
    // Empties the instanced region's location, object and tile maps.
    void ResetRegionHighlights();
    // A new build area at tile (tileX, tileZ): its map squares become the
    // loaded ones, and an area outside instanced regions drops the region's
    // highlights.
    void OnMapRebuild(int32_t tileX, int32_t tileZ, int32_t width, int32_t height);
    // Every loaded map square, by x then z; none while the lowest x is 100
    // or more.
    void ForEachLoadedMapSquare(const std::function<void(const vd2lib::CoordMapSquare&)>& callback) const;
    // The account's highlight files: what changed is written, and everything
    // stored is read back on top of what is held.
    void SaveToFiles() { SaveChanges(*this); }
    void LoadFromFiles() { LoadAllFromFiles(*this); }

    // None: a scene with nothing in it.
    void SetScene(HighlightScene* scene) { m_scene = scene != nullptr ? scene : &m_noScene; }

    // ---- The scene's entities as they appear (build coordinates) ----
    // A newly visible NPC: a key left by an earlier NPC of its slot goes;
    // its own key, its type's group and its op group's (each recording it)
    // give it the first look there is. Without one it keeps what it had.
    void OnNPCAdded(ClientNpc& npc);
    // A location placed in the scene, or a ground object added: its key,
    // then its type's and its op group's highlight.
    void OnWallLocAdded(const shared_ptr<dash3d::Wall>& wall, int32_t typeId, int32_t level, int32_t x, int32_t z);
    void OnDecorLocAdded(const shared_ptr<dash3d::Decor>& decor, int32_t typeId, int32_t level, int32_t x, int32_t z);
    void OnGroundDecorLocAdded(const shared_ptr<dash3d::GroundDecor>& groundDecor, int32_t typeId, int32_t level,
                               int32_t x, int32_t z);
    void OnSceneryLocAdded(const shared_ptr<dash3d::Sprite>& scenery, int32_t typeId, int32_t level, int32_t x,
                           int32_t z);
    void OnObjAdded(const std::shared_ptr<ClientObj>& obj, int32_t level, int32_t x, int32_t z);
    // A newly visible player takes its name's PLAYER look, when there is one.
    void OnPlayerAdded(ClientPlayer& player);

    // ---- Instanced regions ----
    // Every copy of a stored place in the region's zones shows its stored
    // highlights again (asserts the region mode). The first form does all
    // three kinds.
    void RebuildRegionHighlights();
    void RebuildRegionHighlights(bool tiles, bool locations, bool objects);
    // The kinds whose channels changed since are rebuilt (in region mode
    // only); the flags are cleared either way.
    void ServiceRegionHighlights();
    // The build tiles showing a stored world coordinate, one per call: first
    // with first set, then each after previous; unset once there is none.
    vd2lib::CoordGrid FindNextOccurrenceOfStoredHighlight(const vd2lib::CoordGrid& stored,
                                                          const vd2lib::CoordGrid& previous, bool first) const;

    // ---- Looks written into the scene ----
    // An NPC key whose slot now holds a later NPC is erased instead.
    void UpdateUniqueNPCHighlightOrRemoveIfReused(int64_t npcKey);
    void UpdateUniquePlayerHighlight(const std::string& name);
    void UpdateUniqueLocHighlight(int64_t key);
    void UpdateUniqueObjHighlight(int64_t key);
    void UpdateUniqueTileHighlight(int32_t packedTile);
    // A group's members, dropping those the scene no longer holds.
    void UpdateCachedHighlights(HighlightedGroup& group);

private:
    friend class HighlightSaveHandler;
    using TileMap = std::unordered_map<int32_t, uint32_t>;
    using StaticEntityMap = std::unordered_map<int64_t, uint32_t>;
    template <class Group, class Hash = std::hash<Group>>
    using GroupMap = std::unordered_map<Group, HighlightedGroup, Hash>;
    // The highlights of one coordinate kind: by map square index z * 100 + x
    // (made when first used), and those inside instanced regions.
    template <class Map>
    struct SquareMaps {
        std::unordered_map<int32_t, Map> m_squares;
        Map m_region;
        static int32_t Index(const vd2lib::CoordGrid& at) { return (at.GetZ() >> 6) * 100 + (at.GetX() >> 6); }
        Map& Get(const vd2lib::CoordGrid& at) { return at.InRegion() ? m_region : m_squares[Index(at)]; }
        const Map* Find(const vd2lib::CoordGrid& at) const {
            if (at.InRegion()) return &m_region;
            const auto it = m_squares.find(Index(at));
            return it != m_squares.end() ? &it->second : nullptr;
        }
        size_t Count() const {
            size_t count = m_region.size();
            for (const auto& [square, map] : m_squares) count += map.size();
            return count;
        }
    };
    static bool IsChannel(int32_t channel) { return channel >= 0 && channel < NUM_CHANNELS; }
    static bool CheckChannel(int32_t channel);
    vd2lib::CoordGrid Converted(const vd2lib::CoordGrid& tile, bool convert) const;
    // The properties of a key's active channel in a category (none for an
    // absent key or channel -1).
    template <class Map, class Key>
    const HighlightChannelProperties* UniqueProperties(const Map* map, const Key& key, HighlightCategory category) const;
    template <class Map, class Key>
    int32_t ActiveChannel(const Map* map, const Key& key, HighlightCategory category) const;
    template <class Map, class Key>
    const HighlightChannelProperties* GroupProperties(const Map& map, const Key& key, HighlightCategory category) const;
    // The highlighted op groups an entity's own op group matches as a
    // pattern (exact ops), as collection matches: each records the entity,
    // and the lowest of their active channels gives the look.
    template <class Record>
    const HighlightChannelProperties* RecordInOpGroups(const OpGroup& own, Record record);
    const HighlightChannelProperties* OpGroupProperties(const OpGroup& own);
    // The look an NPC takes: its key, its type's group, its op group's.
    const HighlightChannelProperties* NpcProperties(const ClientNpc& npc);
    // The properties of a location or object type: its type group, then
    // its op group.
    const HighlightChannelProperties* LocFallback(int32_t typeId);
    const HighlightChannelProperties* ObjFallback(const ClientObj& obj);
    // The active channel of a static entity or tile at an occurrence: in a
    // region the lower of the region key's and the source key's.
    template <class Maps, class MakeKey>
    int32_t OccurrenceChannel(const Maps& maps, const vd2lib::CoordGrid& world, MakeKey makeKey,
                              HighlightCategory category) const;
    template <class Visit>
    void ForEachOccurrence(const vd2lib::CoordGrid& stored, Visit visit) const;
    // A location hook's shared steps.
    template <class T, class Member>
    void OnLocAdded(const shared_ptr<T>& loc, int32_t typeId, int32_t level, int32_t x, int32_t z, Member list);
    // The members of a new group present in the scene.
    void CollectNPCType(int32_t typeId, HighlightedGroup& group);
    void CollectLocType(int32_t typeId, HighlightedGroup& group);
    void CollectObjType(int32_t typeId, HighlightedGroup& group);
    void CollectOpGroup(const OpGroup& key, HighlightedGroup& group);
    template <class Match>
    void CollectLocs(HighlightedGroup& group, Match match);
    template <class T>
    void UpdateCachedLocs(std::vector<EntityWithCoord<T>>& list);
    template <class Match>
    void CollectObjs(HighlightedGroup& group, Match match);
    // A coordinate kind's keys whose look a configure changed.
    template <class Map, class Update>
    void RefreshChanged(const Map& map, HighlightCategory category, int32_t channel, bool wasEnabled, Update update);
    bool NeedsUpdate(uint32_t mask, HighlightCategory category, int32_t channel, bool wasEnabled) const;
    // The mask steps shared by every category: true when the active channel
    // (the shown look) changed.
    template <class Map, class Key>
    bool AddToUnique(Map& map, const Key& key, HighlightCategory category, int32_t channel);
    template <class Map, class Key>
    bool RemoveFromUnique(Map& map, const Key& key, HighlightCategory category, int32_t channel);
    template <class Map, class Key>
    static bool HasChannel(const Map* map, const Key& key, int32_t channel);
    // False when the channel was refused (nothing to report).
    template <class Map, class Key, class Collect>
    bool AddToGroup(Map& map, const Key& key, HighlightCategory category, int32_t channel, Collect collect);
    template <class Map, class Key>
    bool RemoveFromGroup(Map& map, const Key& key, HighlightCategory category, int32_t channel);
    template <class Map, class Remove>
    static void ClearChannel(Map& map, Remove remove);
    bool Saves(HighlightCategory category, int32_t channel) const;
    // The save reports of a change at a stored coordinate and of a change
    // kept in one file.
    void ReportSquare(HighlightCategory category, const vd2lib::CoordGrid& at, int32_t channel, bool skipSave);
    void ReportCategory(HighlightCategory category, int32_t channel, bool skipSave);
    // A location's or object's highlight (a type at a coordinate, kept in
    // its kind's square maps) added or removed, and whether one is there.
    void ChangeStaticHighlight(SquareMaps<StaticEntityMap>& maps, HighlightCategory category,
                               void (HighlightManager::*update)(int64_t), int32_t typeId,
                               const vd2lib::CoordGrid& coord, int32_t channel, bool convert, bool add, bool skipSave);
    bool IsStaticHighlighted(const SquareMaps<StaticEntityMap>& maps, HighlightCategory category, bool rebuild,
                             int32_t typeId, int32_t packedCoord, int32_t channel, bool convert);
    // A type's highlight (an NPC, location or object type) added, with the
    // scene's members of the type collected, or removed.
    void AddTypeHighlight(GroupMap<int32_t>& map, HighlightCategory category,
                          void (HighlightManager::*collect)(int32_t, HighlightedGroup&), int32_t typeId,
                          int32_t channel, bool skipSave);
    void RemoveTypeHighlight(GroupMap<int32_t>& map, HighlightCategory category, int32_t typeId, int32_t channel);

    std::array<std::array<HighlightChannelProperties, NUM_CHANNELS>, NUM_CATEGORIES> m_channels {};
    SquareMaps<TileMap> m_tileMaps;
    std::unordered_map<int64_t, uint32_t> m_highlightedNPCs;
    std::unordered_map<std::string, uint32_t> m_highlightedPlayers;
    GroupMap<int32_t> m_highlightedNPCTypes;
    GroupMap<int32_t> m_highlightedLocTypes;
    GroupMap<int32_t> m_highlightedObjTypes;
    GroupMap<OpGroup, OpGroupHash> m_highlightedOpGroups;
    SquareMaps<StaticEntityMap> m_locMaps;
    SquareMaps<StaticEntityMap> m_objMaps;
    // The loaded map squares: lowest and highest x, lowest and highest z.
    int32_t m_loadedMinX = 0;
    int32_t m_loadedMaxX = 0;
    int32_t m_loadedMinZ = 0;
    int32_t m_loadedMaxZ = 0;
    // Set when an instanced region's copies of that kind must be shown again.
    bool m_rebuildTiles = false;
    bool m_rebuildLocs = false;
    bool m_rebuildObjs = false;
    HighlightScene m_noScene;
    HighlightScene* m_scene = &m_noScene;
};

}  // namespace tvk::quellmark::highlight
