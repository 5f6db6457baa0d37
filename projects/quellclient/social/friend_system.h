#pragma once
// The logged-in player's friend and ignore lists and the player's requests
// about them. Requests are checked here first (a full list, oneself, a name
// already listed) and refused with a chat notice; what passes is sent to the
// server, and the lists change only when its update arrives. Friends logging
// in or out are announced in the chat 5 to 6 s after the update. Logic
// thread only.
#include <cstdint>
#include <string>

#include "quellmark/vd2lib/social/friend_list.h"
#include "quellmark/vd2lib/social/ignore_list.h"
#include "quellmark/torvik3/shared/client_prot.h"

namespace tvk {
class ErrorCapture;
}

namespace tvk::quellmark {

class Client;

class FriendSystem {
public:
    static constexpr int32_t ADD_FRIEND = shared::ClientProt::FRIENDLIST_ADD;
    static constexpr int32_t ADD_IGNORE = shared::ClientProt::IGNORELIST_ADD;
    static constexpr int32_t DEL_FRIEND = shared::ClientProt::FRIENDLIST_DEL;
    static constexpr int32_t DEL_IGNORE = shared::ClientProt::IGNORELIST_DEL;
    static constexpr int32_t SET_FRIEND_RANK = shared::ClientProt::FRIEND_SETRANK;
    static constexpr int32_t FREE_FRIEND_LIMIT = 200;
    static constexpr int32_t FREE_IGNORE_LIMIT = 100;
    static constexpr int32_t NOTICE_CHAT_TYPE = 30;
    static constexpr int32_t LOGIN_CHAT_TYPE = 5;

    enum State : int32_t { STATE_NOT_RECEIVED = 0, STATE_CONNECTING = 1, STATE_RECEIVED = 2 };

    FriendSystem(Client& client, vd2lib::social::NameSpace nameSpace);

    void ProcessFriendListUpdate(BucketPacket& packet, uint64_t end, ErrorCapture& errors);
    void NotifyConnectingFriendServer() { m_state = STATE_CONNECTING; }
    // Announces the friend events that are old enough; once per in-game tick.
    void Service();
    void Service(int64_t nowMs);
    void Reset();

    bool IsFriend(const std::string& name, bool onlineOnly) const;
    bool IsIgnored(const std::string& name) const;
    bool IsOnlineFriend(const std::string& name) const;
    bool IsReady() const { return m_state == STATE_RECEIVED; }
    State GetState() const { return m_state; }

    void AddFriend(const std::string& name);
    void AddIgnore(const std::string& name);
    void DelFriend(const std::string& name);
    void DelIgnore(const std::string& name, bool sendToServer);
    void SetFriendRank(const std::string& name, int32_t rank);
    bool IsFriendListAtMaxCapacity() const;
    bool IsIgnoreListAtMaxCapacity() const;

    social::FriendList& GetFriends() { return m_friends; }
    social::IgnoreList& GetIgnores() { return m_ignores; }

private:
    social::DisplayName MakeName(const std::string& name) const { return social::DisplayName(name, m_nameSpace); }
    bool IsLocalPlayer(const social::DisplayName& name) const;
    void AddFriendSystemChatNotification(const std::string& text);
    void SendName(int32_t type, const std::string& name);

    Client& m_client;
    vd2lib::social::NameSpace m_nameSpace;
    social::FriendList m_friends;
    social::IgnoreList m_ignores;
    State m_state = STATE_NOT_RECEIVED;
};

}  // namespace tvk::quellmark
