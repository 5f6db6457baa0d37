/*
 * Changes channel masks and turns each change into a scene update and a save report. An add or
 * remove checks its channel, settles the key, changes the mask, updates the scene only when the
 * active channel differs from before, and then reports the change for saving; single NPCs are not
 * reported. Configuring a channel works the other way round: the masks stay, the look changes, and
 * the keys whose shown look depended on it are refreshed. Single entities keep a bare mask per
 * key, while types and op groups keep a mask plus the members to update. A key with an empty mask
 * is erased, and the add steps rely on that to recognise a new key.
 */
#include "quellclient/highlighting/highlight_manager.h"

#include <algorithm>
#include <string_view>
#include <vector>

#include "core/assert.h"
#include "quellmark/vd2lib/social/display_name_tools.h"

namespace tvk::quellmark::highlight {

namespace {

// The categories that highlight one entity rank channel n as n, the type
// categories as n + 32 (so a unique highlight beats a type highlight), op
// groups keep 255.
uint8_t PriorityOf(int32_t category, int32_t channel) {
    // Channel 3 ranks 3 for NPC but 35 for NPCTYPE. With channels 0 to 31 the type ranks end at
    // 63, well below the 255 of op groups.
    switch (category) {
        case NPCTYPE:
        case LOCTYPE:
        case OBJTYPE: return uint8_t(channel + 32);
        case OPGROUP: return 255;
        default: return uint8_t(channel);
    }
}

// Takes the lowest set bit off the mask and gives its index (-1 for 0).
int32_t FindClearLSB(uint32_t& mask) {
    // __builtin_ctz is undefined for 0, so the empty mask has to leave first.
    if (mask == 0) return -1;
    const int32_t bit = __builtin_ctz(mask);
    // Subtracting 1 flips the lowest set bit and the zeros under it, so the AND drops just that
    // bit: 0b1100 gives index 2 and leaves 0b1000.
    mask &= mask - 1;
    return bit;
}

}  // namespace

HighlightManager::HighlightManager() {
    // Ranks are set once, here. ConfigureChannel writes only the look, so a channel keeps its rank
    // however often it is reconfigured.
    for (int32_t c = 0; c < NUM_CATEGORIES; ++c)
        for (int32_t n = 0; n < NUM_CHANNELS; ++n) m_channels[size_t(c)][size_t(n)].m_priority = PriorityOf(c, n);
}

// The save runs in the destructor body, while the maps it reads from are still alive; members are
// destroyed only afterwards.
HighlightManager::~HighlightManager() { SaveToFiles(); }

// Guards the shifts by channel in the mask code: 1u << channel is undefined for a negative channel
// or one of 32 and more, so callers must return on false before touching a mask.
bool HighlightManager::CheckChannel(int32_t channel) {
    return TVK_VERIFY_MSG(IsChannel(channel), "Highlight channel ID %d is too large. Must be between 0 and %d", channel,
                          NUM_CHANNELS - 1);
}

bool HighlightManager::ConfigureChannel(HighlightCategory category, int32_t channel, uint16_t colour,
                                        uint16_t outlineWidth, uint8_t fillAlpha, uint16_t flags) {
    if (!TVK_VERIFY_MSG(IsChannel(channel), "Highlight channel ID must be between 0 and %d (inclusive) - Got %d",
                        NUM_CHANNELS - 1, channel))
        return false;
    if (!TVK_VERIFY(category >= 0 && category < NUM_CATEGORIES)) return false;
    HighlightChannelProperties& props = m_channels[size_t(category)][size_t(channel)];
    // Has to be read before the new look is written, because NeedsUpdate can no longer tell from
    // the channel itself whether it used to draw something.
    const bool wasEnabled = props.IsEnabled();
    props.m_properties.m_colour = colour;
    props.m_properties.m_outlineWidth = outlineWidth;
    props.m_properties.m_tintAlpha = fillAlpha;
    props.m_properties.m_flags = flags;
    switch (category) {
        case NPC:
            // The keys here are not tied to a map square, so the whole map is tested in region
            // mode and outside it alike.
            RefreshChanged(m_highlightedNPCs, NPC, channel, wasEnabled,
                           [this](int64_t key) { UpdateUniqueNPCHighlightOrRemoveIfReused(key); });
            break;
        case PLAYER:
            RefreshChanged(m_highlightedPlayers, PLAYER, channel, wasEnabled,
                           [this](const std::string& name) { UpdateUniquePlayerHighlight(name); });
            break;
        case NPCTYPE:
        case LOCTYPE:
        case OBJTYPE:
        case OPGROUP: {
            // Generic because the op group map has another key type than the type maps. A group is
            // tested by its own mask and then updates its recorded members, so the scene is not
            // searched again.
            auto refresh = [&](auto& groups) {
                for (auto& [key, group] : groups)
                    if (NeedsUpdate(group.m_mask, category, channel, wasEnabled)) UpdateCachedHighlights(group);
            };
            if (category == NPCTYPE) refresh(m_highlightedNPCTypes);
            if (category == LOCTYPE) refresh(m_highlightedLocTypes);
            if (category == OBJTYPE) refresh(m_highlightedObjTypes);
            if (category == OPGROUP) refresh(m_highlightedOpGroups);
            break;
        }
        default: {
            // Locations, objects and tiles: in an instanced region its own
            // keys now, the copies of stored places at the next service;
            // otherwise the keys of the loaded squares.
            auto refresh = [&](auto& maps, auto update, bool& rebuildFlag) {
                // In region mode the stored squares are not walked: their keys are source
                // coordinates, and one of them may show at several places in the region. The flag
                // leaves those copies to ServiceRegionHighlights.
                if (m_scene->IsRegionMode()) {
                    RefreshChanged(maps.m_region, category, channel, wasEnabled, update);
                    // A look that ignores rebuilds does not request one, so configuring it
                    // refreshes only the region's own keys.
                    if (!props.m_properties.IgnoreRebuild()) rebuildFlag = true;
                    return;
                }
                ForEachLoadedMapSquare([&](const vd2lib::CoordMapSquare& square) {
                    // The index is the one SquareMaps::Index makes, z * 100 + x. Using find
                    // instead of Get keeps a configure from creating empty maps for squares
                    // without highlights.
                    const auto it = maps.m_squares.find(square.GetZ() * 100 + square.GetX());
                    if (it != maps.m_squares.end()) RefreshChanged(it->second, category, channel, wasEnabled, update);
                });
            };
            if (category == LOC)
                refresh(m_locMaps, [this](int64_t key) { UpdateUniqueLocHighlight(key); }, m_rebuildLocs);
            if (category == OBJ)
                refresh(m_objMaps, [this](int64_t key) { UpdateUniqueObjHighlight(key); }, m_rebuildObjs);
            if (category == TILE)
                refresh(m_tileMaps, [this](int32_t key) { UpdateUniqueTileHighlight(key); }, m_rebuildTiles);
            break;
        }
    }
    // True means that the look was stored, even if no key needed a refresh.
    return true;
}

// Call it after the new look is in place. An active channel equal to this one means its look is
// shown now. Otherwise the key matters only if this channel was the one shown and has just stopped
// drawing. With channels 2 and 5 enabled in a mask, switching 2 off makes 5 active, and 5 > 2 asks
// for an update; changing 5 while 2 draws leaves 2 active and asks for none.
bool HighlightManager::NeedsUpdate(uint32_t mask, HighlightCategory category, int32_t channel, bool wasEnabled) const {
    const int32_t active = GetActiveChannelFromBitmask(mask, category);
    const bool inChannel = (mask & (1u << channel)) != 0;
    return active == channel || (inChannel && wasEnabled && (active > channel || active == -1));
}

template <class Map, class Update>
void HighlightManager::RefreshChanged(const Map& map, HighlightCategory category, int32_t channel, bool wasEnabled,
                                      Update update) {
    // An update may erase its key (a reused NPC slot): the keys are taken
    // first.
    std::vector<typename Map::key_type> changed;
    for (const auto& [key, mask] : map)
        if (NeedsUpdate(mask, category, channel, wasEnabled)) changed.push_back(key);
    // These are copies of the keys, so they stay valid for the update even when it erases the map
    // entry they came from.
    for (const auto& key : changed) update(key);
}

const HighlightChannelProperties* HighlightManager::GetHighlightProperties(int32_t channel,
                                                                           HighlightCategory category) const {
    if (!IsChannel(channel) || category < 0 || category >= NUM_CATEGORIES) return nullptr;
    // Points into the manager's fixed array: the address holds for the manager's lifetime, and a
    // later ConfigureChannel is visible through it.
    return &m_channels[size_t(category)][size_t(channel)];
}

int32_t HighlightManager::GetActiveChannelFromBitmask(uint32_t mask, HighlightCategory category) const {
    // The mask is a by-value copy, so using up its bits leaves the stored mask alone. Bits come
    // lowest first: for 0b1010 with a look only on channel 3, channel 1 is tried and passed over,
    // and 3 is returned.
    for (int32_t channel = FindClearLSB(mask); channel != -1; channel = FindClearLSB(mask)) {
        const HighlightChannelProperties* props = GetHighlightProperties(channel, category);
        if (props != nullptr && props->IsEnabled()) return channel;
    }
    return -1;
}

vd2lib::CoordGrid HighlightManager::Converted(const vd2lib::CoordGrid& tile, bool convert) const {
    // Coordinates outside instanced regions are already in the form they are stored in, so they
    // skip the scene lookup.
    if (!convert || !tile.InRegion()) return tile;
    return m_scene->WorldCoordToSourceCoord(tile);
}

template <class Map, class Key>
bool HighlightManager::AddToUnique(Map& map, const Key& key, HighlightCategory category, int32_t channel) {
    // The index operator creates a missing key with mask 0. Since removal erases a key with its
    // last channel, 0 here means the key is new.
    uint32_t& mask = map[key];
    if (mask == 0) {
        mask = 1u << channel;
        // A new key showed nothing before, so its look changes only if this one channel draws.
        return m_channels[size_t(category)][size_t(channel)].IsEnabled();
    }
    // Taken before the bit is set, as the comparison below needs the old state. If channel 5 is
    // shown, adding an enabled 2 returns true, while adding 7, or 5 again, returns false.
    const int32_t before = GetActiveChannelFromBitmask(mask, category);
    mask |= 1u << channel;
    return GetActiveChannelFromBitmask(mask, category) != before;
}

template <class Map, class Key>
bool HighlightManager::RemoveFromUnique(Map& map, const Key& key, HighlightCategory category, int32_t channel) {
    const auto it = map.find(key);
    // An absent key shows nothing, so there is no look to take back.
    if (it == map.end()) return false;
    const int32_t before = GetActiveChannelFromBitmask(it->second, category);
    // True only when this is the key's last channel. The entry then goes, so that no zero mask
    // stays behind for AddToUnique to take for a new key.
    if (it->second == (1u << channel)) {
        map.erase(it);
        return before != -1;
    }
    // Clearing a bit that was not set changes nothing, and the comparison below then gives false.
    it->second &= ~(1u << channel);
    return GetActiveChannelFromBitmask(it->second, category) != before;
}

template <class Map, class Key>
bool HighlightManager::HasChannel(const Map* map, const Key& key, int32_t channel) {
    // No map means that nothing was ever highlighted in that square. The test is for membership
    // alone: a channel whose look draws nothing still counts.
    if (map == nullptr) return false;
    const auto it = map->find(key);
    return it != map->end() && (it->second & (1u << channel)) != 0;
}

template <class Map, class Key, class Collect>
bool HighlightManager::AddToGroup(Map& map, const Key& key, HighlightCategory category, int32_t channel,
                                  Collect collect) {
    // Uses IsChannel, not CheckChannel, so an out-of-range add is dropped without a message. False
    // also keeps the caller from reporting it for saving.
    if (!IsChannel(channel)) return false;
    HighlightedGroup& group = map[key];
    if (group.m_mask == 0) {
        group.m_mask = 1u << channel;
        // Members are gathered even if the channel draws nothing yet: ConfigureChannel can later
        // switch it on and visits only the recorded members. Further channels of the same group
        // reuse this list.
        collect(group);
        if (m_channels[size_t(category)][size_t(channel)].IsEnabled()) UpdateCachedHighlights(group);
        // True stands for an accepted channel, not for a changed look; callers use it to decide
        // whether to report the change.
        return true;
    }
    const int32_t before = GetActiveChannelFromBitmask(group.m_mask, category);
    group.m_mask |= 1u << channel;
    if (GetActiveChannelFromBitmask(group.m_mask, category) != before) UpdateCachedHighlights(group);
    return true;
}

template <class Map, class Key>
bool HighlightManager::RemoveFromGroup(Map& map, const Key& key, HighlightCategory category, int32_t channel) {
    if (!CheckChannel(channel)) return false;
    const auto it = map.find(key);
    // A missing group counts as accepted too, so the caller still reports the category.
    if (it == map.end()) return true;
    HighlightedGroup& group = it->second;
    const int32_t before = GetActiveChannelFromBitmask(group.m_mask, category);
    if (group.m_mask == (1u << channel)) {
        // The members lose the group's look before it goes.
        if (before != -1) {
            // The update receives only the group, so the mask is emptied first: an empty mask has
            // active channel -1, which is no look at all.
            group.m_mask = 0;
            UpdateCachedHighlights(group);
        }
        // Comes last because group refers into this entry and is invalid once it is erased.
        map.erase(it);
        return true;
    }
    group.m_mask &= ~(1u << channel);
    if (GetActiveChannelFromBitmask(group.m_mask, category) != before) UpdateCachedHighlights(group);
    return true;
}

bool HighlightManager::Saves(HighlightCategory category, int32_t channel) const {
    const HighlightChannelProperties* props = GetHighlightProperties(channel, category);
    // Whether a highlight is saved is a flag of the channel's look, so it follows the channel's
    // current configuration and not the one in force when the key was added.
    return props != nullptr && props->m_properties.SaveToFileEnable();
}

void HighlightManager::ReportSquare(HighlightCategory category, const vd2lib::CoordGrid& at, int32_t channel,
                                    bool skipSave) {
    // Highlights of an instanced region are never stored.
    if (skipSave || at.InRegion() || !Saves(category, channel)) return;
    // The report names the map square, not the single tile, so changes on tiles of one square fall
    // under the same report.
    const vd2lib::CoordMapSquare square(at);
    // Coordinates past the stored squares cannot be kept in a file.
    if (!square.IsSource()) return;
    OnHighlightUpdate(category, square);
}

void HighlightManager::ReportCategory(HighlightCategory category, int32_t channel, bool skipSave) {
    if (!skipSave && Saves(category, channel)) OnHighlightUpdate(category);
}

// ---- Tiles ----

void HighlightManager::AddTileHighlight(const vd2lib::CoordGrid& tile, int32_t channel, bool convert, bool skipSave) {
    if (!CheckChannel(channel)) return;
    // The map, the key and the save report below all use this converted coordinate. Mixing in the
    // original one would file a region tile under a key that later queries do not look up.
    const vd2lib::CoordGrid at = Converted(tile, convert);
    const int32_t packed = at.ToBitPacked();
    if (AddToUnique(m_tileMaps.Get(at), packed, TILE, channel)) UpdateUniqueTileHighlight(packed);
    // Reported after the mask has changed, and also when the shown look stayed the same, since
    // membership is a change of its own.
    ReportSquare(TILE, at, channel, skipSave);
}

void HighlightManager::RemoveTileHighlight(const vd2lib::CoordGrid& tile, int32_t channel, bool convert) {
    if (!CheckChannel(channel)) return;
    const vd2lib::CoordGrid at = Converted(tile, convert);
    const int32_t packed = at.ToBitPacked();
    if (RemoveFromUnique(m_tileMaps.Get(at), packed, TILE, channel)) UpdateUniqueTileHighlight(packed);
    ReportSquare(TILE, at, channel, false);
}

bool HighlightManager::IsTileHighlighted(int32_t packedTile, int32_t channel, bool convert) {
    if (!CheckChannel(channel)) return false;
    // Comes before the lookup because the service may change the region's keys that the lookup
    // reads. Channels that ignore rebuilds skip it, as their answer does not wait for one.
    if (m_rebuildTiles && !m_channels[TILE][size_t(channel)].m_properties.IgnoreRebuild()) ServiceRegionHighlights();
    const vd2lib::CoordGrid at = Converted(vd2lib::CoordGrid(packedTile), convert);
    return HasChannel(m_tileMaps.Find(at), at.ToBitPacked(), channel);
}

int32_t HighlightManager::GetTileActiveChannel(int32_t packedTile) const {
    const TileMap* map = m_tileMaps.Find(vd2lib::CoordGrid(packedTile));
    if (map == nullptr) return -1;
    const auto it = map->find(packedTile);
    return it != map->end() ? GetActiveChannelFromBitmask(it->second, TILE) : -1;
}

void HighlightManager::OnTileAdded(int32_t level, int32_t x, int32_t z) {
    // Keys are world coordinates, so the build tile is shifted by the origin: with origin x 3200,
    // build x 5 is world x 3205.
    const vd2lib::CoordGrid world(level, m_scene->GetOriginX() + x, m_scene->GetOriginZ() + z);
    const int32_t channel = GetTileActiveChannel(world.ToBitPacked());
    if (channel == -1) return;
    // The lookup cannot give null here: a channel other than -1 came from a search that had
    // already found its properties.
    m_scene->SetTileHighlight(level, x, z, GetHighlightProperties(channel, TILE)->m_properties);
}

size_t HighlightManager::GetTileHighlightCount() const { return m_tileMaps.Count(); }

// ---- NPCs and players ----

void HighlightManager::AddNPCHighlight(int32_t uid, int32_t creationCycle, int32_t channel) {
    if (!CheckChannel(channel)) return;
    // The creation cycle is part of the key, so the same uid with another cycle is a different
    // entry. No save report follows for single NPCs.
    const int64_t key = UniqueNPCKey(uid, creationCycle);
    if (AddToUnique(m_highlightedNPCs, key, NPC, channel)) UpdateUniqueNPCHighlightOrRemoveIfReused(key);
}

void HighlightManager::RemoveNPCHighlight(int32_t uid, int32_t creationCycle, int32_t channel) {
    if (!CheckChannel(channel)) return;
    const int64_t key = UniqueNPCKey(uid, creationCycle);
    if (RemoveFromUnique(m_highlightedNPCs, key, NPC, channel)) UpdateUniqueNPCHighlightOrRemoveIfReused(key);
}

bool HighlightManager::IsNPCHighlighted(int32_t uid, int32_t creationCycle, int32_t channel) const {
    return CheckChannel(channel) && HasChannel(&m_highlightedNPCs, UniqueNPCKey(uid, creationCycle), channel);
}

int32_t HighlightManager::GetNPCActiveChannel(int32_t uid, int32_t creationCycle) const {
    const auto it = m_highlightedNPCs.find(UniqueNPCKey(uid, creationCycle));
    return it != m_highlightedNPCs.end() ? GetActiveChannelFromBitmask(it->second, NPC) : -1;
}

void HighlightManager::AddPlayerHighlight(const std::string& name, int32_t channel, bool skipSave) {
    if (!CheckChannel(channel)) return;
    // A name is kept as one line of the player file: only a name a player
    // could have is taken.
    if (!vd2lib::social::DisplayNameTools::IsValidDisplayName(name)) return;
    if (AddToUnique(m_highlightedPlayers, name, PLAYER, channel)) UpdateUniquePlayerHighlight(name);
    ReportCategory(PLAYER, channel, skipSave);
}

void HighlightManager::RemovePlayerHighlight(const std::string& name, int32_t channel) {
    if (!CheckChannel(channel)) return;
    // No name check is needed for a removal: a name that is not held is simply not found, and
    // nothing is updated.
    if (RemoveFromUnique(m_highlightedPlayers, name, PLAYER, channel)) UpdateUniquePlayerHighlight(name);
    ReportCategory(PLAYER, channel, false);
}

bool HighlightManager::IsPlayerHighlighted(const std::string& name, int32_t channel) const {
    return CheckChannel(channel) && HasChannel(&m_highlightedPlayers, name, channel);
}

// ---- Locations and ground objects ----

void HighlightManager::ChangeStaticHighlight(SquareMaps<StaticEntityMap>& maps, HighlightCategory category,
                                             void (HighlightManager::*update)(int64_t), int32_t typeId,
                                             const vd2lib::CoordGrid& coord, int32_t channel, bool convert, bool add,
                                             bool skipSave) {
    if (!CheckChannel(channel)) return;
    const vd2lib::CoordGrid at = Converted(coord, convert);
    // Type and tile together form the key, so two types on one tile are highlighted independently.
    const int64_t key = UniqueStaticEntityKey(typeId, at.ToBitPacked());
    StaticEntityMap& map = maps.Get(at);
    // The mask step runs in either case, but the scene is updated only if the active channel
    // moved. The update is passed in as a member pointer, which lets locations and ground objects
    // share these steps.
    if (add ? AddToUnique(map, key, category, channel) : RemoveFromUnique(map, key, category, channel))
        (this->*update)(key);
    ReportSquare(category, at, channel, skipSave);
}

bool HighlightManager::IsStaticHighlighted(const SquareMaps<StaticEntityMap>& maps, HighlightCategory category,
                                           bool rebuild, int32_t typeId, int32_t packedCoord, int32_t channel,
                                           bool convert) {
    if (!CheckChannel(channel)) return false;
    // The flag is that of the caller's kind, yet the service handles every flagged kind. It must
    // run before Find so that the answer includes the refreshed region keys.
    if (rebuild && !m_channels[category][size_t(channel)].m_properties.IgnoreRebuild()) ServiceRegionHighlights();
    const vd2lib::CoordGrid at = Converted(vd2lib::CoordGrid(packedCoord), convert);
    return HasChannel(maps.Find(at), UniqueStaticEntityKey(typeId, at.ToBitPacked()), channel);
}

void HighlightManager::AddLocHighlight(int32_t typeId, const vd2lib::CoordGrid& coord, int32_t channel, bool convert,
                                       bool skipSave) {
    ChangeStaticHighlight(m_locMaps, LOC, &HighlightManager::UpdateUniqueLocHighlight, typeId, coord, channel, convert,
                          true, skipSave);
}

void HighlightManager::RemoveLocHighlight(int32_t typeId, const vd2lib::CoordGrid& coord, int32_t channel,
                                          bool convert) {
    // The two false arguments below select removal and keep saving on: a removal has no skipSave
    // and is reported whenever its channel is saved.
    ChangeStaticHighlight(m_locMaps, LOC, &HighlightManager::UpdateUniqueLocHighlight, typeId, coord, channel, convert,
                          false, false);
}

bool HighlightManager::IsLocHighlighted(int32_t typeId, int32_t packedCoord, int32_t channel, bool convert) {
    return IsStaticHighlighted(m_locMaps, LOC, m_rebuildLocs, typeId, packedCoord, channel, convert);
}

void HighlightManager::AddObjHighlight(int32_t typeId, const vd2lib::CoordGrid& coord, int32_t channel, bool convert,
                                       bool skipSave) {
    ChangeStaticHighlight(m_objMaps, OBJ, &HighlightManager::UpdateUniqueObjHighlight, typeId, coord, channel, convert,
                          true, skipSave);
}

void HighlightManager::RemoveObjHighlight(int32_t typeId, const vd2lib::CoordGrid& coord, int32_t channel,
                                          bool convert) {
    ChangeStaticHighlight(m_objMaps, OBJ, &HighlightManager::UpdateUniqueObjHighlight, typeId, coord, channel, convert,
                          false, false);
}

bool HighlightManager::IsObjHighlighted(int32_t typeId, int32_t packedCoord, int32_t channel, bool convert) {
    return IsStaticHighlighted(m_objMaps, OBJ, m_rebuildObjs, typeId, packedCoord, channel, convert);
}

// ---- Types and op groups ----

void HighlightManager::AddTypeHighlight(GroupMap<int32_t>& map, HighlightCategory category,
                                        void (HighlightManager::*collect)(int32_t, HighlightedGroup&), int32_t typeId,
                                        int32_t channel, bool skipSave) {
    // The collector runs inside AddToGroup and only for a type that had no channel yet, so
    // capturing by reference is enough.
    if (AddToGroup(map, typeId, category, channel, [&](HighlightedGroup& group) { (this->*collect)(typeId, group); }))
        ReportCategory(category, channel, skipSave);
}
void HighlightManager::RemoveTypeHighlight(GroupMap<int32_t>& map, HighlightCategory category, int32_t typeId,
                                           int32_t channel) {
    // Also reports when the type was not highlighted; only a refused channel is left out.
    if (RemoveFromGroup(map, typeId, category, channel)) ReportCategory(category, channel, false);
}

void HighlightManager::AddNPCTypeHighlight(int32_t typeId, int32_t channel, bool skipSave) {
    AddTypeHighlight(m_highlightedNPCTypes, NPCTYPE, &HighlightManager::CollectNPCType, typeId, channel, skipSave);
}
void HighlightManager::RemoveNPCTypeHighlight(int32_t typeId, int32_t channel) {
    RemoveTypeHighlight(m_highlightedNPCTypes, NPCTYPE, typeId, channel);
}
void HighlightManager::AddLocTypeHighlight(int32_t typeId, int32_t channel, bool skipSave) {
    AddTypeHighlight(m_highlightedLocTypes, LOCTYPE, &HighlightManager::CollectLocType, typeId, channel, skipSave);
}
void HighlightManager::RemoveLocTypeHighlight(int32_t typeId, int32_t channel) {
    RemoveTypeHighlight(m_highlightedLocTypes, LOCTYPE, typeId, channel);
}
void HighlightManager::AddObjTypeHighlight(int32_t typeId, int32_t channel, bool skipSave) {
    AddTypeHighlight(m_highlightedObjTypes, OBJTYPE, &HighlightManager::CollectObjType, typeId, channel, skipSave);
}
void HighlightManager::RemoveObjTypeHighlight(int32_t typeId, int32_t channel) {
    RemoveTypeHighlight(m_highlightedObjTypes, OBJTYPE, typeId, channel);
}
namespace {

// An op group is kept as one line of the groups file: its text may hold no
// control character and must not read as a block's brace.
bool IsStorableOpGroup(const OpGroup& group) {
    const std::string text = group.ToString();
    // The cast matters where char is signed: bytes from 0x80 up, as in UTF-8 text, would be
    // negative and count as control characters.
    for (const char c : text)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) return false;
    // Only spaces are trimmed, because tabs and line ends were refused above. A brace with spaces
    // around it is refused, a brace within longer text passes, and so does empty text.
    size_t first = 0;
    size_t last = text.size();
    while (first < last && text[first] == ' ') ++first;
    while (last > first && text[last - 1] == ' ') --last;
    const std::string_view trimmed(text.data() + first, last - first);
    return trimmed != "{" && trimmed != "}";
}

}  // namespace

