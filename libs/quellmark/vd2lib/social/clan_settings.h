#pragma once
// The standing record of a clan: its name, who may join and which ranks may
// talk, kick and share, the members with their rank, join day, muted flag
// and a word of extra information, the banned users, the current and
// replacement owners and keyed extra settings. Ranks: 126 owner, 125
// replacement owner, 100 and above administrator, 0 a new member. A record
// counts the updates applied to it. Everything starts empty: numbers 0, no
// name, no owners (-1).
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "bytepacking/packet.h"

namespace tvk::quellmark::vd2lib::social {

class ClanSettings {
public:
    static constexpr int8_t RANK_OWNER = 126;
    static constexpr int8_t RANK_REPLACEMENT_OWNER = 125;
    static constexpr size_t EXTRA_TEXT_LIMIT = 80;

    struct ExtraSettingsParam {
        enum Type : int32_t { INT = 0, LONG = 1, STRING = 2 };
        ExtraSettingsParam() = default;
        ExtraSettingsParam(int32_t type, int64_t value, std::string text)
            : m_type(type), m_value(value), m_text(std::move(text)) {}
        int32_t m_type = INT;
        int64_t m_value = 0;
        std::string m_text;
    };

    static constexpr int32_t MEMBER_LIMIT = 500;
    static constexpr int32_t BANNED_LIMIT = 100;
    static constexpr int32_t RECORD_VERSION = 6;

    // Diagnostics switches for the party that makes records: verbose traces
    // the updates' entries, fluttered blanks the warnings' texts.
    static bool m_verbose;
    static bool m_fluttered;

    ClanSettings() = default;
    // A new clan: the owner is its only member (so its owner, rank 126),
    // kept by hash, joined today; stamped with the wall clock's minute.
    ClanSettings(const std::string& name, int64_t ownerHash);
    // A record read from the server's full record (see Decode); the record
    // itself carries no clan hash.
    explicit ClanSettings(BucketPacket& packet) { Decode(packet); }
    ClanSettings(int64_t clanHash, BucketPacket& packet) : m_clanHash(clanHash) { Decode(packet); }

    // Versions 1 to 6 (another is logged and read by the same thresholds).
    // False when the record is cut short.
    bool Decode(BucketPacket& packet);
    // A version-6 record; requests the record cannot meet are logged and
    // encoding goes on.
    void Encode(BucketPacket& packet, bool storeUserHashes, bool storeDisplayNames,
                bool includeExtraSettings = true) const;
    int32_t GetEncodeLength(bool storeUserHashes, bool storeDisplayNames) const;
    static int32_t GetMaximumSize(bool storeUserHashes, bool storeDisplayNames, int32_t memberCount,
                                  int32_t bannedCount, int32_t extraCount);

    // Every field but the clan hash (0 in the copy) and the sorted index.
    std::shared_ptr<ClanSettings> Copy() const;
    // The name cut to its letters and digits (at most 20 characters), other
    // characters as single spaces, trimmed; empty when nothing is left.
    static std::string ValidateClanName(const std::string& name);

    // Lookups by hash find nothing in a record without hashes, by name
    // nothing in one without names; a hash of 0 is never found.
    int32_t FindBanned(int64_t userHash) const;
    int32_t FindMember(const std::string& name) const;
    bool IsAffined(int64_t userHash) const { return FindMember(userHash) != -1; }
    bool IsBanned(int64_t userHash) const { return FindBanned(userHash) != -1; }
    int8_t GetMemberRank(int64_t userHash) const;
    int32_t GetMemberJoinVoskday(int64_t userHash) const;
    bool GetMemberMuted(int64_t userHash) const;
    int32_t GetMemberExtraInfo(int64_t userHash, uint32_t startBit, uint32_t endBit) const;
    std::string GetMemberDisplayName(int64_t userHash) const;
    std::string GetBannedDisplayName(int64_t userHash) const;
    bool IsAdmin(int64_t userHash) const { return GetMemberRank(userHash) >= 100; }
    // Slots ordered by lower-cased display name, then slot.
    std::vector<int32_t> GetMemberSortedIndex();

