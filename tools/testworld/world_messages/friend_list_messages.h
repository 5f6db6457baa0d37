#pragma once
// Payloads of the server's friend-list and ignore-list updates, for the
// client's tests of its social lists. Without type or length bytes: the
// game server frames them.
#include <cstdint>
#include <string>
#include <vector>

namespace tvk::testworld::social {

using ListBytes = std::vector<uint8_t>;

// One friend: world 0 is offline; an online friend carries its world's
// text. The two status flags are bits 1 and 0 of the entry's flags byte.
struct FriendEntry {
    std::string name;
    std::string previousName;
    int32_t world = 0;
    int32_t rank = 0;
    bool flagBit1 = false;
    bool flagBit0 = false;
    std::string worldText = "World";
};
ListBytes FriendListUpdate(const std::vector<FriendEntry>& friends);

// Ignored players added (or, with remove, taken off the list).
struct IgnoreEntry {
    std::string name;
    std::string previousName;
    bool remove = false;
};
ListBytes IgnoreListUpdate(const std::vector<IgnoreEntry>& ignores);

}  // namespace tvk::testworld::social