void HighlightManager::AddOpGroupHighlight(const OpGroup& group, int32_t channel, bool skipSave) {
    // Checked before the map is touched, so a refused group leaves no entry, collects no members
    // and reports nothing.
    if (!IsStorableOpGroup(group)) return;
    if (AddToGroup(m_highlightedOpGroups, group, OPGROUP, channel,
                   [&](HighlightedGroup& members) { CollectOpGroup(group, members); }))
        ReportCategory(OPGROUP, channel, skipSave);
}
void HighlightManager::RemoveOpGroupHighlight(const OpGroup& group, int32_t channel) {
    if (RemoveFromGroup(m_highlightedOpGroups, group, OPGROUP, channel)) ReportCategory(OPGROUP, channel, false);
}

namespace {

template <class Map, class Key>
bool GroupHasChannel(const Map& map, const Key& key, int32_t channel) {
    // Uses find so that asking about an unknown group does not create one.
    const auto it = map.find(key);
    return it != map.end() && (it->second.m_mask & (1u << channel)) != 0;
}

}  // namespace

bool HighlightManager::IsNPCTypeHighlighted(int32_t typeId, int32_t channel) const {
    // The order of the operands matters: the channel check has to fail first, before an
    // out-of-range channel reaches the shift in GroupHasChannel.
    return CheckChannel(channel) && GroupHasChannel(m_highlightedNPCTypes, typeId, channel);
}
bool HighlightManager::IsLocTypeHighlighted(int32_t typeId, int32_t channel) const {
    return CheckChannel(channel) && GroupHasChannel(m_highlightedLocTypes, typeId, channel);
}
bool HighlightManager::IsObjTypeHighlighted(int32_t typeId, int32_t channel) const {
    return CheckChannel(channel) && GroupHasChannel(m_highlightedObjTypes, typeId, channel);
}
bool HighlightManager::IsOpGroupHighlighted(const OpGroup& group, int32_t channel) const {
    return CheckChannel(channel) && GroupHasChannel(m_highlightedOpGroups, group, channel);
}

