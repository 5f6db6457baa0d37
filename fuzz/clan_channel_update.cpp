// The server's clan channel records and deltas: the first byte picks whether
// the rest is a whole channel or a delta applied to a small channel. Decoding
// stays inside the packet, a record that does not decode leaves the channel
// as it was, and a delta moves the update number by at most one.
#include <cstdint>
#include <memory>

#include "bytepacking/packet.h"
#include "fuzz_input.h"
#include "quellmark/vd2lib/social/clan_channel.h"
#include "quellmark/vd2lib/social/clan_channel_delta.h"

using tvk::quellmark::vd2lib::social::ClanChannel;
using tvk::quellmark::vd2lib::social::ClanChannelDelta;
using tvk::quellmark::vd2lib::social::ClanChannelUser;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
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
            const int64_t before = channel.m_updateNum;
            delta.ApplyToClanChannel(channel);
            FUZZ_CHECK(channel.m_updateNum == before || channel.m_updateNum == before + 1);
        } else {
            FUZZ_CHECK(delta.m_entries.empty());
        }
    } else if (!channel.Decode(packet)) {
        FUZZ_CHECK(channel.GetUserListSize() == 3 && channel.m_clanHash == 77);
    }
    FUZZ_CHECK(packet.GetPos() <= packet.GetSize());
    for (int32_t slot = 0; slot < channel.GetUserListSize(); ++slot) FUZZ_CHECK(channel.GetUser(slot) != nullptr);
    FUZZ_CHECK(channel.GetUserSortedIndex().size() == static_cast<size_t>(channel.GetUserListSize()));
    return 0;
}
