#pragma once
// Payloads of the server's chat and social messages (game, private and
// channel chat lines, chat filters, player options), its friend chat, clan
// channel and clan settings messages with the records and deltas they carry,
// and its high-score reply. Without type or length bytes: the game server
// frames them. Chat texts go in already word-packed (their length prefix
// included), as the code table is the client's data.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace tvk::testworld::social {

using Bytes = std::vector<uint8_t>;

// A chat message's id: a 16-bit high and a 24-bit low part.
struct MessageId {
    uint32_t high = 0;
    uint32_t low = 0;
};

// Without a sender when none is given.
Bytes MessageGame(int32_t chatType, const std::optional<std::string>& sender, const std::string& text);
Bytes MessagePrivate(const std::string& sender, MessageId id, int32_t crown, const Bytes& packedText);
Bytes MessagePrivateEcho(const std::string& recipient, const Bytes& packedText);
Bytes MessageFriendChannel(const std::string& sender, uint64_t channelHash, MessageId id, int32_t crown,
                           const Bytes& packedText);
Bytes MessageClanChannel(int32_t slot, const std::string& sender, MessageId id, int32_t crown, const Bytes& packedText);
Bytes MessageClanChannelSystem(int32_t slot, MessageId id, const Bytes& packedText);
Bytes ChatFilterSettings(int32_t publicFilter, int32_t thirdFilter);
Bytes ChatFilterSettingsPrivateChat(int32_t privateFilter);
Bytes SetPlayerOp(int32_t option, const std::string& text, int32_t flag);

// The friend chat's whole channel. Without users the count says "no list"
// (255 in version 1, a smart of 0 in version 2).
struct FriendChatUser {
    std::string name;
    int32_t world = 0;
    int32_t rank = 0;
    std::string worldName;
};
struct FriendChatFull {
    std::string owner;
    uint64_t channelHash = 0;  // the base-37 channel name
    int32_t kickRank = 0;
    std::optional<std::vector<FriendChatUser>> users;
};
Bytes FriendChatFullUpdate(const FriendChatFull& full, int32_t version);
// A join or change (rank other than -128), or a leave.
Bytes FriendChatUserUpdate(const FriendChatUser& user);
Bytes FriendChatLeave(const std::string& name, int32_t world);

// A clan channel record (version 3 with user hashes and display names).
struct ClanChannelUser {
    int64_t userHash = 0;
    std::string name;
    int32_t rank = 0;
    int32_t world = 0;
    bool flag = false;
};
struct ClanChannelRecord {
    int64_t clanHash = 0;
    int64_t updateNum = 0;
    std::string name;
    bool allowNonMembers = false;
    int32_t rankKick = 0;
    int32_t rankTalk = 0;
    std::vector<ClanChannelUser> users;
};
Bytes ClanChannelFull(int32_t slot, const ClanChannelRecord& record);
// The slot alone: the slot's record is dropped.
Bytes ClanReset(int32_t slot);
// A clan channel delta that adds one user (no user hash).
Bytes ClanChannelDeltaAddUser(int32_t slot, int64_t clanHash, int64_t updateNum, const std::string& name,
                              int32_t world, int32_t rank);

// A clan settings record (version 6 with display names, no user hashes).
struct ClanSettingsMember {
    std::string name;
    int32_t rank = 0;
    int32_t extraInfo = 0;
    int32_t joinDay = 0;
    bool muted = false;
};
struct ClanSettingsRecord {
    int32_t updateNum = 0;
    std::string name;
    std::vector<ClanSettingsMember> members;
    bool allowNonMembers = false;
    int32_t rankTalk = 0;
    int32_t rankKick = 0;
    int32_t rankLootShare = 0;
    int32_t coinShare = 0;
};
Bytes ClanSettingsFull(int32_t slot, const ClanSettingsRecord& record);
// A clan settings delta that renames the clan.
Bytes ClanSettingsDeltaSetName(int32_t slot, int64_t clanHash, int32_t updateNum, const std::string& name,
                               int32_t nameStamp);
// A clan settings delta that makes the member at memberSlot the owner.
Bytes ClanSettingsDeltaSetOwner(int32_t slot, int64_t clanHash, int32_t updateNum, int32_t memberSlot);

// The high-score reply: data (status 0, version 1) or an error text (status 1).
struct HiscoresEntry {
    int32_t key = 0;
    int32_t rank = 0;
    uint32_t value = 0;
};
struct HiscoresData {
    std::vector<HiscoresEntry> skills;
    int32_t overallRank = 0;
    int64_t overallValue = 0;
    std::vector<HiscoresEntry> activities;
};
Bytes HiscoresReply(int32_t counter, const HiscoresData& data);
Bytes HiscoresError(int32_t counter, const std::string& text);

}  // namespace tvk::testworld::social
