// One player update that moves 2000 high-resolution players a step each,
// through the client's decoder, against bare bit reads of the same bits
// (the pass layout without any player state behind it). The players come
// into view once before the rounds; rounds alternate a step east and a step
// west so that they stay inside the build area.
#include <benchmark/benchmark.h>

#include <map>
#include <memory>
#include <vector>

#include "quellclient/client/client.h"
#include "quellclient/quell_client.h"
#include "quellclient/scene/receive_player_positions.h"
#include "support/baseline.h"
#include "testworld/world_messages/player_messages.h"
#include "support/game_client.h"
#include "support/skip_run.h"

namespace {

using tvk::quellmark::ReceivePlayerPositions;
using tvk::quellmark::core::SuperPacket;
using tvk::testworld::Bytes;
using tvk::testworld::PlayerInfoEncoder;
using Update = PlayerInfoEncoder::Update;

constexpr int kPlayers = 2000;
constexpr int kLocal = 1;
constexpr int kBase = 3152;  // build centre zone 400

SuperPacket Packet(const Bytes& bytes) { return SuperPacket(bytes.data(), bytes.size()); }

// Each player: the update bit, the extended bit, the move type and the walk
// direction; the three other passes are empty.
[[gnu::noinline]] uint32_t BareBits(SuperPacket& packet) {
    packet.SetPos(0);
    uint32_t sum = 0;
    packet.GBitStart();
    for (int i = 0; i < kPlayers; ++i) sum += packet.gBit(1) + packet.gBit(1) + packet.gBit(2) + packet.gBit(3);
    packet.GBitEnd();
    return sum;
}

void BM_PlayerUpdate2000(benchmark::State& state) {
    auto app = tvk::bench::NewGameClient();
    tvk::quellmark::Client& client = app->GetClient();
    client.GetBuildArea().SetCentreZoneForTesting(400, 400);
    client.GetPlayerTable().SetLocalPlayer(kLocal);
    ReceivePlayerPositions::Reset();
    PlayerInfoEncoder encoder;
    SuperPacket login = Packet(encoder.AbsolutePositions(kLocal, 0, kBase + 50, kBase + 50));
    ReceivePlayerPositions::GetAbsolutePlayerPositions(client, login);
    std::map<int, Update> adds;
    for (int index = 2; index <= kPlayers; ++index) {
        Update add;
        add.kind = Update::Kind::ADD;
        add.x = kBase + 20 + index % 60;
        add.z = kBase + 20 + index / 60 % 60;
        adds[index] = add;
    }
    const Bytes addBytes = encoder.Encode(adds);
    SuperPacket addPacket = Packet(addBytes);
    ReceivePlayerPositions::GetPlayerInfo(client, addPacket, int32_t(addBytes.size()));
    // Two steps every player takes in turn; the second leaves the idle flags
    // as the first found them, so the two messages can alternate.
    std::vector<Bytes> steps;
    for (int dx : {1, -1, 1}) {
        std::map<int, Update> walks;
        for (int index = 1; index <= kPlayers; ++index) {
            Update walk;
            walk.kind = Update::Kind::WALK;
            walk.dx = dx;
            walks[index] = walk;
        }
        steps.push_back(encoder.Encode(walks));
    }
    // The first step moves everybody into pass 0; the alternating pair follows.
    SuperPacket warm = Packet(steps[0]);
    ReceivePlayerPositions::GetPlayerInfo(client, warm, int32_t(steps[0].size()));
    size_t round = 0;
    bool decoded = true;
    SuperPacket bare = Packet(steps[1]);
    tvk::bench::CompareWithBaseline(
        state,
        [&] {
            const Bytes& bytes = steps[1 + round++ % 2];
            SuperPacket packet = Packet(bytes);
            decoded &= ReceivePlayerPositions::GetPlayerInfo(client, packet, int32_t(bytes.size()));
        },
        [&] {
            benchmark::DoNotOptimize(BareBits(bare));
        });
    state.SetItemsProcessed(state.iterations() * kPlayers);
    if (!decoded || ReceivePlayerPositions::m_lastNum != kPlayers) tvk::bench::SkipRun(state, "the updates did not decode");
    ReceivePlayerPositions::Reset();
}
BENCHMARK(BM_PlayerUpdate2000)->UseManualTime();

}  // namespace
