// The server's clan channel records and deltas: the first byte picks whether
// the rest is a whole channel or a delta applied to a small channel. Decoding
// stays inside the packet, a record that does not decode leaves the channel
// as it was, and a delta moves the update number by at most one (or not at
// all, with the channel as it was, when it is refused). What decoded encodes
// back stably from the second round on, and a channel's version-3 record is
// as long as GetEncodeLength says.
#include "fuzz_registry.h"
#include <cstdint>
#include <memory>
#include <vector>

#include "bytepacking/packet.h"
#include "fuzz_input.h"
#include "quellmark/vd2lib/social/clan_channel.h"
#include "quellmark/vd2lib/social/clan_channel_delta.h"

using tvk::quellmark::vd2lib::social::ClanChannel;
using tvk::quellmark::vd2lib::social::ClanChannelDelta;
using tvk::quellmark::vd2lib::social::ClanChannelUser;

namespace {

std::vector<uint8_t> Bytes(const tvk::BucketPacket& packet) {
    return std::vector<uint8_t>(packet.GetDataPtr(), packet.GetDataPtr() + packet.GetPos());
}

std::vector<uint8_t> Encoded(const ClanChannelDelta& delta) {
    tvk::BucketPacket packet(1 << 16);
    delta.Encode(packet, true, true);
    return Bytes(packet);
}

std::vector<uint8_t> Encoded(const ClanChannel& channel) {
    tvk::BucketPacket packet(1 << 20);
    channel.Encode(packet, 3, channel.m_useUserHashes, channel.m_useDisplayNames);
    FUZZ_CHECK(packet.GetPos() ==
               uint64_t(channel.GetEncodeLength(channel.m_useUserHashes, channel.m_useDisplayNames)));
    return Bytes(packet);
}

void RoundTrip(const ClanChannelDelta& delta) {
    const std::vector<uint8_t> first = Encoded(delta);
    tvk::BucketPacket again(first.data(), first.size());
    ClanChannelDelta second;
    FUZZ_CHECK(second.Decode(again));
    FUZZ_CHECK(Encoded(second) == first);
}

void RoundTrip(const ClanChannel& channel) {
    const std::vector<uint8_t> first = Encoded(channel);
    tvk::BucketPacket again(first.data(), first.size());
    ClanChannel second;
    FUZZ_CHECK(second.Decode(again));
    FUZZ_CHECK(second.GetUserListSize() == channel.GetUserListSize() || channel.GetUserListSize() == 0);
    if (channel.GetUserListSize() != 0) FUZZ_CHECK(Encoded(second) == first);
}

}  // namespace

TVK_FUZZ_TARGET(clan_channel_update) {
    tvk::fuzz::FuzzInput input(data, size);
    const uint8_t choice = input.Byte();
    const std::string_view rest = input.Rest();
    tvk::BucketPacket packet(reinterpret_cast<const unsigned char*>(rest.data()), rest.size());
    ClanChannel channel(77, true, true);
    for (int i = 0; i < 3; ++i) channel.DoAddUser(std::make_shared<ClanChannelUser>());
    channel.m_updateNum = 5;
    if (choice & 1) {
        ClanChannelDelta delta;
        if (delta.Decode(packet)) {
            RoundTrip(delta);
            const int64_t before = channel.m_updateNum;
            const int32_t users = channel.GetUserListSize();
            const bool applied = delta.ApplyToClanChannel(channel);
            FUZZ_CHECK(channel.m_updateNum == (applied ? before + 1 : before));
            if (!applied) FUZZ_CHECK(channel.GetUserListSize() == users);
        } else {
            FUZZ_CHECK(delta.m_entries.empty());
        }
    } else if (!channel.Decode(packet)) {
        FUZZ_CHECK(channel.GetUserListSize() == 3 && channel.m_clanHash == 77);
    } else {
        RoundTrip(channel);
    }
    FUZZ_CHECK(packet.GetPos() <= packet.GetSize());
    for (int32_t slot = 0; slot < channel.GetUserListSize(); ++slot) FUZZ_CHECK(channel.GetUser(slot) != nullptr);
    FUZZ_CHECK(channel.GetUserSortedIndex().size() == static_cast<size_t>(channel.GetUserListSize()));
    return 0;
}
