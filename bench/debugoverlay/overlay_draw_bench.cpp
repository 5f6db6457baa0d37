// One frame of the debug overlay with every default section shown, graphs
// on, its clock stepping at 60 fps (a logic tick and a draw a frame, after
// two seconds of history), drawn into the engine core's GUI manager; against
// the GUI manager given the same rectangles, glyph quads and text lines
// alone, recorded from one frame of the overlay in the same order. Both
// sides pay for a whole core frame. Glyphs come from a font whose metrics
// our encoder made, placed on a blank texture. Needs a display (xvfb-run).
#include <benchmark/benchmark.h>

#include <memory>

#include "graphics/fonts/font_helpers.h"
#include "graphics/marrow7/gui/debugoverlay/debug_overlay.h"
#include "graphics/marrow7/gui/debugoverlay/overlay_frame_record.h"
#include "graphics/marrow7/gui/gui_manager.h"
#include "graphics/marrow7/gui/scale_manager.h"
#include "hal/input/input.h"
#include "hal/render/targets/render_targets.h"
#include "hal/render/textures/texture_2d.h"
#include "marrow7/blank_glyph_font.h"
#include "marrow7/empty_store_core.h"
#include "support/baseline.h"

namespace {

using namespace tvk;

constexpr int kWidth = 1280;
constexpr int kHeight = 720;

struct OverlayScene {
    OverlayScene() : m_store("overlay_benchXXXXXX"), record(m_core->GetGUIManager()) {
        glyphs = bench::MakeBlankGlyphSheet("OverlayBenchGlyphs");
        font = bench::MakeBlankGlyphFont(glyphs.get(), 12);
        targets = bench::MakeColourTargets("OverlayBench", kWidth, kHeight);
        m_core->GetScaleManager().SetInterfaceResolutionOverride(kWidth, kHeight);
        input.OnMouseMove(-100.0f, -100.0f);
        overlay = std::make_unique<DebugOverlay>(input, *m_core, helpers, true);
        overlay->SetClock([this] { return now; });
        overlay->AddDefaultSections();
        overlay->ShowGraphs();
        for (const auto& section : overlay->GetSections()) section->Show();
        for (int i = 0; i < 120; ++i) OverlayFrame();
        record.Start(*overlay);
        OverlayFrame();
        record.Stop(*overlay);
    }
    ~OverlayScene() {
        overlay.reset();
        render::RenderTargets::SafeReset(targets);
        glyphs->Destroy();
    }
    // One core frame with a GUI scope in the target, `draw` inside it.
    template <class Draw>
    void Frame(Draw&& draw) {
        m_core->BeginFrame();
        helpers.Initialise(&record);
        bench::DrawGUIScope(m_core->GetGUIManager(), targets.get(), kWidth, kHeight, draw);
        helpers.Shutdown();
        m_core->OnEndFrame();
    }
    // The next 60 fps frame: its logic tick, then the overlay drawn.
    void OverlayFrame() {
        ++frame;
        now = 1000 + frame * 1000 / 60;
        overlay->MainLogic();
        Frame([&] { overlay->MainDraw(font); });
    }

    bench::EmptyStoreCore m_store;
    std::unique_ptr<graphics::MW7Core>& m_core = m_store.m_core;
    input::Input input;
    graphics::FontHelpers helpers;
    OverlayFrameRecord record;
    std::unique_ptr<render::Texture2D> glyphs;
    shared_ptr<graphics::Font> font;
    shared_ptr<render::RenderTargets> targets;
    std::unique_ptr<DebugOverlay> overlay;
    uint64_t frame = 0;
    uint64_t now = 1000;
};

void BM_OverlayFrameAgainstTheGUIManagerAlone(benchmark::State& state) {
    OverlayScene scene;
    size_t shown = 0;
    for (const auto& section : scene.overlay->GetSections()) shown += section->GetShow() ? 1 : 0;
    bench::CompareWithBaseline(
        state, [&] { scene.OverlayFrame(); }, [&] { scene.Frame([&] { scene.record.Replay(); }); });
    state.counters["sections"] = double(shown);
    state.counters["rectangles"] = double(scene.record.Count(OverlayShape::RECTANGLE));
    state.counters["glyphs"] = double(scene.record.Count(OverlayShape::GLYPH));
    state.counters["text_lines"] = double(scene.record.Count(OverlayShape::TEXT_LINE));
}
BENCHMARK(BM_OverlayFrameAgainstTheGUIManagerAlone)->Unit(benchmark::kMicrosecond);

}  // namespace
