// The half of the highlight manager that keeps the scene's looks right: which
// look an entity shows, the hooks that hand it new entities, the members a
// new type or op-group highlight collects, and the copies of stored places
// inside instanced regions.
#include <algorithm>
#include <unordered_map>

#include "core/assert.h"
#include "quellclient/highlighting/highlight_manager.h"
#include "quellclient/scene/client_npc.h"
#include "quellclient/scene/client_obj.h"
#include "quellclient/scene/client_player.h"
#include "quellmark/torvik3/dash3d/picking/mouse_picking_helper.h"
#include "quellmark/torvik3/dash3d/world/world.h"
#include "quellmark/vd2lib/configdecoder/loc_type.h"
#include "quellmark/vd2lib/shared/region_rotate.h"

namespace tvk::quellmark::highlight {

namespace {

using MPH = dash3d::MousePickingHelper;
constexpr int32_t LEVELS = 4;
// In tiles. It has to equal ZONES times the 8 tiles of a zone side, 13 * 8 = 104, because the zone
// scan and the tile loops must cover the same square.
constexpr int32_t AREA = 104;
constexpr int32_t ZONES = 13;

// Expects scene-local coordinates, with the scene origin already taken off. Both upper bounds are
// exclusive: x 103 passes and x 104 does not.
bool InBuildArea(const vd2lib::CoordGrid& at) {
    return at.GetLevel() >= 0 && at.GetLevel() < LEVELS && at.GetX() >= 0 && at.GetX() < AREA && at.GetZ() >= 0 &&
           at.GetZ() < AREA;
}

// The location type a scene object's picking code names; -1 for anything
// that is not a location.
int32_t LocTypeOf(long long typeCode) {
    return MPH::IsLocTypecode(typeCode) ? MPH::GetEntityIdFromTypecode(typeCode) : -1;
}

// A lower channel number wins, and -1 means no channel. The -1 cases come first because a plain
// minimum would let "none" beat a real channel: (-1, 3) gives 3, (3, 1) gives 1, (-1, -1) gives
// -1.
int32_t LowerChannel(int32_t a, int32_t b) {
    if (a == -1) return b;
    if (b == -1) return a;
    return std::min(a, b);
}

// Compacts a member list, keeping the entries keep() answers true for.
template <class List, class Keep>
void KeepMembers(List& list, Keep keep) {
    // Entries move forward in place, so their order is kept. keep() runs once per entry, in order,
    // and may do work of its own, as the cached updates do. It must not add to or shrink this same
    // list while the loop runs.
    size_t kept = 0;
    for (size_t i = 0; i < list.size(); ++i)
        if (keep(list[i])) list[kept++] = list[i];
    list.resize(kept);
}

}  // namespace

// ---- Which look applies ----

template <class Map, class Key>
int32_t HighlightManager::ActiveChannel(const Map* map, const Key& key, HighlightCategory category) const {
    // A null map is an ordinary answer from Find(), meaning nothing is stored around that place,
    // and counts the same as a missing key.
    if (map == nullptr) return -1;
    const auto it = map->find(key);
    return it != map->end() ? GetActiveChannelFromBitmask(it->second, category) : -1;
}

// Looks up one stored mask and resolves its active channel to a look. Callers read null as "no
// look from this source" and go on to the next one, so a key whose mask has no active channel must
// not stop the fallback.
template <class Map, class Key>
const HighlightChannelProperties* HighlightManager::UniqueProperties(const Map* map, const Key& key,
                                                                      HighlightCategory category) const {
    return GetHighlightProperties(ActiveChannel(map, key, category), category);
}

// Same lookup for type and op-group maps, where the mask sits inside a HighlightedGroup next to
// its member lists.
template <class Map, class Key>
const HighlightChannelProperties* HighlightManager::GroupProperties(const Map& map, const Key& key,
                                                                     HighlightCategory category) const {
    const auto it = map.find(key);
    if (it == map.end()) return nullptr;
    return GetHighlightProperties(GetActiveChannelFromBitmask(it->second.m_mask, category), category);
}

const HighlightChannelProperties* HighlightManager::GetPlayerProperties(const std::string& name) const {
    return UniqueProperties(&m_highlightedPlayers, name, PLAYER);
}

// Answers for this exact place alone: it neither falls back to the type or op group nor follows a
// copied zone to its source. OccurrenceChannel does the latter.
const HighlightChannelProperties* HighlightManager::GetLocProperties(int32_t typeId,
                                                                     const vd2lib::CoordGrid& at) const {
    return UniqueProperties(m_locMaps.Find(at), UniqueStaticEntityKey(typeId, at.ToBitPacked()), LOC);
}

const HighlightChannelProperties* HighlightManager::GetObjProperties(int32_t typeId,
                                                                     const vd2lib::CoordGrid& at) const {
    return UniqueProperties(m_objMaps.Find(at), UniqueStaticEntityKey(typeId, at.ToBitPacked()), OBJ);
}

const HighlightChannelProperties* HighlightManager::GetTileProperties(const vd2lib::CoordGrid& at) const {
    return UniqueProperties(m_tileMaps.Find(at), at.ToBitPacked(), TILE);
}

const HighlightChannelProperties* HighlightManager::GetNPCTypeProperties(int32_t typeId) const {
    return GroupProperties(m_highlightedNPCTypes, typeId, NPCTYPE);
}

const HighlightChannelProperties* HighlightManager::GetLocTypeProperties(int32_t typeId) const {
    return GroupProperties(m_highlightedLocTypes, typeId, LOCTYPE);
}

const HighlightChannelProperties* HighlightManager::GetObjTypeProperties(int32_t typeId) const {
    return GroupProperties(m_highlightedObjTypes, typeId, OBJTYPE);
}

// Finds the group stored under exactly this key. OpGroupProperties differs in that it also accepts
// stored patterns that the given group matches.
const HighlightChannelProperties* HighlightManager::GetOpGroupProperties(const OpGroup& group) const {
    return GroupProperties(m_highlightedOpGroups, group, OPGROUP);
}

// Walks all op groups rather than stopping at the first match, for two reasons: record() must
// reach every matching group so that each can list the entity, and the look comes from the lowest
// active channel among them. With matches on channels 3, none and 1, best goes 3, 3, 1, so the
// order of the map does not matter.
template <class Record>
const HighlightChannelProperties* HighlightManager::RecordInOpGroups(const OpGroup& own, Record record) {
    int32_t best = -1;
    for (auto& [pattern, group] : m_highlightedOpGroups) {
        // The entity's own group is the one being matched and the stored key is the pattern;
        // swapping the two would ask a different question.
        if (!(pattern == own) && !own.MatchPattern(pattern, true)) continue;
        record(group);
        best = LowerChannel(best, GetActiveChannelFromBitmask(group.m_mask, OPGROUP));
    }
    return GetHighlightProperties(best, OPGROUP);
}

// The recorder is empty on purpose: this is used while UpdateCachedHighlights compacts the member
// lists, and adding members then would disturb the list being walked.
const HighlightChannelProperties* HighlightManager::OpGroupProperties(const OpGroup& own) {
    return RecordInOpGroups(own, [](HighlightedGroup&) {});
}

// Order of precedence: the highlight of this one NPC, then its type, then matching op groups. The
// first that yields a look ends the search, even if a later one has a lower channel. The emptiness
// test avoids building an OpGroup when there is nothing to match it with.
const HighlightChannelProperties* HighlightManager::NpcProperties(const ClientNpc& npc) {
    if (const auto* p = UniqueProperties(&m_highlightedNPCs, UniqueNPCKey(npc.GetUID(), npc.GetCreationCycle()), NPC))
        return p;
    if (npc.m_type)
        if (const auto* p = GroupProperties(m_highlightedNPCTypes, npc.m_type->m_id, NPCTYPE)) return p;
    return m_highlightedOpGroups.empty() ? nullptr : OpGroupProperties(OpGroup::Create(npc));
}

// The look of a location without a highlight of its own: type first, then op groups. The type is
// loaded only when op groups exist, and a type that cannot be had gives no look.
const HighlightChannelProperties* HighlightManager::LocFallback(int32_t typeId) {
    if (const auto* p = GroupProperties(m_highlightedLocTypes, typeId, LOCTYPE)) return p;
    if (m_highlightedOpGroups.empty()) return nullptr;
    const shared_ptr<configdecoder::LocType> type = configdecoder::LocType::List(typeId);
    return type ? OpGroupProperties(OpGroup::Create(*type)) : nullptr;
}

// Needs the object itself rather than just its type id, since the op group is built from the
// object.
const HighlightChannelProperties* HighlightManager::ObjFallback(const ClientObj& obj) {
    if (const auto* p = GroupProperties(m_highlightedObjTypes, obj.m_id, OBJTYPE)) return p;
    return m_highlightedOpGroups.empty() ? nullptr : OpGroupProperties(OpGroup::Create(obj));
}

// ---- Entities as they appear ----

void HighlightManager::OnNPCAdded(ClientNpc& npc) {
    const int32_t uid = npc.GetUID();
    const int32_t cycle = npc.GetCreationCycle();
    // A key of the slot's earlier NPC can never show again.
    for (auto it = m_highlightedNPCs.begin(); it != m_highlightedNPCs.end(); ++it) {
        // The low 32 bits of an NPC key hold the UID, so comparing them finds an entry for the
        // same UID whatever its creation cycle.
        if (static_cast<uint32_t>(it->first) != static_cast<uint32_t>(uid)) continue;
        // Erasing invalidates the iterator, so the loop must leave straight afterwards; the break
        // below does that for both outcomes.
        if (CreactionCycleFromNPCKey(it->first) != cycle) m_highlightedNPCs.erase(it);
        break;
    }
    // Looked up after the stale key is gone. From here on, found holds the look of highest
    // precedence so far, and later sources only fill it in when it is still null. Joining the
    // groups does not depend on it: an NPC with its own highlight is still recorded, so that it
    // can fall back to the group's look later.
    const HighlightChannelProperties* found = UniqueProperties(&m_highlightedNPCs, UniqueNPCKey(uid, cycle), NPC);
    const NpcUID member(uid);
    if (npc.m_type) {
        const auto it = m_highlightedNPCTypes.find(npc.m_type->m_id);
        if (it != m_highlightedNPCTypes.end()) {
            it->second.m_npcs.push_back(member);
            if (found == nullptr)
                found = GetHighlightProperties(GetActiveChannelFromBitmask(it->second.m_mask, NPCTYPE), NPCTYPE);
        }
    }
    if (!m_highlightedOpGroups.empty()) {
        const HighlightChannelProperties* byGroup =
            RecordInOpGroups(OpGroup::Create(npc), [&](HighlightedGroup& group) { group.m_npcs.push_back(member); });
        if (found == nullptr) found = byGroup;
    }
    // With no look found, the NPC is left as it came rather than being given a null look.
    if (found != nullptr) npc.SetHighlight(found);
}

// Shared by the four kinds of location part. The list argument is a pointer to a member of
// HighlightedGroup and selects which vector the part joins, so it has to fit T: walls go to
// m_walls, decors to m_decors and so on.
template <class T, class Member>
void HighlightManager::OnLocAdded(const shared_ptr<T>& loc, int32_t typeId, int32_t level, int32_t x, int32_t z,
                                  Member list) {
    // x and z arrive relative to the scene, while highlights are keyed by world place: with an
    // origin of 3200, x 5 becomes 3205.
    const vd2lib::CoordGrid world(level, m_scene->GetOriginX() + x, m_scene->GetOriginZ() + z);
    const int32_t packed = world.ToBitPacked();
    const HighlightChannelProperties* found =
        UniqueProperties(m_locMaps.Find(world), UniqueStaticEntityKey(typeId, packed), LOC);
    // The member keeps the world place and type id beside the reference, which is enough to
    // rebuild its key later. The reference is tested with expired() before use, so membership does
    // not keep a removed part alive.
    auto record = [&](HighlightedGroup& group) { (group.*list).push_back({packed, typeId, loc}); };
    const auto it = m_highlightedLocTypes.find(typeId);
    if (it != m_highlightedLocTypes.end()) {
        record(it->second);
        if (found == nullptr)
            found = GetHighlightProperties(GetActiveChannelFromBitmask(it->second.m_mask, LOCTYPE), LOCTYPE);
    }
    if (!m_highlightedOpGroups.empty()) {
        if (const shared_ptr<configdecoder::LocType> type = configdecoder::LocType::List(typeId)) {
            // The same recorder serves the type group and the op groups, so a location can be
            // listed in several groups at once.
            const HighlightChannelProperties* byGroup = RecordInOpGroups(OpGroup::Create(*type), record);
            if (found == nullptr) found = byGroup;
        }
    }
    if (found != nullptr) loc->m_highlight = HighlightChannelProperties::CreateHighlightData(found);
}

// Like the three hooks after it, this ignores a null part after the failed check and otherwise
// only chooses the member list.
void HighlightManager::OnWallLocAdded(const shared_ptr<dash3d::Wall>& wall, int32_t typeId, int32_t level, int32_t x,
                                      int32_t z) {
    if (TVK_VERIFY_MSG(wall != nullptr, "wall != nullptr"))
        OnLocAdded(wall, typeId, level, x, z, &HighlightedGroup::m_walls);
}

void HighlightManager::OnDecorLocAdded(const shared_ptr<dash3d::Decor>& decor, int32_t typeId, int32_t level,
                                       int32_t x, int32_t z) {
    if (TVK_VERIFY_MSG(decor != nullptr, "decor != nullptr"))
        OnLocAdded(decor, typeId, level, x, z, &HighlightedGroup::m_decors);
}

void HighlightManager::OnGroundDecorLocAdded(const shared_ptr<dash3d::GroundDecor>& groundDecor, int32_t typeId,
                                             int32_t level, int32_t x, int32_t z) {
    if (TVK_VERIFY_MSG(groundDecor != nullptr, "groundDecor != nullptr"))
        OnLocAdded(groundDecor, typeId, level, x, z, &HighlightedGroup::m_groundDecors);
}

void HighlightManager::OnSceneryLocAdded(const shared_ptr<dash3d::Sprite>& scenery, int32_t typeId, int32_t level,
                                         int32_t x, int32_t z) {
    if (TVK_VERIFY_MSG(scenery != nullptr, "scenery != nullptr"))
        OnLocAdded(scenery, typeId, level, x, z, &HighlightedGroup::m_scenery);
}

// Follows the same steps as OnLocAdded, but the op group is built from the object itself, so no
// type has to be loaded first.
void HighlightManager::OnObjAdded(const std::shared_ptr<ClientObj>& obj, int32_t level, int32_t x, int32_t z) {
    if (!TVK_VERIFY(obj != nullptr)) return;
    const vd2lib::CoordGrid world(level, m_scene->GetOriginX() + x, m_scene->GetOriginZ() + z);
    const int32_t packed = world.ToBitPacked();
    const HighlightChannelProperties* found =
        UniqueProperties(m_objMaps.Find(world), UniqueStaticEntityKey(obj->m_id, packed), OBJ);
    auto record = [&](HighlightedGroup& group) { group.m_objs.push_back({packed, obj->m_id, obj}); };
    const auto it = m_highlightedObjTypes.find(obj->m_id);
    if (it != m_highlightedObjTypes.end()) {
        record(it->second);
        if (found == nullptr)
            found = GetHighlightProperties(GetActiveChannelFromBitmask(it->second.m_mask, OBJTYPE), OBJTYPE);
    }
    if (!m_highlightedOpGroups.empty()) {
        const HighlightChannelProperties* byGroup = RecordInOpGroups(OpGroup::Create(*obj), record);
        if (found == nullptr) found = byGroup;
    }
    if (found != nullptr) obj->SetHighlight(found);
}

// Players have no type or op-group step here; the name is the whole key.
void HighlightManager::OnPlayerAdded(ClientPlayer& player) {
    if (const auto* p = UniqueProperties(&m_highlightedPlayers, player.GetName(), PLAYER)) player.SetHighlight(p);
}

// ---- Looks written into the scene ----

void HighlightManager::UpdateUniqueNPCHighlightOrRemoveIfReused(int64_t npcKey) {
    // An empty slot leaves the stored key in place; it is dropped only once a different NPC is
    // seen in the slot.
    ClientNpc* npc = m_scene->GetNpc(ShortIDFromNPCKey(npcKey));
    if (npc == nullptr) return;
    // The creation cycle tells the highlighted NPC from a later one in the same slot. On a
    // mismatch the entry is erased from m_highlightedNPCs, so a caller walking that map must not
    // rely on its iterator to this entry afterwards.
    if (npc->GetCreationCycle() == CreactionCycleFromNPCKey(npcKey))
        npc->SetHighlight(NpcProperties(*npc));
    else
        m_highlightedNPCs.erase(npcKey);
}

// The look is resolved once and handed on even when null, so that a player whose highlight was
// taken away does not keep the old one.
void HighlightManager::UpdateUniquePlayerHighlight(const std::string& name) {
    const HighlightChannelProperties* properties = UniqueProperties(&m_highlightedPlayers, name, PLAYER);
    m_scene->ForEachPlayer([&](ClientPlayer& player) {
        if (player.GetName() == name) player.SetHighlight(properties);
    });
}

// Works as a cursor: pass first = true to begin, then hand back each result as previous. Stored
// places are world coordinates, while results are relative to the scene. An unset coordinate ends
// the walk.
vd2lib::CoordGrid HighlightManager::FindNextOccurrenceOfStoredHighlight(const vd2lib::CoordGrid& stored,
                                                                        const vd2lib::CoordGrid& previous,
                                                                        bool first) const {
    // Outside region mode, or for a place stored in the region itself, there is exactly one
    // occurrence. It is found by taking off the origin and may lie outside the build area, which
    // the caller must check.
    if (!m_scene->IsRegionMode() || stored.InRegion()) {
        if (!first) return {};
        return vd2lib::CoordGrid(stored.GetLevel(), stored.GetX() - m_scene->GetOriginX(),
                                 stored.GetZ() - m_scene->GetOriginZ());
    }
    // Resumes one zone past the previous hit. For a previous x of 21 and z of 103, startX is 2 and
    // startZ is 12 + 1 = 13; that equals ZONES, so the column is finished and the scan moves to
    // zoneX 3 from zoneZ 0.
    const int32_t startLevel = first ? 0 : previous.GetLevel();
    const int32_t startX = first ? 0 : previous.GetX() >> 3;
    const int32_t startZ = first ? 0 : (previous.GetZ() >> 3) + 1;
    for (int32_t level = startLevel; level < LEVELS; ++level) {
        for (int32_t zoneX = level == startLevel ? startX : 0; zoneX < ZONES; ++zoneX) {
            // startZ applies only to the column of the previous hit. Using it for later columns
            // would skip their first zones.
            const bool resume = level == startLevel && zoneX == startX;
            for (int32_t zoneZ = resume ? startZ : 0; zoneZ < ZONES; ++zoneZ) {
                const vd2lib::CoordZoneSource source = m_scene->GetZoneSource(level, zoneX, zoneZ);
                // The copy's level need not be the source's.
                if (!source.IsSet() || source.GetZoneX() != stored.GetZoneX() ||
                    source.GetZoneZ() != stored.GetZoneZ())
                    continue;
                // The tile's offset within its zone, which has to be turned with the zone's
                // rotation before it is added to the copy's corner. With zoneX 4 and a turned
                // offset of 3, the result is x 35.
                const int32_t tx = stored.GetZoneTileX();
                const int32_t tz = stored.GetZoneTileZ();
                return vd2lib::CoordGrid(level, zoneX * 8 + util::RegionRotate::DX(tx, tz, source.GetRotation()),
                                         zoneZ * 8 + util::RegionRotate::DZ(tx, tz, source.GetRotation()));
            }
        }
    }
    return {};
}

// Calls visit with scene-local coordinates, once per copy of the stored place inside the build
// area. An occurrence outside it is passed over without ending the walk.
template <class Visit>
void HighlightManager::ForEachOccurrence(const vd2lib::CoordGrid& stored, Visit visit) const {
    vd2lib::CoordGrid at = FindNextOccurrenceOfStoredHighlight(stored, {}, true);
    while (at.IsSet()) {
        if (InBuildArea(at)) visit(at);
        at = FindNextOccurrenceOfStoredHighlight(stored, at, false);
    }
}

// The channel shown at one scene-local place, whichever stored key leads to it. The key is built
// anew for each lookup because it contains the coordinate, and the place and its source have
// different ones.
template <class Maps, class MakeKey>
int32_t HighlightManager::OccurrenceChannel(const Maps& maps, const vd2lib::CoordGrid& at, MakeKey makeKey,
                                            HighlightCategory category) const {
    const vd2lib::CoordGrid world(at.GetLevel(), m_scene->GetOriginX() + at.GetX(), m_scene->GetOriginZ() + at.GetZ());
    if (!world.InRegion()) return ActiveChannel(maps.Find(world), makeKey(world), category);
    // A copy shows the highlights of its own place and of its source's.
    const vd2lib::CoordGrid source = m_scene->WorldCoordToSourceCoord(world);
    const int32_t own = ActiveChannel(&maps.m_region, makeKey(world), category);
    // A source that is still in the region has no separate stored place, so only the copy's own
    // highlight counts. Otherwise the lower channel wins: 4 on the copy and 2 on the source shows
    // 2.
    const int32_t stored = source.InRegion() ? -1 : ActiveChannel(maps.Find(source), makeKey(source), category);
    return LowerChannel(own, stored);
}

// Recomputes the look from what is stored now, so it serves for added, changed and removed
// highlights alike. The maps have to be changed before the call.
void HighlightManager::UpdateUniqueLocHighlight(int64_t key) {
    dash3d::world* scene = m_scene->GetWorld();
    if (scene == nullptr) return;
    const int32_t typeId = TypeIDFromStaticEntityKey(key);
    auto makeKey = [typeId](const vd2lib::CoordGrid& c) { return UniqueStaticEntityKey(typeId, c.ToBitPacked()); };
    ForEachOccurrence(CoordFromStaticEntityKey(key), [&](const vd2lib::CoordGrid& at) {
        const int32_t level = at.GetLevel(), x = at.GetX(), z = at.GetZ();
        const shared_ptr<dash3d::Wall> wall = scene->GetWall(level, x, z);
        const shared_ptr<dash3d::Decor> decor = scene->GetDecor(level, x, z);
        const shared_ptr<dash3d::Sprite> scenery = scene->GetScene(level, x, z);
        const shared_ptr<dash3d::GroundDecor> groundDecor = scene->GetGd(level, x, z);
        // The key names a type as well as a place, and the tile may hold parts of other locations.
        // A part is touched only if its picking code names the same type.
        const bool anyWall = wall && LocTypeOf(wall->m_typeCode) == typeId;
        const bool anyDecor = decor && LocTypeOf(decor->m_typeCode) == typeId;
        const bool anyScenery = scenery && LocTypeOf(scenery->m_typeCode) == typeId;
        const bool anyGroundDecor = groundDecor && LocTypeOf(groundDecor->m_typeCode) == typeId;
        // Leaves this occurrence only; the walk goes on with the next copy.
        if (!anyWall && !anyDecor && !anyScenery && !anyGroundDecor) return;
        const HighlightChannelProperties* properties =
            GetHighlightProperties(OccurrenceChannel(m_locMaps, at, makeKey, LOC), LOC);
        // The place's own highlight goes first. Only without one do the type and the op groups
        // decide.
        if (properties == nullptr) properties = LocFallback(typeId);
        // Built and written even when properties is still null, so a location that has lost its
        // last highlight does not keep the earlier look. Matching parts on the tile all receive
        // the same look.
        const dash3d::EntityHighlight look = HighlightChannelProperties::CreateHighlightData(properties);
        if (anyWall) wall->m_highlight = look;
        if (anyDecor) decor->m_highlight = look;
        if (anyScenery) scenery->m_highlight = look;
        if (anyGroundDecor) groundDecor->m_highlight = look;
    });
}

void HighlightManager::UpdateUniqueObjHighlight(int64_t key) {
    const int32_t typeId = TypeIDFromStaticEntityKey(key);
    auto makeKey = [typeId](const vd2lib::CoordGrid& c) { return UniqueStaticEntityKey(typeId, c.ToBitPacked()); };
    ForEachOccurrence(CoordFromStaticEntityKey(key), [&](const vd2lib::CoordGrid& at) {
        HighlightScene::ObjStack* stack = m_scene->GetObjectsOnTile(at.GetLevel(), at.GetX(), at.GetZ());
        if (stack == nullptr) return;
        // Shared by all objects of this type on the tile, since the key does not tell them apart.
        // The fallback is worked out per object instead.
        const HighlightChannelProperties* own =
            GetHighlightProperties(OccurrenceChannel(m_objMaps, at, makeKey, OBJ), OBJ);
        for (const std::shared_ptr<ClientObj>& obj : *stack) {
            if (!obj || obj->m_id != typeId) continue;
            obj->SetHighlight(own != nullptr ? own : ObjFallback(*obj));
            m_scene->ShowObject(at.GetLevel(), at.GetX(), at.GetZ());
        }
    });
}

// A tile has neither type nor op group, so there is no fallback, and the result is set even
// without a look in order to replace the earlier one.
void HighlightManager::UpdateUniqueTileHighlight(int32_t packedTile) {
    auto makeKey = [](const vd2lib::CoordGrid& c) { return c.ToBitPacked(); };
    ForEachOccurrence(vd2lib::CoordGrid(packedTile), [&](const vd2lib::CoordGrid& at) {
        const HighlightChannelProperties* properties =
            GetHighlightProperties(OccurrenceChannel(m_tileMaps, at, makeKey, TILE), TILE);
        m_scene->SetTileHighlight(at.GetLevel(), at.GetX(), at.GetZ(),
                                  HighlightChannelProperties::CreateHighlightData(properties));
    });
}

// Drops members whose part is gone and refreshes the rest in the same pass. The refresh goes
// through the full precedence, so a location with its own highlight keeps it when the group's look
// changes. Member places are world coordinates of the part itself, so inside a region each one
// stands for that single copy.
template <class T>
void HighlightManager::UpdateCachedLocs(std::vector<EntityWithCoord<T>>& list) {
    KeepMembers(list, [&](const EntityWithCoord<T>& member) {
        if (member.m_entity.expired()) return false;
        UpdateUniqueLocHighlight(UniqueStaticEntityKey(member.m_typeId, member.m_coord));
        return true;
    });
}

// Brings the looks of a group's members in line with the stored masks and prunes members that have
// gone.
void HighlightManager::UpdateCachedHighlights(HighlightedGroup& group) {
    KeepMembers(group.m_npcs, [&](const NpcUID& member) {
        const ClientNpc* npc = m_scene->GetNpc(member.m_slot);
        // Slots are reused, so the type is checked too: an entry for type 50 in slot 12 goes once
        // slot 12 holds type 51. A newer NPC of the same type keeps the entry, because type
        // membership is still right for it.
        if (npc == nullptr || !npc->m_type || npc->m_type->m_id != member.m_typeId) return false;
        // The key is made from the NPC now in the slot, so the cycles agree and the call sets the
        // look rather than erasing a key.
        UpdateUniqueNPCHighlightOrRemoveIfReused(UniqueNPCKey(npc->GetUID(), npc->GetCreationCycle()));
        return true;
    });
    UpdateCachedLocs(group.m_walls);
    UpdateCachedLocs(group.m_decors);
    UpdateCachedLocs(group.m_groundDecors);
    UpdateCachedLocs(group.m_scenery);
    KeepMembers(group.m_objs, [&](const EntityWithCoord<ClientObj>& member) {
        if (member.m_entity.expired()) return false;
        UpdateUniqueObjHighlight(UniqueStaticEntityKey(member.m_typeId, member.m_coord));
        return true;
    });
}

// ---- The members of a new group ----

void HighlightManager::CollectNPCType(int32_t typeId, HighlightedGroup& group) {
    // GetNpcSlot turns a position in the list of present NPCs into a slot number; GetNpc takes the
    // slot, not the position.
    for (int32_t i = 0; i < m_scene->GetNpcCount(); ++i) {
        const int32_t slot = m_scene->GetNpcSlot(i);
        const ClientNpc* npc = m_scene->GetNpc(slot);
        if (npc != nullptr && npc->m_type && npc->m_type->m_id == typeId)
            group.m_npcs.emplace_back(uint16_t(typeId), uint16_t(slot));
    }
}

// Appends matching locations from all four kinds of part without clearing the group first. It only
// gathers members and sets no looks. Without a world it adds nothing.
template <class Match>
void HighlightManager::CollectLocs(HighlightedGroup& group, Match match) {
    dash3d::world* scene = m_scene->GetWorld();
    if (scene == nullptr) return;
    // The whole area, its last row and column included: a location there
    // is as much in view as any other.
    for (int32_t level = 0; level < LEVELS; ++level)
        for (int32_t x = 0; x < AREA; ++x)
            for (int32_t z = 0; z < AREA; ++z) {
                const int32_t packed =
                    vd2lib::CoordGrid(level, m_scene->GetOriginX() + x, m_scene->GetOriginZ() + z).ToBitPacked();
                auto take = [&](const auto& loc, auto& list) {
                    if (!loc) return;
                    const int32_t typeId = LocTypeOf(loc->m_typeCode);
                    // The -1 of a part that is not a location is kept away from match(), which may
                    // load a type by that id.
                    if (typeId != -1 && match(typeId)) list.push_back({packed, typeId, loc});
                };
                take(scene->GetWall(level, x, z), group.m_walls);
                take(scene->GetDecor(level, x, z), group.m_decors);
                take(scene->GetScene(level, x, z), group.m_scenery);
                take(scene->GetGd(level, x, z), group.m_groundDecors);
            }
}

// Objects come in stacks, so one tile can add several members with the same packed place. A tile
// without a stack is skipped before its coordinate is worked out.
template <class Match>
void HighlightManager::CollectObjs(HighlightedGroup& group, Match match) {
    for (int32_t level = 0; level < LEVELS; ++level)
        for (int32_t x = 0; x < AREA; ++x)
            for (int32_t z = 0; z < AREA; ++z) {
                HighlightScene::ObjStack* stack = m_scene->GetObjectsOnTile(level, x, z);
                if (stack == nullptr) continue;
                const int32_t packed =
                    vd2lib::CoordGrid(level, m_scene->GetOriginX() + x, m_scene->GetOriginZ() + z).ToBitPacked();
                for (const std::shared_ptr<ClientObj>& obj : *stack)
                    if (obj && match(*obj)) group.m_objs.push_back({packed, obj->m_id, obj});
            }
}

void HighlightManager::CollectLocType(int32_t typeId, HighlightedGroup& group) {
    CollectLocs(group, [typeId](int32_t id) { return id == typeId; });
}

void HighlightManager::CollectObjType(int32_t typeId, HighlightedGroup& group) {
    CollectObjs(group, [typeId](const ClientObj& obj) { return obj.m_id == typeId; });
}

// The type of the key picks the kind of entity to search: 2 for NPCs, 3 for locations, 4 for
// objects. Any other type collects nothing. As in RecordInOpGroups, the entity's own group is
// matched against the key as pattern.
void HighlightManager::CollectOpGroup(const OpGroup& key, HighlightedGroup& group) {
    switch (key.m_type) {
        case 2:
            for (int32_t i = 0; i < m_scene->GetNpcCount(); ++i) {
                const int32_t slot = m_scene->GetNpcSlot(i);
                const ClientNpc* npc = m_scene->GetNpc(slot);
                if (npc != nullptr && OpGroup::Create(*npc).MatchPattern(key, true)) group.m_npcs.emplace_back(npc->GetUID());
            }
            break;
        case 3: {
            // One answer per location type: an area holds many of each.
            std::unordered_map<int32_t, bool> matches;
            CollectLocs(group, [&](int32_t id) {
                // The scan makes 4 * 104 * 104 * 4 = 173,056 part lookups, so loading the type for
                // each would be wasteful. The entry starts as false, and an id whose type cannot
                // be had is remembered as no match.
                const auto [it, isNew] = matches.emplace(id, false);
                if (isNew) {
                    const shared_ptr<configdecoder::LocType> type = configdecoder::LocType::List(id);
                    it->second = type && OpGroup::Create(*type).MatchPattern(key, true);
                }
                return it->second;
            });
            break;
        }
        case 4:
            CollectObjs(group, [&](const ClientObj& obj) { return OpGroup::Create(obj).MatchPattern(key, true); });
            break;
        default: break;
    }
}

// ---- Instanced regions ----

void HighlightManager::RebuildRegionHighlights() { RebuildRegionHighlights(true, true, true); }

// Applies highlights stored at source places to their copies in the region. It does so by running
// the usual update for the stored keys, so precedence and lower-channel rules stay the same.
void HighlightManager::RebuildRegionHighlights(bool tiles, bool locations, bool objects) {
    if (!TVK_VERIFY_MSG(m_scene->IsRegionMode(), "client->IsMapBuildRegionMode()")) return;
    // The source squares of the copied zones, each once: a key's update
    // already visits every copy of its place.
    std::vector<int32_t> squares;
    for (int32_t level = 0; level < LEVELS; ++level)
        for (int32_t zoneX = 0; zoneX < ZONES; ++zoneX)
            for (int32_t zoneZ = 0; zoneZ < ZONES; ++zoneZ) {
                const vd2lib::CoordZoneSource source = m_scene->GetZoneSource(level, zoneX, zoneZ);
                // Must be the same number that keys m_squares: Z 50 and X 32 give 5032. Up to 4 *
                // 13 * 13 = 676 zones are added, often with repeats, which the sort and unique
                // below remove.
                if (source.IsSet()) squares.push_back(source.GetMapSquareZ() * 100 + source.GetMapSquareX());
            }
    std::sort(squares.begin(), squares.end());
    squares.erase(std::unique(squares.begin(), squares.end()), squares.end());
    // update() runs while the square's map is being walked, so it must not insert into or erase
    // from that map. The three updates passed in only read the stored maps.
    auto rebuild = [&](auto& maps, HighlightCategory category, auto update) {
        for (const int32_t square : squares) {
            const auto it = maps.m_squares.find(square);
            if (it == maps.m_squares.end()) continue;
            for (const auto& [key, mask] : it->second) {
                const HighlightChannelProperties* p =
                    GetHighlightProperties(GetActiveChannelFromBitmask(mask, category), category);
                // Keys with no active look are skipped, as are those whose look asks to be left
                // out of rebuilds.
                if (p != nullptr && !p->m_properties.IgnoreRebuild()) update(key);
            }
        }
    };
    if (tiles) rebuild(m_tileMaps, TILE, [this](int32_t key) { UpdateUniqueTileHighlight(key); });
    if (locations) rebuild(m_locMaps, LOC, [this](int64_t key) { UpdateUniqueLocHighlight(key); });
    if (objects) rebuild(m_objMaps, OBJ, [this](int64_t key) { UpdateUniqueObjHighlight(key); });
}

// Turns pending rebuild flags into a single rebuild of just the requested kinds.
void HighlightManager::ServiceRegionHighlights() {
    const bool tiles = m_rebuildTiles, locations = m_rebuildLocs, objects = m_rebuildObjs;
    // Cleared before the rebuild, so a flag raised while it runs is kept for the next call.
    // Outside region mode the flags are cleared as well, and the request lapses.
    m_rebuildTiles = m_rebuildLocs = m_rebuildObjs = false;
    if (m_scene->IsRegionMode() && (tiles || locations || objects)) RebuildRegionHighlights(tiles, locations, objects);
}

}  // namespace tvk::quellmark::highlight
