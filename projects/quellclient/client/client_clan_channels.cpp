// The requests for a whole clan channel or clan settings record, sent when a
// delta from the server cannot be applied to the record held.
#include "logger/logger.h"
#include "quellclient/client/client.h"
#include "quellclient/client/client_message_sink.h"
#include "quellmark/torvik3/shared/client_prot.h"

namespace tvk::quellmark {

namespace {
constexpr int32_t FULL_REQUEST_MIN_SERVER_VERSION = 216;

bool SendFullRequest(Client& client, int32_t type, int32_t slot, const char* text) {
    if (client.GetServerMajorVersion() < FULL_REQUEST_MIN_SERVER_VERSION) return false;
    ClientMessageSink* const sink = client.GetClientMessageSink();
    if (sink == nullptr) return false;
    LOG_DEBUG("%s", text);
    shared::ClientMessage message = shared::ClientMessage::MakeClientMessage(type, sink->GetOutgoingEncryption());
    message.p.p1(slot);
    sink->SendClientMessage(std::move(message));
    return true;
}
}  // namespace

bool Client::RequestClanChannelFull(int32_t slot) {
    return SendFullRequest(*this, shared::ClientProt::CLANCHANNEL_FULL_REQUEST, slot, "Request full clan channel update");
}

bool Client::RequestClanSettingsFull(int32_t slot) {
    return SendFullRequest(*this, shared::ClientProt::CLANSETTINGS_FULL_REQUEST, slot, "Request full clan settings update");
}

}  // namespace tvk::quellmark
