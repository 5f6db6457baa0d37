// Small fixed-size server messages through the client's TcpIn, taken from the
// connection's message stacks, against calling their handlers directly on the
// same messages, in the same rounds of 100 (one tick's worth). Both sides make
// their messages; the path also queues and dequeues them.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "quellclient/client/client.h"
#include "quellclient/connection/server_connection.h"
#include "quellclient/messages/server_message_dispatch.h"
#include "quellclient/quell_client.h"
#include "quellmark/torvik3/shared/server_prot.h"
#include "support/baseline.h"
#include "support/game_client.h"

namespace {
using tvk::quellmark::shared::ServerProt;

using tvk::quellmark::shared::ServerMessage;
using tvk::quellmark::shared::ServerProt;

constexpr int kMessagesPerRound = 100;

ServerMessage Small(int i) {
    // Alternately a camera mode (one byte) and a clan variable enable (none).
    const unsigned char mode = static_cast<unsigned char>(i & 1);
    if (i % 2 == 0) return ServerMessage(ServerProt::CAM_SETMODE, tvk::quellmark::core::SuperPacket(&mode, 1));
    return ServerMessage(ServerProt::VARCLAN_ENABLE, tvk::quellmark::core::SuperPacket());
}

void BM_TcpInSmallFixedMessages(benchmark::State& state) {
    auto app = tvk::bench::NewGameClient();
    tvk::quellmark::Client& client = app->GetClient();
    tvk::quellmark::ServerConnection& connection = client.GetGameSession().GetOrCreateConnection();
    connection.BeginGameSession({1, 2, 3, 4});
    client.GetMainStates().SetMainState(tvk::quellmark::STATE_GAME);
    tvk::bench::CompareWithBaseline(
        state,
        [&] {
            for (int i = 0; i < kMessagesPerRound; ++i) connection.QueueServerMessage(Small(i));
            int handled = 0;
            while (client.GetGameSession().TcpIn()) ++handled;
            benchmark::DoNotOptimize(handled);
        },
        [&] {
            for (int i = 0; i < kMessagesPerRound; ++i) {
                ServerMessage message = Small(i);
                benchmark::DoNotOptimize(tvk::quellmark::messages::ApplyServerMessage(client, message));
            }
        });
    state.SetItemsProcessed(state.iterations() * kMessagesPerRound);
}
BENCHMARK(BM_TcpInSmallFixedMessages)->UseManualTime();

}  // namespace
