// The per-entity half of the overlay pass over a full view: 2048 players and
// 500 NPCs in front of the camera, each with a head bar and a hitsplat and
// every tenth with overhead text, against projecting the same entities'
// three anchors alone in the same rounds.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "quellclient/client/client.h"
#include "quellclient/quell_client.h"
#include "quellclient/scene/client_npc.h"
#include "quellclient/scene/client_player.h"
#include "quellclient/scene/scene_draw.h"
#include "quellmark/torvik3/core/bytepacking/super_packet.h"
#include "quellmark/torvik3/graphics/canvas/vyr_pix2d.h"
#include "support/baseline.h"
#include "testworld/world_messages/npc_messages.h"
#include "support/game_client.h"
#include "support/skip_run.h"

namespace {

using tvk::quellmark::ClientEntity;
using tvk::quellmark::ClientNpc;
using tvk::quellmark::ClientPlayer;

// Sets up one client with 2548 entities and times two passes over them in CompareWithBaseline.
// NPCs arrive as an encoded packet and players are created directly; both are then placed and
// dressed by Decorate. The overlay pass finds entities by table index, while the projection pass
// walks a list of pointers to the same ones. Projection and frame target must be set before the
// rounds start.
constexpr int kPlayers = 2048;
constexpr int kNpcs = 500;
constexpr int kWidth = 1024, kHeight = 768;
// The clock stands still: each round draws at cycle 100, and Decorate sets its times back from it,
// to 50 and 90.
constexpr int32_t kCycle = 100;

void Decorate(ClientEntity& e, int i) {
    e.m_height = 200;
    e.AddHeadbar(0, kCycle - 50, 0, 0, 0, 20);
    e.AddHitmark(0, i % 50, -1, 0, kCycle - 10, 0);
    // Index 0 counts too, so 205 players and 50 NPCs get text.
    if (i % 10 == 0) e.m_chatText = "Hello there";
}

void BM_OverlayPassAgainstProjection(benchmark::State& state) {
    auto app = tvk::bench::NewGameClient();
    tvk::quellmark::Client& client = app->GetClient();
    client.GetGameSession().GetOrCreateConnection().BeginGameSession({1, 2, 3, 4});
    client.GetMainStates().SetMainState(tvk::quellmark::STATE_GAME);
    // The NPCs come in through one update.
    tvk::testworld::NpcUpdate add;
    for (int i = 0; i < kNpcs; ++i) {
        tvk::testworld::NpcAdded a;
        a.index = uint16_t(i);
        add.added.push_back(a);
    }
    const std::vector<uint8_t> bytes = tvk::testworld::EncodeNpcUpdate(add);
    tvk::quellmark::core::SuperPacket packet(bytes.data(), bytes.size());
    if (!client.GetNpcTable().ApplyUpdate(false, packet)) {
        tvk::bench::SkipRun(state, "the NPCs were not added");
        return;
    }
    // The placing loop below dereferences GetNpc(i) untested for indexes 0 to 499, so a short
    // table has to stop the run here.
    if (client.GetNpcTable().GetCount() != kNpcs) {
        tvk::bench::SkipRun(state, "not every NPC was added");
        return;
    }
    // Everyone stands on a grid ahead of a camera looking north.
    std::vector<ClientEntity*> entities;
    std::vector<int32_t> slots;
    for (int i = 0; i < kPlayers; ++i) {
        ClientPlayer& p = client.GetPlayerTable().CreatePlayer(i);
        // Rows of 64, 128 units apart: player 65 stands at x 2128, z 3128, and the last of the 32
        // rows is at z 6968.
        p.m_x = 2000 + (i % 64) * 128;
        p.m_z = 3000 + (i / 64) * 128;
        Decorate(p, i);
        entities.push_back(&p);
    }
    for (int i = 0; i < kNpcs; ++i) {
        const auto npc = client.GetNpcTable().GetNpc(i);
        // Half a grid step off the players, so no NPC shares a player's spot.
        npc->m_x = 2064 + (i % 64) * 128;
        npc->m_z = 3064 + (i / 64) * 128;
        Decorate(*npc, i);
        // The list owns nothing; the client's tables must keep these entities in place until the
        // rounds end.
        entities.push_back(npc.get());
    }
    tvk::quellmark::SceneDraw& scene = client.GetSceneDraw();
    tvk::quellmark::SceneDraw::Viewport view;
    view.width = kWidth;
    view.height = kHeight;
    scene.SetOverlayProjection({6000, -600, 1000, 0, 0}, view, 512);
    tvk::SharedArray<uint32_t> pixels(uint64_t(kWidth) * kHeight);
    tvk::quellmark::graphics::VYRPix2D canvas(pixels, kWidth, kHeight);
    client.GetFrameComposer().SetFrameTarget(&canvas);
    tvk::quellmark::EntityOverlayDraw& draw = scene.GetEntityOverlayDraw();

    tvk::bench::CompareWithBaseline(
        state,
        [&] {
            // Clearing the chat and beginning the pass are timed along with the entities.
            scene.GetOverheadChat().Clear();
            draw.BeginPass(kCycle);
            for (int i = 0; i < kPlayers; ++i) draw.GdmEntityOverlayPlayer(i, 0, 0, kWidth, kHeight, kCycle);
            for (int i = 0; i < kNpcs; ++i) draw.GdmEntityOverlayNPC(i, 0, 0, kWidth, kHeight, kCycle);
        },
        [&] {
            int64_t sum = 0;
            for (const ClientEntity* e : entities) {
                const tvk::quellmark::OverlayPos p = draw.GetAllOverlayPositions(*e);
                sum += p.x0 + p.y0 + p.x1 + p.y1 + p.x2 + p.y2;
            }
            // Using the sum keeps the compiler from dropping the projections.
            benchmark::DoNotOptimize(sum);
        });
    // The canvas is a local, so the composer must let go of its address before this function
    // returns.
    client.GetFrameComposer().SetFrameTarget(nullptr);
    state.SetItemsProcessed(state.iterations() * (kPlayers + kNpcs));
}
BENCHMARK(BM_OverlayPassAgainstProjection)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
