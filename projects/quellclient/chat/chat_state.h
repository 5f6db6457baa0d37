#pragma once
// What the server's chat and social messages leave behind: the ids of the
// player chat messages last shown (shared by the friends chat, private and
// clan messages, so one message is shown once), the public, private and
// third chat filter values the server set, and the high-score lookup (made
// when the client finishes initialising).
#include <cstdint>
#include <memory>

#include "quellclient/chat/recent_message_ids.h"
#include "quellclient/hiscores/hiscores_manager.h"

namespace tvk::quellmark {

class ChatState {
public:
    // The ids of the player chat messages last shown, shared by the friends
    // chat, private and clan messages.
    RecentMessageIds& GetRecentMessageIds() { return m_recentMessageIds; }
    // The public, private and third chat filter values the server set.
    void SetChatFilterValues(int32_t publicFilter, int32_t thirdFilter) {
        m_publicChatFilterValue = publicFilter;
        m_thirdChatFilterValue = thirdFilter;
    }
    void SetPrivateChatFilterValue(int32_t value) { m_privateChatFilterValue = value; }
    int32_t GetPublicChatFilterValue() const { return m_publicChatFilterValue; }
    int32_t GetPrivateChatFilterValue() const { return m_privateChatFilterValue; }
    int32_t GetThirdChatFilterValue() const { return m_thirdChatFilterValue; }
    // None until the client finishes initialising.
    HiscoresManager* GetHiscoresManager() const { return m_hiscoresManager.get(); }
    // A new manager in place of any earlier one, whose outstanding lookup
    // is dropped with it.
    void MakeHiscoresManager(Client& client) {
        m_hiscoresManager.reset();
        m_hiscoresManager = std::make_unique<HiscoresManager>(client);
    }

private:
    // The client's own code works on these fields directly.
    friend class Client;

    RecentMessageIds m_recentMessageIds;
    int32_t m_publicChatFilterValue = 0;
    int32_t m_privateChatFilterValue = 0;
    int32_t m_thirdChatFilterValue = 0;
    std::unique_ptr<HiscoresManager> m_hiscoresManager;
};

}  // namespace tvk::quellmark
