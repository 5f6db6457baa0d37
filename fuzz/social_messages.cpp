// The chat, social, friend chat, clan settings and high-score messages of the
// server with any payload, through the dispatcher of a client in the game,
// and the high-score endpoint's plain-text reply: nothing stops the client,
// slots above 3 never get a clan record, a lookup ends in one of its four
// states. What an input adds (chat lines, list entries, channels, clan
// records) goes again after it, as at a new login: one client serves the
// whole run, and the leak checker scans the heap after any input whose
// allocations outnumber its frees.
#include "fuzz_registry.h"
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "fuzz_game_client.h"
#include "fuzz_input.h"
#include "quellclient/chat/chat_history.h"
#include "quellclient/social/friend_system.h"
#include "quellclient/social/social_lists.h"
#include "quellclient/client/client.h"
#include "quellclient/hiscores/hiscores_manager.h"
#include "quellclient/messages/server_message_dispatch.h"
#include "quellclient/quell_client.h"
#include "quellmark/torvik3/shared/server_message.h"
#include "quellmark/torvik3/shared/server_prot.h"
#include "quellmark/vd2lib/social/friend_chat_channel.h"
#include "quellmark/vd2lib/social/clan_settings.h"

namespace {

using tvk::quellmark::shared::ServerProt;

const int32_t kTypes[] = {
    ServerProt::CHAT_FILTER_SETTINGS,
    ServerProt::UPDATE_FRIENDLIST,
    ServerProt::MESSAGE_FRIENDCHANNEL,
    ServerProt::CLANSETTINGS_DELTA,
    ServerProt::FRIENDLIST_CONNECTING,
    ServerProt::MESSAGE_GAME,
    ServerProt::MESSAGE_PRIVATE,
    ServerProt::UPDATE_FRIENDCHAT_CHANNEL_FULL_V2,
    ServerProt::UPDATE_FRIENDCHAT_CHANNEL_SINGLEUSER,
    ServerProt::UPDATE_FRIENDCHAT_CHANNEL_FULL_V1,
    ServerProt::CLANSETTINGS_FULL,
    ServerProt::CHAT_FILTER_SETTINGS_PRIVATECHAT,
    ServerProt::MESSAGE_PRIVATE_ECHO,
    ServerProt::UPDATE_IGNORELIST,
    ServerProt::CLANCHANNEL_DELTA,
    ServerProt::CLANCHANNEL_FULL,
    ServerProt::MESSAGE_CLANCHANNEL_SYSTEM,
    ServerProt::MESSAGE_CLANCHANNEL,
    ServerProt::SET_PLAYER_OP,
    ServerProt::HISCORES_REPLY,
};

tvk::quellmark::Client& GameClient() {
    static std::unique_ptr<tvk::QuellClient> app = [] {
        auto made = std::make_unique<tvk::QuellClient>();
        // Every byte coded in 8 bits.
        const std::vector<unsigned char> lengths(256, 8);
        tvk::BucketPacket table(lengths.data(), lengths.size());
        made->GetClient().GetAssetLoader().GetAssets().SetWordPackForTesting(std::make_unique<tvk::game::WordPack>(table));
        // What finishing the initialisation makes.
        made->GetClient().GetChatState().MakeHiscoresManager(made->GetClient());
        return made;
    }();
    return app->GetClient();
}

}  // namespace

TVK_FUZZ_TARGET(social_messages) {
    using tvk::quellmark::shared::ServerMessage;
    tvk::fuzz::FuzzInput in(data, size);
    tvk::quellmark::Client& client = GameClient();
    if (in.Choice(2) == 0) {
        const std::string_view body = in.Rest();
        client.GetChatState().GetHiscoresManager()->UnpackLiteResponse(body);
        FUZZ_CHECK(client.GetChatState().GetHiscoresManager()->GetStatus() !=
                   tvk::quellmark::HiscoresManager::STATUS_PENDING);
        return 0;
    }
    while (!in.Empty()) {
        const int32_t type = kTypes[in.Choice(sizeof kTypes / sizeof kTypes[0])];
        const std::string_view payload = in.Block();
        ServerMessage message(type, tvk::quellmark::core::SuperPacket(
                                        reinterpret_cast<const unsigned char*>(payload.data()), payload.size()));
        tvk::quellmark::messages::DispatchServerMessage(client, message);
        for (int32_t slot = 4; slot < 128; ++slot) FUZZ_CHECK(client.GetSocialLists().GetClanSettings(slot) == nullptr);
        const int32_t status = client.GetChatState().GetHiscoresManager()->GetStatus();
        FUZZ_CHECK(status >= 0 && status <= 3);
    }
    tvk::fuzz::ForgetChatAndSocialState(client);
    return 0;
}
