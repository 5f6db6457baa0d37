// One frame of a tweak panel, measured and drawn by its root into the engine
// core's GUI manager, against the GUI manager given the same rectangles,
// lines and glyph quads alone (recorded from one frame of the panel). Panels:
// 200 controls in ten groups, and a colour picker held open (its field is
// 83 x 41 = 3,403 rectangles). Glyphs come from a font whose metrics our
// encoder made, placed on a blank texture; both sides draw the same quads.
// Needs a display (xvfb-run).
#include <benchmark/benchmark.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "blank_glyph_font.h"
#include "empty_store_core.h"
#include "graphics/fonts/font.h"
#include "graphics/fonts/font_helpers.h"
#include "graphics/fonts/font_metrics.h"
#include "graphics/marrow7/gui/gui_manager.h"
#include "graphics/marrow7/gui/tests/queued_gui_host.h"
#include "hal/render/targets/render_targets.h"
#include "hal/render/textures/texture_2d.h"
#include "support/baseline.h"
#include "tvl/string/string_enum.h"
#include "tweaky/colour_picker.h"
#include "tweaky/container.h"
#include "tweaky/edit_field.h"
#include "tweaky/label.h"
#include "tweaky/swatch.h"
#include "tweaky/tweaky.h"
#include "support/skip_run.h"

namespace {

using namespace tvk;
using namespace tvk::graphics;

constexpr int kWidth = 800;
constexpr int kHeight = 600;

// One recorded GUI call, replayed on the baseline side.
struct Shape {
    enum Kind { RECTANGLE, ELEMENT, LINE, GLYPH, TEXT_LINE } kind;
    float a, b, c, d, width;
    uint32_t colour;
    int blend;
    math::Rect<float> uv;
    const render::Texture* texture;
};

// The core's host that keeps the events for the bench to run and, while
// recording, notes every shape it passes on.
class RecordingHost : public graphics::test::QueuedGuiHost {
public:
    uint32_t GetLogicTick() const override { return TweakyGuiHost::GetLogicTick(); }
    uint64_t GetCurrentTimeMS() const override { return TweakyGuiHost::GetCurrentTimeMS(); }
    void AddColouredRectangle(MW7Core& core, int x, int y, int w, int h, uint32_t colour, int blend) override {
        if (shapes != nullptr) shapes->push_back({Shape::RECTANGLE, float(x), float(y), float(w), float(h), 0, colour, blend, {}, nullptr});
        TweakyGuiHost::AddColouredRectangle(core, x, y, w, h, colour, blend);
    }
    void AddElement(MW7Core& core, int x1, int y1, int x2, int y2, uint32_t colour, int blend) override {
        if (shapes != nullptr) shapes->push_back({Shape::ELEMENT, float(x1), float(y1), float(x2), float(y2), 0, colour, blend, {}, nullptr});
        TweakyGuiHost::AddElement(core, x1, y1, x2, y2, colour, blend);
    }
    void AddGeneralLine(MW7Core& core, float x1, float y1, float x2, float y2, float width, uint32_t colour,
                        int blend) override {
        if (shapes != nullptr) shapes->push_back({Shape::LINE, x1, y1, x2, y2, width, colour, blend, {}, nullptr});
        TweakyGuiHost::AddGeneralLine(core, x1, y1, x2, y2, width, colour, blend);
    }
    std::vector<Shape>* shapes = nullptr;
};

// The GUI manager as the font helpers' target, noting the glyphs while
// recording.
class RecordingText : public TextDrawTarget {
public:
    explicit RecordingText(GUIManager& gui) : m_gui(gui) {}
    void AddTextQuad(int32_t x, int32_t y, int32_t width, int32_t height, uint32_t colour,
                     const math::Rect<float>& uv, const render::Texture* texture) override {
        if (shapes != nullptr) shapes->push_back({Shape::GLYPH, float(x), float(y), float(width), float(height), 0, colour, 0, uv, texture});
        m_gui.AddTextQuad(x, y, width, height, colour, uv, texture);
    }
    void AddTextLine(int32_t x, int32_t y, int32_t width, int32_t height, uint32_t colour) override {
        if (shapes != nullptr) shapes->push_back({Shape::TEXT_LINE, float(x), float(y), float(width), float(height), 0, colour, 0, {}, nullptr});
        m_gui.AddTextLine(x, y, width, height, colour);
    }
    int32_t GetTextViewportWidth() const override { return m_gui.GetTextViewportWidth(); }
    int32_t GetTextViewportHeight() const override { return m_gui.GetTextViewportHeight(); }

