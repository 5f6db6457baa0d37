#pragma once
// The client's copy of a clan channel: its name, the ranks that may talk and
// kick, and the users in it in channel order (the position is the user's
// slot), each with a rank (-1 for a guest who is not a member of the clan), a
// world and a display name. The server sends the whole channel once and then
// deltas against its update number (clan_channel_delta.h). Requests about a
// user name it by slot and display name, so the server can check that both
// still match. Records from the server fail soft: a short one decodes to
// nothing and leaves the channel as it was.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "bytepacking/packet.h"
#include "quellmark/vd2lib/social/display_name.h"

namespace tvk::quellmark::vd2lib::social {

struct ClanChannelUser {
    int64_t m_userHash = 0;
    int8_t m_rank = -1;
    int32_t m_world = 0;
    DisplayName m_displayName;
    int64_t m_detailValue = 0;
    bool m_userFlag = false;
};

class ClanChannel {
public:
    static constexpr int32_t GUEST_LIMIT = 100;

    ClanChannel() = default;
    ClanChannel(int64_t clanHash, bool useUserHashes, bool useDisplayNames)
        : m_clanHash(clanHash), m_useUserHashes(useUserHashes), m_useDisplayNames(useDisplayNames) {}
    virtual ~ClanChannel() = default;

    // The channel record from the packet's position; false, with the channel
    // unchanged, when it is cut short.
    bool Decode(BucketPacket& packet);

    // False when a user with the same hash is in the channel.
    bool AddUser(std::shared_ptr<ClanChannelUser> user);
    void DoAddUser(std::shared_ptr<ClanChannelUser> user);
    bool DeleteUser(int64_t userHash);
    void DoDeleteUser(int32_t slot);
    int32_t FindUserPos(int64_t userHash) const;
    // By display name, ASCII letters compared without case.
    int32_t FindUserPos(const std::string& name) const;
    std::shared_ptr<ClanChannelUser> FindUser(int64_t userHash) const;

    int32_t GetUserListSize() const { return static_cast<int32_t>(m_users.size()); }
    // Null outside the list.
    const ClanChannelUser* GetUser(int32_t index) const {
        return index >= 0 && index < GetUserListSize() ? m_users[static_cast<size_t>(index)].get() : nullptr;
    }
    ClanChannelUser* GetUser(int32_t index) {
        return index >= 0 && index < GetUserListSize() ? m_users[static_cast<size_t>(index)].get() : nullptr;
    }
    bool IsGuestLimitReached() const;
    // Slots ordered by base display name, then slot; kept until a user is
    // added or removed.
    std::vector<int32_t> GetUserSortedIndex() const;
    std::string GetDescription() const;

    int64_t m_clanHash = 0;
    bool m_useUserHashes = false;
    bool m_useDisplayNames = true;
    std::vector<std::shared_ptr<ClanChannelUser>> m_users;
    int64_t m_updateNum = 0;
    std::string m_name;
    bool m_allowNonMembers = false;
    int8_t m_rankTalk = 0;
    int8_t m_rankKick = 0;

private:
    mutable std::vector<int32_t> m_sortedIndex;
};

}  // namespace tvk::quellmark::vd2lib::social