// ---- The whole category ----

template <class Map, class Remove>
void HighlightManager::ClearChannel(Map& map, Remove remove) {
    // The iterator moves on before a removal can erase its key.
    for (auto it = map.begin(); it != map.end();) {
        // A copy, not a reference: the removal may erase the entry and then still use the key for
        // the scene update, as RemovePlayerHighlight does with the name. Keys that lack the
        // channel are passed on as well, and their masks stay as they are.
        const auto key = it->first;
        ++it;
        remove(key);
    }
}

void HighlightManager::ClearHighlights(HighlightCategory category, int32_t channel) {
    if (!TVK_VERIFY_MSG(IsChannel(channel), "Highlight channel ID must be between 0 and %d (inclusive) - Got %d",
                        NUM_CHANNELS - 1, channel))
        return;
    // Every square in index order, then the region; stored coordinates are
    // taken as they are.
    auto clearSquares = [&](auto& maps, auto remove) {
        // The indices are copied out and sorted because an unordered map has no fixed order. As an
        // index is z * 100 + x, squares go by z and then x: x 50, z 49 is 4950 and comes before x
        // 49, z 50, which is 5049.
        std::vector<int32_t> squares;
        for (const auto& [square, map] : maps.m_squares) squares.push_back(square);
        std::sort(squares.begin(), squares.end());
        for (const int32_t square : squares) ClearChannel(maps.m_squares[square], remove);
        ClearChannel(maps.m_region, remove);
    };
    auto staticEntity = [&](auto removeOne) {
        // Unpacks a stored key into the arguments of the public remove call. Convert is false,
        // since converting a region key would aim the removal at its source place instead. The
        // returned function holds its captures by value because it outlives this call.
        return [this, channel, removeOne](int64_t key) {
            (this->*removeOne)(TypeIDFromStaticEntityKey(key), CoordFromStaticEntityKey(key), channel, false);
        };
    };
    switch (category) {
        case NPC:
            ClearChannel(m_highlightedNPCs, [&](int64_t key) {
                // Works on the packed key directly, as RemoveNPCHighlight would need it split into
                // uid and cycle. The update may erase the key as well, which ClearChannel allows
                // for by having moved on already.
                if (RemoveFromUnique(m_highlightedNPCs, key, NPC, channel)) UpdateUniqueNPCHighlightOrRemoveIfReused(key);
            });
            break;
        case NPCTYPE:
            ClearChannel(m_highlightedNPCTypes, [&](int32_t key) { RemoveNPCTypeHighlight(key, channel); });
            break;
        case LOC: clearSquares(m_locMaps, staticEntity(&HighlightManager::RemoveLocHighlight)); break;
        case LOCTYPE:
            ClearChannel(m_highlightedLocTypes, [&](int32_t key) { RemoveLocTypeHighlight(key, channel); });
            break;
        case OBJ: clearSquares(m_objMaps, staticEntity(&HighlightManager::RemoveObjHighlight)); break;
        case OBJTYPE:
            ClearChannel(m_highlightedObjTypes, [&](int32_t key) { RemoveObjTypeHighlight(key, channel); });
            break;
        case PLAYER:
            ClearChannel(m_highlightedPlayers, [&](const std::string& key) { RemovePlayerHighlight(key, channel); });
            break;
        case TILE:
            clearSquares(m_tileMaps, [&](int32_t key) { RemoveTileHighlight(vd2lib::CoordGrid(key), channel, false); });
            break;
        case OPGROUP:
            ClearChannel(m_highlightedOpGroups, [&](const OpGroup& key) { RemoveOpGroupHighlight(key, channel); });
            break;
        default: TVK_ASSERT_MSG(false, "Invalid highlight category"); break;
    }
}

