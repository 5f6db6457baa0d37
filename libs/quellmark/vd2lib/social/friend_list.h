#pragma once
// The player's friend list: friends with their world, rank and flags, kept
// in the friend order, decoded from the server's list updates. A friend whose
// world changes leaves an event (logged in or out) for the notices; a change
// back before the notice cancels it instead.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "quellmark/vd2lib/social/player_registry.h"

namespace tvk {
class ErrorCapture;
}

namespace tvk::quellmark::social {

class FriendList;

class FriendData : public OnlinePlayerData {
public:
    // Negative when this friend comes first: on my world, online, flag bit 1,
    // flag bit 0, then longest online or most recently gone offline.
    int32_t CompareTo(const FriendData& other) const;

    int32_t m_rank = 0;
    int32_t m_onlineByte = -1;
    bool m_flagBit1 = false;
    bool m_flagBit0 = false;
    std::string m_trailingText;
    int32_t m_onlineWord = 0;
    const FriendList* m_list = nullptr;
};

class FriendList : public PlayerRegistry<FriendData> {
public:
    static constexpr int32_t CAPACITY = 400;

    struct FriendEvent {
        DisplayName m_name;
        int32_t m_time = 0;  // seconds of the never-decreasing clock
        int16_t m_world = 0;  // above 0 logged in, 0 logged out
        bool m_suppressed = false;
    };

    explicit FriendList(vd2lib::social::NameSpace nameSpace) : PlayerRegistry(CAPACITY), m_nameSpace(nameSpace) {}

    // Entries while the read position is below end. An invalid name raises
    // "Name is invalid" and abandons the rest; entries before it stay.
    void ProcessUpdate(BucketPacket& packet, uint64_t end, ErrorCapture& errors);
    // The friend under its current or previous name; with onlineOnly, an
    // offline friend does not count.
    bool IsFriend(const DisplayName& name, bool onlineOnly) const;

    void SetMyWorld(int32_t world) { m_myWorld = world; }
    int32_t GetMyWorld() const { return m_myWorld; }
    std::vector<FriendEvent>& GetEvents() { return m_events; }
    int32_t GetOrderCounter() const { return m_orderCounter; }
    vd2lib::social::NameSpace GetNameSpace() const { return m_nameSpace; }
    void Reset();

protected:
    std::unique_ptr<FriendData> CreatePlayerData() override;

private:
    vd2lib::social::NameSpace m_nameSpace;
    int32_t m_orderCounter = 1;
    std::vector<FriendEvent> m_events;
    int32_t m_myWorld = 0;
};

}  // namespace tvk::quellmark::social
