// The server's clan channel messages on the client's channel slots, and the
// request for a whole channel when a delta cannot be applied.
#include "logger/logger.h"
#include "quellclient/client/client.h"
#include "quellclient/client/client_message_sink.h"
#include "quellmark/vd2lib/social/clan_channel.h"
#include "quellmark/vd2lib/social/clan_channel_delta.h"

namespace tvk::quellmark {

namespace {
constexpr int32_t CLAN_CHANNEL_FULL_REQUEST = 96;
constexpr int32_t FULL_REQUEST_MIN_SERVER_VERSION = 216;
constexpr int32_t CLAN_SLOTS = 4;
}  // namespace

bool Client::HandleClanChannelFull(core::SuperPacket& packet) {
    m_clanChannelTransmitCycle = m_interfaceLoopCycle;
    const int32_t slot = packet.g1s();
    if (!packet.Ok()) return false;
    // Only the four slots and the channel apart have a place.
    if (slot >= CLAN_SLOTS) return true;
    std::shared_ptr<vd2lib::social::ClanChannel>& held =
        slot < 0 ? m_negativeSlotClanChannel : m_clanChannels[static_cast<size_t>(slot)];
    if (packet.GetPos() == packet.GetSize()) {
        held.reset();
        return true;
    }
    auto channel = std::make_shared<vd2lib::social::ClanChannel>();
    if (!channel->Decode(packet)) return false;
    held = std::move(channel);
    return true;
}

bool Client::HandleClanChannelDelta(core::SuperPacket& packet) {
    m_clanChannelTransmitCycle = m_interfaceLoopCycle;
    const int32_t slot = packet.g1s();
    vd2lib::social::ClanChannelDelta delta;
    if (!packet.Ok() || !delta.Decode(packet)) return false;
    // Slots past the four go to the channel apart, as negative ones do.
    vd2lib::social::ClanChannel* channel = slot >= 0 && slot < CLAN_SLOTS
                                               ? m_clanChannels[static_cast<size_t>(slot)].get()
                                               : m_negativeSlotClanChannel.get();
    if (channel == nullptr || delta.m_updateNum > channel->m_updateNum) {
        RequestClanChannelFull(slot);
    } else if (delta.m_updateNum == channel->m_updateNum) {
        delta.ApplyToClanChannel(*channel);
    }
    return true;
}

bool Client::RequestClanChannelFull(int32_t slot) {
    if (GetServerMajorVersion() < FULL_REQUEST_MIN_SERVER_VERSION) return false;
    ClientMessageSink* const sink = GetClientMessageSink();
    if (sink == nullptr) return false;
    LOG_DEBUG("Request full clan channel update");
    shared::ClientMessage message =
        shared::ClientMessage::MakeClientMessage(CLAN_CHANNEL_FULL_REQUEST, sink->GetOutgoingEncryption());
    message.p.p1(slot);
    sink->SendClientMessage(std::move(message));
    return true;
}

}  // namespace tvk::quellmark
