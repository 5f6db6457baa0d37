// The server's clan channel and clan settings messages on the client's four
// slots and the record kept apart, and the requests for a whole record when
// a delta cannot be applied.
#include <memory>

#include "logger/logger.h"
#include "quellclient/client/client.h"
#include "quellclient/client/client_message_sink.h"
#include "quellmark/vd2lib/social/clan_channel.h"
#include "quellmark/vd2lib/social/clan_channel_delta.h"
#include "quellmark/vd2lib/social/clan_settings.h"
#include "quellmark/vd2lib/social/clan_settings_delta.h"

namespace tvk::quellmark {

namespace {
constexpr int32_t CLAN_CHANNEL_FULL_REQUEST = 96;
constexpr int32_t CLAN_SETTINGS_FULL_REQUEST = 97;
constexpr int32_t FULL_REQUEST_MIN_SERVER_VERSION = 216;
constexpr int32_t CLAN_SLOTS = 4;

// A delta continues the held record only when it was made against the
// record's update number: an older one is already in, a newer one means
// updates were missed, and then (as with no record) the whole record is asked for.
template <class Record, class Delta, class Apply>
void FollowDelta(Record* record, const Delta& delta, Client& client, bool (Client::*request)(int32_t), int32_t slot,
                 Apply apply) {
    if (record == nullptr || delta.m_updateNum > record->m_updateNum)
        (client.*request)(slot);
    else if (delta.m_updateNum == record->m_updateNum)
        apply(*record);
}

// A full message after its slot: the slot alone drops the held record,
// otherwise the record decoded from the rest replaces it. False, the held
// record kept, when the record does not decode.
template <class Record>
bool ReplaceOrReset(core::SuperPacket& packet, std::shared_ptr<Record>& held) {
    if (packet.GetPos() == packet.GetSize()) {
        held.reset();
        return true;
    }
    auto record = std::make_shared<Record>();
    if (!record->Decode(packet)) return false;
    held = std::move(record);
    return true;
}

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

bool Client::HandleClanChannelFull(core::SuperPacket& packet) {
    m_clanChannelTransmitCycle = m_interfaceLoopCycle;
    const int32_t slot = packet.g1s();
    if (!packet.Ok()) return false;
    // Only the four slots and the channel apart have a place.
    if (slot >= CLAN_SLOTS) return true;
    std::shared_ptr<vd2lib::social::ClanChannel>& held =
        slot < 0 ? m_negativeSlotClanChannel : m_clanChannels[static_cast<size_t>(slot)];
    if (!ReplaceOrReset(packet, held)) return false;
    if (!m_traceProtocol) return true;
    if (held)
        LOG_INFO("ClanChannel affinitySlot %i received and set - updateNum: %lld", slot,
                 static_cast<long long>(held->m_updateNum));
    else
        LOG_INFO("Received ClanChannel RESET - affinitySlot: %i", slot);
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
    FollowDelta(channel, delta, *this, &Client::RequestClanChannelFull, slot,
                [&](vd2lib::social::ClanChannel& held) {
                    delta.ApplyToClanChannel(held);
                    if (m_traceProtocol) {
                        LOG_INFO("----------");
                        LOG_INFO("Clan Name: %s", held.m_name.c_str());
                    }
                });
    return true;
}

bool Client::RequestClanChannelFull(int32_t slot) {
    return SendFullRequest(*this, CLAN_CHANNEL_FULL_REQUEST, slot, "Request full clan channel update");
}

bool Client::HandleClanSettingsFull(core::SuperPacket& packet) {
    NotifyClanSettingsUpdate();
    const int32_t slot = packet.g1s();
    if (!packet.Ok()) return false;
    // Slots above 3 address none of the four records.
    if (slot >= CLAN_SLOTS) return true;
    std::shared_ptr<vd2lib::social::ClanSettings>& held =
        slot < 0 ? m_negativeSlotClanSettings : m_clanSettings[static_cast<size_t>(slot)];
    if (!ReplaceOrReset(packet, held)) return false;
    if (m_traceProtocol && held)
        LOG_INFO("ClanRecord affinitySlot %i received and set - updateNum: %i", slot, held->m_updateNum);
    return true;
}

bool Client::HandleClanSettingsDelta(core::SuperPacket& packet) {
    NotifyClanSettingsUpdate();
    const int32_t slot = packet.g1s();
    vd2lib::social::ClanSettingsDelta delta;
    if (!packet.Ok() || !delta.Decode(packet)) return false;
    // Slots above 3 address none of the four records.
    if (slot >= CLAN_SLOTS) return true;
    FollowDelta(GetClanSettings(slot), delta, *this, &Client::RequestClanSettingsFull, slot,
                [&](vd2lib::social::ClanSettings& held) { delta.ApplyToClanSettings(held); });
    return true;
}

bool Client::RequestClanSettingsFull(int32_t slot) {
    return SendFullRequest(*this, CLAN_SETTINGS_FULL_REQUEST, slot, "Request full clan settings update");
}

vd2lib::social::ClanSettings* Client::GetClanSettings(int32_t slot) const {
    if (slot < 0) return m_negativeSlotClanSettings.get();
    if (slot >= CLAN_SLOTS) return nullptr;
    return m_clanSettings[static_cast<size_t>(slot)].get();
}

}  // namespace tvk::quellmark
