// The client's player table: players made and dropped by the player update,
// the local player, its level, and what the update decoder asks of the
// client (appearance rules, animations, run paths, the build area's shift).
#include <utility>

#include "quellclient/chat/chat_history.h"
#include "quellclient/client/client.h"
#include "quellclient/overlays/entity_overlays.h"
#include "quellclient/scene/client_player.h"
#include "quellclient/scene/receive_player_positions.h"
#include "quellmark/vd2lib/social/friend_chat_channel.h"
#include "quellclient/script/script_runner.h"
#include "quellmark/torvik3/dash3d/world/world.h"
#include "quellmark/vd2lib/configdecoder/seq_type.h"

namespace tvk::quellmark {

ClientPlayer* Client::GetPlayer(int32_t index) const {
    if (index < 0 || index >= MAX_PLAYERS) return nullptr;
    return m_players[size_t(index)].get();
}

ClientPlayer& Client::CreatePlayer(int32_t index) {
    std::shared_ptr<ClientPlayer>& slot = m_players[size_t(index)];
    slot = std::make_shared<ClientPlayer>();
    slot->m_index = index;
    if (index == m_localPlayerIndex) m_localPlayer = slot;
    return *slot;
}

void Client::DestroyPlayer(int32_t index) {
    if (index < 0 || index >= MAX_PLAYERS) return;
    ScriptRunner::SetActivePlayer(index);
    ScriptRunner::ExecuteScript(vd2lib::ClientTriggerType::PLAYER_REMOVED, -1, -1, ScriptRunner::DEFAULT_MAX_OPS);
    if (const std::shared_ptr<ClientPlayer>& player = m_players[size_t(index)]) {
        for (const int32_t overlay : player->GetScriptedOverlays()) m_entityOverlays.DestroyOverlay(overlay);
        player->ClearScriptedOverlays();
    }
    m_players[size_t(index)].reset();
    if (index == m_localPlayerIndex) m_localPlayer.reset();
}

void Client::ResetPlayers() {
    for (std::shared_ptr<ClientPlayer>& slot : m_players) slot.reset();
    m_localPlayer.reset();
}

void Client::SetLocalPlayer(int32_t index) {
    m_localPlayerIndex = index;
    m_localPlayer = index >= 0 && index < MAX_PLAYERS ? m_players[size_t(index)] : nullptr;
}

void Client::SetPlayerLevel(int32_t level) {
    m_playerLevel = level;
    SetCurrentLevel(level);
    dash3d::world::SetMaxGroundPickingLevel(level);
}

void Client::GlMovePlayers() {
    for (int32_t k = 0; k < ReceivePlayerPositions::m_lastNum; ++k) {
        const int32_t index = ReceivePlayerPositions::m_lastID[size_t(k)];
        ClientPlayer* player = GetPlayer(index);
        if (player == nullptr) continue;
        const int32_t before = player->m_routeLength;
        GlMoveEntity(*player);
        if (player->m_routeLength != before) {
            ScriptRunner::SetActivePlayer(index);
            ScriptRunner::ExecuteScript(vd2lib::ClientTriggerType::PLAYER_ROUTE_CHANGED, -1, -1,
                                        ScriptRunner::DEFAULT_MAX_OPS);
        }
    }
}

void Client::GlTimeoutPlayerChat() {
    for (int32_t k = 0; k < ReceivePlayerPositions::m_lastNum; ++k) {
        ClientPlayer* player = GetPlayer(ReceivePlayerPositions::m_lastID[size_t(k)]);
        if (player == nullptr || player->m_chatTimer <= 0) continue;
        if (--player->m_chatTimer == 0) player->m_chatText.clear();
    }
}

int32_t Client::GetPlayerBaseX() const { return m_mapBuildOriginX; }
int32_t Client::GetPlayerBaseZ() const { return m_mapBuildOriginZ; }

AppearanceRules Client::GetAppearanceRules() const {
    AppearanceRules rules;
    rules.serverMajorVersion = m_configDocument.m_serverMajorVersion;
    rules.nameSpace = m_configDocument.m_nameSpace;
    rules.seeHidden = m_settings.GetModeWhere().id == ModeWhere::LIVE.id && m_staffModLevel >= 2;
    return rules;
}

void Client::TriggerPlayerAnim(ClientPlayer& player, int32_t sequence, int32_t delay) {
    player.RequestSequence(sequence, delay);
}

void Client::InjectRoutePoints(ClientPlayer& player, int32_t x, int32_t z, uint8_t speed) {
    const int32_t size = player.GetSize();
    const auto inside = [size](int32_t v) { return v >= size && v < 104 - size; };
    if (!inside(player.m_routeX[0]) || !inside(player.m_routeZ[0]) || !inside(x) || !inside(z)) return;
    (void)speed;
}

namespace {

// Each player of the last player update.
template <class Each>
void ForLastUpdatedPlayers(const Client& client, Each each) {
    for (int32_t k = 0; k < ReceivePlayerPositions::m_lastNum; ++k)
        if (ClientPlayer* player = client.GetPlayer(ReceivePlayerPositions::m_lastID[size_t(k)])) each(*player);
}

}  // namespace

void Client::ResetPlayerFriendIndicators() {
    ForLastUpdatedPlayers(*this, [](ClientPlayer& p) { p.m_onlineFriendState = ClientPlayer::RELATION_UNKNOWN; });
    ChatHistory::ResetFriendIndicators();
    if (social::FriendChatChannel* channel = m_socialLists.GetFriendChatChannel())
        channel->ResetCachedFriendIndicators();
}

void Client::ResetPlayerFriendChatIndicators() {
    ForLastUpdatedPlayers(*this, [](ClientPlayer& p) { p.m_friendChatState = ClientPlayer::RELATION_UNKNOWN; });
}

void Client::ResetPlayerClanIndicators() {
    ForLastUpdatedPlayers(*this, [](ClientPlayer& p) { p.m_clanState = ClientPlayer::RELATION_UNKNOWN; });
}

void Client::ShiftPlayers(int32_t dx, int32_t dz) {
    for (const std::shared_ptr<ClientPlayer>& player : m_players)
        if (player) player->ShiftBy(dx, dz);
}

}  // namespace tvk::quellmark
