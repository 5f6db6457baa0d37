#pragma once
// An incremental update of a clan channel: the channel state it was made
// against (clan hash and update number) and a list of entries that add,
// change or remove users or change the channel's base settings. Applied to
// the matching state it advances the channel's update number by one; any
// other state is left as it is. Logic thread only.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "bytepacking/packet.h"
#include "quellmark/vd2lib/social/clan_channel.h"

namespace tvk::quellmark::vd2lib::social {

class ClanChannelDelta {
public:
    class ClanChannelDeltaEntry {
    public:
        virtual ~ClanChannelDeltaEntry() = default;
        virtual int32_t GetID() const = 0;
        virtual void Decode(BucketPacket& packet) = 0;
        virtual void Apply(ClanChannel& channel) const = 0;
    };

    class AddUser final : public ClanChannelDeltaEntry {
    public:
        int32_t GetID() const override { return 1; }
        void Decode(BucketPacket& packet) override;
        void Apply(ClanChannel& channel) const override;
        int64_t m_userHash = -1;
        std::string m_name;
        int32_t m_world = 0;
        int8_t m_rank = 0;
        int64_t m_detailValue = 0;
    };

    class UpdateUserDetails : public ClanChannelDeltaEntry {
    public:
        int32_t GetID() const override { return 2; }
        void Decode(BucketPacket& packet) override;
        void Apply(ClanChannel& channel) const override;
        int32_t m_slot = -1;
        int8_t m_rank = 0;
        int32_t m_world = 0;
        int64_t m_detailValue = 0;
        std::string m_name;
    };

    class DeleteUser final : public ClanChannelDeltaEntry {
    public:
        int32_t GetID() const override { return 3; }
        void Decode(BucketPacket& packet) override;
        void Apply(ClanChannel& channel) const override;
        int32_t m_slot = -1;
        int32_t m_byteValue = 0;
        int64_t m_userHash = -1;
    };

    class UpdateClanChannelBaseSettings final : public ClanChannelDeltaEntry {
    public:
        int32_t GetID() const override { return 4; }
        void Decode(BucketPacket& packet) override;
        void Apply(ClanChannel& channel) const override;
        std::string m_name;
        bool m_allowNonMembers = false;
        int8_t m_rankTalk = 0;
        int8_t m_rankKick = 0;
    };

    class UpdateUserDetailsV2 final : public UpdateUserDetails {
    public:
        int32_t GetID() const override { return 5; }
        void Decode(BucketPacket& packet) override;
        void Apply(ClanChannel& channel) const override;
        bool m_userFlag = false;
    };

    ClanChannelDelta() = default;
    // Made against the channel's current state.
    explicit ClanChannelDelta(const ClanChannel& channel)
        : m_clanHash(channel.m_clanHash), m_updateNum(channel.m_updateNum) {}

    // The delta record from the packet's position; false when it is cut
    // short or holds an entry type it does not know (whose length is then
    // unknown): the caller drops the delta and asks for the whole channel.
    bool Decode(BucketPacket& packet);
    // False, logging a warning, when the channel is not in the state the
    // delta was made against.
    bool ApplyToClanChannel(ClanChannel& channel) const;

    std::vector<std::shared_ptr<ClanChannelDeltaEntry>> m_entries;
    int64_t m_clanHash = 0;
    int64_t m_updateNum = -1;
};

}  // namespace tvk::quellmark::vd2lib::social
