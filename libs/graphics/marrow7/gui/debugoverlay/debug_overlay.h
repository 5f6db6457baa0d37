#pragma once
// The engine's on-screen statistics panel: a vertical stack of sections
// (frame and logic rates, memory, caches, pools, GPU memory, draw calls,
// particles, shaders, texture loading), right-aligned to an anchor at the
// top right of the interface, each a line of coloured text and most with a
// scrolling history graph. Hovering a section expands it. Its switches and
// each section's are on a "Debug Overlay" page of the tweak panel. One
// thread drives MainLogic, MainDraw and the tweak callbacks.
#include <cstdint>
#include <functional>
#include <vector>

#include "graphics/fonts/font_helpers.h"
#include "graphics/marrow7/gui/debugoverlay/debug_overlay_section.h"
#include "graphics/marrow7/gui/debugoverlay/overlay_draw.h"
#include "math/geometry/point.h"
#include "tvl/shared_ptr.h"

namespace tvk::graphics {
class Font;
class MW7Core;
}  // namespace tvk::graphics
namespace tvk::input {
class Input;
}
namespace tvk::tweak {
class Container;
class ContainerGroup;
}  // namespace tvk::tweak

namespace tvk {

class DebugOverlay {
public:
    // Gap between the interface's top-right corner and the stack.
    static constexpr int ANCHOR_MARGIN = 4;
    static constexpr size_t RESERVED_SECTIONS = 20;
    using Clock = std::function<uint64_t()>;

    DebugOverlay(input::Input& input, graphics::MW7Core& core, graphics::FontHelpers& fontHelpers, bool show);

    // Measures the line height from the font and re-applies it to every section.
    void Init(const shared_ptr<graphics::Font>& font);
    void AddSection(const shared_ptr<DebugOverlaySection>& section);
    void AddDefaultSections();
    void AddTimingSections();
    void AddMemorySections();
    void AddRenderingSections();
    void HideAllSections();
    // True when at least one section has that type.
    bool ShowSection(DebugOverlaySection::SectionType type);
    bool HideSection(DebugOverlaySection::SectionType type);
    void ShowGraphs() { DebugOverlayGraphSection::ShowGraphs(); }
    void SetShow(bool show) { m_show = show; }
    void SetExpandGraphs(bool expand) { m_expandOnMouseOver = expand; }

    // Once per logic tick.
    void MainLogic();
    // Once per drawn frame; nothing while hidden or without a font.
    void MainDraw(const shared_ptr<graphics::Font>& font);
    // One line with the overlay's font; y is its top. Returns the width drawn.
    int DrawString(const char* text, int x, int y, uint32_t colour, uint32_t shadowColour, graphics::FontAlign align,
                   bool plainText);
    void RegisterTweakVars(tweak::ContainerGroup& group);
    void DrawDebugRealTimeLogging() {}

    input::Input& GetInput() const { return m_input; }
    graphics::MW7Core& GetMW7Core() const { return m_core; }
    graphics::FontHelpers& GetFontHelpers() const { return m_fontHelpers; }
    // What the sections draw their graphs and bars through.
    OverlayDraw GetDraw() const;
    // While set, every rectangle the sections draw is also appended to the
    // list (nullptr stops); text goes through the font helpers' target
    // (`OverlayFrameRecord` notes both).
    void SetShapeRecord(std::vector<OverlayShape>* record) { m_shapeRecord = record; }
    const shared_ptr<graphics::Font>& GetFont() const;
    int GetLineHeight() const { return m_lineHeight; }
    bool GetShow() const { return m_show; }
    bool GetExpandGraphs() const { return m_expandOnMouseOver; }
    bool IsInitialised() const { return m_initialised; }
    math::Point<int> GetAnchor() const { return math::Point<int>(m_anchorX, m_anchorY); }
    const std::vector<shared_ptr<DebugOverlaySection>>& GetSections() const { return m_sections; }
    const shared_ptr<tweak::Container>& GetTweakPage() const { return m_tweakPage; }
    // The frame time in ms; FrameTime's unless a test fixes it.
    uint64_t Now() const { return m_clock(); }
    void SetClock(const Clock& clock) { m_clock = clock; }

private:
    input::Input& m_input;
    graphics::MW7Core& m_core;
    graphics::FontHelpers& m_fontHelpers;
    bool m_show;
    bool m_expandOnMouseOver = true;
    int m_anchorX = 0;
    int m_anchorY = 0;
    int m_lineHeight = 0;
    shared_ptr<graphics::Font> m_font;
    bool m_initialised = false;
    shared_ptr<tweak::Container> m_tweakPage;
    std::vector<shared_ptr<DebugOverlaySection>> m_sections;
    Clock m_clock;
    std::vector<OverlayShape>* m_shapeRecord = nullptr;
};

}  // namespace tvk
