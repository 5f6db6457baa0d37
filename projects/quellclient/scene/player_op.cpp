// A script's request to perform a player option on a player found by name.
#include <string>

#include "bytepacking/shuffled_packet.h"
#include "quellclient/client/client.h"
#include "quellclient/connection/server_connection.h"
#include "quellclient/scene/client_player.h"
#include "quellclient/scene/player_table.h"
#include "quellclient/scene/receive_player_positions.h"
#include "quellmark/torvik3/shared/client_prot.h"
#include "quellmark/vd2lib/social/display_name.h"

namespace tvk::quellmark {

using shared::ClientProt;

// The name is looked up before op is checked, so op 2 with an unknown name still gives the chat
// line, while op 2 with a known name ends silently.
void PlayerTable::OpPlayer(int32_t op, const std::string& name) {
    // Built in the client's name space, so the match below is between two display names, not raw
    // strings.
    const vd2lib::social::DisplayName wanted(name, m_client.GetConfigDocument().GetNameSpace());
    int32_t found = -1;
    for (int32_t k = 0; k < ReceivePlayerPositions::m_lastNum && found == -1; ++k) {
        const int32_t index = ReceivePlayerPositions::m_lastID[size_t(k)];
        const ClientPlayer* player = GetPlayer(index);
        // The order of these tests matters: the null checks must come before the dereferences. A
        // player whose name is unset or invalid can't be matched.
        if (player == nullptr || player == m_localPlayer.get() || !player->m_displayName || !player->m_displayName->IsValid())
            continue;
        if (*player->m_displayName == wanted) found = index;
    }
    if (found == -1) {
        m_client.AddChat(4, "", "Unable to find " + name);
        return;
    }
    int32_t type = -1;
    // Ops without a message leave here, before a connection is fetched or a message made.
    switch (op) {
        case 1: type = ClientProt::OPPLAYER1; break;
        case 4: type = ClientProt::OPPLAYER4; break;
        case 6: type = ClientProt::OPPLAYER6; break;
        case 7: type = ClientProt::OPPLAYER7; break;
        default: return;
    }
    ServerConnection& connection = m_client.GetGameSession().GetOrCreateConnection();
    shared::ClientMessage message = shared::ClientMessage::MakeClientMessage(type, connection.GetOutgoingEncryption());
    // Each op writes the player index, then a zero, through its own pair of writers. The pairs
    // differ by message type, so this switch must stay in step with the one above; default is op 7
    // here.
    switch (op) {
        case 1:
            ShuffledPacket3(message.p).p2(found);
            ShuffledPacket4(message.p).p1(0);
            break;
        case 4:
            ShuffledPacket4(message.p).p2(found);
            ShuffledPacket3(message.p).p1(0);
            break;
        case 6:
            ShuffledPacket4(message.p).p2(found);
            ShuffledPacket4(message.p).p1(0);
            break;
        default:
            ShuffledPacket2(message.p).p2(found);
            message.p.p1(0);
            break;
    }
    connection.SendClientMessage(std::move(message));
}

}  // namespace tvk::quellmark
