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

}  // namespace tvk::quellmark