    // False for the 501st member, a member or a banned hash.
    bool AddMember(int64_t userHash, int32_t joinDay);
    int32_t DeleteMember(int64_t userHash);
    // False for the 101st banned user, a banned or a member's hash.
    bool AddBanned(int64_t userHash);
    int32_t DeleteBanned(int64_t userHash);
    int32_t SetMemberRank(int64_t userHash, int8_t rank);
    // The slot when the flag or bits changed, -1 otherwise or for a hash
    // that is not a member's.
    int32_t SetMemberMuted(int64_t userHash, bool muted);
    int32_t SetMemberExtraInfo(int64_t userHash, int32_t value, uint32_t startBit, uint32_t endBit);
    // True when the value changed.
    bool SetAllowNonMembers(bool allow);
    bool SetRankTalk(int8_t rank);
    bool SetRankKick(int8_t rank);
    bool SetRankLootShare(int8_t rank);
    bool SetCoinShare(int8_t share);
    bool IsMemberSlot(int32_t slot) const { return slot >= 0 && slot < m_memberCount; }
    bool IsBannedSlot(int32_t slot) const { return slot >= 0 && slot < m_bannedCount; }

    int32_t FindMember(int64_t userHash) const;
    std::optional<int32_t> GetExtraSettingAsInt(int32_t key) const;
    std::optional<int64_t> GetExtraSettingAsLong(int32_t key) const;
    std::optional<std::string> GetExtraSettingAsString(int32_t key) const;
    std::optional<int32_t> GetExtraSettingAsIntVarbit(int32_t key, uint32_t startBit, uint32_t endBit) const;
    int32_t GetMemberExtraInfoBySlot(int32_t slot, uint32_t startBit, uint32_t endBit) const;

    // Appends a member; the first member of a clan without owner becomes it.
    void DoAddMember(int64_t userHash, const std::string& name, int32_t joinDay);
    // A slot outside the members is logged and removes nothing.
    void DoDeleteMember(int32_t slot);
    void DoAddBanned(int64_t userHash, const std::string& name);
    void DoDeleteBanned(int32_t slot);
    // The slot when something changed, else -1 (also for a slot that is not a member's).
    int32_t SetMemberRankBySlot(int32_t slot, int8_t rank);
    bool SetOwnerBySlot(int32_t slot);
    int32_t SetMemberMutedBySlot(int32_t slot, bool muted);
    int32_t SetMemberExtraInfoBySlot(int32_t slot, int32_t value, uint32_t startBit, uint32_t endBit);
    bool SetExtraSettingInt(int32_t key, int32_t value);
    bool SetExtraSettingLong(int32_t key, int64_t value);
    bool SetExtraSettingString(int32_t key, std::string text);
    bool SetExtraSettingIntVarbit(int32_t key, int32_t value, uint32_t startBit, uint32_t endBit);
    void ExtendMemberList(size_t size);
    void ExtendBannedList(size_t size);
    // The first member of the highest rank becomes the owner (rank 126); a
    // member of rank 125 the replacement owner.
    void SetCurrentAndReplacementOwners();

    int64_t m_clanHash = 0;
    int32_t m_updateNum = 0;
    bool m_useUserHashes = false;
    bool m_useDisplayNames = false;
    std::string m_clanName;
    int32_t m_timeStamp = 0;
    int32_t m_nameStamp = 0;
    bool m_allowNonMembers = false;
    int8_t m_rankTalk = 0;
    int8_t m_rankKick = 0;
    int8_t m_rankLootShare = 0;
    int8_t m_coinShare = 0;
    int32_t m_memberCount = 0;
    std::vector<int64_t> m_memberUserHashes;
    std::vector<int8_t> m_memberRanks;
    std::vector<int32_t> m_memberExtraInfo;
    std::vector<int32_t> m_memberJoinDays;
    std::vector<int32_t> m_memberMuted;
    int32_t m_currentOwnerSlot = -1;
    int32_t m_replacementOwnerSlot = -1;
    int32_t m_bannedCount = 0;
    std::vector<int64_t> m_bannedUserHashes;
    std::vector<std::string> m_memberDisplayNames;
    std::vector<std::string> m_bannedDisplayNames;
    std::unordered_map<int64_t, ExtraSettingsParam> m_extraSettings;
    std::vector<int32_t> m_sortedMemberIndex;

private:
    bool SetExtraSettingNumber(int32_t key, int32_t type, int64_t value);
    void WarnAdditionArgs(int64_t userHash, const std::string& name) const;
};

}  // namespace tvk::quellmark::vd2lib::social
