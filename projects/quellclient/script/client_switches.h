#pragma once
// Client-wide switches that interface scripts set: whose names are shown
// over players, the click feedback and the message box, and the anti-drag
// switch (whether middle-button presses count as clicks lives with the
// input state, which the input handlers read). Owned by the client; logic
// thread only.
#include <cstdint>

namespace tvk::quellmark {

class ClientSwitches {
public:
    // Bit values of the player-name display mask.
    static constexpr uint32_t NAMES_FRIENDS = 1;
    static constexpr uint32_t NAMES_FRIEND_CHAT = 2;
    static constexpr uint32_t NAMES_ALL = 4;
    static constexpr uint32_t NAMES_SELF = 8;

    void SetPlayerNameBit(uint32_t bit, bool on) { m_playerNameMask = on ? (m_playerNameMask | bit) : (m_playerNameMask & ~bit); }
    void ClearPlayerNames() { m_playerNameMask = 0; }
    uint32_t GetPlayerNameMask() const { return m_playerNameMask; }
    bool RenderFriendNames() const { return (m_playerNameMask & NAMES_FRIENDS) != 0; }
    bool RenderFriendChatNames() const { return (m_playerNameMask & NAMES_FRIEND_CHAT) != 0; }
    bool RenderAllPlayerNames() const { return (m_playerNameMask & NAMES_ALL) != 0; }
    bool RenderSelfName() const { return (m_playerNameMask & NAMES_SELF) != 0; }

    bool m_clickFeedback = true;
    bool m_messageBox = true;

private:
    uint32_t m_playerNameMask = 0;
};

}  // namespace tvk::quellmark
