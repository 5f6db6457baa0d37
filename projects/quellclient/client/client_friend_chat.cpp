// The server's friend chat messages: the whole channel (leaving it when
// empty) and one member's change.
#include <cstdio>

#include "quellclient/client/client.h"
#include "quellmark/clientlib/error/quellmark_client_error.h"
#include "quellmark/vd2lib/social/friend_chat_channel.h"

namespace tvk::quellmark {

bool Client::HandleUpdateFriendChatChannelFullServerProt(core::SuperPacket& packet, unsigned version) {
    if (packet.GetSize() == 0) {
        // The channel is released before the notice goes out, so whoever reacts to it already
        // finds none.
        m_socialLists.SetFriendChatChannel(nullptr);
        NotifyFriendChatUpdate();
        return true;
    }
    if (m_socialLists.GetFriendChatChannel() == nullptr) {
        // The name is asked for through the callback when needed, not copied now, so a later
        // change of name is seen. The callback holds this, so the channel must not outlive the
        // client.
        m_socialLists.SetFriendChatChannel(std::make_unique<social::FriendChatChannel>(
            m_configDocument.m_nameSpace, [this] { return m_accountData.GetLocalPlayerDisplayName(); }));
    }
    // An unknown version is reported but not refused here; ProcessFullUpdate still gets it and its
    // result is returned.
    if (version != 1 && version != 2) {
        char text[64];
        std::snprintf(text, sizeof text, "Unrecognized process full update version: %u", version);
        QuellmarkClientError::ReportError(text, nullptr);
    }
    const bool result = m_socialLists.GetFriendChatChannel()->ProcessFullUpdate(packet, version);
    NotifyFriendChatUpdate();
    return result;
}

bool Client::HandleUpdateFriendChatChannelSingleUserServerProt(core::SuperPacket& packet) {
    // With no channel held the packet is left unread, yet the notice is sent and the message
    // counts as handled.
    if (social::FriendChatChannel* channel = m_socialLists.GetFriendChatChannel())
        channel->ProcessSingleUserUpdate(packet);
    NotifyFriendChatUpdate();
    return true;
}

}  // namespace tvk::quellmark
