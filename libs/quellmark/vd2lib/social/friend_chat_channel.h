#pragma once
// The friend chat channel the player is in: its members (up to 500) with
// their worlds and ranks, the channel and owner names, and the player's own
// rank. Each member caches whether it is a friend or ignored; the caches are
// cleared in bulk when those lists change and recomputed when next asked.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "quellmark/torvik3/core/utils/userhash_tools.h"
#include "quellmark/vd2lib/social/player_registry.h"

namespace tvk::quellmark::social {

class FriendChatUser : public OnlinePlayerData {
public:
    int32_t CompareTo(const FriendChatUser& other) const { return PlayerData::CompareTo(other); }

    int32_t m_rank = 0;
    int32_t m_friendIndicator = 0;  // 0 unknown, 1 yes, 2 no
    int32_t m_ignoreIndicator = 0;
};

class FriendChatChannel : public PlayerRegistry<FriendChatUser> {
public:
    static constexpr int32_t CAPACITY = 500;

    // Answers the local player's display name, so the player's own rank in
    // the channel is known.
    using LocalNameQuery = std::function<std::string()>;

    explicit FriendChatChannel(vd2lib::social::NameSpace nameSpace, LocalNameQuery localName = {})
        : PlayerRegistry(CAPACITY), m_nameSpace(nameSpace), m_localName(std::move(localName)) {}

    // The whole channel: owner, channel name (a base-37 name), kick rank and,
    // when the update carries a list, every member. Versions 1 and 2 only;
    // false (members emptied) for another, or when the update is cut short.
    bool ProcessFullUpdate(BucketPacket& packet, uint32_t version);
    // One member joining, changing (rank other than -128) or leaving.
    void ProcessSingleUserUpdate(BucketPacket& packet);
    int8_t GetKickRank() const { return m_fullUpdateByte; }
    void SetChannelName(const std::string& name) {
        m_channelName = name;
        m_channelScreenName = core::stringtools::general::UserhashTools::ToScreenName(name);
    }
    void SetOwnerName(const std::string& name) {
        m_ownerName = name;
        m_ownerScreenName = core::stringtools::general::UserhashTools::ToScreenName(name);
    }
    const std::string& GetChannelName() const { return m_channelName; }
    const std::string& GetOwnerName() const { return m_ownerName; }
    void ResetCachedFriendIndicators() {
        for (int32_t i = 0; i < GetNumEntries(); ++i) GetPlayerBySlot(i)->m_friendIndicator = 0;
    }
    void ResetCachedIgnoreIndicators() {
        for (int32_t i = 0; i < GetNumEntries(); ++i) GetPlayerBySlot(i)->m_ignoreIndicator = 0;
    }
    vd2lib::social::NameSpace GetNameSpace() const { return m_nameSpace; }

    int8_t m_fullUpdateByte = 0;
    int32_t m_localPlayerRank = 0;
    int32_t m_nextOrderNumber = 1;

protected:
    std::unique_ptr<FriendChatUser> CreatePlayerData() override { return std::make_unique<FriendChatUser>(); }

private:
    void SetUser(FriendChatUser& user, int32_t world, int32_t rank, std::string worldName);

    std::string m_channelName;
    std::string m_channelScreenName;
    std::string m_ownerName;
    std::string m_ownerScreenName;
    vd2lib::social::NameSpace m_nameSpace;
    LocalNameQuery m_localName;
};

}  // namespace tvk::quellmark::social
