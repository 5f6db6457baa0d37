#include "quellclient/messages/entity_update_messages.h"

#include "quellclient/client/client.h"
#include "quellclient/scene/npc_table.h"
#include "quellclient/scene/receive_player_positions.h"

namespace tvk::quellmark::messages {

using core::SuperPacket;

// An NPC update that cannot be followed has already dropped the connection:
// nothing more to report for it.
bool OnNpcUpdate(Client& client, SuperPacket& p) {
    client.GetNpcTable().ApplyUpdate(false, p);
    return true;
}

bool OnNpcUpdateLarge(Client& client, SuperPacket& p) {
    client.GetNpcTable().ApplyUpdate(true, p);
    return true;
}

// A player update is coded against the last one: one that does not decode
// leaves the client's players out of step with the server for good, so the
// connection goes (the decoder logged why).
bool OnPlayerInfo(Client& client, SuperPacket& p) {
    if (!ReceivePlayerPositions::GetPlayerInfo(client, p, int32_t(p.GetSize())))
        client.GetGameSession().SetLostConnectionPending();
    return true;
}

}  // namespace tvk::quellmark::messages
