/*
 * Reads and writes the clan channel record and keeps the user list with its lookups. Decode
 * collects a record in locals and stores it only once the whole has been read. AddUser and
 * DeleteUser look a hash up and leave the edit to DoAddUser and DoDeleteUser, which drop the
 * cached name order; GetUserSortedIndex builds it again when next asked. A slot is a position in
 * m_users, so it holds only until the list changes.
 */
#include "quellmark/vd2lib/social/clan_channel.h"

#include <algorithm>
#include <utility>

#include "logger/logger.h"
#include "quellmark/vd2lib/social/clan_update_fields.h"

namespace tvk::quellmark::vd2lib::social {

namespace {

constexpr uint8_t FLAG_USER_HASHES = 1;
constexpr uint8_t FLAG_DISPLAY_NAMES = 2;
constexpr uint8_t FLAG_VERSION = 4;

// Bytes outside A to Z stay as they are, so UTF-8 sequences come through whole and accented
// letters still compare by case.
std::string LowerAscii(std::string text) {
    for (char& c : text) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return text;
}

}  // namespace

// Both switches are shared by all channels; an entry is traced only with m_verbose on and
// m_fluttered off.
bool ClanChannel::m_verbose = false;
bool ClanChannel::m_fluttered = false;

bool ClanChannel::Decode(BucketPacket& packet) {
    const uint8_t flags = packet.g1();
    // The version byte is there only when its flag is set; a record without it is read as version
    // 2, which has no user flag byte.
    const int32_t version = (flags & FLAG_VERSION) != 0 ? packet.g1() : 2;
    // A field the channel already keeps is read even if the record's flag for it is clear, so the
    // record must then hold it. Decoding can turn these settings on, never off.
    const bool useUserHashes = m_useUserHashes || (flags & FLAG_USER_HASHES) != 0;
    const bool useDisplayNames = m_useDisplayNames || (flags & FLAG_DISPLAY_NAMES) != 0;
    const int64_t clanHash = static_cast<int64_t>(packet.g8());
    const int64_t updateNum = static_cast<int64_t>(packet.g8());
    std::string name = packet.gStringCP1252ToUTF8(false);
    const bool allowNonMembers = packet.g1() != 0;
    const int8_t rankKick = packet.g1s();
    const int8_t rankTalk = packet.g1s();
    const int32_t count = packet.g2();
    std::vector<std::shared_ptr<ClanChannelUser>> users;
    // The Ok() test ends the loop once the packet runs short; without it a false count could
    // create up to 65535 empty users.
    for (int32_t i = 0; i < count && packet.Ok(); ++i) {
        auto user = std::make_shared<ClanChannelUser>();
        if (useUserHashes) user->m_userHash = static_cast<int64_t>(packet.g8());
        if (useDisplayNames) user->m_displayName = DisplayName(packet.gStringCP1252ToUTF8(false), 0);
        user->m_rank = packet.g1s();
        user->m_world = packet.g2();
        if (version >= 3) user->m_userFlag = packet.g1() != 0;
        TraceUserEntry(m_verbose && !m_fluttered, user->m_userHash, user->m_displayName.GetDisplayName());
        users.push_back(std::move(user));
    }
    // This must come before the first member is stored: the locals may hold values read past the
    // end, and they are dropped here with the partial list.
    if (!packet.Ok()) {
        LOG_WARN("Clan channel record cut short: %s", packet.ErrorText());
        return false;
    }
    m_useUserHashes = useUserHashes;
    m_useDisplayNames = useDisplayNames;
    m_clanHash = clanHash;
    m_updateNum = updateNum;
    m_name = std::move(name);
    m_allowNonMembers = allowNonMembers;
    m_rankKick = rankKick;
    m_rankTalk = rankTalk;
    // A count of 0 leaves the present users and their cached order in place; a new list makes the
    // old slots meaningless, so the order goes with them.
    if (count != 0) {
        m_users = std::move(users);
        m_sortedIndex.clear();
    }
    return true;
}

void ClanChannel::Encode(BucketPacket& packet, int32_t version, bool storeUserHashes, bool storeDisplayNames) const {
    if (!storeUserHashes && !storeDisplayNames) LOG_DEBUG("Must encode with at least one of UserHashes or DisplayNames!");
    if (storeUserHashes && !m_useUserHashes) LOG_DEBUG("Asked to store UserHashes when not present");
    if (storeDisplayNames && !m_useDisplayNames) LOG_DEBUG("Asked to store DisplayNames when not present");
    const bool versioned = version >= 3;
    packet.p1((storeUserHashes ? FLAG_USER_HASHES : 0) | (storeDisplayNames ? FLAG_DISPLAY_NAMES : 0) |
              (versioned ? FLAG_VERSION : 0));
    if (versioned) packet.p1(version);
    packet.p8(m_clanHash);
    packet.p8(m_updateNum);
    packet.pStringUTF8ToCP1252(m_name, false);
    packet.p1(m_allowNonMembers ? 1 : 0);
    packet.p1(m_rankKick);
    packet.p1(m_rankTalk);
    // The count's width depends on the version: one byte holds up to 255 users, two bytes up to
    // 65535.
    if (version < 2)
        packet.p1(GetUserListSize());
    else
        packet.p2(GetUserListSize());
    for (const std::shared_ptr<ClanChannelUser>& user : m_users) {
        if (storeUserHashes) packet.p8(user->m_userHash);
        if (storeDisplayNames) packet.pStringUTF8ToCP1252(user->m_displayName.GetDisplayName(), false);
        TraceUserEntry(m_verbose && !m_fluttered, user->m_userHash, user->m_displayName.GetDisplayName());
        packet.p1(user->m_rank);
        packet.p2(user->m_world);
        if (versioned) packet.p1(user->m_userFlag ? 1 : 0);
    }
}

int32_t ClanChannel::GetEncodeLength(bool storeUserHashes, bool storeDisplayNames) const {
    const auto encoded = [](const std::string& text) {
        return static_cast<int32_t>(BucketPacket::predictLengthPStringUTF8ToCP1252(text.data(), text.size(), false));
    };
    // 23 is the fixed part: flags 1, version 1, clan hash 8, update number 8, guest switch 1, two
    // ranks 2 and user count 2. Each user adds rank 1, world 2 and user flag 1, so one user stored
    // with a hash and no name adds 12. A field added to Encode must be added here too.
    int32_t length = 23 + encoded(m_name);
    for (const std::shared_ptr<ClanChannelUser>& user : m_users) {
        length += 4;
        if (storeUserHashes) length += 8;
        if (storeDisplayNames) length += encoded(user->m_displayName.GetDisplayName());
    }
    return length;
}

ClanChannel ClanChannel::DeepCopy() const {
    ClanChannel copy(*this);
    // The copied vector still points to this channel's users, so each pointer is replaced by one
    // to a new user. Slots stay the same, which keeps the copied name order valid.
    for (std::shared_ptr<ClanChannelUser>& user : copy.m_users) user = std::make_shared<ClanChannelUser>(*user);
    return copy;
}

bool ClanChannel::AddUser(std::shared_ptr<ClanChannelUser> user) {
    // The user must not be null, as its hash is read here. DoAddUser makes no such check for
    // duplicates.
    if (FindUserPos(user->m_userHash) != -1) return false;
    DoAddUser(std::move(user));
    return true;
}

void ClanChannel::DoAddUser(std::shared_ptr<ClanChannelUser> user) {
    m_users.push_back(std::move(user));
    m_sortedIndex.clear();
}

bool ClanChannel::DeleteUser(int64_t userHash) {
    const int32_t slot = FindUserPos(userHash);
    if (slot == -1) return false;
    DoDeleteUser(slot);
    return true;
}

void ClanChannel::DoDeleteUser(int32_t slot) {
    if (slot < 0 || slot >= GetUserListSize()) return;
    // Later users move down one slot: after slot 1 is deleted, the user from slot 2 is found at 1.
    m_users.erase(m_users.begin() + slot);
    m_sortedIndex.clear();
}

// Searches from slot 0 and returns the first match. Users decoded without hashes keep hash 0, so a
// search for 0 finds the first of them.
int32_t ClanChannel::FindUserPos(int64_t userHash) const {
    if (!m_useUserHashes) LOG_DEBUG("UserHashes not available");
    for (int32_t slot = 0; slot < GetUserListSize(); ++slot) {
        if (m_users[static_cast<size_t>(slot)]->m_userHash == userHash) return slot;
    }
    return -1;
}

int32_t ClanChannel::FindUserPos(const std::string& name) const {
    if (!m_useDisplayNames) LOG_DEBUG("Displaynames not available");
    const std::string wanted = LowerAscii(name);
    for (int32_t slot = 0; slot < GetUserListSize(); ++slot) {
        if (LowerAscii(m_users[static_cast<size_t>(slot)]->m_displayName.GetDisplayName()) == wanted) return slot;
    }
    return -1;
}

std::shared_ptr<ClanChannelUser> ClanChannel::FindUser(int64_t userHash) const {
    const int32_t slot = FindUserPos(userHash);
    // The result shares ownership, so the user outlives its removal from the channel while the
    // caller holds it.
    return slot == -1 ? nullptr : m_users[static_cast<size_t>(slot)];
}

bool ClanChannel::IsGuestLimitReached() const {
    const auto guests = std::count_if(m_users.begin(), m_users.end(),
                                      [](const std::shared_ptr<ClanChannelUser>& user) { return user->m_rank == -1; });
    // With 99 guests this is false, with 100 true; members of any other rank do not count.
    return guests >= GUEST_LIMIT;
}

std::vector<int32_t> ClanChannel::GetUserSortedIndex() const {
    // An empty cache means "not built", so clearing it is enough to have it rebuilt. Changing a
    // user's name in place does not clear it, and the old order then stays.
    if (m_sortedIndex.empty() && !m_users.empty()) {
        std::vector<std::pair<const std::string*, int32_t>> order;
        for (int32_t slot = 0; slot < GetUserListSize(); ++slot)
            order.emplace_back(&m_users[static_cast<size_t>(slot)]->m_displayName.GetBaseDisplayName(), slot);
        // std::sort may reorder equal elements, so the slot settles equal names and the order
        // comes out the same each time. The pointers avoid copying names and hold because m_users
        // does not change during the sort.
        std::sort(order.begin(), order.end(), [](const auto& a, const auto& b) {
            return *a.first != *b.first ? *a.first < *b.first : a.second < b.second;
        });
        for (const auto& entry : order) m_sortedIndex.push_back(entry.second);
    }
    return m_sortedIndex;
}

std::string ClanChannel::GetDescription() const {
    std::string text = "Clan Name: " + m_name + "\nRank Kick: " + std::to_string(m_rankKick) +
                       " Talk: " + std::to_string(m_rankTalk) + "\nUsers:";
    for (const std::shared_ptr<ClanChannelUser>& user : m_users) text += "\n" + user->m_displayName.GetDisplayName();
    return text;
}

}  // namespace tvk::quellmark::vd2lib::social
