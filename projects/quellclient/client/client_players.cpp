// What the player update decoder asks of the client besides the player
// table (appearance rules, animations, run paths), and the players'
// relation indicators the social lists reset.
#include "quellclient/chat/chat_history.h"
#include "quellclient/client/client.h"
#include "quellclient/scene/client_player.h"
#include "quellclient/scene/receive_player_positions.h"
#include "quellmark/vd2lib/social/friend_chat_channel.h"

namespace tvk::quellmark {

AppearanceRules Client::GetAppearanceRules() const {
    AppearanceRules rules;
    rules.serverMajorVersion = m_configDocument.m_serverMajorVersion;
    rules.nameSpace = m_configDocument.m_nameSpace;
    rules.seeHidden = m_settings.GetModeWhere().id == ModeWhere::LIVE.id && m_loginAttempt.m_staffModLevel >= 2;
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
        if (ClientPlayer* player = client.GetPlayerTable().GetPlayer(ReceivePlayerPositions::m_lastID[size_t(k)])) each(*player);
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

}  // namespace tvk::quellmark
