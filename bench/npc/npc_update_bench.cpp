// One NPC update of 255 known NPCs through the client's decoder against bare
// bit reads of the same bits from the same bytes: walking NPCs (the common
// update), and walking NPCs that each take a hitmark and a head bar. The
// updates alternate east and west steps so that the NPCs stay where they are.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "quellclient/client/client.h"
#include "quellclient/quell_client.h"
#include "quellmark/torvik3/core/bytepacking/super_packet.h"
#include "support/baseline.h"
#include "testworld/world_messages/npc_messages.h"
#include "support/game_client.h"
#include "support/skip_run.h"

namespace {

using tvk::quellmark::core::SuperPacket;
using tvk::testworld::NpcKnownMove;
using tvk::testworld::NpcUpdate;

constexpr int kNpcs = 255;

std::vector<uint8_t> Walk(int32_t direction, bool hits) {
    NpcUpdate u;
    for (int i = 0; i < kNpcs; ++i) {
        u.known.push_back({NpcKnownMove::Kind::WALK, direction, 0, hits});
        if (!hits) continue;
        tvk::testworld::NpcExtended e;
        e.hitmarks = {{false, false, 0, 12, 0, 0, 0}};
        e.headbars = {{0, 30, 0, 255, 200}};
        u.extended.push_back(e);
    }
    return tvk::testworld::EncodeNpcUpdate(u);
}

// The bits the walking pass reads: per NPC the change bit, the kind, the
// direction and the extended bit, through the bit reader the decoder uses.
uint32_t ReadSameBits(SuperPacket& packet) {
    SuperPacket::Bit bits(packet);
    uint32_t sum = bits.gBit(8);
    for (int i = 0; i < kNpcs; ++i) sum += bits.gBit(1) + bits.gBit(2) + bits.gBit(3) + bits.gBit(1);
    return sum;
}

void RunUpdates(benchmark::State& state, bool hits) {
    auto app = tvk::bench::NewGameClient();
    tvk::quellmark::Client& client = app->GetClient();
    client.GetGameSession().GetOrCreateConnection().BeginGameSession({1, 2, 3, 4});
    client.GetMainStates().SetMainState(tvk::quellmark::STATE_GAME);
    NpcUpdate add;
    for (int i = 0; i < kNpcs; ++i) {
        tvk::testworld::NpcAdded a;
        a.index = uint16_t(i * 7);
        a.dx = i % 16;
        a.dz = i / 16;
        add.added.push_back(a);
    }
    const std::vector<uint8_t> first = tvk::testworld::EncodeNpcUpdate(add);
    SuperPacket addPacket(first.data(), first.size());
    if (!client.GetNpcTable().ApplyUpdate(false, addPacket) || client.GetNpcTable().GetCount() != kNpcs) {
        tvk::bench::SkipRun(state, "the NPCs were not added");
        return;
    }
    const std::vector<uint8_t> updates[2] = {Walk(4, hits), Walk(3, hits)};
    int round = 0;
    bool ok = true;
    tvk::bench::CompareWithBaseline(
        state,
        [&] {
            const std::vector<uint8_t>& bytes = updates[round++ & 1];
            SuperPacket packet(bytes.data(), bytes.size());
            ok = client.GetNpcTable().ApplyUpdate(false, packet) && ok;
        },
        [&] {
            const std::vector<uint8_t>& bytes = updates[round & 1];
            SuperPacket packet(bytes.data(), bytes.size());
            benchmark::DoNotOptimize(ReadSameBits(packet));
        });
    if (!ok) tvk::bench::SkipRun(state, "an update did not decode");
    state.SetItemsProcessed(state.iterations() * kNpcs);
}

void BM_NpcUpdate255Walking(benchmark::State& state) { RunUpdates(state, false); }
BENCHMARK(BM_NpcUpdate255Walking)->UseManualTime()->Unit(benchmark::kMicrosecond);

void BM_NpcUpdate255WalkingWithHits(benchmark::State& state) { RunUpdates(state, true); }
BENCHMARK(BM_NpcUpdate255WalkingWithHits)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace
