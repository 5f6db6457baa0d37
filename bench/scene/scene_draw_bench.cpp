// One scene draw pass with a full crowd, 2048 listed players (the local one
// among them) and 500 NPCs on the build area's tiles, into a 765 x 503
// frame, against that frame's world::Render alone (the same entities in the
// scene, the same camera). The difference is what the pass adds: the entity
// adds with their tile claims, the viewport, the camera, sky and fog, and
// the overlay walk. The same frame with a tenth of the players merged with a
// location (each covering a 3 x 3 block of tiles, claiming none) against the
// unmerged one shows what the merge window costs.
#include <benchmark/benchmark.h>

#include <memory>

#include "cachegen/classic_record_encoder.h"
#include "quellclient/client/client.h"
#include "quellclient/quell_client.h"
#include "quellclient/scene/client_player.h"
#include "quellclient/scene/receive_player_positions.h"
#include "quellclient/scene/scene_world_renderer.h"
#include "quellmark/torvik3/dash3d/model/model_lit_impl.h"
#include "quellmark/torvik3/dash3d/raster/pix3d.h"
#include "quellmark/torvik3/dash3d/model/tests/model_fixture.h"
#include "quellmark/torvik3/dash3d/world/world.h"
#include "quellmark/torvik3/graphics/canvas/vyr_pix2d.h"
#include "quellmark/vd2lib/configdecoder/npc_type.h"
#include "quellmark/vd2lib/configdecoder/tests/config_archive.h"
#include "quellmark/vd2lib/social/display_name.h"
#include "quellmark/vd2lib/util/player_model.h"
#include "support/npc_grid.h"
#include "support/game_client.h"
#include "support/skip_run.h"

