/*
 * Keeps the player's friend and ignore lists, answers questions about who is on them, and turns
 * add, remove and rank requests into messages to the server. Adding only checks the local lists
 * and sends a request, while removing changes the local list first and then tells the server.
 * Friend updates arrive as packets, and Service later turns the login events they leave into chat
 * lines. Names are compared as DisplayName values built by MakeName, but the text as given is what
 * gets sent.
 */
#include "quellclient/social/friend_system.h"

#include "quellclient/client/client.h"
#include "quellmark/torvik3/core/utils/safe_time.h"

namespace tvk::quellmark {

namespace text {
// The numbers are plain text, separate from FREE_FRIEND_LIMIT and from what IsFull tests, so a
// changed limit needs this wording changed too.
constexpr const char* friendlistfull = "Your friend list is full. Max of 200 for free users, and 400 for members";
constexpr const char* ignorelistfull = "Your ignore list is full. Max of 100 for free users, and 400 for members";
}  // namespace text

FriendSystem::FriendSystem(Client& client, vd2lib::social::NameSpace nameSpace)
    : m_client(client), m_nameSpace(nameSpace), m_friends(nameSpace), m_ignores(nameSpace) {
    // A name the server removed from the ignore list leaves it here without
    // a message back.
    m_ignores.SetRemoveHook([this](const std::string& name) { DelIgnore(name, false); });
}

void FriendSystem::ProcessFriendListUpdate(BucketPacket& packet, uint64_t end, ErrorCapture& errors) {
    // Set ahead of ProcessUpdate so that the entries are read with the current world already in
    // place.
    m_friends.SetMyWorld(m_client.GetSettings().GetWorldId());
    m_friends.ProcessUpdate(packet, end, errors);
    m_state = STATE_RECEIVED;
    m_client.GetSocialLists().ResetPlayerFriendIndicators();
}

void FriendSystem::Service() { Service(core::SafeTime::CurrentTimeMillis()); }

void FriendSystem::Service(int64_t nowMs) {
    const int64_t nowSeconds = nowMs / 1000;
    auto& events = m_friends.GetEvents();
    for (auto it = events.begin(); it != events.end();) {
        // An event is held until it is more than five whole seconds old: with nowMs at 100900,
        // nowSeconds is 100, so a time of 95 waits and 94 is announced. Suppressed events stay in
        // the list unannounced.
        if (it->m_suppressed || it->m_time >= nowSeconds - 5) {
            ++it;
            continue;
        }
        const std::string& name = it->m_name.GetDisplayName();
        if (it->m_world > 0)
            m_client.AddChat(LOGIN_CHAT_TYPE, "", name + " has logged in.");
        else if (it->m_world == 0)
            m_client.AddChat(LOGIN_CHAT_TYPE, "", name + " has logged out.");
        // Erasing comes after the chat lines because name may refer into the event. An event with
        // a negative world matches neither branch and goes without a message.
        it = events.erase(it);
    }
}

void FriendSystem::Reset() {
    m_state = STATE_NOT_RECEIVED;
    m_friends.Reset();
    m_ignores.Reset();
}

bool FriendSystem::IsLocalPlayer(const social::DisplayName& name) const {
    const std::string& local = m_client.GetAccountData().GetLocalPlayerDisplayName();
    // Until the account has a display name, nobody counts as the local player.
    return !local.empty() && MakeName(local) == name;
}

bool FriendSystem::IsFriend(const std::string& name, bool onlineOnly) const {
    const social::DisplayName displayName = MakeName(name);
    // The local player counts as a friend, even with onlineOnly set, so callers that must tell the
    // two apart have to test IsLocalPlayer first.
    if (IsLocalPlayer(displayName)) return true;
    return m_friends.IsFriend(displayName, onlineOnly);
}

bool FriendSystem::IsIgnored(const std::string& name) const {
    return m_ignores.ContainsPlayerDisplayName(MakeName(name));
}

bool FriendSystem::IsOnlineFriend(const std::string& name) const {
    // Looks only at the list itself, so the local player gets no special treatment here, unlike in
    // IsFriend.
    const social::FriendData* data = m_friends.GetPlayer(MakeName(name));
    return data != nullptr && data->IsOnline();
}

bool FriendSystem::IsFriendListAtMaxCapacity() const {
    // A membership value of 1 lifts the free limit, leaving IsFull as the only bound.
    return m_friends.IsFull() ||
           (m_friends.GetNumEntries() >= FREE_FRIEND_LIMIT && m_client.GetAccountData().GetMembership() != 1);
}

bool FriendSystem::IsIgnoreListAtMaxCapacity() const {
    return m_ignores.IsFull() ||
           (m_ignores.GetNumEntries() >= FREE_IGNORE_LIMIT && m_client.GetAccountData().GetMembership() != 1);
}

void FriendSystem::AddFriendSystemChatNotification(const std::string& text) {
    m_client.AddChat(NOTICE_CHAT_TYPE, "", text);
}

void FriendSystem::SendName(int32_t type, const std::string& name) {
    m_client.GetGameSession().SendNameMessage(type, {}, &name);
}

void FriendSystem::AddFriend(const std::string& name) {
    if (name.empty()) return;
    const social::DisplayName displayName = MakeName(name);
    if (!displayName.IsValid()) return;
    // The first matching refusal wins. The local player test has to precede IsFriend, which would
    // otherwise report the player as already listed.
    if (IsFriendListAtMaxCapacity())
        AddFriendSystemChatNotification(text::friendlistfull);
    else if (IsLocalPlayer(displayName))
        AddFriendSystemChatNotification("You can't add yourself to your own friend list");
    else if (IsFriend(name, false))
        AddFriendSystemChatNotification(name + " is already on your friend list");
    else if (IsIgnored(name))
        AddFriendSystemChatNotification("Please remove " + name + " from your ignore list first");
    else
        SendName(ADD_FRIEND, name);
}

void FriendSystem::AddIgnore(const std::string& name) {
    if (name.empty()) return;
    const social::DisplayName displayName = MakeName(name);
    if (!displayName.IsValid()) return;
    if (IsIgnoreListAtMaxCapacity())
        AddFriendSystemChatNotification(text::ignorelistfull);
    else if (IsLocalPlayer(displayName))
        AddFriendSystemChatNotification("You can't add yourself to your own ignore list");
    else if (IsIgnored(name))
        AddFriendSystemChatNotification(name + " is already on your ignore list");
    else if (IsFriend(name, false))
        AddFriendSystemChatNotification("Please remove " + name + " from your friend list first");
    else
        SendName(ADD_IGNORE, name);
}

void FriendSystem::DelFriend(const std::string& name) {
    if (name.empty()) return;
    const social::DisplayName displayName = MakeName(name);
    if (!displayName.IsValid()) return;
    // The server is told only if an entry was really removed; the indicators are reset either way.
    if (m_friends.RemovePlayer(displayName)) {
        m_client.NotifyFriendSystemUpdate();
        SendName(DEL_FRIEND, name);
    }
    m_client.GetSocialLists().ResetPlayerFriendIndicators();
}

void FriendSystem::DelIgnore(const std::string& name, bool sendToServer) {
    if (name.empty()) return;
    const social::DisplayName displayName = MakeName(name);
    if (!displayName.IsValid()) return;
    if (m_ignores.RemovePlayer(displayName)) {
        m_client.NotifyFriendSystemUpdate();
        if (sendToServer) SendName(DEL_IGNORE, name);
    }
    m_client.GetSocialLists().ResetPlayerIgnoreIndicators();
}

void FriendSystem::SetFriendRank(const std::string& name, int32_t rank) {
    // The cast keeps the low eight bits, so rank must lie within 0 to 255: 258 would go out as 2.
    m_client.GetGameSession().SendNameMessage(SET_FRIEND_RANK, {static_cast<uint8_t>(rank)}, &name);
}

}  // namespace tvk::quellmark
