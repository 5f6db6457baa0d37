#pragma once
// What the entity command families (NPCs, locations and ground objects,
// players, minimenu entries) share: the conversions between packed world
// coordinates and build-area tiles, op texts by a script's 1-based number,
// the markup flag, and the active NPC and player the runner names by index.
// Without a client every look-up finds nothing.
#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "quellclient/client/client.h"
#include "quellclient/scene/build_area.h"
#include "quellclient/scene/client_npc.h"
#include "quellclient/scene/client_obj.h"
#include "quellclient/scene/client_player.h"
#include "quellclient/scene/npc_table.h"
#include "quellclient/scene/player_table.h"
#include "quellclient/script/script_runner.h"
#include "quellmark/vd2lib/shared/client_constants.h"
#include "quellmark/vd2lib/shared/coord_grid.h"

namespace tvk::quellmark::scene_access {

inline Client* ClientOf(const ScriptRunnerImpl& runner) {
    return runner.GetHost() != nullptr ? runner.GetHost()->GetClient() : nullptr;
}

// A packed world coordinate as a build-area tile (which may lie outside the
// area: callers check with IsCoordInBuildArea before reading the scene).
inline vd2lib::CoordGrid BuildFromWorld(Client& client, int32_t packed) {
    const vd2lib::CoordGrid world(packed);
    if (!world.IsSet()) return world;
    BuildArea& area = client.GetBuildArea();
    return vd2lib::CoordGrid(world.GetLevel(), world.GetX() - area.GetOriginX(), world.GetZ() - area.GetOriginZ());
}

inline int32_t PackedWorldFromBuild(Client& client, int32_t level, int32_t x, int32_t z) {
    return client.GetBuildArea().WorldCoordFromBuildCoord(level, x, z).ToBitPacked();
}

inline bool InBuildArea(const vd2lib::CoordGrid& tile) { return ClientConstants::IsCoordInBuildArea(tile); }

// Markup flag 0 strips the colour and other tags; any other value keeps them.
// (Defined apart: the client's headers bring a text helper of the same name.)
std::string Marked(const std::string& text, int32_t markup);

// A command's fault: logged at ERROR and raised as a script fault with the
// same text. Returns the handler's "stopped".
int32_t Fault(ScriptRunnerImpl& runner, const char* format, ...) __attribute__((format(printf, 2, 3)));

// Op number op counts from 1 up to the size of the type's list.
template <size_t N>
inline bool IsOpNumber(const std::array<std::string, N>&, int32_t op) {
    return op >= 1 && op <= static_cast<int32_t>(N);
}

template <class Type>
const char* NameOrNotFound(const shared_ptr<Type>& type) {
    return type ? type->m_name.c_str() : "not found";
}

// Op number op of a config type (with its markup as the flag asks); a type
// that is not there or an op outside its list is the fault of faultFormat,
// which takes the type's name ("not found" without one) and the op.
template <class Type>
int32_t PushOpText(ScriptRunnerImpl& runner, const shared_ptr<Type>& type, int32_t op, int32_t markup,
                   const char* faultFormat) {
    if (!type || !IsOpNumber(type->m_ops, op))
        return Fault(runner, faultFormat, NameOrNotFound(type), op);
    runner.PushString(Marked(type->m_ops[size_t(op - 1)], markup));
    return command_result::DONE;
}

// The unique id scripts hold an NPC by: its type id in the high half, its
// index in the low. An NPC without a type yet has type id -1.
inline int32_t NpcUid(const ClientNpc& npc, int32_t index) {
    const int32_t type = npc.m_type ? npc.m_type->m_id : -1;
    return static_cast<int32_t>(static_cast<uint32_t>(type) << 16) + (index & 0xFFFF);
}

inline shared_ptr<ClientNpc> ActiveNpc(const ScriptRunnerImpl& runner) {
    Client* client = ClientOf(runner);
    return client != nullptr ? client->GetNpcTable().GetNpc(runner.m_activeNpc) : shared_ptr<ClientNpc>();
}

inline ClientPlayer* ActivePlayer(const ScriptRunnerImpl& runner) {
    Client* client = ClientOf(runner);
    return client != nullptr ? client->GetPlayerTable().GetPlayer(runner.m_activePlayer) : nullptr;
}

// Waypoint index of an entity's queued route as a packed world coordinate
// on the client's level; -1 for an index outside the route (negative ones
// included, so nothing outside the waypoint arrays is read).
inline int32_t RouteWaypoint(Client& client, const ClientEntity& entity, int32_t index) {
    if (index < 0 || index >= entity.m_routeLength || index >= ClientEntity::ROUTE_SIZE) return -1;
    return PackedWorldFromBuild(client, client.GetBuildArea().GetCurrentLevel(), entity.m_routeX[size_t(index)],
                                entity.m_routeZ[size_t(index)]);
}

// The ground objects of a build-area tile in the client's list order; none
// for a tile outside the area.
inline const BuildArea::ObjStack* ObjectsOnTile(Client& client, const vd2lib::CoordGrid& tile) {
    if (!InBuildArea(tile)) return nullptr;
    return &client.GetBuildArea().GetObjStack(tile.GetLevel(), tile.GetX(), tile.GetZ());
}

// The first object on the tile that satisfies the test, or none.
template <class Test>
std::shared_ptr<ClientObj> FindObjOnTile(Client& client, const vd2lib::CoordGrid& tile, Test test) {
    const BuildArea::ObjStack* objects = ObjectsOnTile(client, tile);
    if (objects == nullptr) return nullptr;
    for (const std::shared_ptr<ClientObj>& obj : *objects)
        if (test(*obj)) return obj;
    return nullptr;
}

// The local player's combat level, -1 (no colour) without a local player.
inline int32_t LocalCombatLevel(Client& client) {
    const ClientPlayer* local = client.GetPlayerTable().GetLocalPlayer();
    return local != nullptr ? local->m_combatLevel : -1;
}

}  // namespace tvk::quellmark::scene_access
