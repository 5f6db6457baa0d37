// One update of the engine minimap at its limits: the first after its base
// was rebuilt around the same place (ForceBaseUpdate, as after a resize or
// a level change), so it draws the terrain of all 16 squares of the base,
// then tries the locations of 9 squares, the nearest first, and stops at
// 1,000 draws. The square under the player holds 1,024 scene icons (every
// other tile each way; an icon is one draw). The baseline is a frame of
// the same minimap once its base is finished again: composing the window
// of the base alone. Both are waited for on the device (a texel of the composite
// read back). "draws" and "squares_tried" are the path's last update's
// (the run stops with an error unless they are 1,000 and 9);
// "pending_after" the squares it left pending.
//
// The village, its records, sprites and models come from the run fixture's
// description and our encoders through the test world's newer store, the
// config provider and the real render builder. Needs a display (xvfb-run).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

// clang-format off
// The minimap's header names the graph node without its declaration.
#include "graphics/marrow7/scenegraph/graph_node.h"
// clang-format on
#include "engineworld/store_stack_scene.h"
#include "game/marrow5/engineworld/minimap/mini_map.h"
#include "game/marrow5/engineworld/testsupport/village_engine.h"
#include "game/marrow5/engineworld/world/scene_manager.h"
#include "graphics/marrow7/materials/shadereffects/effect_manager.h"
#include "graphics/marrow7/materials/material_manager.h"
#include "graphics/marrow7/mw7_core.h"
#include "hal/render/targets/render_targets.h"
#include "support/baseline.h"
#include "support/skip_run.h"

namespace {

using namespace tvk;
using namespace tvk::game;

constexpr int kMinimapSide = 128;

constexpr int kIconLoc = 210;
constexpr int kIcon = 20;
constexpr int kIconSprite = 800;

// The player's square: a scene icon on every other tile (1,024); the
// village's other squares: none.
std::vector<cachegen::EngineMapLoc> CrowdedSquare(int squareX, int squareZ) {
    std::vector<cachegen::EngineMapLoc> locs;
    if (squareX != tvk::test::VILLAGE_SQUARE_X || squareZ != tvk::test::VILLAGE_SQUARE_Z) return locs;
    for (int x = 0; x < 64; x += 2)
        for (int z = 0; z < 64; z += 2) locs.push_back(tvk::test::VillageLoc(kIconLoc, x, z));
    return locs;
}
constexpr int kIconsOnThePlayersSquare = 1024;

struct MiniMapScene : bench::StoreStackScene {
    MiniMapScene() : StoreStackScene("tvk_minimap_update_bench.XXXXXX", bench::PlainModelArchives()) {
        failure = Start();
    }
    // The minimap and the world's squares go before the store's services,
    // the core last.
    ~MiniMapScene() {
        miniMap.reset();
        if (world) world->Clear();
        world.reset();
        scene.reset();
    }

    std::string Start() {
        graphics::MW7Core& core = *store.m_core;
        graphics::EffectManager& effects = core.GetEffectManager();
        for (graphics::EffectType type : {graphics::VIEW_TRANSFORMS, graphics::VERTEX_COLOUR, graphics::WATER_COMMON,
                                          graphics::SUNLIGHT_DIRECT_LIGHTING})
            effects.EnableEffect(type, true);
        tvk::test::EngineArchives archives = tvk::test::BaseEngineArchives();
        std::string error;
        if (!tvk::test::AddVillageArchives(archives, error, CrowdedSquare)) return error;
        tvk::test::AddVillageSceneIconType(archives, kIconLoc, kIcon, kIconSprite);
        configtype::ConfigTypeListContainerStrategyArray strategies = tvk::test::VillageStrategies();
        strategies[CaskConfigGroup::MSITYPE->GetGroupID()] = configtype::NO_PRELOAD;
        error = stack.Start(
            archives, strategies, [](testworld::World&) {}, [&](auto done) { return Serve(done); });
        if (!error.empty()) return error;
        if (!Serve([&] { return core.GetMaterialManager().MaterialsReady() && stack.config->GetMapDefaults(); }))
            return "the materials or the map defaults never came";
        world = tvk::test::MakeVillageWorld(core, stack);
        // Every zone of the village at the finest detail, whatever its
        // distance from the corner it builds around: a zone left unloaded
        // would keep its square from finishing, one at no detail is never
        // drawn.
        world->GetLODSettings().SetForcedLOD(0);
        EntityLoadMetrics metrics;
        metrics.set(2);
        if (!Serve([&] { return world->Build(++tick, tvk::test::VillageCorner(), metrics, 0) == 100; }, 20))
            return "the village never built";
        world->SetMainSceneDrawn(true);
        scene =
            std::make_unique<SceneManager>(stack.net.get(), &core, stack.config.get(), nullptr, stack.builder.get());
        miniMap = std::make_unique<MiniMap>(core, *stack.config, *scene, nullptr, kMinimapSide, kMinimapSide, 4);
        // The host's loop until the base is finished: the world's logic
        // runs the terrain's fade-in.
        bool finished = false;
        for (int round = 0; round < 20 && !finished; ++round) {
            finished = store.Ticks([&] {
                stack.Service();
                world->MainLogic(++tick);
                Draw(20);
                return Finished();
            });
        }
        if (!finished) {
            std::string pending;
            for (const MiniMap::MapSquareState& s : miniMap->GetPendingList()) {
                pending +=
                    " " + std::to_string(s.x) + "," + std::to_string(s.z) + " lod " + std::to_string(int(s.terrainLOD));
            }
            const shared_ptr<MapSquare> square = world->GetMapSquareEntity(50, 50);
            int missing = 0, notAtTarget = 0, notReady = 0, worst = 0, undrawn = 0;
            if (square) {
                for (const auto& row : square->GetLocationContainers()) {
                    for (const auto& c : row) {
                        if (!c) {
                            ++missing;
                            continue;
                        }
                        notAtTarget += c->IsAtTargetLOD() ? 0 : 1;
                        notReady += c->AllStaticLocationsReady() ? 0 : 1;
                        worst = std::max(worst, int(c->GetCurrentLOD()));
                    }
                }
            }
            for (const MiniMap::MapSquareState& s : miniMap->GetPendingList())
                for (LODLevel t : s.tiles) undrawn += t == LOD_LEVEL_NONE ? 1 : 0;
            return "the base never finished, pending:" + pending + "; draws " +
                   std::to_string(miniMap->GetDrawsThisUpdate()) + " missing " + std::to_string(missing) +
                   " notAtTarget " + std::to_string(notAtTarget) + " notReady " + std::to_string(notReady) + " worst " +
                   std::to_string(worst) + " undrawn zones " + std::to_string(undrawn) + " locs " +
                   std::to_string(square ? square->GetLocations().size() : 0);
        }
        return "";
    }