    std::vector<Shape>* shapes = nullptr;

private:
    GUIManager& m_gui;
};

StringEnumEntry kModes[] = {{0, "Off"}, {1, "Low"}, {2, "Medium"}, {3, "High"}};

// Made and ended by each benchmark, its core with it.
struct TweakScene {
    TweakScene() : m_store("tweak_benchXXXXXX"), text(m_core->GetGUIManager()) {
        glyphs = bench::MakeBlankGlyphSheet("TweakBenchGlyphs");
        font = bench::MakeBlankGlyphFont(glyphs.get(), 11);
        targets = bench::MakeColourTargets("TweakBench", kWidth, kHeight);
        previous = tweak::GetTweakyHost();
        tweak::SetTweakyHost(&host);
    }
    ~TweakScene() {
        root.reset();
        host.queue.clear();
        tweak::SetTweakyHost(previous);
        render::RenderTargets::SafeReset(targets);
        glyphs->Destroy();
    }

    // A new root holding what `fill` adds, shown once, then `shown` run on
    // it, and one frame of it recorded for the baseline.
    void Build(const std::function<void(tweak::Tweaky&)>& fill,
               const std::function<void(tweak::Tweaky&)>& shown = nullptr) {
        root = tvk::make_shared<tweak::Tweaky>(m_core.get(), &helpers, nullptr);
        root->SetFont(font);
        root->SetVisibleArea(kWidth, kHeight);
        fill(*root);
        Frame([&] { root->Draw(0, 0, kWidth, kHeight); });
        host.Drain();
        if (shown) {
            shown(*root);
            host.Drain();
            Frame([&] { root->Draw(0, 0, kWidth, kHeight); });
        }
        recorded.clear();
        host.shapes = &recorded;
        text.shapes = &recorded;
        Frame([&] { root->Draw(0, 0, kWidth, kHeight); });
        host.shapes = nullptr;
        text.shapes = nullptr;
    }
    // One core frame with a GUI scope in the target, `draw` inside it.
    template <class Draw>
    void Frame(Draw&& draw) {
        m_core->BeginFrame();
        helpers.Initialise(&text);
        bench::DrawGUIScope(m_core->GetGUIManager(), targets.get(), kWidth, kHeight, draw);
        helpers.Shutdown();
        m_core->OnEndFrame();
        ++host.loop;
    }
    // The recorded shapes straight into the GUI manager, clipped as the root
    // clips.
    void Replay() {
        GUIManager& gui = m_core->GetGUIManager();
        tweak::ClippingScope clipping(m_core.get());
        host.SetClipping(*m_core, 0, 0, kWidth, kHeight, true);
        for (const Shape& s : recorded) {
            switch (s.kind) {
            case Shape::RECTANGLE:
                gui.AddColouredRectangle(int(s.a), int(s.b), int(s.c), int(s.d), s.colour, GUIManager::BlendMode(s.blend));
                break;
            case Shape::ELEMENT:
                gui.AddElement(int(s.a), int(s.b), int(s.c), int(s.d), s.colour, 0.0f, 0.0f, 0.0f, 0.0f, nullptr,
                               GUIManager::BlendMode(s.blend));
                break;
            case Shape::LINE:
                gui.AddGeneralLine(s.a, s.b, s.c, s.d, s.width, s.colour, GUIManager::BlendMode(s.blend));
                break;
            case Shape::GLYPH:
                gui.AddTextQuad(int(s.a), int(s.b), int(s.c), int(s.d), s.colour, s.uv, s.texture);
                break;
            case Shape::TEXT_LINE:
                gui.AddTextLine(int(s.a), int(s.b), int(s.c), int(s.d), s.colour);
                break;
            }
        }
    }
    size_t Count(Shape::Kind kind) const {
        size_t n = 0;
        for (const Shape& s : recorded) n += s.kind == kind ? 1 : 0;
        return n;
    }

