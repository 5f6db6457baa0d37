// Server messages of any type and payload through the client's game loop, as
// the connection queues them: a payload short of its fields is dropped, any
// other applied; nothing stops the client, and a session that a message
// ended is started again for the next.
#include "fuzz_registry.h"
#include <cstdint>
#include <memory>
#include <string_view>

#include "fuzz_game_client.h"
#include "fuzz_input.h"
#include "quellmark/torvik3/shared/server_prot.h"

TVK_FUZZ_TARGET(server_messages) {
    using tvk::quellmark::shared::ServerMessage;
    using tvk::quellmark::shared::ServerProt;
    tvk::fuzz::FuzzInput in(data, size);
    tvk::quellmark::Client& client = tvk::fuzz::FuzzGameClient();
    tvk::fuzz::StartGameSession(client);
    while (!in.Empty()) {
        const int32_t type = static_cast<int32_t>(in.Choice(ServerProt::NUM_PROT_IDS));
        const std::string_view payload = in.Block();
        client.GetGameSession().GetOrCreateConnection().QueueServerMessage(ServerMessage(
            type, tvk::quellmark::core::SuperPacket(reinterpret_cast<const unsigned char*>(payload.data()),
                                                    payload.size())));
        client.GameLoop();
        client.GetGameSession().GetOrCreateConnection().TakeOutgoingMessages();
        if (client.GetMainStates().GetMainState() != tvk::quellmark::STATE_GAME) tvk::fuzz::StartGameSession(client);
    }
    tvk::fuzz::ForgetChatAndSocialState(client);
    return 0;
}
