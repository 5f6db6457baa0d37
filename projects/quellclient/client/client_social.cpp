// The client's per-account data, its connection report, its object search,
// its hiscores replies and the name messages the social requests send.
#include <string>

#include "logger/logger.h"
#include "quellclient/chat/chat_history.h"
#include "quellclient/client/client.h"
#include "quellclient/client/client_message_sink.h"
#include "quellclient/clientvars/client_var_values.h"
#include "quellclient/hiscores/hiscores_manager.h"
#include "quellclient/social/friend_system.h"
#include "quellmark/clientlib/cache/vovo_vodur3_cache.h"
#include "quellmark/vd2lib/social/clan_channel.h"
#include "quellmark/vd2lib/social/friend_chat_channel.h"
#include "tvl/diagnostics/error_capture.h"
#include "quellmark/torvik3/shared/client_prot.h"

namespace tvk::quellmark {

namespace {
using shared::ClientProt;
}  // namespace

bool Client::SendNameMessage(int32_t type, std::initializer_list<uint8_t> prefix, const std::string* name) {
    ClientMessageSink* const sink = GetClientMessageSink();
    if (sink == nullptr) return false;
    const uint64_t length = prefix.size() + (name != nullptr ? Packet::predictLengthPStringUTF8ToCP1252(*name, false) : 0);
    if (length > 255) {
        LOG_WARN("Client message %d: %llu bytes do not fit its length byte", type,
                 static_cast<unsigned long long>(length));
        return false;
    }
    shared::ClientMessage message =
        shared::ClientMessage::MakeClientMessage(type, sink->GetOutgoingEncryption());
    core::SuperPacket& p = message.p;
    p.p1(0);
    const uint64_t start = p.GetPos();
    for (const uint8_t byte : prefix) p.p1(byte);
    if (name != nullptr) p.pStringUTF8ToCP1252(*name, false);
    p.pSize1(static_cast<unsigned char>(p.GetPos() - start));
    sink->SendClientMessage(std::move(message));
    return true;
}

bool Client::SendConnectionTelemetry() {
    ClientMessageSink* const sink = GetClientMessageSink();
    if (!m_connectionTelemetry.IsReportPending() || sink == nullptr) return false;
    shared::ClientMessage message =
        shared::ClientMessage::MakeClientMessage(ClientProt::CONNECTION_TELEMETRY, sink->GetOutgoingEncryption());
    core::SuperPacket& p = message.p;
    p.p1(0);
    const uint64_t start = p.GetPos();
    m_connectionTelemetry.SerialiseTelemetry(p);
    p.pSize1(static_cast<unsigned char>(p.GetPos() - start));
    sink->SendClientMessage(std::move(message));
    m_connectionTelemetry.MarkTelemetrySent();
    return true;
}

void Client::InitAndLoadPerAccountData(int64_t accountId) {
    // The id names a folder: only its decimal digits may reach the path.
    VovoVodur3Cache::SetLoggedInAccountId(std::to_string(accountId));
    VovoVodur3Cache::CreateCache();
    m_accountData.m_lootTracker.Init();
    if (m_accountData.m_clientVarValues) {
        m_accountData.m_clientVarValues->ResetForNewLogin();
        m_accountData.m_clientVarValues->LoadPermVars();
    }
    m_accountData.m_objTags.ResetAll();
    m_accountData.m_objTags.LoadTags();
}

void Client::SavePermClientVars() {
    if (m_accountData.m_clientVarValues && m_accountData.m_clientVarValues->ArePermVarsModified())
        m_accountData.m_clientVarValues->SavePermVars();
}

// A reply that cannot be read leaves the lookup in its error state and is
// logged; the connection goes on (the next lookup starts afresh).
void Client::UnpackHiscoresPacket(core::SuperPacket& packet) {
    ErrorCapture capture(true);
    m_chatState.m_hiscoresManager->UnpackHiscoresPacket(packet, capture);
    if (capture.IsRaised() && !capture.Messages().empty())
        LOG_WARN("Hiscores reply: %s", capture.Messages().front().c_str());
}

}  // namespace tvk::quellmark
