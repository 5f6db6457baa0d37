// The server's friend and ignore list and friend chat updates: the first
// byte picks the decoder, the rest is the update. Decoding stays inside the packet, keeps the list
// within its capacity and leaves every held player findable by its name.
#include "fuzz_registry.h"
#include <cstdint>

#include "bytepacking/packet.h"
#include "fuzz_input.h"
#include "quellmark/vd2lib/social/friend_chat_channel.h"
#include "quellmark/vd2lib/social/friend_list.h"
#include "quellmark/vd2lib/social/ignore_list.h"
#include "tvl/diagnostics/error_capture.h"

namespace {

template <class List>
void CheckIndexes(List& list) {
    FUZZ_CHECK(list.GetNumEntries() <= List::CAPACITY);
    for (int32_t slot = 0; slot < list.GetNumEntries(); ++slot) {
        auto* player = list.GetPlayerBySlot(slot);
        FUZZ_CHECK(player != nullptr);
        if (!player->GetDisplayName().GetBaseDisplayName().empty())
            FUZZ_CHECK(list.GetPlayerByCurrentDisplayName(player->GetDisplayName()) == player);
    }
}

}  // namespace

TVK_FUZZ_TARGET(social_list_update) {
    tvk::fuzz::FuzzInput input(data, size);
    const uint8_t choice = input.Byte();
    const bool ignores = choice & 1;
    const bool channel = choice & 2;
    const std::string_view rest = input.Rest();
    tvk::ErrorCapture errors(false);
    for (int pass = 0; pass < 2; ++pass) {
        tvk::BucketPacket packet(reinterpret_cast<const unsigned char*>(rest.data()), rest.size());
        if (channel) {
            tvk::quellmark::social::FriendChatChannel chat(0, [] { return std::string("me"); });
            if (ignores)
                chat.ProcessSingleUserUpdate(packet);
            else
                chat.ProcessFullUpdate(packet, pass + 1u);
            CheckIndexes(chat);
        } else if (ignores) {
            tvk::quellmark::social::IgnoreList list(0);
            list.ProcessUpdate(packet, packet.GetSize(), errors);
            CheckIndexes(list);
        } else {
            static tvk::quellmark::social::FriendList list(0);
            list.ProcessUpdate(packet, packet.GetSize(), errors);
            CheckIndexes(list);
            if (pass == 1) list.Reset();
        }
        FUZZ_CHECK(packet.GetPos() <= packet.GetSize());
    }
    return 0;
}
