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
#include "test_world.h"
#include "testworld/npc_wander.h"
#include "testworld/world_script.h"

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
        m_app = std::make_unique<tvk::QuellClient>();
        Client& client = m_app->GetClient();
        if (!client.Main({"1", "local", "live", "highmem", "members", "english", "quellmark", "--configURI",
                          m_world->GetPorts().configUri})) {
            m_error = "the client did not start";
            return;
        }
        client.SetMainState(tvk::quellmark::STATE_FETCH_CONFIG);
        if (!Run([&] { return client.GetMainState() == tvk::quellmark::STATE_TITLESCREEN; })) {
            m_error = "the client did not load";
            return;
        }
        client.GetLoginAttempt().SetWorld("127.0.0.1", m_world->GetPorts().game);
        tvk::quellmark::TitleScreen::m_loginUser = "tester";
        auto manager = std::make_unique<tvk::quellmark::LoginManager>(nullptr);
        manager->PreparePasswordLogin(WorldScript::PASSWORD, false);
        client.GetLoginAttempt().SetLoginManager(std::move(manager));
        client.SetMainState(tvk::quellmark::STATE_LOGIN);
        // In, the area built, and the wanderer come.
        ok = Run([&] {
            return client.GetMainState() == tvk::quellmark::STATE_GAME && client.GetBuildArea().IsMapBuilt() &&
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
            const MainState state = client.GetMainState();
            if (state == tvk::quellmark::STATE_LOGIN || state == tvk::quellmark::STATE_MAP_BUILD) {
                client.ServiceNetClient();
                if (state == tvk::quellmark::STATE_LOGIN) client.LoginPoll();
                if (state == tvk::quellmark::STATE_MAP_BUILD) client.MapBuildLoop();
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
        state.SkipWithError(world.Error().c_str());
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

// The run fixture's area as the map builder builds it: the four squares'
// ground and locations from the description, with its floor, location and
// model records.
class FixtureScene {
public:
    FixtureScene() {
        namespace cfg = tvk::quellmark::configdecoder;
        using tvk::cachegen::Bytes;
        tvk::cachegen::AddWorldmapFixtureFileKinds();
        tvk::cachegen::FixtureSource source;
        std::string error;
        if (!tvk::cachegen::ReadFixtureSourceFile(TVK_RUN_FIXTURE_DESCRIPTION, source, error)) return;
        std::map<int, std::vector<Bytes>> config;
        std::map<int, Bytes> models;
        std::map<std::string, Bytes> squares;
        for (const auto& archive : source.archives)
            for (const auto& group : archive.groups) {
                if (group.files.empty()) continue;
                if (archive.id == 2 && (group.id == cfg::FluType::CONFIG_GROUP || group.id == cfg::FloType::CONFIG_GROUP ||
                                        group.id == cfg::LocType::CONFIG_GROUP))
                    for (const auto& file : group.files) config[group.id].push_back(file.data);
                if (archive.id == 7 && group.id > 0) models[group.id] = group.files[0].data;
                if (archive.id == 5 && group.name) squares[*group.name] = group.files[0].data;
            }
        m_config = std::make_unique<cfg::test::ConfigArchive>(config);
        m_models = std::make_unique<cfg::test::ModelArchive>(models);
        cfg::FluType::Init(m_config->archive);
        cfg::FloType::Init(m_config->archive);
        cfg::LocType::Init(m_config->archive, m_models->archive, false);
        CB::Init();
        m_world.ResetMap();
        for (int pass = 0; pass < 2; ++pass)
            for (int sx = 49; sx <= 50; ++sx)
                for (int sz = 49; sz <= 50; ++sz) {
                    const std::string name = std::string(pass == 0 ? "m" : "l") + std::to_string(sx) + "_" +
                                             std::to_string(sz);
                    const auto it = squares.find(name);
                    if (it == squares.end()) return;
                    tvk::quellmark::GamePacket p(it->second);
                    const int32_t x = sx * 64 - WorldScript::BASE_X, z = sz * 64 - WorldScript::BASE_Z;
                    if (pass == 0) CB::LoadGround(p, x, z, WorldScript::BASE_X, WorldScript::BASE_Z, m_maps);
                    else m_locations += int(CB::LoadLocations(p, x, z, m_world, m_maps, 1).size());
                }
        CB::FinishBuild(m_world, m_maps, true);
        ok = true;
    }
    ~FixtureScene() {
        namespace cfg = tvk::quellmark::configdecoder;
        cfg::LocType::Init(nullptr, nullptr, false);
        cfg::FloType::Init(nullptr);
        cfg::FluType::Init(nullptr);
    }
    // The visibility tables of a frame of that size, as the follow camera's
    // pitches and distances make them.
    static void PrepareView(int32_t width, int32_t height) {
        constexpr int32_t kViewHeight = 334;
        const auto& sine = tvk::quellmark::dash3d::Pix3D::GetSinTable();
        std::vector<int32_t> baseY(9);
        for (int32_t i = 0; i < 9; ++i) {
            const int32_t angle = 143 + 32 * i;
            baseY[size_t(i)] = int32_t((int64_t(sine[size_t(angle)]) * (angle * 3 + 600)) >> 16);
        }
        tvk::quellmark::dash3d::world::ResetVisCalc(baseY, 500, 800, width * kViewHeight / height, kViewHeight);
    }
    // The frame the follow camera sees of the player's tile from the south.
    void Draw(tvk::quellmark::dash3d::SceneWorldRenderer& renderer) {
        constexpr int32_t kPitch = 300, kYaw = 0, kFocusY = -60;
        const auto& sine = tvk::quellmark::dash3d::Pix3D::GetSinTable();
        const auto& cosine = tvk::quellmark::dash3d::Pix3D::GetCosTable();
        const int32_t distance = kPitch * 3 + 600;
        const int32_t x = (WorldScript::PLAYER_X - WorldScript::BASE_X) * 128 + 64;
        const int32_t y = kFocusY - int32_t((int64_t(sine[kPitch]) * distance) >> 16);
        const int32_t z = (WorldScript::PLAYER_Z - WorldScript::BASE_Z) * 128 + 64 -
                          int32_t((int64_t(cosine[kPitch]) * distance) >> 16);
        m_world.PrepRender(x, y, z, kPitch, kYaw, 3);
        m_world.Render(renderer, x, y, z, kPitch, kYaw, 3, ++m_cycle);
    }
    int Locations() const { return m_locations; }
    bool ok = false;

private:
    using CB = tvk::quellmark::ClientBuild;
    std::unique_ptr<tvk::quellmark::configdecoder::test::ConfigArchive> m_config;
    std::unique_ptr<tvk::quellmark::configdecoder::test::ModelArchive> m_models;
    tvk::quellmark::dash3d::world m_world {4, 104, 104, 25, CB::m_groundh, nullptr};
    tvk::quellmark::movement::CollisionMap m_collision[4] = {{104, 104}, {104, 104}, {104, 104}, {104, 104}};
    tvk::quellmark::movement::CollisionMap* m_maps[4] = {&m_collision[0], &m_collision[1], &m_collision[2],
                                                         &m_collision[3]};
    int m_locations = 0;
    int32_t m_cycle = 0;
};

void BM_ClassicSceneFrame765x503(benchmark::State& state) {
    tvk::quellmark::dash3d::Pix3D::InitTables();
    tvk::quellmark::dash3d::Pix3D::InitColourTable(0.8);
    FixtureScene scene;
    if (!scene.ok) {
        state.SkipWithError("the run fixture's squares did not build");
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
        FixtureScene::PrepareView(kWidth, kHeight);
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
