#pragma once
// An incremental update of a clan channel: the channel state it was made
// against (clan hash and update number) and a list of entries that add,
// change or remove users or change the channel's base settings. Applied to
// the matching state it advances the channel's update number by one; any
// other state, or an entry that names a slot the channel does not have,
// leaves the channel as it is. Logic thread only.
#include <cstdint>
#include <string>
#include <utility>

#include "bytepacking/packet.h"
#include "quellmark/vd2lib/social/clan_channel.h"
#include "tvl/containers/shared_ptr_list.h"

namespace tvk::quellmark::vd2lib::social {

class ClanChannelDelta {
public:
    class ClanChannelDeltaEntry : public Linkable<ClanChannelDeltaEntry> {
    public:
        ~ClanChannelDeltaEntry() override = default;
        virtual int32_t GetID() const = 0;
        // False when the body is cut short.
        virtual bool Decode(BucketPacket& packet) = 0;
        // The display names are never the entries' to leave out.
        virtual void Encode(BucketPacket& packet, bool storeUserHashes, bool storeDisplayNames) const = 0;
        // False, with the channel possibly half changed, when the entry does
        // not fit it; the delta applies to a copy for that reason.
        virtual bool Apply(ClanChannel& channel) const = 0;
    };

#define TVK_CLAN_CHANNEL_ENTRY(id)                                                                     \
    int32_t GetID() const override { return id; }                                                      \
    bool Decode(BucketPacket& packet) override;                                                        \
    void Encode(BucketPacket& packet, bool storeUserHashes, bool storeDisplayNames) const override;    \
    bool Apply(ClanChannel& channel) const override;

    class AddUser final : public ClanChannelDeltaEntry {
    public:
        AddUser() = default;
        AddUser(int64_t userHash, std::string name, int32_t world, int8_t rank, int64_t detailValue)
            : m_userHash(userHash), m_name(std::move(name)), m_world(world), m_rank(rank), m_detailValue(detailValue) {}
        TVK_CLAN_CHANNEL_ENTRY(1)
        int64_t m_userHash = -1;
        std::string m_name;
        int32_t m_world = 0;
        int8_t m_rank = 0;
        int64_t m_detailValue = 0;
    };

    class UpdateUserDetails : public ClanChannelDeltaEntry {
    public:
        TVK_CLAN_CHANNEL_ENTRY(2)
        int32_t m_slot = -1;
        int8_t m_rank = 0;
        int32_t m_world = 0;
        int64_t m_detailValue = 0;
        std::string m_name;
    };

    class DeleteUser final : public ClanChannelDeltaEntry {
    public:
        DeleteUser() = default;
        DeleteUser(int32_t slot, int32_t byteValue, int64_t userHash)
            : m_slot(slot), m_byteValue(byteValue), m_userHash(userHash) {}
        TVK_CLAN_CHANNEL_ENTRY(3)
        int32_t m_slot = -1;
        int32_t m_byteValue = 0;
        int64_t m_userHash = -1;
    };

    class UpdateClanChannelBaseSettings final : public ClanChannelDeltaEntry {
    public:
        UpdateClanChannelBaseSettings() = default;
        UpdateClanChannelBaseSettings(std::string name, bool allowNonMembers, int8_t rankTalk, int8_t rankKick)
            : m_name(std::move(name)), m_allowNonMembers(allowNonMembers), m_rankTalk(rankTalk), m_rankKick(rankKick) {}
        TVK_CLAN_CHANNEL_ENTRY(4)
        std::string m_name;
        bool m_allowNonMembers = false;
        int8_t m_rankTalk = 0;
        int8_t m_rankKick = 0;
    };

    class UpdateUserDetailsV2 final : public UpdateUserDetails {
    public:
        UpdateUserDetailsV2() = default;
        UpdateUserDetailsV2(int32_t slot, int8_t rank, int32_t world, int64_t detailValue, std::string name,
                            bool userFlag) {
            m_slot = slot;
            m_rank = rank;
            m_world = world;
            m_detailValue = detailValue;
            m_name = std::move(name);
            m_userFlag = userFlag;
        }
        TVK_CLAN_CHANNEL_ENTRY(5)
        bool m_userFlag = false;
    };

#undef TVK_CLAN_CHANNEL_ENTRY

    ClanChannelDelta() = default;
    // Made against the channel's current state.
    explicit ClanChannelDelta(const ClanChannel& channel)
        : m_clanHash(channel.m_clanHash), m_updateNum(channel.m_updateNum) {}
    explicit ClanChannelDelta(BucketPacket& packet) { Decode(packet); }
    ClanChannelDelta(const ClanChannelDelta&) = delete;
    ClanChannelDelta& operator=(const ClanChannelDelta&) = delete;

    // The delta record from the packet's position; false when it is cut
    // short or holds an entry type it does not know (whose length is then
    // unknown): the caller drops the delta and asks for the whole channel.
    bool Decode(BucketPacket& packet);
    void Encode(BucketPacket& packet, bool storeUserHashes, bool storeDisplayNames) const;
    // False, logging a warning, when the channel is not in the state the
    // delta was made against, or when an entry does not fit the channel (a
    // slot it does not have): then no entry applies at all.
    bool ApplyToClanChannel(ClanChannel& channel) const;

    void AddUserToEntryList(int64_t userHash, const std::string& name, int32_t world, int8_t rank,
                            int64_t detailValue);
    void DeleteUserInEntryList(int32_t slot, int32_t byteValue, int64_t userHash);
    // Always the second form of the details update, with the user flag.
    void UpdateUserDetailsInEntryList(int32_t slot, int8_t rank, int32_t world, int64_t detailValue,
                                      const std::string& name, bool userFlag);
    void UpdateBaseSettingsInEntryList(const std::string& name, bool allowNonMembers, int8_t rankTalk, int8_t rankKick);

    SharedPtrList<ClanChannelDeltaEntry> m_entries;
    int64_t m_clanHash = 0;
    int64_t m_updateNum = -1;

private:
    template <class T, class... Args>
    void Append(Args&&... args) {
        m_entries.push_back(tvk::make_shared<T>(std::forward<Args>(args)...));
    }
};

}  // namespace tvk::quellmark::vd2lib::social
