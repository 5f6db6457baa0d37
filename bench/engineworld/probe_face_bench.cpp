// The frame cost of a light probe's six cube faces drawn through the scene
// manager into the probe's strip (its face camera and view, the active
// world's view of it, which is a clear of the face until the world draws),
// against a plain clear of the same six face rectangles of the same
// targets. Each frame ends by reading a texel back, so the driver's work
// (llvmpipe under xvfb-run) is counted on both sides.
#include <benchmark/benchmark.h>

#include <memory>

#include "game/marrow5/assetbuilder/asset_builder.h"
#include "game/marrow5/config/config_provider.h"
#include "game/marrow5/engineworld/world/scene_manager.h"
#include "game/marrow5/types/world_area_type.h"
#include "graphics/marrow7/effects/irradiance/light_probe.h"
#include "graphics/marrow7/effects/irradiance/light_probe_renderer.h"
#include "graphics/marrow7/mw7_core.h"
#include "hal/render/context/render_context.h"
#include "hal/render/state/builtin_states.h"
#include "hal/render/targets/buffered_render_targets.h"
#include "hal/render/targets/render_targets.h"
#include "hal/render/textures/texture.h"
#include "hal/render/utils/render_types.h"
#include "marrow7/empty_store_core.h"
#include "support/baseline.h"

namespace {

using namespace tvk;
using namespace tvk::game;

struct ProbeScene {
    ProbeScene()
        : store("tvk_probe_face_bench.XXXXXX"),
          config(*store.m_provider, &Language::EN, &ModeGame::QUELLMARK, true, nullptr,
                 configtype::ConfigTypeListContainerStrategyArray{}, false),
          builder(0),
          scene(store.m_provider.get(), store.m_core.get(), &config, nullptr, &builder) {
        scene.CreateWorldFromWorldArea(shared_ptr<WorldAreaType>(), 50, 50, 50, 50, false);
        if (!store.m_core->GetLightProbeRenderer().InitialiseLightProbe(probe)) std::abort();
        targets = probe.GetEnvMapRT().get();
        if (targets == nullptr || targets->GetWriteRT() == nullptr) std::abort();
        const render::Texture* strip = targets->GetWriteRT()->GetColourTargetTextures()[0];
        faceSide = int32_t(strip->GetDesc().m_Height);
    }
    ~ProbeScene() {
        store.m_core->GetLightProbeRenderer().RecycleRenderingResources(probe);
        scene.ResetWorlds();
    }
    void FacesThroughTheSceneManager(uint32_t tick) {
        for (uint32_t i = 0; i < render::CUBE_FACE_COUNT; ++i) {
            scene.RenderWorldEnvMap(*targets, {0.0f, 5000.0f, 0.0f}, math::QuaternionT<float>(0.0f, -1.0f, 0.0f, 0.0f),
                                    128.0f, 16384.0f, tick, 4, 9, render::GetCubeMapFace(i),
                                    LightProbeManager::RENDER_FLAGS);
        }
        WaitForTheDevice();
    }
    void PlainClears() {
        render::RenderContext& context = graphics::MW7Core::GetRenderContext();
        const math::Vector4 transparent(0.0f, 0.0f, 0.0f, 0.0f);
        for (uint32_t i = 0; i < render::CUBE_FACE_COUNT; ++i) {
            render::Viewport viewport;
            viewport.m_X = faceSide * int32_t(i);
            viewport.m_Width = faceSide;
            viewport.m_Height = faceSide;
            viewport.m_MinDepth = 0.0f;
            viewport.m_MaxDepth = 1.0f;
            context.SetRenderTargets(targets->GetWriteRT());
            context.SetViewports(&viewport, 1);
            context.SetBlendState(&render::BuiltinStates::Instance().m_OpaqueBlendState);
            context.ClearRenderTargets(&transparent, 1);
        }
        WaitForTheDevice();
    }
    // Reading a texel back waits for everything drawn before it.
    void WaitForTheDevice() {
        uint8_t texel[4] = {};
        graphics::MW7Core::GetRenderContext().ReadColourTargetData(targets->GetWriteRT(), texel,
                                                                   render::FORMAT_R8G8B8A8_UNORM, 0, 0, 0, 0, 1, 1);
        benchmark::DoNotOptimize(texel);
    }

    bench::EmptyStoreCore store;
    ConfigProvider config;
    AssetBuilder builder;
    SceneManager scene;
    graphics::LightProbe probe;
    render::BufferedRenderTargets* targets = nullptr;
    int32_t faceSide = 0;
};

void BM_ProbeFacesThroughTheSceneManagerAgainstAPlainClear(benchmark::State& state) {
    ProbeScene scene;
    uint32_t tick = 0;
    tvk::bench::CompareWithBaseline(
        state, [&] { scene.FacesThroughTheSceneManager(++tick); }, [&] { scene.PlainClears(); });
    state.counters["face_side"] = double(scene.faceSide);
    // Six faces a frame.
    state.SetItemsProcessed(state.iterations() * int64_t(render::CUBE_FACE_COUNT));
}
BENCHMARK(BM_ProbeFacesThroughTheSceneManagerAgainstAPlainClear)->Unit(benchmark::kMicrosecond);

}  // namespace
