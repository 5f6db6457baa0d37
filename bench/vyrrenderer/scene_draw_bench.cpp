// BM_SceneModelsGpuAgainstSoftware: the logic thread's model draws of a full
// 104 x 104 scene (a location on every third tile, a wall on every fourth,
// 2,548 entities over the middle, as bench_dash3d's traversal frame places
// them) through the GPU model renderer, which culls, uploads once and
// records one model renderable each, timed as the client times it
// (ModelLitRenderer_lastModelLitWorldRenderTotalNanos, reported as
// gpu_world_render_ns). Against the software model renderer drawing the
// same models from the same camera into a 512 x 334 view, in the same
// rounds. The GPU side's draw list is emptied after each frame, as the
// flip does. Needs a display (xvfb-run): the render core is a real one.
#include <benchmark/benchmark.h>

#include <SDL.h>

#include <cstdlib>
#include <memory>
#include <vector>

#include "framework/graphicsapp/graphics_app.h"
#include "hal/input/input.h"
#include "hal/render/context/render_context_desc.h"
#include "hal/thread/this_thread.h"
#include "hal/window/window_thread.h"
#include "math/random/random.h"
#include "quellmark/quellrendercore/quell_render_core.h"
#include "quellmark/torvik3/dash3d/model/model_lit_impl.h"
#include "quellmark/torvik3/dash3d/model/model_unlit_impl.h"
#include "quellmark/torvik3/dash3d/picking/mouse_picking_helper.h"
#include "quellmark/torvik3/dash3d/raster/vyr_pix3d.h"
#include "quellmark/torvik3/dash3d/render/vyr_model_lit_renderer.h"
#include "quellmark/torvik3/graphics/offscreen/offscreen_software_pix_toolkit.h"
#include "quellmark/torvik3/graphics/toolkit/vyr_pix_screen.h"
#include "quellmark/torvik3/vyrrenderer/vyr_renderer.h"
#include "dash3d/box_model.h"
#include "support/baseline.h"
#include "vyrrenderer/bench_window.h"

namespace {

using namespace tvk::quellmark::dash3d;


tvk::shared_ptr<ModelLitImpl> Box(int half, int height, uint16_t colour) {
    return tvk::static_pointer_cast<ModelLitImpl>(tvk::bench::BoxUnlit(half, height, colour)->Light(64, 768, -50, -10, -50));
}

struct Placement {
    ModelLitImpl* model;
    int x, z, yaw;
    long long code;
};

void BM_SceneModelsGpuAgainstSoftware(benchmark::State& state) {
    tvk::bench::BenchWindow app;
    if (!app.Start(state)) return;
    {
        Pix3D::InitTables();
        Pix3D::InitColourTable(0.8);
        ModelUnlitImpl::Init();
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
        auto gpuModelsHeld = std::make_unique<VYRModelLitRenderer>(&gpu);
        VYRModelLitRenderer& gpuModels = *gpuModelsHeld;
        auto toolkit = std::make_unique<tvk::quellmark::graphics::OffscreenSoftwarePixToolkit>();
        toolkit->SetScreenSize(W, H);
        toolkit->GetPix3D()->SetRenderDepth(3500);
        toolkit->GetPix3D()->SetLowDetail(false);
        ModelLitRenderer<SoftwarePix3D>& softwareModels = *toolkit->GetWorldRenderer().GetModelLitRenderer();
        MousePickingHelper::SetMouseCoords(-1, -1, false);

        const tvk::shared_ptr<ModelLitImpl> loc = Box(40, 200, 0x2040), wall = Box(8, 300, 0x4040),
                                            entity = Box(24, 180, 0x6040);
        std::vector<Placement> scene;
        for (int x = 0; x < 104; ++x)
            for (int z = 0; z < 104; ++z) {
                if ((x + z) % 4 == 0) scene.push_back({wall.get(), x * 128 + 64, z * 128, 0, 0});
                if ((x * 7 + z) % 3 == 0) scene.push_back({loc.get(), x * 128 + 64, z * 128 + 64, 512, 0});
            }
        tvk::math::Random random(5, 7);
        for (int i = 0; i < 2048 + 500; ++i)
            scene.push_back({entity.get(), 30 * 128 + random.Rand(44 * 128), 30 * 128 + random.Rand(44 * 128),
                             (i % 4) * 512, (long long)i});
        constexpr int camera = 52 * 128 + 64, cameraY = -700, pitch = 300, cameraYaw = 1024;
        const auto& sin = Pix3D::GetSinTable();
        const auto& cos = Pix3D::GetCosTable();
        const int sinPitch = sin[pitch], cosPitch = cos[pitch], sinYaw = sin[cameraYaw], cosYaw = cos[cameraYaw];
        tvk::RenderState& drawList = core.GetLogicRenderState();
        const auto drawWith = [&](auto& models) {
            for (const Placement& p : scene)
                models.WorldRender(*p.model, p.yaw, sinPitch, cosPitch, sinYaw, cosYaw, p.x - camera, -cameraY,
                                   p.z - camera, p.code, 0, tvk::RenderableOverlay{}, false);
        };
        const auto gpuFrame = [&] {
            drawWith(gpuModels);
            drawList.m_renderables.clear();
            drawList.m_uploadedModels.clear();
        };
        gpuFrame();  // the three models go up once
        ModelLitRenderer_lastModelLitWorldRenderTotalNanos = 0;
        ModelLitRenderer_lastModelLitWorldRenderTotal = 0;
        int64_t frames = 0;
        tvk::bench::CompareWithBaseline(
            state,
            [&] {
                gpuFrame();
                ++frames;
            },
            [&] { drawWith(softwareModels); });
        state.counters["models"] = double(scene.size());
        state.counters["gpu_drawn"] = double(ModelLitRenderer_lastModelLitWorldRenderTotal) / double(frames ? frames : 1);
        state.counters["gpu_world_render_ns"] =
            double(ModelLitRenderer_lastModelLitWorldRenderTotalNanos) / double(frames ? frames : 1);
    }
    app.Stop();
}
BENCHMARK(BM_SceneModelsGpuAgainstSoftware)->Unit(benchmark::kMillisecond);

}  // namespace
