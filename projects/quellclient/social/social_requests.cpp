// The social lists' follow-ups and requests: the cached relations dropped
// when a list changes, the in-game tick's checks of the friend chat and clan
// flags, the friend chat and clan channel requests the scripts make, the
// whole-record requests sent when a delta cannot be applied, and the server's
// friend chat messages.
#include "quellclient/social/social_lists.h"

#include <cstdio>
#include <string>

#include "logger/logger.h"
#include "quellclient/chat/chat_history.h"
#include "quellclient/client/client.h"
#include "quellclient/client/client_message_sink.h"
#include "quellclient/scene/client_player.h"
#include "quellclient/scene/receive_player_positions.h"
#include "quellmark/clientlib/error/quellmark_client_error.h"
#include "quellmark/torvik3/shared/client_prot.h"
#include "quellmark/vd2lib/social/clan_channel.h"
#include "quellmark/vd2lib/social/friend_chat_channel.h"

namespace tvk::quellmark {

namespace {

using shared::ClientProt;

// Each player of the last player update.
template <class Each>
void ForLastUpdatedPlayers(const Client& client, Each each) {
    // An id may no longer have a player in the table, so each lookup is checked and missing
    // players are skipped.
    for (int32_t k = 0; k < ReceivePlayerPositions::m_lastNum; ++k)
        if (ClientPlayer* player = client.GetPlayerTable().GetPlayer(ReceivePlayerPositions::m_lastID[size_t(k)])) each(*player);
}

// The user's display name when the slot's channel holds userIndex and, when
// rankMustBeGuest, the user is not a clan member; else null.
const std::string* GetClanRequestUser(vd2lib::social::ClanChannel* channel, int32_t userIndex, bool rankMustBeGuest) {
    if (channel == nullptr) return nullptr;
    const vd2lib::social::ClanChannelUser* user = channel->GetUser(userIndex);
    // Rank -1 marks a guest. Kick and ban ask for guests only; mute passes false and so accepts
    // clan members too.
    if (user == nullptr || (rankMustBeGuest && user->m_rank != -1)) return nullptr;
    // Points into the user held by the channel, so it must be used before the channel is changed
    // or replaced.
    return &user->m_displayName.GetDisplayName();
}

constexpr int32_t FULL_REQUEST_MIN_SERVER_VERSION = 216;

// Returns true only when the request was handed to the sink. An older server or a missing
// connection gives false with nothing built or logged.
bool SendFullRequest(Client& client, int32_t type, int32_t slot, const char* text) {
    if (client.GetConfigDocument().GetServerMajorVersion() < FULL_REQUEST_MIN_SERVER_VERSION) return false;
    ClientMessageSink* const sink = client.GetGameSession().GetMessageSink();
    if (sink == nullptr) return false;
    LOG_DEBUG("%s", text);
    shared::ClientMessage message = shared::ClientMessage::MakeClientMessage(type, sink->GetOutgoingEncryption());
    message.p.p1(slot);
    sink->SendClientMessage(std::move(message));
    return true;
}

}  // namespace

// A friend relation is cached in three places: on the players, in the chat lines and on the friend
// chat's members. All three are dropped together, or one would go on showing the old answer.
void SocialLists::ResetPlayerFriendIndicators() {
    ForLastUpdatedPlayers(m_client, [](ClientPlayer& p) { p.m_onlineFriendState = ClientPlayer::RELATION_UNKNOWN; });
    ChatHistory::ResetFriendIndicators();
    if (social::FriendChatChannel* channel = GetFriendChatChannel())
        channel->ResetCachedFriendIndicators();
}

void SocialLists::ResetPlayerFriendChatIndicators() {
    ForLastUpdatedPlayers(m_client, [](ClientPlayer& p) { p.m_friendChatState = ClientPlayer::RELATION_UNKNOWN; });
}

void SocialLists::ResetPlayerClanIndicators() {
    ForLastUpdatedPlayers(m_client, [](ClientPlayer& p) { p.m_clanState = ClientPlayer::RELATION_UNKNOWN; });
}

// Unlike the friend reset, this touches no players, only the chat lines and the friend chat's
// members.
void SocialLists::ResetPlayerIgnoreIndicators() {
    ChatHistory::ResetIgnoreIndicators();
    if (social::FriendChatChannel* channel = GetFriendChatChannel())
        channel->ResetCachedIgnoreIndicators();
}

void SocialLists::GlCheckFriendChatState() {
    // Taking the flag also clears it, so several changes between two ticks cost one sort and one
    // reset, and a tick without changes costs nothing.
    if (!TakeFriendChatChanged()) return;
    if (social::FriendChatChannel* channel = GetFriendChatChannel()) channel->Sort();
    ResetPlayerFriendChatIndicators();
}

void SocialLists::GlCheckClanState() {
    if (!TakeClanChanged()) return;
    ResetPlayerClanIndicators();
}

void SocialLists::FriendsChatKickUser(const std::string& name) {
    if (GetFriendChatChannel() == nullptr) return;
    m_client.GetGameSession().SendNameMessage(ClientProt::FRIENDCHAT_KICK, {}, &name);
}

void SocialLists::FriendsChatJoinChat(const std::string& name) {
    // An empty name is stopped here because joining and leaving share one message type, and
    // leaving is the form sent without a name.
    if (name.empty()) return;
    m_client.GetGameSession().SendNameMessage(ClientProt::FRIENDCHAT_JOIN_LEAVE, {}, &name);
}

void SocialLists::FriendsChatLeaveChat() {
    m_client.GetGameSession().SendNameMessage(ClientProt::FRIENDCHAT_JOIN_LEAVE, {}, nullptr);
}

// The index goes out as two bytes, high byte first: user 300 becomes 1, 44. The name is sent along
// with the slot and index. A negative slot is accepted here and is cut to one byte, so -1 goes out
// as 255.
void SocialLists::ClanChannelKickUser(int32_t slot, int32_t userIndex) {
    const std::string* name = GetClanRequestUser(GetClanChannel(slot), userIndex, true);
    if (name == nullptr) return;
    m_client.GetGameSession().SendNameMessage(ClientProt::CLANCHANNEL_KICK,
                             {static_cast<uint8_t>(slot), static_cast<uint8_t>(userIndex >> 8), static_cast<uint8_t>(userIndex)},
                             name);
}

void SocialLists::AffinedClanSettingsAddBannedFromChannel(int32_t slot, int32_t userIndex) {
    // Bans are sent for slots 0 to 3 only; the channel kept apart, which a kick may address, is
    // refused.
    if (slot < 0) return;
    const std::string* name = GetClanRequestUser(GetClanChannel(slot), userIndex, true);
    if (name == nullptr) return;
    m_client.GetGameSession().SendNameMessage(ClientProt::CLANCHANNEL_BAN,
                             {static_cast<uint8_t>(slot), static_cast<uint8_t>(userIndex >> 8), static_cast<uint8_t>(userIndex)},
                             name);
}

// The last byte carries the wanted state, 1 to mute and 0 to unmute, so repeating a call asks for
// the same state instead of toggling it.
void SocialLists::AffinedClanSettingsSetMutedFromChannel(int32_t slot, int32_t userIndex, bool muted) {
    if (slot < 0) return;
    const std::string* name = GetClanRequestUser(GetClanChannel(slot), userIndex, false);
    if (name == nullptr) return;
    m_client.GetGameSession().SendNameMessage(ClientProt::CLANCHANNEL_MUTE,
                             {static_cast<uint8_t>(slot), static_cast<uint8_t>(userIndex >> 8), static_cast<uint8_t>(userIndex),
                              static_cast<uint8_t>(muted ? 1 : 0)},
                             name);
}

bool SocialLists::RequestClanChannelFull(int32_t slot) {
    return SendFullRequest(m_client, ClientProt::CLANCHANNEL_FULL_REQUEST, slot, "Request full clan channel update");
}

bool SocialLists::RequestClanSettingsFull(int32_t slot) {
    return SendFullRequest(m_client, ClientProt::CLANSETTINGS_FULL_REQUEST, slot, "Request full clan settings update");
}

bool SocialLists::HandleUpdateFriendChatChannelFullServerProt(core::SuperPacket& packet, unsigned version) {
    // Tested before the version, so an empty payload means leaving whatever version was passed.
    // The tick still has to hear of it, hence the notification before returning.
    if (packet.GetSize() == 0) {
        SetFriendChatChannel(nullptr);
        m_client.NotifyFriendChatUpdate();
        return true;
    }
    // The channel is made on the first full update and reused afterwards. The local name is
    // fetched through a callback, so a name set later is still seen. The callback captures this
    // object, which owns the channel.
    if (GetFriendChatChannel() == nullptr) {
        SetFriendChatChannel(std::make_unique<social::FriendChatChannel>(
            m_client.GetConfigDocument().GetNameSpace(), [this] { return m_client.GetAccountData().GetLocalPlayerDisplayName(); }));
    }
    // An unknown version is reported but does not return: the channel still gets the packet, and
    // its result decides what the caller is told.
    if (version != 1 && version != 2) {
        char text[64];
        std::snprintf(text, sizeof text, "Unrecognized process full update version: %u", version);
        QuellmarkClientError::ReportError(text, nullptr);
    }
    // The result is held back so that the notification goes out even when the update was refused,
    // since the members may have changed then too.
    const bool result = GetFriendChatChannel()->ProcessFullUpdate(packet, version);
    m_client.NotifyFriendChatUpdate();
    return result;
}

// A change that comes while no channel is held is dropped, yet it still counts as handled and the
// notification is still sent.
bool SocialLists::HandleUpdateFriendChatChannelSingleUserServerProt(core::SuperPacket& packet) {
    if (social::FriendChatChannel* channel = GetFriendChatChannel())
        channel->ProcessSingleUserUpdate(packet);
    m_client.NotifyFriendChatUpdate();
    return true;
}

}  // namespace tvk::quellmark
