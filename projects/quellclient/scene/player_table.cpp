/*
 * Keeps players by index in a fixed table and does the per-tick work on them. The local player is
 * held twice, in its slot and in m_localPlayer; m_localPlayerIndex ties the two, so creating,
 * destroying and selecting a player all go by that index. The tick methods walk the index list of
 * ReceivePlayerPositions and skip empty slots, while shifts and resets walk the whole table.
 * Entity and local-place queries pass through two replaceable functions that the constructor
 * points back at this table.
 */
#include "quellclient/scene/player_table.h"

#include <utility>

#include "quellclient/client/client.h"
#include "quellclient/overlays/entity_overlays.h"
#include "quellclient/scene/client_player.h"
#include "quellclient/scene/receive_player_positions.h"
#include "quellclient/script/script_runner.h"
#include "quellmark/torvik3/dash3d/world/world.h"

namespace tvk::quellmark {

PlayerTable::PlayerTable(Client& client)
    : m_client(client), m_entityLookup([this](int32_t index) -> ClientEntity* { return GetPlayer(index); }) {
    // Returning false leaves place untouched, so callers must test the result before reading it.
    m_localPlayerSource = [this](LocalPlayerPlace& place) {
        const ClientPlayer* local = GetLocalPlayer();
        if (local == nullptr) return false;
        place.routeX = local->m_routeX[0];
        place.routeZ = local->m_routeZ[0];
        place.fineX = local->m_x;
        place.fineZ = local->m_z;
        place.level = local->m_level;
        return true;
    };
}

ClientPlayer* PlayerTable::GetPlayer(int32_t index) const {
    if (index < 0 || index >= MAX_PLAYERS) return nullptr;
    return m_players[size_t(index)].get();
}

// The index isn't range-checked: callers must pass 0 to 2047. If the local index was set
// beforehand, filling its slot also sets m_localPlayer.
ClientPlayer& PlayerTable::CreatePlayer(int32_t index) {
    std::shared_ptr<ClientPlayer>& slot = m_players[size_t(index)];
    slot = std::make_shared<ClientPlayer>();
    slot->m_index = index;
    if (index == m_localPlayerIndex) m_localPlayer = slot;
    return *slot;
}

void PlayerTable::DestroyPlayer(int32_t index) {
    if (index < 0 || index >= MAX_PLAYERS) return;
    // The trigger runs while the slot is still filled, so the script can reach the player; it also
    // runs for an empty slot.
    ScriptRunner::SetActivePlayer(index);
    ScriptRunner::ExecuteScript(vd2lib::ClientTriggerType::PLAYER_REMOVED, -1, -1, ScriptRunner::DEFAULT_MAX_OPS);
    if (const std::shared_ptr<ClientPlayer>& player = m_players[size_t(index)]) {
        for (const int32_t overlay : player->GetScriptedOverlays()) m_client.GetEntityOverlays().DestroyOverlay(overlay);
        player->ClearScriptedOverlays();
    }
    m_players[size_t(index)].reset();
    // m_localPlayer is a second owner and would keep the removed player alive.
    if (index == m_localPlayerIndex) m_localPlayer.reset();
}

// The local index is kept, so creating that slot again restores the local player.
void PlayerTable::ResetPlayers() {
    for (std::shared_ptr<ClientPlayer>& slot : m_players) slot.reset();
    m_localPlayer.reset();
}

void PlayerTable::SetLocalPlayer(int32_t index) {
    m_localPlayerIndex = index;
    m_localPlayer = index >= 0 && index < MAX_PLAYERS ? m_players[size_t(index)] : nullptr;
}

void PlayerTable::SetPlayerLevel(int32_t level) {
    m_playerLevel = level;
    m_client.GetBuildArea().SetCurrentLevel(level);
    dash3d::world::SetMaxGroundPickingLevel(level);
}

bool PlayerTable::IsSpecialAreaTile(int32_t x, int32_t z) {
    const bool first = x >= 3053 && x <= 3156 && z >= 3056 && z <= 3136;
    const bool second = x >= 3072 && x <= 3118 && z >= 9492 && z <= 9535;
    // Overlaps the first rectangle at x 3139 to 3156, z 3056 to 3062: tile (3145, 3060) is out,
    // (3100, 3060) is in.
    const bool cutOut = x >= 3139 && x <= 3199 && z >= 3008 && z <= 3062;
    return (first || second) && !cutOut;
}

// A tile is 128 fine units: fineX 6464 with originX 3050 gives 50 + 3050 = 3100.
bool PlayerTable::UpdateSpecialArea(int32_t originX, int32_t originZ) {
    LocalPlayerPlace place;
    m_chatRestrictedArea =
        GetLocalPlayerPlace(place) && IsSpecialAreaTile((place.fineX >> 7) + originX, (place.fineZ >> 7) + originZ);
    return m_chatRestrictedArea;
}

void PlayerTable::GlMovePlayers() {
    // The developer's route marking ends once the local player stands on
    // its destination.
    RouteHighlighter& route = m_client.GetWorldEffects().GetPlayerRouteHighlighter();
    if (route.m_enabled && !route.Empty() && m_localPlayer) {
        const BuildArea& area = m_client.GetBuildArea();
        if (route.FoundDestination(m_localPlayer->m_x / 128 + area.GetOriginX(),
                                   m_localPlayer->m_z / 128 + area.GetOriginZ()))
            route.ClearRoute();
    }
    for (int32_t k = 0; k < ReceivePlayerPositions::m_lastNum; ++k) {
        const int32_t index = ReceivePlayerPositions::m_lastID[size_t(k)];
        ClientPlayer* player = GetPlayer(index);
        if (player == nullptr) continue;
        // Taken before the move, since the trigger depends on the length differing afterwards.
        const int32_t before = player->m_routeLength;
        m_client.GetEntityMoves().GlMoveEntity(*player);
        if (player->m_routeLength != before) {
            ScriptRunner::SetActivePlayer(index);
            ScriptRunner::ExecuteScript(vd2lib::ClientTriggerType::PLAYER_ROUTE_CHANGED, -1, -1,
                                        ScriptRunner::DEFAULT_MAX_OPS);
        }
    }
}

void PlayerTable::GlTimeoutPlayerChat() {
    for (int32_t k = 0; k < ReceivePlayerPositions::m_lastNum; ++k) {
        ClientPlayer* player = GetPlayer(ReceivePlayerPositions::m_lastID[size_t(k)]);
        if (player == nullptr || player->m_chatTimer <= 0) continue;
        // Text goes on the tick the timer reaches 0; a timer already at 0 was skipped above,
        // leaving its text alone.
        if (--player->m_chatTimer == 0) player->m_chatText.clear();
    }
}

void PlayerTable::Shift(int32_t dx, int32_t dz) {
    for (const std::shared_ptr<ClientPlayer>& player : m_players)
        if (player) player->ShiftBy(dx, dz);
}

// Just negative indexes are refused here; the upper bound is left to the lookup, which by default
// is GetPlayer with its own check.
ClientEntity* PlayerTable::GetPlayerEntity(int32_t index) const {
    return m_entityLookup && index >= 0 ? m_entityLookup(index) : nullptr;
}

}  // namespace tvk::quellmark
