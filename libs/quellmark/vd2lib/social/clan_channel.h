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

    // Diagnostics switches for the party that makes channels: user entries
    // are traced while verbose, and fluttered blanks the warnings' texts.
    static bool m_verbose;
    static bool m_fluttered;

    ClanChannel() = default;
    ClanChannel(int64_t clanHash, bool useUserHashes, bool useDisplayNames)
        : m_clanHash(clanHash), m_useUserHashes(useUserHashes), m_useDisplayNames(useDisplayNames) {}
    virtual ~ClanChannel() = default;

    // The channel record from the packet's position; false, with the channel
    // unchanged, when it is cut short.
    bool Decode(BucketPacket& packet);
    // The channel record in version 1, 2, or 3 and above. Requests the
    // channel cannot meet (hashes or names it does not keep) are logged and
    // encoding goes on. Version 1 counts users in one byte: only readers of
    // that version take it.
    void Encode(BucketPacket& packet, int32_t version, bool storeUserHashes, bool storeDisplayNames) const;
    void EncodeV2(BucketPacket& packet, bool storeUserHashes, bool storeDisplayNames) const {
        Encode(packet, 2, storeUserHashes, storeDisplayNames);
    }
    // The length of the version-3 record.
    int32_t GetEncodeLength(bool storeUserHashes, bool storeDisplayNames) const;
    // The users are copied too, so that changes to the copy leave this
    // channel's users alone.
    ClanChannel DeepCopy() const;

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