namespace {

using tvk::quellmark::Client;
using tvk::quellmark::ReceivePlayerPositions;
using tvk::quellmark::configdecoder::NpcType;

constexpr int kPlayers = 2048;
constexpr int kNpcs = 500;
constexpr int kWidth = 765, kHeight = 503;

struct Crowd {
    Crowd() : types({{NpcType::CONFIG_GROUP, {tvk::cachegen::EncodeNpc(Guard())}}}) {
        tvk::quellmark::dash3d::Pix3D::InitTables();
        tvk::quellmark::dash3d::Pix3D::InitColourTable(0.8);
        NpcType::ResetCache();
        NpcType::Init(types.archive, nullptr);
        app = tvk::bench::NewGameClient();
        Client& client = app->GetClient();
        ok = client.GetNpcTable().Apply(tvk::bench::NpcGridUpdate(kNpcs, NpcType::List(0)));
        client.GetPlayerTable().SetLocalPlayerIndex(0);
        for (int i = 0; i < kPlayers; ++i) {
            tvk::quellmark::ClientPlayer& player = client.GetPlayerTable().CreatePlayer(i);
            player.m_displayName = std::make_shared<tvk::quellmark::vd2lib::social::DisplayName>("Player", 0);
            player.m_appearance = std::make_shared<tvk::quellmark::vd2lib::PlayerModel>();
            player.InstantMove(10 + i % 84, 20 + (i / 84) % 80);
            ReceivePlayerPositions::m_lastID[size_t(i)] = i;
        }
        ReceivePlayerPositions::m_lastNum = kPlayers;
        client.GetPlayerTable().SetLocalPlayer(0);
        canvas = std::make_unique<tvk::quellmark::graphics::VYRPix2D>(pixels, kWidth, kHeight);
        client.GetFrameComposer().SetFrameTarget(canvas.get());
    }
    ~Crowd() {
        ReceivePlayerPositions::m_lastNum = 0;
        app->GetClient().GetFrameComposer().SetFrameTarget(nullptr);
        app.reset();
        NpcType::ResetCache();
        NpcType::Init(nullptr, nullptr);
    }
    static tvk::cachegen::NpcRecord Guard() {
        tvk::cachegen::NpcRecord guard;
        guard.name = "Guard";
        guard.level = 21;
        return guard;
    }
    tvk::quellmark::configdecoder::test::ConfigArchive types;
    std::unique_ptr<tvk::QuellClient> app;
    tvk::SharedArray<uint32_t> pixels {uint64_t(kWidth) * kHeight};
    std::unique_ptr<tvk::quellmark::graphics::VYRPix2D> canvas;
    bool ok = false;
};

void BM_GameDrawMainCrowd(benchmark::State& state) {
    Crowd crowd;
    if (!crowd.ok) {
        tvk::bench::SkipRun(state, "the NPCs were not placed");
        return;
    }
    Client& client = crowd.app->GetClient();
    for (auto _ : state) client.GameDrawMain(0, 0, kWidth, kHeight, 0);
    state.counters["drawn"] = double(client.GetBuildArea().GetScene().GetLastEntityDrawOrder().size());
}
BENCHMARK(BM_GameDrawMainCrowd)->Unit(benchmark::kMicrosecond);

void BM_GameDrawMainCrowdTenthMerged(benchmark::State& state) {
    Crowd crowd;
    if (!crowd.ok) {
        tvk::bench::SkipRun(state, "the NPCs were not placed");
        return;
    }
    Client& client = crowd.app->GetClient();
    namespace dash3d = tvk::quellmark::dash3d;
    const tvk::shared_ptr<dash3d::ModelLit> loc =
        dash3d::test::Decode(dash3d::test::Triangle(), tvk::cachegen::ModelLayout::OB2)->Light(64, 768, -50, -10, -50);
    const int32_t cycle = client.GetGameSession().GetLoopCycle();
    for (int i = 0; i < kPlayers; i += 10) {
        tvk::quellmark::ClientPlayer& player = *client.GetPlayerTable().GetPlayer(i);
        const int32_t tx = player.m_x >> 7, tz = player.m_z >> 7;
        player.SetMergedLocation(loc, cycle - 1, cycle + 1000000, player.m_x, 0, player.m_z, tx - 1, tz - 1, tx + 1,
                                 tz + 1);
    }
    for (auto _ : state) client.GameDrawMain(0, 0, kWidth, kHeight, 0);
    state.counters["drawn"] = double(client.GetBuildArea().GetScene().GetLastEntityDrawOrder().size());
}
BENCHMARK(BM_GameDrawMainCrowdTenthMerged)->Unit(benchmark::kMicrosecond);

// A scene object with no model, as the players are until they have one.
class Placeholder final : public tvk::quellmark::dash3d::ModelSource {
public:
    tvk::shared_ptr<tvk::quellmark::dash3d::ModelLit> GetTempModel(int) override { return {}; }
    bool IsLit() const override { return false; }
    bool IsUnlit() const override { return false; }
    bool IsClientLocAnim() const override { return false; }
};

// Baseline: the frame's world::Render alone, over the same scene.
void BM_GameDrawMainCrowdWorldRender(benchmark::State& state) {
    Crowd crowd;
    if (!crowd.ok) {
        tvk::bench::SkipRun(state, "the NPCs were not placed");
        return;
    }
    Client& client = crowd.app->GetClient();
    client.GameDrawMain(0, 0, kWidth, kHeight, 0);  // the viewport, the camera and the visibility tables
    tvk::quellmark::dash3d::world& scene = client.GetBuildArea().GetScene();
    tvk::quellmark::dash3d::SceneWorldRenderer renderer;
    tvk::SharedArray<unsigned int> pixels;
    pixels.ref_assign(crowd.pixels);
    renderer.SetDestination(pixels, kWidth, kHeight);
    renderer.GetPix3D()->SetClipping(0, 0, kWidth, kHeight);
    renderer.GetPix3D()->SetRenderClipping();
    renderer.GetPix3D()->SetZoom(std::max(client.GetSceneDraw().GetViewportScaledZoom(), 1));
    const tvk::quellmark::CameraPlace c = client.GetCameraState().GetCamera();
    for (auto _ : state) {
        // The players' places in the scene, without the pass's rules.
        for (int i = 0; i < kPlayers; ++i)
            if (const tvk::quellmark::ClientPlayer* p = client.GetPlayerTable().GetPlayer(i))
                scene.AddDynamic(0, p->m_x, p->m_z, 0, 60, tvk::make_shared<Placeholder>(), p->m_yaw, 0, false);
        scene.PrepRender(c.x, c.y, c.z, c.pitch, c.yaw, 3);
        scene.Render(renderer, c.x, c.y, c.z, c.pitch, c.yaw, 3, 0);
        scene.RemoveSprites();
    }
}
BENCHMARK(BM_GameDrawMainCrowdWorldRender)->Unit(benchmark::kMicrosecond);

}  // namespace
