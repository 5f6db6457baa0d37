// NPC updates of any bytes through the client's decoder, one after another
// on the same NPC table, in either view: any input either applies or drops
// the connection as lost, and the session is started again for the next.
#include <cstdint>
#include <memory>
#include <string_view>

#include "fuzz_input.h"
#include "quellclient/client/client.h"
#include "quellclient/connection/server_connection.h"
#include "quellclient/quell_client.h"
#include "quellmark/torvik3/core/bytepacking/super_packet.h"

namespace {

tvk::quellmark::Client& GameClient() {
    static std::unique_ptr<tvk::QuellClient> app = std::make_unique<tvk::QuellClient>();
    return app->GetClient();
}

void StartSession(tvk::quellmark::Client& client) {
    tvk::quellmark::ServerConnection& connection = client.GetOrCreateGameConnection();
    // A dropped session's end report is taken first.
    tvk::quellmark::shared::ServerMessage discarded;
    while (connection.GetNextServerMessage(discarded)) {
    }
    connection.BeginGameSession({1, 2, 3, 4});
    client.SetMainState(tvk::quellmark::STATE_GAME);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    tvk::fuzz::FuzzInput in(data, size);
    tvk::quellmark::Client& client = GameClient();
    StartSession(client);
    while (!in.Empty()) {
        const bool largeView = in.Byte() & 1;
        const std::string_view payload = in.Bytes(in.U16());
        tvk::quellmark::core::SuperPacket packet(reinterpret_cast<const unsigned char*>(payload.data()),
                                                 payload.size());
        client.GetNPCPos(largeView, packet);
        client.GlMoveNpcs();
        if (client.GetMainState() != tvk::quellmark::STATE_GAME) StartSession(client);
    }
    return 0;
}
