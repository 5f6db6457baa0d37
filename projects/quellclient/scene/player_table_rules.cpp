// What the player update decoder asks of the player table besides its
// slots: the appearance rules, animations and run paths.
#include "quellclient/client/client.h"
#include "quellclient/scene/client_player.h"
#include "quellclient/scene/player_table.h"
#include "quellclient/scene/receive_player_positions.h"

namespace tvk::quellmark {

// Built anew on each call, so a changed staff level or name space shows in the next call's result,
// not in rules already handed out.
AppearanceRules PlayerTable::GetAppearanceRules() const {
    AppearanceRules rules;
    rules.serverMajorVersion = m_client.GetConfigDocument().GetServerMajorVersion();
    rules.nameSpace = m_client.GetConfigDocument().GetNameSpace();
    // Both conditions must hold: staff level 2 outside the live mode gives false, and so does
    // level 1 on it.
    rules.seeHidden = m_client.GetSettings().GetModeWhere().id == ModeWhere::LIVE.id &&
                      m_client.GetLoginAttempt().GetStaffModLevel() >= 2;
    return rules;
}

// Makes no check of its own; whether the sequence replaces a running one is left to
// RequestSequence.
void PlayerTable::TriggerPlayerAnim(ClientPlayer& player, int32_t sequence, int32_t delay) {
    player.RequestSequence(sequence, delay);
}

void PlayerTable::InjectRoutePoints(ClientPlayer& player, int32_t x, int32_t z, uint8_t speed) {
    const int32_t size = player.GetSize();
    const auto inside = [size](int32_t v) { return v >= size && v < 104 - size; };
    if (!inside(player.m_routeX[0]) || !inside(player.m_routeZ[0]) || !inside(x) || !inside(z)) return;
    (void)speed;
}

}  // namespace tvk::quellmark