// Counts keys, not memberships: a tile in three channels counts once, and a key whose channels
// draw nothing counts too.
size_t HighlightManager::GetHighlightCount(HighlightCategory category) const {
    switch (category) {
        case NPC: return m_highlightedNPCs.size();
        case NPCTYPE: return m_highlightedNPCTypes.size();
        case LOC: return m_locMaps.Count();
        case LOCTYPE: return m_highlightedLocTypes.size();
        case OBJ: return m_objMaps.Count();
        case OBJTYPE: return m_highlightedObjTypes.size();
        case PLAYER: return m_highlightedPlayers.size();
        case TILE: return m_tileMaps.Count();
        case OPGROUP: return m_highlightedOpGroups.size();
        default: return 0;
    }
}

void HighlightManager::ResetAll() {
    m_tileMaps.m_squares.clear();
    m_locMaps.m_squares.clear();
    m_objMaps.m_squares.clear();
    // Clears the region half of the three coordinate kinds, whose stored squares were emptied just
    // above. No scene update or save report is made here.
    ResetRegionHighlights();
    m_highlightedNPCs.clear();
    m_highlightedPlayers.clear();
    m_highlightedNPCTypes.clear();
    m_highlightedLocTypes.clear();
    m_highlightedObjTypes.clear();
    m_highlightedOpGroups.clear();
}

