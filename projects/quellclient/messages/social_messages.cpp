/*
 * Applies the social messages to the client's SocialLists in two ways. The friend and ignore
 * updates are parsed straight into the lists with an ErrorCapture at hand, while the clan messages
 * are decoded into a local record that is then stored or merged. The notifications and stamps of
 * the clan handlers come before the decode, so they happen for a message that fails as well.
 */
#include "quellclient/messages/social_messages.h"

#include <utility>

#include "logger/logger.h"
#include "quellclient/client/client.h"
#include "quellclient/social/friend_system.h"
#include "quellclient/social/social_lists.h"
#include "tvl/diagnostics/error_capture.h"

namespace tvk::quellmark::messages {

using core::SuperPacket;

namespace {

// Both tests are needed, as an error can be raised while the packet's reads are still good. Only
// the first captured message is logged.
bool ListUpdateRead(const SuperPacket& p, const ErrorCapture& errors) {
    if (errors.IsRaised() && !errors.Messages().empty())
        LOG_WARN("social list update stopped: %s", errors.Messages().front().c_str());
    return p.Ok() && !errors.IsRaised();
}

// True with a null record has two meanings: the slot is past the last one, or the message ended
// right after the slot, which is a reset. Callers must therefore test the slot before they store
// the record. The record is set only once it has decoded whole.
template <class Full>
bool DecodeFull(SuperPacket& p, Full& out) {
    out.slot = p.g1s();
    if (!p.Ok()) return false;
    if (out.slot >= SocialLists::CLAN_SLOTS || p.GetPos() == p.GetSize()) return true;
    auto record = std::make_shared<typename decltype(out.record)::element_type>();
    if (!record->Decode(p)) return false;
    out.record = std::move(record);
    return true;
}

// Sets slotRead before trying the delta, so that after a failure the caller still knows which slot
// to request.
template <class DeltaRecord>
bool DecodeDelta(SuperPacket& p, DeltaRecord& out) {
    out.slot = p.g1s();
    out.slotRead = p.Ok();
    return p.Ok() && out.delta.Decode(p);
}

}  // namespace

bool Decode(SuperPacket& p, ClanChannelFull& out) { return DecodeFull(p, out); }
bool Decode(SuperPacket& p, ClanSettingsFull& out) { return DecodeFull(p, out); }
bool Decode(SuperPacket& p, ClanChannelDeltaRecord& out) { return DecodeDelta(p, out); }
bool Decode(SuperPacket& p, ClanSettingsDeltaRecord& out) { return DecodeDelta(p, out); }

bool OnFriendListConnecting(Client& client, SuperPacket&) {
    client.GetSocialLists().GetFriendSystem().NotifyConnectingFriendServer();
    client.NotifyFriendSystemUpdate();
    return true;
}

bool OnUpdateFriendList(Client& client, SuperPacket& p) {
    ErrorCapture errors(true);
    client.GetSocialLists().GetFriendSystem().ProcessFriendListUpdate(p, p.GetSize(), errors);
    if (!ListUpdateRead(p, errors)) return false;
    client.NotifyFriendSystemUpdate();
    return true;
}

bool OnUpdateIgnoreList(Client& client, SuperPacket& p) {
    ErrorCapture errors(true);
    client.GetSocialLists().GetFriendSystem().GetIgnores().ProcessUpdate(p, p.GetSize(), errors);
    // Comes before the result is tested, because an update that stopped early may already have
    // changed the list.
    client.GetSocialLists().ResetPlayerIgnoreIndicators();
    if (!ListUpdateRead(p, errors)) return false;
    client.NotifyFriendSystemUpdate();
    return true;
}

bool OnClanChannelFull(Client& client, SuperPacket& p) {
    SocialLists& lists = client.GetSocialLists();
    lists.StampClanChannel(client.GetInterfaceTree().GetInterfaceLoopCycle());
    ClanChannelFull m;
    if (!Decode(p, m)) return false;
    if (m.slot >= SocialLists::CLAN_SLOTS) return true;
    // A null record is stored too, and that is how a reset drops the held channel. Negative slots
    // also reach this line.
    lists.HeldClanChannel(m.slot) = m.record;
    if (!client.GetGameSession().GetTraceProtocol()) return true;
    if (m.record)
        LOG_INFO("ClanChannel affinitySlot %i received and set - updateNum: %lld", m.slot,
                 static_cast<long long>(m.record->m_updateNum));
    else
        LOG_INFO("Received ClanChannel RESET - affinitySlot: %i", m.slot);
    return true;
}

bool OnClanChannelDelta(Client& client, SuperPacket& p) {
    SocialLists& lists = client.GetSocialLists();
    lists.StampClanChannel(client.GetInterfaceTree().GetInterfaceLoopCycle());
    ClanChannelDeltaRecord m;
    const bool decoded = Decode(p, m);
    // Lookups use -1 for any slot out of range, while requests carry the slot as sent: a delta for
    // slot 7 is applied to the record under -1, but a request names 7.
    const int32_t held = m.slot >= 0 && m.slot < SocialLists::CLAN_SLOTS ? m.slot : -1;
    // A delta that cannot be read whole (cut short, an entry type unknown
    // here) is dropped; the channel it was for is asked for anew.
    if (!decoded) {
        // With no channel held under the slot, the broken delta has nothing to bring up to date
        // and no request is sent.
        if (m.slotRead && lists.GetClanChannel(held) != nullptr) client.GetSocialLists().RequestClanChannelFull(m.slot);
        return false;
    }
    if (!lists.ApplyClanChannelDelta(held, m.delta)) {
        client.GetSocialLists().RequestClanChannelFull(m.slot);
    } else if (client.GetGameSession().GetTraceProtocol() && lists.GetClanChannel(held) != nullptr) {
        LOG_INFO("----------");
        LOG_INFO("Clan Name: %s", lists.GetClanChannel(held)->m_name.c_str());
    }
    return true;
}

bool OnClanSettingsFull(Client& client, SuperPacket& p) {
    client.NotifyClanSettingsUpdate();
    ClanSettingsFull m;
    if (!Decode(p, m)) return false;
    if (m.slot >= SocialLists::CLAN_SLOTS) return true;
    client.GetSocialLists().HeldClanSettings(m.slot) = m.record;
    if (client.GetGameSession().GetTraceProtocol() && m.record)
        LOG_INFO("ClanRecord affinitySlot %i received and set - updateNum: %i", m.slot, m.record->m_updateNum);
    return true;
}

bool OnClanSettingsDelta(Client& client, SuperPacket& p) {
    client.NotifyClanSettingsUpdate();
    ClanSettingsDeltaRecord m;
    const bool decoded = Decode(p, m);
    // Keeps such slots away from the lookups and requests below. Returning the decode result still
    // lets the dispatcher log a broken delta.
    if (m.slotRead && m.slot >= SocialLists::CLAN_SLOTS) return decoded;
    if (!decoded) {
        if (m.slotRead && client.GetSocialLists().GetClanSettings(m.slot) != nullptr) client.GetSocialLists().RequestClanSettingsFull(m.slot);
        return false;
    }
    // A delta the lists turn down still counts as handled, since the request replaces it.
    if (!client.GetSocialLists().ApplyClanSettingsDelta(m.slot, m.delta)) client.GetSocialLists().RequestClanSettingsFull(m.slot);
    return true;
}

}  // namespace tvk::quellmark::messages
