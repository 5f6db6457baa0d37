/*
 * Gives the overlay's sections their geometry and animation. Expand and Contract only set targets
 * for height and alpha; a graph section reads the current values in each Draw, sizes its graph
 * from them, and then lets DrawImpl place the text. Text drawing feeds the section's width, from
 * which Draw finally builds the mouse rectangle that decides whether the section expands next.
 */
#include "graphics/marrow7/gui/debugoverlay/debug_overlay_section.h"

#include <algorithm>

#include "graphics/marrow7/gui/debugoverlay/debug_overlay.h"
#include "graphics/marrow7/mw7_core.h"
#include "tweaky/container.h"
#include "tweaky/slider.h"

namespace tvk {

// With both heights equal, Expand returns at once, so a section that keeps this version never
// grows.
void DebugOverlaySection::SetHeight(int lineHeight) {
    m_contractedHeight = lineHeight;
    m_expandedHeight = lineHeight;
    m_height = lineHeight;
}

int DebugOverlaySection::DrawTextString(const Text& text, int x, int y, uint32_t colour, uint32_t shadow,
                                        graphics::FontAlign align) {
    // Each call replaces the width, so after several lines the last one counts.
    m_width = m_overlay.DrawString(text.c_str(), x, y, colour, shadow, align, false);
    return m_width;
}

int DebugOverlaySection::CalculateLineAlpha(int line) {
    // The height is 0 until the overlay has measured its font, and this avoids dividing by it.
    if (m_contractedHeight <= 0) return line == 0 ? 255 : 0;
    const float fraction = float(m_height - line * m_contractedHeight) / float(m_contractedHeight);
    return int(std::max(0.0f, std::min(1.0f, fraction)) * 255.0f);
}

bool DebugOverlaySection::DrawLine(int line, const Text& text, uint32_t colour, int x, int y, bool always) {
    if (line == 0) {
        DrawTextString(text, x, y, colour | 0xFFu, SHADOW, graphics::FontAlign::RIGHT_BOTTOM);
        return true;
    }
    const int alpha = CalculateLineAlpha(line);
    if (alpha == 0 && !always) return false;
    // The bare alpha used as a shadow is black at that opacity, so text and shadow fade together.
    DrawTextString(text, x, y - line * m_contractedHeight, (colour & 0xFFFFFF00u) | uint32_t(alpha), uint32_t(alpha),
                   graphics::FontAlign::RIGHT_BOTTOM);
    return true;
}

void DebugOverlaySection::Expand(uint64_t timeMs) {
    if (m_expandedHeight == m_contractedHeight) return;
    m_heightTransition.SetValue(float(m_expandedHeight), int64_t(TRANSITION_MS), timeMs);
    m_alphaTransition.SetValue(255.0f, int64_t(TRANSITION_MS), timeMs);
    m_expansionState = 1;
}

void DebugOverlaySection::Contract(uint64_t timeMs) {
    if (m_expansionState == 0) return;
    m_heightTransition.SetValue(float(m_contractedHeight), int64_t(TRANSITION_MS), timeMs);
    m_alphaTransition.SetValue(float(CONTRACTED_ALPHA), int64_t(TRANSITION_MS), timeMs);
    m_expansionState = 0;
}

DebugOverlayGraphSection::DebugOverlayGraphSection(DebugOverlay& overlay, SectionType type, bool show,
                                                   uint32_t recorderCapacity, float recorderInterval)
    : DebugOverlaySection(overlay, type, show), m_graph(recorderCapacity, recorderInterval) {
    // Starts the animated alpha at its contracted value, so the first draw does not fade in from
    // something else.
    m_alphaTransition = float(CONTRACTED_ALPHA);
}

void DebugOverlayGraphSection::SetHeights(int contracted, int expanded) {
    m_contractedHeight = contracted;
    m_expandedHeight = expanded;
    m_heightTransition = float(contracted);
    m_height = contracted;
}

void DebugOverlayGraphSection::SetHeight(int lineHeight) {
    // The 2 extra pixels match the gap Draw leaves below the graph. A line height of 16 gives 18
    // contracted and 56 expanded.
    const int contracted = lineHeight + 2;
    SetHeights(contracted, 3 * contracted + 2);
}

void DebugOverlayGraphSection::Draw(uint64_t timeMs, int x, int y) {
    // At time zero the height, width and mouse rectangle stay as they were.
    if (timeMs == 0) return;
    m_height = int(m_heightTransition.GetValue(timeMs));
    m_alpha = int(m_alphaTransition.GetValue(timeMs));
    if (m_showGraphs) {
        // Must be set before DrawImpl, since the text is placed left of the graph by this width. A
        // height of 20 gives a graph 100 wide.
        m_graphWidth = 5 * m_height;
        m_graph.Draw(m_overlay.GetDraw(), x - m_graphWidth, y, m_graphWidth, m_height - 2, timeMs,
                     m_graphDuration, m_alpha);
    } else {
        m_graphWidth = 0;
    }
    DrawImpl(x, y);
    // Comes after DrawImpl, which sets the width. One pixel less in height keeps neighbouring
    // rectangles apart.
    m_mouseRect = math::Rect<int>(x - m_width, y, m_width, m_height - 1);
    m_lastDrawTime = timeMs;
}

int DebugOverlayGraphSection::DrawTextString(const Text& text, int x, int y, uint32_t colour, uint32_t shadow,
                                             graphics::FontAlign align) {
    const int drawn = m_overlay.DrawString(text.c_str(), x - m_graphWidth - 2, y + m_height - m_contractedHeight,
                                           colour, shadow, align, false);
    const int width = drawn + m_graphWidth + 2;
    // For a 100-pixel graph and 150 pixels of text the width is 252. While expanded the widest
    // line wins, so the mouse rectangle covers them all.
    m_width = IsExpanded() ? std::max(m_width, width) : width;
    return width;
}

void DebugOverlayGraphSection::OnGraphDurationEvent(const tweak::Event& event) {
    // The cast is unchecked, so this handler may be attached only to a slider.
    auto* slider = static_cast<tweak::Slider*>(event.control.get());
    if (event.name == tweak::Event::Changed) m_graphDuration = int32_t(slider->GetCurrentValue());
    else if (event.name == tweak::Event::Shown) slider->SetSlider(float(m_graphDuration));
}

// Both settings are static, so one pair of controls governs every graph section.
void DebugOverlayGraphSection::RegisterGraphTweaks(tweak::Container& container) {
    container.AddCheckBox("Show Graphs", m_showGraphs);
    container.AddSlider("Graph Duration", 1.0f, 60.0f, 1.0f, tweak::Handler(&DebugOverlayGraphSection::OnGraphDurationEvent));
}

}  // namespace tvk
