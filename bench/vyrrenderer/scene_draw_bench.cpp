// BM_SceneDrawGpuAgainstSoftware: the logic thread's draw of a full 104 x
// 104 scene (bench_dash3d's dense area: a ground on every tile, a wall on
// every fourth, a location on every third, 2,548 moving entities over the
// middle) through the world traversal with the GPU world renderer, which
// culls, uploads each model once and records triangle records for the
// ground and one model renderable a model. Against the software model
// renderer drawing the same scene's models from the same camera into a
// 512 x 334 view, in the same rounds (the software world renderer draws no
// ground: its grounds are only counted, as in bench_dash3d). Counters: the client's per-frame model time
// (ModelLitRenderer_lastModelLitWorldRenderTotalNanos, as
// gpu_world_render_ns), the models the GPU side drew and the renderables
// it recorded a frame; the GPU draw list is emptied after each frame, as
// the flip does. Needs a display (xvfb-run): the render core is a real one.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "dash3d/dense_area.h"
#include "math/random/random.h"
#include "quellmark/quellrendercore/quell_render_core.h"
#include "quellmark/torvik3/dash3d/model/model_lit_impl.h"
#include "quellmark/torvik3/dash3d/picking/mouse_picking_helper.h"
#include "quellmark/torvik3/dash3d/raster/vyr_pix3d.h"
#include "quellmark/torvik3/dash3d/render/vyr_model_lit_renderer.h"
#include "quellmark/torvik3/dash3d/render/vyr_world_renderer.h"
#include "quellmark/torvik3/dash3d/world/world.h"
#include "quellmark/torvik3/graphics/offscreen/offscreen_software_pix_toolkit.h"
#include "quellmark/torvik3/graphics/toolkit/vyr_pix_screen.h"
#include "quellmark/torvik3/vyrrenderer/vyr_renderer.h"
#include "support/baseline.h"
#include "vyrrenderer/bench_window.h"

namespace {

using namespace tvk::quellmark::dash3d;
using MPH = MousePickingHelper;

void BM_SceneDrawGpuAgainstSoftware(benchmark::State& state) {
    tvk::bench::BenchWindow app;
    if (!app.Start(state)) return;
    {
        Pix3D::InitTables();
        Pix3D::InitColourTable(0.8);
        ModelUnlitImpl::Init();
        tvk::math::g_Rand = tvk::math::Random(1, 2);
        tvk::quellmark::QuellRenderCore_Impl core(app);
        tvk::quellmark::QuellRenderCore_LogicThread_Common& logic = core;
        logic.SetThreadID();
        VYRRenderer renderer;
        renderer.LogicThread_Init();
        constexpr int W = 512, H = 334;
        tvk::quellmark::graphics::VYRPixScreen screen(W, H, W, H, &renderer);
        VYRPix3D gpu(screen, &renderer);
        gpu.PrepareRender();
        gpu.SetMaxViewport(0, 0, 0, 0, W, H);
        gpu.SetRenderClipping(0, 0, W, H);
        gpu.SetRenderZoom(512, 0);
        gpu.CalculateRenderDepth(25);
        // The renderers' scratch arrays are megabytes: on the heap.
        auto gpuWorld = std::make_unique<VYRWorldRenderer>(&gpu);
        auto toolkit = std::make_unique<tvk::quellmark::graphics::OffscreenSoftwarePixToolkit>();
        toolkit->SetScreenSize(W, H);
        toolkit->GetPix3D()->SetRenderDepth(3500);
        toolkit->GetPix3D()->SetLowDetail(false);
        tvk::bench::CountingGroundRenderer software(*toolkit);
        MPH::SetMouseCoords(-1, -1, false);

        world::ResetVisCalc(std::vector<int32_t>(9, -600), 500, 800, 445, 334);
        world::SetDrawDistance(25);
        tvk::Array<int32_t> heights(uint64_t(4 * 105 * 105));
        auto area = std::make_unique<world>(4, 104, 104, 25, heights, nullptr);
        const auto box = [](int half, int height, uint16_t colour) -> tvk::shared_ptr<ModelSource> {
            return tvk::bench::BoxUnlit(half, height, colour)->Light(64, 768, -50, -10, -50);
        };
        tvk::bench::FillArea(*area, box(40, 200, 0x2040), box(8, 300, 0x4040));
        const tvk::shared_ptr<ModelSource> entity = box(24, 180, 0x6040);
        tvk::math::Random random(5, 7);
        std::vector<std::pair<int, int>> positions;
        for (int i = 0; i < 2048 + 500; ++i)
            positions.push_back({30 * 128 + random.Rand(44 * 128), 30 * 128 + random.Rand(44 * 128)});
        constexpr int camera = 52 * 128 + 64;
        int cycle = 0;
        const auto frame = [&](SceneRenderer& sceneRenderer) {
            for (size_t i = 0; i < positions.size(); ++i) {
                const long long code = MPH::GetPackedTypeCode(positions[i].first >> 7, positions[i].second >> 7, 0,
                                                              i < 2048 ? 0 : 1, false, int(i));
                area->AddDynamic(0, positions[i].first, positions[i].second, 0, 60, entity, int(i % 4) * 512, code,
                                 true);
            }
            area->PrepRender(camera, -700, camera, 300, 1024, 3);
            area->Render(sceneRenderer, camera, -700, camera, 300, 1024, 3, ++cycle);
            area->RemoveSprites();
        };
        tvk::RenderState& drawList = core.GetLogicRenderState();
        size_t recorded = 0;
        const auto gpuFrame = [&] {
            frame(*gpuWorld);
            recorded = drawList.m_renderables.size();
            drawList.m_renderables.clear();
            drawList.m_uploadedModels.clear();
            drawList.m_destroyedModels.clear();
        };
        gpuFrame();  // the models go up once
        ModelLitRenderer_lastModelLitWorldRenderTotalNanos = 0;
        ModelLitRenderer_lastModelLitWorldRenderTotal = 0;
        int64_t frames = 0;
        tvk::bench::CompareWithBaseline(
            state,
            [&] {
                gpuFrame();
                ++frames;
            },
            [&] { frame(software); });
        const double n = double(frames ? frames : 1);
        state.counters["gpu_models_drawn"] = double(ModelLitRenderer_lastModelLitWorldRenderTotal) / n;
        state.counters["gpu_world_render_ns"] = double(ModelLitRenderer_lastModelLitWorldRenderTotalNanos) / n;
        state.counters["gpu_renderables"] = double(recorded);
    }
    app.Stop();
}
BENCHMARK(BM_SceneDrawGpuAgainstSoftware)->Unit(benchmark::kMillisecond);

}  // namespace
