// The classic scene traversal: one frame of a dense area (a ground on every
// tile, a wall on every fourth, a location on every third) with 2048 players
// and 500 NPCs added as moving entities and removed again, drawn through the
// software model renderer into a 512 x 334 view, the grounds handed to a
// renderer that only counts them. Baselines: the same frame through
// RenderAllSlow (every tile, no visibility tables or occluders); and, for
// picking, the frame with the mouse outside the view against the frame with
// the mouse over the middle of it.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "cachegen/model_encoder.h"
#include "graphics/marrow7/model/model.h"
#include "math/random/random.h"
#include "quellmark/quellrendercore/render_state.h"
#include "bytepacking/packet_view.h"
#include "quellmark/torvik3/dash3d/heptar/model_export.h"
#include "quellmark/torvik3/dash3d/heptar/model_heptar.h"
#include "quellmark/torvik3/dash3d/heptar/model_submission_heptar.h"
#include "quellmark/torvik3/dash3d/render/heptar_model_lit_renderer.h"
#include "quellmark/torvik3/dash3d/model/model_lit_impl.h"
#include "quellmark/torvik3/dash3d/model/model_unlit_impl.h"
#include "quellmark/torvik3/dash3d/picking/mouse_picking_helper.h"
#include "quellmark/torvik3/dash3d/world/world.h"
#include "quellmark/torvik3/graphics/offscreen/offscreen_software_pix_toolkit.h"
#include "dash3d/dense_area.h"
#include "support/baseline.h"
#include "support/scene_slot.h"

namespace {

using namespace tvk::quellmark::dash3d;
using tvk::quellmark::graphics::OffscreenSoftwarePixToolkit;
using MPH = MousePickingHelper;

using CountingGroundRenderer = tvk::bench::CountingGroundRenderer;
using tvk::bench::BoxUnlit;

tvk::shared_ptr<ModelSource> Box(int half, int height, uint16_t colour) {
    return BoxUnlit(half, height, colour)->Light(64, 768, -50, -10, -50);
}

using tvk::bench::HeptarBox;

using tvk::bench::FillArea;

struct Scene {
    Scene() : toolkit(std::make_unique<OffscreenSoftwarePixToolkit>()), renderer(*toolkit) {
        Pix3D::InitTables();
        Pix3D::InitColourTable(0.8);
        ModelUnlitImpl::Init();
        tvk::math::g_Rand = tvk::math::Random(1, 2);
        toolkit->SetScreenSize(512, 334);
        toolkit->GetPix3D()->SetRenderDepth(3500);
        world::ResetVisCalc(std::vector<int32_t>(9, -600), 500, 800, 445, 334);
        world::SetDrawDistance(25);
        loc = Box(40, 200, 0x2040);
        wall = Box(8, 300, 0x4040);
        entity = Box(24, 180, 0x6040);
        FillArea(area, loc, wall);
        heptarEntity = HeptarBox(24, 180, 0x6040);
        FillArea(heptarArea, HeptarBox(40, 200, 0x2040), HeptarBox(8, 300, 0x4040));
        tvk::math::Random random(5, 7);
        for (int i = 0; i < 2048 + 500; ++i)
            positions.push_back({30 * 128 + random.Rand(44 * 128), 30 * 128 + random.Rand(44 * 128)});
    }
    void AddEntities(world& into, const tvk::shared_ptr<ModelSource>& model) {
        for (size_t i = 0; i < positions.size(); ++i) {
            const long long code = MPH::GetPackedTypeCode(positions[i].first >> 7, positions[i].second >> 7, 0,
                                                          i < 2048 ? 0 : 1, false, int(i));
            into.AddDynamic(0, positions[i].first, positions[i].second, 0, 60, model, int(i % 4) * 512, code, true);
        }
    }
    void AddEntities() { AddEntities(area, entity); }
    // The version-7 frame; the render side takes what was sent.
    void HeptarFrame() {
        g_usingHeptar = true;
        world::m_modelLitRendererMw7 = &heptarRenderer;
        AddEntities(heptarArea, heptarEntity);
        heptarArea.PrepRender(kCamera, -700, kCamera, 300, 1024, 3);
        heptarArea.Render(renderer, kCamera, -700, kCamera, 300, 1024, 3, 1);
        heptarArea.RemoveSprites();
        sent += heptarState.m_modelSubmissionsHeptar.size();
        heptarState.m_modelSubmissionsHeptar.clear();
        heptarState.m_lightSubmissionsHeptar.clear();
        world::m_modelLitRendererMw7 = nullptr;
        g_usingHeptar = false;
    }
    void Frame() {
        AddEntities();
        area.PrepRender(kCamera, -700, kCamera, 300, 1024, 3);
        area.Render(renderer, kCamera, -700, kCamera, 300, 1024, 3, 1);
        area.RemoveSprites();
    }
    void SlowFrame() {
        AddEntities();
        area.PrepRender(kCamera, -700, kCamera, 300, 1024, 3);  // the frame's draw order starts afresh
        area.RenderAllSlow(kCamera, -700, kCamera, 300, 1024, 3, 1);
        area.RemoveSprites();
    }