    // One frame of the minimap around the player near the village's
    // corner, the clock moved by `step` ms: the rounds keep it still, so the
    // 250 ms refresh never sends the finished base back to pending.
    void Draw(unsigned step = 0) {
        graphics::MW7Core& core = *store.m_core;
        core.BeginFrame();
        miniMap->MainDraw(++frame, time += step, world, player, 0.0f, 2.0f, {});
        uint8_t texel[4] = {};
        graphics::MW7Core::GetRenderContext().ReadColourTargetData(miniMap->GetCompositingRT().get(), texel,
                                                                   render::FORMAT_R8G8B8A8_UNORM, 0, 0, 0, 0, 1, 1);
        benchmark::DoNotOptimize(texel);
        core.OnEndFrame();
    }
    // The host's tick between frames: the core's logic and its store.
    void Tick() {
        store.m_core->MainLogic();
        store.m_provider->Service();
    }
    bool Finished() const { return !miniMap->IsWorkPending() && miniMap->GetCompletedList().size() == 16u; }

    shared_ptr<World> world;
    std::unique_ptr<SceneManager> scene;
    std::unique_ptr<MiniMap> miniMap;
    CoordFine player{0, float(50 * 64 + 4) * 128.0f, 0.0f, float(50 * 64 + 4) * 128.0f};
    unsigned tick = 0;
    unsigned frame = 0;
    unsigned time = 1000;
    std::string failure;
};

// Not through CompareWithBaseline: the path leaves the base unfinished, and
// the baseline needs it finished, so each round finishes it between the two
// (untimed).
void BM_MiniMapUpdateAtItsLimitsAgainstComposingTheFinishedBase(benchmark::State& state) {
    MiniMapScene scene;
    if (tvk::bench::SkipRunIf(state, scene.failure)) return;
    double pathNs = 0, baselineNs = 0;
    int draws = 0, tried = 0;
    size_t pendingAfter = 0;
    int64_t rounds = 0;
    for (auto _ : state) {
        // The base rebuilt around the same centre: the frame that clears it
        // and lists its squares anew (undrawn, nearest first) is not timed,
        // the update after it is.
        scene.miniMap->ForceBaseUpdate();
        scene.Tick();
        scene.Draw();
        const size_t pending = scene.miniMap->GetPendingList().size();
        scene.Tick();
        const double t0 = bench::NowNs(bench::RoundClock::Wall);
        scene.Draw();
        const double t1 = bench::NowNs(bench::RoundClock::Wall);
        draws = scene.miniMap->GetDrawsThisUpdate();
        tried = int(std::min<size_t>(pending, size_t(MiniMap::TILES_PER_UPDATE)));
        pendingAfter = scene.miniMap->GetPendingList().size();
        for (int i = 0; i < 200 && !scene.Finished(); ++i) {
            scene.Tick();
            scene.Draw();
        }
        if (!scene.Finished()) {
            state.SkipWithError("the base did not finish again");
            return;
        }
        scene.Tick();
        const double t2 = bench::NowNs(bench::RoundClock::Wall);
        scene.Draw();
        const double t3 = bench::NowNs(bench::RoundClock::Wall);
        pathNs += t1 - t0;
        baselineNs += t3 - t2;
        ++rounds;
        state.SetIterationTime((t1 - t0) * 1e-9);
    }
    tvk::bench::ReportAgainstBaseline(state, pathNs, baselineNs, double(rounds));
    state.counters["draws"] = double(draws);
    state.counters["squares_tried"] = double(tried);
    state.counters["pending_after"] = double(pendingAfter);
    state.counters["icons"] = double(kIconsOnThePlayersSquare);
    // A figure of an update short of either limit would measure something
    // else.
    if (draws != MiniMap::DRAWS_PER_UPDATE || tried != MiniMap::TILES_PER_UPDATE) {
        const std::string why = "the update stopped at " + std::to_string(draws) + " draws and " +
                                std::to_string(tried) + " squares";
        tvk::bench::SkipRun(state, why.c_str());
    }
}
BENCHMARK(BM_MiniMapUpdateAtItsLimitsAgainstComposingTheFinishedBase)->Unit(benchmark::kMicrosecond)->UseManualTime();

}  // namespace