    bench::EmptyStoreCore m_store;
    std::unique_ptr<MW7Core>& m_core = m_store.m_core;
    RecordingHost host;
    tweak::TweakyHost* previous = nullptr;
    RecordingText text;
    FontHelpers helpers;
    std::unique_ptr<render::Texture2D> glyphs;
    shared_ptr<Font> font;
    shared_ptr<render::RenderTargets> targets;
    shared_ptr<tweak::Tweaky> root;
    std::vector<Shape> recorded;
};

// Both sides pay for a whole core frame; what an empty one costs on this
// thread is given beside them ("empty_frame_ns"), outside the timed rounds.
void Run(benchmark::State& state, TweakScene& scene) {
    constexpr int kEmptyFrames = 50;
    const double t0 = bench::NowNs(bench::RoundClock::ThreadCpu);
    for (int i = 0; i < kEmptyFrames; ++i) scene.Frame([] {});
    const double emptyNs = (bench::NowNs(bench::RoundClock::ThreadCpu) - t0) / kEmptyFrames;
    bench::CompareWithBaseline(
        state, [&] { scene.Frame([&] { scene.root->Draw(0, 0, kWidth, kHeight); }); },
        [&] { scene.Frame([&] { scene.Replay(); }); });
    state.counters["empty_frame_ns"] = emptyNs;
    state.counters["rectangles"] = double(scene.Count(Shape::RECTANGLE) + scene.Count(Shape::ELEMENT));
    state.counters["lines"] = double(scene.Count(Shape::LINE));
    state.counters["glyphs"] = double(scene.Count(Shape::GLYPH));
}

// Ten groups of twenty: labels, check boxes, sliders, buttons, enums and
// edit fields in turn; the values live as long as the scene.
void BM_TweakPanel200Controls(benchmark::State& state) {
    TweakScene scene;
    static bool flags[200];
    static float values[200];
    static int modes[200];
    static StringEnum names(kModes, 4);
    scene.Build([](tweak::Tweaky& root) {
        root.Add(tvk::make_shared<tweak::Label>("Panel"));
        for (int g = 0; g < 10; ++g) {
            const std::string group = "Group " + std::to_string(g);
            shared_ptr<tweak::Container> c = root.GetRoot()->AddGroup(group.c_str());
            for (int i = 0; i < 20; ++i) {
                const int n = g * 20 + i;
                const std::string name = "Control " + std::to_string(n);
                switch (i % 6) {
                case 0: c->AddLabel(name.c_str()); break;
                case 1: c->AddCheckBox(name.c_str(), flags[n]); break;
                case 2: values[n] = 0.25f; c->AddSlider(name.c_str(), 0.0f, 1.0f, 0.01f, &values[n]); break;
                case 3: c->AddButton(name.c_str(), tweak::Handler()); break;
                case 4: c->AddEnum(name.c_str(), &names, &modes[n]); break;
                default: c->AddEditField(name.c_str(), 80, tweak::Handler())->SetValue("value"); break;
                }
            }
        }
    });
    int controls = 0;
    for (const shared_ptr<tweak::Control>& group : scene.root->GetRoot()->GetChildren()) {
        if (group->GetType() == tweak::Control::Type::CONTAINER)
            controls += int(static_cast<tweak::Container&>(*group).GetChildren().size());
    }
    state.counters["controls"] = double(controls);
    Run(state, scene);
}
BENCHMARK(BM_TweakPanel200Controls)->Unit(benchmark::kMicrosecond);

void BM_TweakOpenColourPicker(benchmark::State& state) {
    TweakScene scene;
    static math::Vector3T<float> colour(0.8f, 0.3f, 0.2f);
    shared_ptr<tweak::ColourPicker> picker;
    scene.Build(
        [&picker](tweak::Tweaky& root) {
            root.Add(tvk::make_shared<tweak::Label>("Colour"));
            picker = root.GetRoot()->AddColourPicker("Tint", &colour, {0.0f, 1.0f});
        },
        [&picker](tweak::Tweaky& root) {
            // A click on the colour bar opens the field.
            const tweak::Placement bar = picker->GetSwatch()->GetSwatchRect();
            root.HandleMouseDown(float(bar.x1 + 10), float(bar.y1 + 3));
            root.HandleMouseUp(float(bar.x1 + 10), float(bar.y1 + 3));
        });
    if (!picker->GetSwatch()->IsPickerOpen()) {
        tvk::bench::SkipRun(state, "the colour field did not open");
        return;
    }
    Run(state, scene);
}
BENCHMARK(BM_TweakOpenColourPicker)->Unit(benchmark::kMicrosecond);

}  // namespace