    static constexpr int kCamera = 52 * 128 + 64;
    tvk::Array<int32_t> heights = tvk::Array<int32_t>(uint64_t(4 * 105 * 105));
    world area{4, 104, 104, 25, heights, nullptr};
    std::unique_ptr<OffscreenSoftwarePixToolkit> toolkit;
    CountingGroundRenderer renderer;
    tvk::shared_ptr<ModelSource> loc, wall, entity;
    world heptarArea{4, 104, 104, 25, heights, nullptr};
    tvk::RenderState heptarState;
    HeptarModelLitRenderer heptarRenderer{[this]() -> tvk::RenderState& { return heptarState; }};
    tvk::shared_ptr<ModelSource> heptarEntity;
    size_t sent = 0;
    std::vector<std::pair<int, int>> positions;
};

Scene& TheScene() {
    // Kept across this subject's runs as its scene: another subject's frame
    // checks at its end that the engine's pools (models, batches) are empty.
    struct Held {
        Scene scene;
    };
    Scene& scene = tvk::bench::SceneSlot::Acquire<Held>().scene;
    return scene;
}

void BM_TraversalFrameAgainstRenderAllSlow(benchmark::State& state) {
    Scene& s = TheScene();
    MPH::SetMouseCoords(-1, -1, false);
    s.Frame();  // RenderAllSlow uses the renderers of the last Render
    tvk::bench::CompareWithBaseline(
        state, [&] { s.Frame(); }, [&] { s.SlowFrame(); });
    s.renderer.grounds = 0;
    s.Frame();
    state.counters["grounds"] = double(s.renderer.grounds);
    state.counters["drawn"] = double(s.area.GetLastEntityDrawOrder().size());
}
BENCHMARK(BM_TraversalFrameAgainstRenderAllSlow)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_PickingFrameAgainstTheMouseOutsideTheView(benchmark::State& state) {
    Scene& s = TheScene();
    int picked = 0;
    tvk::bench::CompareWithBaseline(
        state,
        [&] {
            MPH::SetMouseCoords(256, 167, true);
            s.Frame();
            picked = MPH::GetPickedEntityCount();
        },
        [&] {
            MPH::SetMouseCoords(-1000, -1000, true);
            s.Frame();
        });
    state.counters["picked"] = double(picked);
}
BENCHMARK(BM_PickingFrameAgainstTheMouseOutsideTheView)->UseManualTime()->Unit(benchmark::kMillisecond);

// A steady version-7 frame sends nothing new: the cost is the walk over the
// tiles and the renderer's record of what it sent.
void BM_HeptarSubmissionFrameAgainstTheClassicTraversal(benchmark::State& state) {
    Scene& s = TheScene();
    MPH::SetMouseCoords(256, 167, true);
    MPH::SetViewportDimensions(tvk::math::Rect<int>(0, 0, 512, 334), 512);
    s.HeptarFrame();  // the first frame sends the whole scene
    s.sent = 0;
    tvk::bench::CompareWithBaseline(
        state, [&] { s.HeptarFrame(); }, [&] { s.Frame(); });
    state.counters["submitted"] = double(s.heptarRenderer.GetActiveModelCount());
    state.counters["sent_per_frame"] = double(s.sent) / double(std::max<int64_t>(state.iterations(), 1));
}
BENCHMARK(BM_HeptarSubmissionFrameAgainstTheClassicTraversal)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
