#pragma once
// An update of a clan settings record: entries that each make one change
// (members, banned users, ranks, owner, muted flags, a member's extra
// information, base settings, the clan name, one extra setting), made
// against one record state. Applying it runs the entries in order and counts
// the record's update number up by one; a record in another state is logged
// and updated all the same (the caller compares the update numbers first).
#include <cstdint>
#include <string>
#include <vector>

#include "bytepacking/packet.h"
#include "quellmark/vd2lib/social/clan_settings.h"
#include "tvl/containers/shared_ptr_list.h"

namespace tvk::quellmark::vd2lib::social {

class ClanSettingsDelta {
public:
    class ClanSettingsDeltaEntry : public Linkable<ClanSettingsDeltaEntry> {
    public:
        ~ClanSettingsDeltaEntry() override = default;
        virtual int32_t GetID() const = 0;
        // False when the body is cut short.
        virtual bool Decode(BucketPacket& packet) = 0;
        virtual void Encode(BucketPacket& packet, bool storeUserHashes, bool storeDisplayNames) const = 0;
        // False when the entry does not fit the record (a slot it does not
        // have, a bit range outside the word), which may then be half
        // changed: the delta applies to a copy for that reason.
        virtual bool Apply(ClanSettings& settings) const = 0;
    };

#define TVK_CLAN_SETTINGS_ENTRY(id)                                                                    \
    int32_t GetID() const override { return id; }                                                      \
    bool Decode(BucketPacket& packet) override;                                                        \
    void Encode(BucketPacket& packet, bool storeUserHashes, bool storeDisplayNames) const override;    \
    bool Apply(ClanSettings& settings) const override;

    // The older form of AddMember, without a join day.
    class AddMemberOldV1 final : public ClanSettingsDeltaEntry {
    public:
        AddMemberOldV1() = default;
        AddMemberOldV1(int64_t userHash, std::string name) : m_userHash(userHash), m_name(std::move(name)) {}
        TVK_CLAN_SETTINGS_ENTRY(1)
        int64_t m_userHash = -1;
        std::string m_name;
    };

    class SetMemberRank final : public ClanSettingsDeltaEntry {
    public:
        SetMemberRank() = default;
        SetMemberRank(int32_t slot, int8_t rank) : m_slot(slot), m_rank(rank) {}
        TVK_CLAN_SETTINGS_ENTRY(2)
        int32_t m_slot = -1;
        int8_t m_rank = 0;
    };

    class AddBanned final : public ClanSettingsDeltaEntry {
    public:
        AddBanned() = default;
        AddBanned(int64_t userHash, std::string name) : m_userHash(userHash), m_name(std::move(name)) {}
        TVK_CLAN_SETTINGS_ENTRY(3)
        int64_t m_userHash = -1;
        std::string m_name;
    };

    class UpdateClanSettingsBaseSettings final : public ClanSettingsDeltaEntry {
    public:
        UpdateClanSettingsBaseSettings() = default;
        explicit UpdateClanSettingsBaseSettings(const ClanSettings& settings)
            : m_allowNonMembers(settings.m_allowNonMembers),
              m_rankTalk(settings.m_rankTalk),
              m_rankKick(settings.m_rankKick),
              m_rankLootShare(settings.m_rankLootShare),
              m_coinShare(settings.m_coinShare) {}
        TVK_CLAN_SETTINGS_ENTRY(4)
        bool m_allowNonMembers = false;
        int8_t m_rankTalk = 0;
        int8_t m_rankKick = 0;
        int8_t m_rankLootShare = 0;
        int8_t m_coinShare = 0;
    };

    class DeleteMember final : public ClanSettingsDeltaEntry {
    public:
        DeleteMember() = default;
        explicit DeleteMember(int32_t slot) : m_slot(slot) {}
        TVK_CLAN_SETTINGS_ENTRY(5)
        int32_t m_slot = -1;
    };

    class DeleteBanned final : public ClanSettingsDeltaEntry {
    public:
        DeleteBanned() = default;
        explicit DeleteBanned(int32_t slot) : m_slot(slot) {}
        TVK_CLAN_SETTINGS_ENTRY(6)
        int32_t m_slot = -1;
    };

    class SetMemberExtraInfo final : public ClanSettingsDeltaEntry {
    public:
        SetMemberExtraInfo() = default;
        SetMemberExtraInfo(int32_t slot, int32_t value, uint32_t startBit, uint32_t endBit)
            : m_slot(slot), m_value(value), m_startBit(startBit), m_endBit(endBit) {}
        TVK_CLAN_SETTINGS_ENTRY(7)
        int32_t m_slot = -1;
        int32_t m_value = 0;
        uint32_t m_startBit = 0;
        uint32_t m_endBit = 0;
    };

    class SetExtraSettingInt final : public ClanSettingsDeltaEntry {
    public:
        SetExtraSettingInt() = default;
        SetExtraSettingInt(int32_t key, int32_t value) : m_key(key), m_value(value) {}
        TVK_CLAN_SETTINGS_ENTRY(8)
        int32_t m_key = 0;
        int32_t m_value = 0;
    };

    class SetExtraSettingLong final : public ClanSettingsDeltaEntry {
    public:
        SetExtraSettingLong() = default;
        SetExtraSettingLong(int32_t key, int64_t value) : m_key(key), m_value(value) {}
        TVK_CLAN_SETTINGS_ENTRY(9)
        int32_t m_key = 0;
        int64_t m_value = 0;
    };

