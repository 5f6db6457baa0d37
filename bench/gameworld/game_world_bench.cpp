// The run command's world, as a player stands in it: a client loaded from
// the test world program (the run fixture cachegen builds), logged in to its
// live world and standing in the village (the local player, Ann and the
// NPCs of the login, the wanderer on its loop, the locations of the four
// squares around).
//
// BM_LogicTickInTheRunWorld: one 20 ms logic tick of that client (the game
// session's tick whole: server messages, players and NPCs moved, the
// interface walk with the chat box's hooks, the minimenu), against the empty
// tick of the same session (the server read, nothing of the world done), in
// the same rounds; the counter "share_of_tick" is the tick's part of its
// 20 ms.
//
// BM_ClassicSceneFrame765x503: one frame of the classic scene of that world
// at 765 x 503: the run fixture's four squares as the map builder builds
// them, seen from behind the player's tile, drawn through the software
// rasteriser into the canvas, the canvas uploaded into the UI texture on
// Mesa and presented; against a frame that only clears and presents (wall
// clock: the driver works on its own threads). One program holds one
// graphics application, so the scene is built here rather than by a
// logged-in client. Needs a display (xvfb-run).
#include <GL/glew.h>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "cachegen/fixture_builder.h"
#include "cachegen/fixture_source.h"
#include "cachegen/worldmap_fixture_files.h"
#include "file_test_folder.h"
#include "hal/render/context/render_context.h"
#include "quellclient/client/client.h"
#include "quellclient/connection/game_session.h"
#include "quellclient/login/login_manager.h"
#include "quellclient/quell_client.h"
#include "quellclient/scene/npc_table.h"
#include "quellclient/titlescreen/title_screen.h"
#include "quellclient/scene/scene_world_renderer.h"
#include "quellmark/quellrendercore/quell_render_core.h"
#include "quellmark/torvik3/clientbuild/client_build.h"
#include "quellmark/torvik3/dash3d/raster/pix3d.h"
#include "quellmark/torvik3/dash3d/world/world.h"
#include "quellmark/vd2lib/configdecoder/flo_type.h"
#include "quellmark/vd2lib/configdecoder/flu_type.h"
#include "quellmark/vd2lib/configdecoder/loc_type.h"
#include "quellmark/vd2lib/configdecoder/tests/config_archive.h"
#include "quellmark/vd2lib/configdecoder/tests/model_archive.h"
#include "quellmark/vd2lib/movement/collision_map.h"
#include "support/baseline.h"
#include "vyrrenderer/bench_window.h"
#include "gameworld/fixture_scene.h"
#include "test_world.h"
#include "testworld/npc_wander.h"
#include "testworld/world_script.h"
#include "support/game_client.h"
#include "support/skip_run.h"

