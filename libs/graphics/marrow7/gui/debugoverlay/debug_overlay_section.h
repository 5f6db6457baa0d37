#pragma once
// One entry of the debug overlay's stack and the base of those that carry a
// history graph. A section shows its summary line; while hovered (or kept
// expanded) it grows over 500 ms and its further lines fade in one after
// another, stacking upward above line 0, and shrinks back when left. Graph
// sections are right-aligned to the overlay's anchor: the graph ends at the
// anchor column and the text ends 2 pixels left of the graph.
#include <cstdint>

#include "graphics/fonts/font_helpers.h"
#include "graphics/marrow7/gui/debugoverlay/timed_graph.h"
#include "math/easing/transitionable.h"
#include "math/geometry/point.h"
#include "math/geometry/rect.h"
#include "tvl/string/fixed_string.h"

namespace tvk::tweak {
class Container;
struct Event;
}  // namespace tvk::tweak

namespace tvk {

class DebugOverlay;

class DebugOverlaySection {
public:
    enum SectionType : uint32_t {
        FPS = 1,
        LPS = 2,
        GPU = 4,
        RENDER = 5,
        GPU_STATS = 6,
        SHADER_PROFILER = 7,
        MEMORY = 8,
        MEMORY_CACHE = 9,
        DISK_CACHE = 10,
        ALLOCATIONS = 11,
        POOLS = 13,
        AUDIO = 14,
        OCCLUSION = 18,
        GUI = 24,
        PROFILER = 26,
        PARTICLES_SIMULATION = 27,
        TEXTURE_ATLAS = 28,
        PARTICLES_RENDER = 31,
    };
    static constexpr uint64_t TRANSITION_MS = 500;
    static constexpr int CONTRACTED_ALPHA = 128;
    static constexpr uint32_t SHADOW = 255;  // opaque black

    using Text = fixed_string<512>;

    DebugOverlaySection(DebugOverlay& overlay, SectionType type, bool show)
        : m_overlay(overlay), m_show(show), m_sectionType(type) {}
    virtual ~DebugOverlaySection() = default;
    DebugOverlaySection(const DebugOverlaySection&) = delete;
    DebugOverlaySection& operator=(const DebugOverlaySection&) = delete;

    virtual void Draw(uint64_t timeMs, int x, int y) = 0;
    // Whether the section is drawn this frame; runs for hidden sections too.
    virtual bool Update(uint64_t /*timeMs*/) { return false; }
    virtual void UpdateOnMainLogic(uint64_t /*timeMs*/) {}
    virtual void RegisterTweakyVars(tweak::Container& /*container*/) {}
    virtual void SetHeight(int lineHeight);
    // Draws one line and returns its width; the section's width follows it.
    virtual int DrawTextString(const Text& text, int x, int y, uint32_t colour, uint32_t shadow,
                               graphics::FontAlign align);
    // 0..255: line 0 is always opaque; while a section grows by one
    // contracted height, the next line fades in fully.
    virtual int CalculateLineAlpha(int line);

    void Show() { m_show = true; }
    void Hide() { m_show = false; }
    bool GetShow() const { return m_show; }
    bool& ShowFlag() { return m_show; }
    void ResetWidth() { m_width = 0; }
    int GetWidth() const { return m_width; }
    int GetHeight() const { return m_height; }
    int GetContractedHeight() const { return m_contractedHeight; }
    int GetExpandedHeight() const { return m_expandedHeight; }
    int GetAlpha() const { return m_alpha; }
    const math::Rect<int>& GetMouseRect() const { return m_mouseRect; }
    bool IsMouseInside(const math::Point<int>& p) const { return m_mouseRect.IsInside(p); }
    bool IsExpanded() const { return m_expansionState == 1; }
    bool IsContracted() const { return m_expansionState == 0; }
    bool IsExpandedForced() const { return m_expandedForced; }
    void SetExpandedForced(bool forced) { m_expandedForced = forced; }
    void Expand(uint64_t timeMs);
    void Contract(uint64_t timeMs);
    SectionType GetSectionType() const { return m_sectionType; }
    DebugOverlay& GetOverlay() const { return m_overlay; }

protected:
    // The line pattern: line 0 at y in `colour` made opaque with an opaque
    // shadow; line i raised by i contracted heights, drawn only while its
    // alpha is non-zero (or always, when asked), the alpha replacing the
    // colour's and standing alone as the shadow. Returns whether it drew.
    bool DrawLine(int line, const Text& text, uint32_t colour, int x, int y, bool always = false);

    DebugOverlay& m_overlay;
    int m_expansionState = 0;
    int m_alpha = CONTRACTED_ALPHA;
    math::Transitionable<float> m_alphaTransition;
    math::Transitionable<float> m_heightTransition;
    math::Rect<int> m_mouseRect;
    int m_width = 60;
    int m_height = 10;
    int m_contractedHeight = 1;
    int m_expandedHeight = 1;
    bool m_show;
    bool m_expandedForced = false;
    SectionType m_sectionType;
};

// A section with a timed graph left of the anchor column, as wide as five
// times the section's current height.
class DebugOverlayGraphSection : public DebugOverlaySection {
public:
    static inline bool m_showGraphs = true;
    static inline int32_t m_graphDuration = 15;  // seconds

    DebugOverlayGraphSection(DebugOverlay& overlay, SectionType type, bool show, uint32_t recorderCapacity,
                             float recorderInterval);

    void Draw(uint64_t timeMs, int x, int y) override;
    bool Update(uint64_t timeMs) override { return UpdateImpl(timeMs); }
    void SetHeight(int lineHeight) override;
    int DrawTextString(const Text& text, int x, int y, uint32_t colour, uint32_t shadow,
                       graphics::FontAlign align) override;
    virtual void DrawImpl(int x, int y) = 0;
    virtual bool UpdateImpl(uint64_t timeMs) = 0;

    static void ShowGraphs() { m_showGraphs = true; }
    static void RegisterGraphTweaks(tweak::Container& container);
    // The "Graph Duration" slider's handler: shown sets the slider from the
    // setting, changed stores the slider's value truncated.
    static void OnGraphDurationEvent(const tweak::Event& event);

    TimedGraph& GetGraph() { return m_graph; }
    int GetGraphWidth() const { return m_graphWidth; }
    uint64_t GetLastDrawTime() const { return m_lastDrawTime; }

protected:
    // Contracted and expanded heights; the height is set at once, unanimated.
    void SetHeights(int contracted, int expanded);

    TimedGraph m_graph;
    int m_graphWidth = 0;
    uint64_t m_lastDrawTime = 0;
};

}  // namespace tvk
