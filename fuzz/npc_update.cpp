// NPC updates of any bytes through the client's decoder, one after another
// on the same NPC table, in either view: any input either applies or drops
// the connection as lost, and the session is started again for the next.
#include "fuzz_registry.h"
#include <cstdint>
#include <memory>
#include <string_view>

#include "fuzz_game_client.h"
#include "fuzz_input.h"
#include "quellmark/torvik3/core/bytepacking/super_packet.h"

TVK_FUZZ_TARGET(npc_update) {
    tvk::fuzz::FuzzInput in(data, size);
    tvk::quellmark::Client& client = tvk::fuzz::FuzzGameClient();
    // The last input left a live session (it starts one again whenever an
    // update drops it): only the first input starts one here, since a new
    // session seeds its ciphers afresh.
    if (client.GetMainStates().GetMainState() != tvk::quellmark::STATE_GAME) tvk::fuzz::StartGameSession(client);
    while (!in.Empty()) {
        const bool largeView = in.Byte() & 1;
        const std::string_view payload = in.Bytes(in.U16());
        tvk::quellmark::core::SuperPacket packet(reinterpret_cast<const unsigned char*>(payload.data()),
                                                 payload.size());
        client.GetNpcTable().ApplyUpdate(largeView, packet);
        client.GetNpcTable().GlMoveNpcs();
        if (client.GetMainStates().GetMainState() != tvk::quellmark::STATE_GAME) tvk::fuzz::StartGameSession(client);
    }
    return 0;
}
