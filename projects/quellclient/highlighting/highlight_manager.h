#pragma once
// The client's registry of highlights: the looks of 32 channels in each of
// the nine categories, and for each category the keys highlighted with the
// channels each is in (a mask, bit n for channel n): NPCs by creation cycle
// and uid, players by shown name, NPC, location and object types, op groups,
// and locations, ground objects and tiles by world coordinate, kept per map
// square (or in the instanced region's own maps). An entity shows the look
// of its active channel, the lowest of its channels whose look draws
// something; a tile change that alters that look is handed to the installed
// tile sink (the scene). The other categories are not yet applied to the
// scene: they keep their keys, masks and looks for the queries. Logic
// thread only.
#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <unordered_map>

#include "quellclient/highlighting/highlight_category.h"
#include "quellclient/highlighting/highlight_channel_properties.h"
#include "quellclient/highlighting/highlight_save_handler.h"
#include "quellclient/minimenu/op_group.h"
#include "quellmark/vd2lib/shared/coord_grid.h"

namespace tvk::quellmark::highlight {

// Where tile looks go: the tile of a world coordinate, when it lies in the
// shown area.
class TileHighlightSink {
public:
    virtual ~TileHighlightSink() = default;
    virtual void SetTileHighlight(const vd2lib::CoordGrid& tile, const dash3d::EntityHighlight& look) = 0;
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

// A type or op-group highlight: the channels its members are in.
struct HighlightedGroup {
    uint32_t m_mask = 0;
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
    // sizes stay) and refreshes the tiles whose look that changes. False for
    // a channel outside 0..31.
    bool ConfigureChannel(HighlightCategory category, int32_t channel, uint16_t colour, uint16_t outlineWidth,
                          uint8_t fillAlpha, uint16_t flags);
    // None outside 0..31.
    const HighlightChannelProperties* GetHighlightProperties(int32_t channel, HighlightCategory category) const;
    // The lowest channel of the mask whose look draws something; -1 none.
    int32_t GetActiveChannelFromBitmask(uint32_t mask, HighlightCategory category) const;

    // Tiles by world coordinate. With convert set, a coordinate inside an
    // instanced region is first turned into its source coordinate by the
    // installed converter (kept as it is without one). skipSave keeps the
    // change from the highlight files.
    void AddTileHighlight(const vd2lib::CoordGrid& tile, int32_t channel, bool convert, bool skipSave);
    void RemoveTileHighlight(const vd2lib::CoordGrid& tile, int32_t channel, bool convert);
    bool IsTileHighlighted(int32_t packedTile, int32_t channel, bool convert) const;
    // -1 when the tile is in no channel with a look.
    int32_t GetTileActiveChannel(int32_t packedTile) const;
    // A tile of a new build, by world coordinate: it takes the look of its
    // active channel, when it has one.
    void OnTileAdded(const vd2lib::CoordGrid& tile);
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
    bool IsLocHighlighted(int32_t typeId, int32_t packedCoord, int32_t channel, bool convert) const;
    void AddObjHighlight(int32_t typeId, const vd2lib::CoordGrid& coord, int32_t channel, bool convert, bool skipSave);
    void RemoveObjHighlight(int32_t typeId, const vd2lib::CoordGrid& coord, int32_t channel, bool convert);
    bool IsObjHighlighted(int32_t typeId, int32_t packedCoord, int32_t channel, bool convert) const;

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

    void SetTileSink(TileHighlightSink* sink) { m_tileSink = sink; }
    using SourceCoordFn = std::function<vd2lib::CoordGrid(const vd2lib::CoordGrid&)>;
    void SetSourceCoordConverter(SourceCoordFn converter) { m_toSource = std::move(converter); }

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
        Map& Get(const vd2lib::CoordGrid& at);
        const Map* Find(const vd2lib::CoordGrid& at) const;
        size_t Count() const;
    };
    static bool IsChannel(int32_t channel) { return channel >= 0 && channel < NUM_CHANNELS; }
    static bool CheckChannel(int32_t channel);
    vd2lib::CoordGrid Converted(const vd2lib::CoordGrid& tile, bool convert) const;
    void UpdateUniqueTileHighlight(int32_t packedTile);
    // The mask steps shared by every category: true when the active channel
    // (the shown look) changed.
    template <class Map, class Key>
    bool AddToUnique(Map& map, const Key& key, HighlightCategory category, int32_t channel);
    template <class Map, class Key>
    bool RemoveFromUnique(Map& map, const Key& key, HighlightCategory category, int32_t channel);
    template <class Map, class Key>
    static bool HasChannel(const Map* map, const Key& key, int32_t channel);
    // False when the channel was refused (nothing to report).
    template <class Map, class Key>
    bool AddToGroup(Map& map, const Key& key, int32_t channel);
    template <class Map, class Key>
    bool RemoveFromGroup(Map& map, const Key& key, HighlightCategory category, int32_t channel);
    template <class Map, class Remove>
    static void ClearChannel(Map& map, Remove remove);
    bool Saves(HighlightCategory category, int32_t channel) const;
    // The save reports of a change at a stored coordinate and of a change
    // kept in one file.
    void ReportSquare(HighlightCategory category, const vd2lib::CoordGrid& at, int32_t channel, bool skipSave);
    void ReportCategory(HighlightCategory category, int32_t channel, bool skipSave);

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
    TileHighlightSink* m_tileSink = nullptr;
    SourceCoordFn m_toSource;
};

}  // namespace tvk::quellmark::highlight
