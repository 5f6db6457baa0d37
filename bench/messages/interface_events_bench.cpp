// The server's component event flags at their largest: IF_SETEVENTS and
// IF_RESYNC naming 65536 sub-components of one component, applied by the
// client's handlers, against inserting the same 65536 keys into a plain
// hash map. Each round starts from an empty map on both sides.
#include <benchmark/benchmark.h>

#include <memory>
#include <unordered_map>
#include <vector>

#include "quellclient/client/client.h"
#include "quellclient/messages/server_message_dispatch.h"
#include "quellclient/quell_client.h"
#include "quellmark/torvik3/shared/server_prot.h"
#include "quellmark/vd2lib/shared/server_active.h"
#include "support/baseline.h"
#include "testworld/world_messages/interface_messages.h"
#include "support/game_client.h"

namespace {
using tvk::quellmark::shared::ServerProt;

namespace ifm = tvk::testworld::iface;
using tvk::quellmark::shared::ServerMessage;
using tvk::quellmark::vd2lib::ServerActive;

constexpr int32_t kComponent = (12 << 16) | 3;
constexpr int32_t kSubComponents = 65536;
constexpr int32_t kFlags = 0x7E;

// The message names sub-components first..first + 65535.
void Compare(benchmark::State& state, int32_t type, const std::vector<uint8_t>& payload, int32_t first) {
    auto app = tvk::bench::NewGameClient();
    tvk::quellmark::Client& client = app->GetClient();
    std::unordered_map<uint64_t, int32_t> plain;
    tvk::bench::CompareWithBaseline(
        state,
        [&] {
            client.GetInterfaceTree().GetServerActive().clear();
            ServerMessage message(type, tvk::quellmark::core::SuperPacket(payload.data(), payload.size()));
            benchmark::DoNotOptimize(tvk::quellmark::messages::ApplyServerMessage(client, message));
        },
        [&] {
            plain.clear();
            plain.reserve(size_t(kSubComponents));
            for (int32_t sub = first; sub < first + kSubComponents; ++sub)
                plain.emplace(ServerActive::Key(kComponent, sub), kFlags);
            benchmark::DoNotOptimize(plain.size());
        });
    state.SetItemsProcessed(state.iterations() * int64_t(kSubComponents));
}

// 65535 stands for -1 here: -1..65534 is the widest range.
void BM_SetEventsAllSubComponents(benchmark::State& state) {
    Compare(state, ServerProt::IF_SETEVENTS, ifm::IfSetEvents(kComponent, -1, kSubComponents - 2, kFlags), -1);
}
BENCHMARK(BM_SetEventsAllSubComponents)->UseManualTime();

void BM_ResyncAllSubComponents(benchmark::State& state) {
    Compare(state, ServerProt::IF_RESYNC,
            ifm::IfResync(-1, {}, {{kComponent, 0, kSubComponents - 1, uint32_t(kFlags)}}), 0);
}
BENCHMARK(BM_ResyncAllSubComponents)->UseManualTime();

}  // namespace