void HighlightManager::ResetRegionHighlights() {
    m_tileMaps.m_region.clear();
    m_locMaps.m_region.clear();
    m_objMaps.m_region.clear();
}

void HighlightManager::OnMapRebuild(int32_t tileX, int32_t tileZ, int32_t width, int32_t height) {
    m_loadedMinX = tileX >> 6;
    // A map square is 64 tiles wide, and the -1 keeps the bound on the last tile inside. From x
    // 3200, width 104 ends at 3303, square 51; width 64 ends at 3263, still square 50.
    m_loadedMaxX = (tileX + width - 1) >> 6;
    m_loadedMinZ = tileZ >> 6;
    m_loadedMaxZ = (tileZ + height - 1) >> 6;
    // tileX + width is the first tile past the area, so equality still lies wholly outside: 6296 +
    // 104 = 6400 drops the region's highlights.
    if (tileX + width <= REGION_START_X) ResetRegionHighlights();
}

void HighlightManager::ForEachLoadedMapSquare(const std::function<void(const vd2lib::CoordMapSquare&)>& callback) const {
    // Past the limit there are no stored squares to visit. Until the first OnMapRebuild all bounds
    // are 0, and the loops visit square (0, 0) alone.
    if (m_loadedMinX >= int32_t(vd2lib::CoordMapSquare::SOURCE_LIMIT_X)) return;
    for (int32_t x = m_loadedMinX; x <= m_loadedMaxX; ++x)
        for (int32_t z = m_loadedMinZ; z <= m_loadedMaxZ; ++z) callback(vd2lib::CoordMapSquare(x, z));
}

}  // namespace tvk::quellmark::highlight
