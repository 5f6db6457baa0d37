#pragma once
// For the overlay's tests: the engine core on Mesa with the sans sprite font
// our encoder made, an input object for the mouse, the text drawer, and an
// overlay on them whose clock the test sets. Frames are drawn into a
// kWidth x kHeight picture whose interface is the same size.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "graphics/fonts/font_helpers.h"
#include "graphics/marrow7/fontmanager/tests/sans_sprite_font.h"
#include "graphics/marrow7/gui/debugoverlay/debug_overlay.h"
#include "graphics/marrow7/gui/debugoverlay/sections/memory_sections.h"
#include "graphics/marrow7/gui/debugoverlay/sections/timing_sections.h"
#include "graphics/marrow7/gui/gui_manager.h"
#include "graphics/marrow7/gui/scale_manager.h"
#include "hal/input/input.h"

namespace tvk::test {

class OverlayFixture : public SansSpriteFontFixture {
protected:
    static constexpr uint32_t kWidth = 480;
    static constexpr uint32_t kHeight = 200;

    void SetUp() override {
        SansSpriteFontFixture::SetUp();
        if (IsSkipped()) return;
        ASSERT_TRUE(LoadFont());
        m_overlay = std::make_unique<DebugOverlay>(m_input, *m_core, m_helpers, true);
        m_overlay->SetClock([this] { return m_now; });
        DebugOverlayGraphSection::m_showGraphs = true;
        DebugOverlayGraphSection::m_graphDuration = 15;
    }
    void TearDown() override {
        m_overlay.reset();
        DebugOverlayGraphSection::m_showGraphs = true;
        DebugOverlayGraphSection::m_graphDuration = 15;
        SansSpriteFontFixture::TearDown();
    }
    // One frame of the overlay at time `now` with the mouse at (x, y) of the
    // interface (the input is told the screen point under it).
    std::vector<uint32_t> DrawAt(uint64_t now, float mouseX = -100.0f, float mouseY = -100.0f) {
        m_now = now;
        if (m_overrideInterface) m_core->GetScaleManager().SetInterfaceResolutionOverride(kWidth, kHeight);
        m_core->GetScaleManager().InterfaceToScreenPosition(mouseX, mouseY, false);
        m_input.OnMouseMove(mouseX, mouseY);
        m_core->BeginFrame();
        graphics::GUIManager& gui = m_core->GetGUIManager();
        // The picture is the interface, whose shape is the window's.
        const uint32_t width = m_core->GetInterfaceWidth();
        const uint32_t height = m_core->GetInterfaceHeight();
        gui.SetProjection(graphics::ProjectionMode::PROJECTION_CUSTOM, int32_t(width), int32_t(height));
        m_helpers.Initialise(&gui);
        gui.Begin(PictureState(math::Vector4T<float>(0.2f, 0.25f, 0.3f, 1.0f), width, height));
        m_overlay->MainDraw(m_font);
        gui.End();
        m_helpers.Shutdown();
        std::vector<uint32_t> picture = Picture();
        m_core->OnEndFrame();
        return picture;
    }

    input::Input m_input;
    graphics::FontHelpers m_helpers;
    std::unique_ptr<DebugOverlay> m_overlay;
    uint64_t m_now = 1000;
    // Off for a fixture whose window is already kWidth x kHeight: the
    // interface is then the window as it is.
    bool m_overrideInterface = true;
};

// A frame-rate section over a counter the test feeds (null: none).
class TestFPS : public DebugOverlayFPS {
public:
    TestFPS(DebugOverlay& overlay, FPSCounter* counter) : DebugOverlayFPS(overlay, true, false), m_counter(counter) {}
    const char* GetTitle() const override { return "Main"; }
    FPSCounter* GetFPSCounter() const override { return m_counter; }
    FPSCounter* m_counter;
};

class TestLPS : public DebugOverlayLPS {
public:
    TestLPS(DebugOverlay& overlay, FPSCounter* counter) : DebugOverlayLPS(overlay, true), m_counter(counter) {}
    FPSCounter* GetCounter() const override { return m_counter; }
    FPSCounter* m_counter;
};

// The allocation section's counters, as the test sets them.
struct FixedCounters : DebugOverlayAllocations::Source {
    uint32_t GetLogicTick() const override { return tick; }
    uint64_t GetAllocations() const override { return allocations; }
    uint64_t GetFrees() const override { return frees; }
    uint32_t tick = 0;
    uint64_t allocations = 0;
    uint64_t frees = 0;
};

}  // namespace tvk::test