namespace {

using tvk::quellmark::Client;
using tvk::quellmark::MainState;
using tvk::testworld::WorldScript;

constexpr int kWidth = 765, kHeight = 503;
constexpr double kTickNs = 20e6;

// The client in the live world, or not ok.
class RunWorld {
public:
    RunWorld() {
        std::string error;
        tvk::cachegen::AddWorldmapFixtureFileKinds();
        if (!tvk::cachegen::BuildFixtureFromFile(TVK_RUN_FIXTURE_DESCRIPTION, m_folder / "fixture", error)) {
            m_error = "the run fixture: " + error;
            return;
        }
        m_world = std::make_unique<tvk::test::TestWorld>(
            m_folder / "fixture/served",
            std::vector<std::string> {"--world-script", "on", "--world-map", TVK_RUN_FIXTURE_DESCRIPTION});
        if (!m_world->IsRunning()) {
            m_error = "the test world did not start";
            return;
        }
        m_app = tvk::bench::NewGameClient();
        Client& client = m_app->GetClient();
        // As the client's start begins, before its arguments: its folders
        // (the preferences it saves go into them) and its log file.
        client.Init();
        if (!client.Main({"1", "local", "live", "highmem", "members", "english", "quellmark", "--configURI",
                          m_world->GetPorts().configUri})) {
            m_error = "the client did not start";
            return;
        }
        client.GetMainStates().SetMainState(tvk::quellmark::STATE_FETCH_CONFIG);
        if (!Run([&] { return client.GetMainStates().GetMainState() == tvk::quellmark::STATE_TITLESCREEN; })) {
            m_error = "the client did not load";
            return;
        }
        client.GetLoginAttempt().SetWorld("127.0.0.1", m_world->GetPorts().game);
        tvk::quellmark::TitleScreen::m_loginUser = "tester";
        auto manager = std::make_unique<tvk::quellmark::LoginManager>(nullptr);
        manager->PreparePasswordLogin(WorldScript::PASSWORD, false);
        client.GetLoginAttempt().SetLoginManager(std::move(manager));
        client.GetMainStates().SetMainState(tvk::quellmark::STATE_LOGIN);
        // In, the area built, and the wanderer come.
        ok = Run([&] {
            return client.GetMainStates().GetMainState() == tvk::quellmark::STATE_GAME && client.GetBuildArea().IsMapBuilt() &&
                   client.GetNpcTable().GetNpc(tvk::testworld::NpcWander::INDEX) != nullptr;
        });
        if (!ok) m_error = "the client did not enter the world";
    }
    ~RunWorld() {
        if (m_app) m_app->GetClient().MainQuit();
        m_app.reset();
        tvk::quellmark::TitleScreen::m_loginUser.clear();
    }
    Client& GetClient() { return m_app->GetClient(); }
    const std::string& Error() const { return m_error; }
    bool ok = false;

private:
    // Ticks until done (at most a minute); without a render device a tick
    // leaves the login and the map build alone, so they run here.
    template <class Done>
    bool Run(Done done) {
        Client& client = m_app->GetClient();
        for (int i = 0; i < 60000; ++i) {
            if (done()) return true;
            const MainState state = client.GetMainStates().GetMainState();
            if (state == tvk::quellmark::STATE_LOGIN || state == tvk::quellmark::STATE_MAP_BUILD) {
                client.ServiceNetClient();
                if (state == tvk::quellmark::STATE_LOGIN) client.GetLoginAttempt().LoginPoll();
                if (state == tvk::quellmark::STATE_MAP_BUILD) client.GetBuildArea().MapBuildLoop();
            } else {
                client.MainLoop();
                if (state == tvk::quellmark::STATE_GAME) client.GetGameSession().GameLoop(true);
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return done();
    }

    tvk::test::TempFolder m_folder;
    std::unique_ptr<tvk::test::TestWorld> m_world;
    std::unique_ptr<tvk::QuellClient> m_app;
    std::string m_error;
};

void BM_LogicTickInTheRunWorld(benchmark::State& state) {
    RunWorld world;
    if (!world.ok) {
        tvk::bench::SkipRun(state, world.Error().c_str());
        return;
    }
    // The empty tick: the same session's tick with nothing of the world
    // done (the server read, then the stop a tick makes while the device is
    // not ready). One program holds one client, so it is the same one.
    Client& client = world.GetClient();
    tvk::bench::CompareWithBaseline(
        state, [&] { client.GetGameSession().GameLoop(true); }, [&] { client.GetGameSession().GameLoop(false); });
    state.counters["share_of_tick"] = state.counters["path_ns"] / kTickNs;
    state.counters["npcs"] = double(client.GetNpcTable().GetCount());
}
BENCHMARK(BM_LogicTickInTheRunWorld)->Unit(benchmark::kMicrosecond);

void BM_ClassicSceneFrame765x503(benchmark::State& state) {
    tvk::quellmark::dash3d::Pix3D::InitTables();
    tvk::quellmark::dash3d::Pix3D::InitColourTable(0.8);
    tvk::bench::FixtureScene scene;
    if (!scene.ok) {
        tvk::bench::SkipRun(state, "the run fixture's squares did not build");
        return;
    }
    tvk::bench::BenchWindow app;
    if (!app.Start(state, kWidth, kHeight)) return;
    {
        tvk::quellmark::QuellRenderCore_Impl core(app);
        core.CreateRenderingResources();
        core.SetUISize(kWidth, kHeight);
        tvk::SharedArray<unsigned int> pixels {uint64_t(kWidth) * kHeight};
        tvk::quellmark::dash3d::SceneWorldRenderer renderer;
        renderer.SetDestination(pixels, kWidth, kHeight);
        tvk::quellmark::dash3d::SoftwarePix3D& pix3D = *renderer.GetPix3D();
        pix3D.SetClipping(0, 0, kWidth, kHeight);
        pix3D.SetRenderClipping();
        pix3D.SetZoom(512);
        tvk::bench::FixtureScene::PrepareView(kWidth, kHeight);
        tvk::render::RenderContext* context = app.GetDefaultRenderContext();
        tvk::bench::CompareWithBaseline(
            state,
            [&] {
                std::fill(pixels.data(), pixels.data() + size_t(kWidth) * kHeight, 0u);
                scene.Draw(renderer);
                core.UploadUI(pixels.data(), size_t(kWidth) * kHeight);
                if (context != nullptr) context->Present();
                glFinish();
                core.EndFrame2D();
            },
            [&] {
                glClearColor(0, 0, 0, 1);
                glClear(GL_COLOR_BUFFER_BIT);
                if (context != nullptr) context->Present();
                glFinish();
            },
            tvk::bench::RoundClock::Wall);
        state.counters["locations"] = double(scene.Locations());
        // How much of the frame the scene covers.
        state.counters["scene_pixels"] =
            double(std::count_if(pixels.data(), pixels.data() + size_t(kWidth) * kHeight, [](unsigned p) { return p != 0; }));
        core.DestroyRenderingResources();
    }
    app.Stop();
}
BENCHMARK(BM_ClassicSceneFrame765x503)->Unit(benchmark::kMillisecond);

}  // namespace
