/*
 * Hands logout requests to the game session and answers pings through its message sink. Fields are
 * read in wire order and p.Ok() is tested before the session is touched, so a short packet never
 * logs the player out.
 */
#include "quellclient/messages/connection_messages.h"

#include <string>

#include "logger/logger.h"
#include "quellclient/client/client.h"
#include "quellclient/client/client_message_sink.h"
#include "quellmark/clientlib/javapal/radi_zeved.h"
#include "quellmark/torvik3/shared/client_prot.h"

namespace tvk::quellmark::messages {

using core::SuperPacket;

// There is no payload to read, so this cannot fail.
bool OnLogout(Client& client, SuperPacket&) {
    client.GetGameSession().Logout();
    return true;
}

bool OnLogoutWithReason(Client& client, SuperPacket& p) {
    const int32_t reason = p.g1();
    if (!p.Ok()) return false;
    if (client.GetGameSession().GetTraceProtocol()) LOG_INFO("logout due to reason %d", reason);
    client.GetGameSession().LogoutWithReason(static_cast<shared::PlayerFacingLogoutReason::ID>(reason));
    return true;
}

bool OnLogoutTransfer(Client& client, SuperPacket& p) {
    const std::string host = p.gStringCP1252ToUTF8(false);
    const int32_t worldId = p.g2();
    const uint32_t flags = p.g4();
    if (!p.Ok()) return false;
    if (client.GetGameSession().GetTraceProtocol()) LOG_INFO("logout transfer");
    client.GetGameSession().LogoutTransfer(host, worldId, flags);
    return true;
}

bool OnSendPing(Client& client, SuperPacket& p) {
    const uint32_t first = p.g4();
    const uint32_t second = p.g4();
    if (!p.Ok()) return false;
    ClientMessageSink* const sink = client.GetGameSession().GetMessageSink();
    // Tested after the reads, so a malformed ping still returns false even when there is no sink.
    if (sink == nullptr) return true;
    shared::ClientMessage reply = shared::ClientMessage::MakeClientMessage(shared::ClientProt::SEND_PING_REPLY, sink->GetOutgoingEncryption());
    // The write order and each value's encoding are the reply's layout, and the two values go back
    // in the order they came.
    reply.p.p1(javapal::RadiZeved::GetFPS());
    reply.p.p4_alt1(first);
    reply.p.p4_alt3(second);
    reply.p.p1_alt1(0);
    // The reply is moved into the sink and must not be used afterwards.
    sink->SendClientMessage(std::move(reply));
    return true;
}

}  // namespace tvk::quellmark::messages