    class SetExtraSettingString final : public ClanSettingsDeltaEntry {
    public:
        SetExtraSettingString() = default;
        SetExtraSettingString(int32_t key, std::string text) : m_key(key), m_text(std::move(text)) {}
        TVK_CLAN_SETTINGS_ENTRY(10)
        int32_t m_key = 0;
        std::string m_text;
    };

    class SetExtraSettingIntVarbit final : public ClanSettingsDeltaEntry {
    public:
        SetExtraSettingIntVarbit() = default;
        SetExtraSettingIntVarbit(int32_t key, int32_t value, uint32_t startBit, uint32_t endBit)
            : m_key(key), m_startBit(startBit), m_endBit(endBit), m_value(value) {}
        TVK_CLAN_SETTINGS_ENTRY(11)
        int32_t m_key = 0;
        uint32_t m_startBit = 0;
        uint32_t m_endBit = 0;
        int32_t m_value = 0;
    };

    class SetClanName final : public ClanSettingsDeltaEntry {
    public:
        SetClanName() = default;
        SetClanName(std::string name, int32_t nameStamp) : m_name(std::move(name)), m_nameStamp(nameStamp) {}
        TVK_CLAN_SETTINGS_ENTRY(12)
        std::string m_name;
        int32_t m_nameStamp = 0;
    };

    class AddMember final : public ClanSettingsDeltaEntry {
    public:
        AddMember() = default;
        AddMember(int64_t userHash, std::string name, int32_t joinDay)
            : m_userHash(userHash), m_name(std::move(name)), m_joinDay(joinDay) {}
        TVK_CLAN_SETTINGS_ENTRY(13)
        int64_t m_userHash = -1;
        std::string m_name;
        int32_t m_joinDay = 0;
    };

    class SetMemberMuted final : public ClanSettingsDeltaEntry {
    public:
        SetMemberMuted() = default;
        SetMemberMuted(int32_t slot, bool muted) : m_slot(slot), m_muted(muted) {}
        TVK_CLAN_SETTINGS_ENTRY(14)
        int32_t m_slot = -1;
        bool m_muted = false;
    };

    class SetOwner final : public ClanSettingsDeltaEntry {
    public:
        SetOwner() = default;
        explicit SetOwner(int32_t slot) : m_slot(slot) {}
        TVK_CLAN_SETTINGS_ENTRY(15)
        int32_t m_slot = -1;
    };

#undef TVK_CLAN_SETTINGS_ENTRY

    ClanSettingsDelta() = default;
    // Carries the record's clan hash and update number.
    explicit ClanSettingsDelta(const ClanSettings& settings)
        : m_clanHash(settings.m_clanHash), m_updateNum(settings.m_updateNum) {}
    explicit ClanSettingsDelta(BucketPacket& packet) { Decode(packet); }
    ClanSettingsDelta(const ClanSettingsDelta&) = delete;
    ClanSettingsDelta& operator=(const ClanSettingsDelta&) = delete;

    // False, with no entries kept, for a delta that is cut short or names an
    // entry type it does not know: the caller should ask for the whole record.
    bool Decode(BucketPacket& packet);
    // The clan hash is written as 0 without user hashes.
    void Encode(BucketPacket& packet, bool storeUserHashes, bool storeDisplayNames) const;
    // False, with the record unchanged, when the record is not in the state
    // the delta was made against (another update number, or another clan
    // hash when the record holds one) or an entry does not fit it: the
    // caller asks for the whole record.
    bool ApplyToClanSettings(ClanSettings& settings) const;

    void AddMemberToEntryList(int64_t userHash, const std::string& name, int32_t joinDay);
    void DeleteMemberToEntryList(int32_t slot);
    void SetMemberRankToEntryList(int32_t slot, int8_t rank);
    void SetOwnerToEntryList(int32_t slot);
    void SetMemberExtraInfoToEntryList(int32_t slot, int32_t value, uint32_t startBit, uint32_t endBit);
    void SetMemberMutedToEntryList(int32_t slot, bool muted);
    void AddBannedToEntryList(int64_t userHash, const std::string& name);
    void DeleteBannedToEntryList(int32_t slot);
    void SetClanNameToEntryList(const std::string& name, int32_t nameStamp);
    void SetExtraSettingIntToEntryList(int32_t key, int32_t value);
    void SetExtraSettingIntVarbitToEntryList(int32_t key, int32_t value, uint32_t startBit, uint32_t endBit);
    void SetExtraSettingLongToEntryList(int32_t key, int64_t value);
    void SetExtraSettingStringToEntryList(int32_t key, const std::string& text);
    void UpdateBaseSettingsToEntryList(const ClanSettings& settings);

    // The hashes of the member and banned additions, in list order.
    std::vector<int64_t> GetUserHashes() const;
    // Names those additions in the same order; extra names are ignored and
    // additions without a name keep theirs.
    void ApplyDisplayNames(const std::vector<std::string>& names);

    SharedPtrList<ClanSettingsDeltaEntry> m_entries;
    int64_t m_clanHash = 0;
    int32_t m_updateNum = -1;

private:
    template <class T, class... Args>
    void Append(Args&&... args) {
        m_entries.push_back(tvk::make_shared<T>(std::forward<Args>(args)...));
    }
};

}  // namespace tvk::quellmark::vd2lib::social
