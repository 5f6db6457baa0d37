#pragma once
// The screen areas the interface drawing registers (one per top-level
// component, up to MAX_AREAS) and, per area, whether the next frame redraws
// it, whether its pixels go to the screen, and whether the last frame drew
// it. A mark covers every area that overlaps the rectangle, strictly: an area
// that only touches its edge is left alone.
#include <cstdint>

namespace tvk::quellmark {

class ScreenAreas {
public:
    static constexpr int32_t MAX_AREAS = 100;

    // An index outside 0..MAX_AREAS-1 is ignored.
    void Set(int32_t index, int32_t x, int32_t y, int32_t width, int32_t height);
    void MarkRedraw(int32_t x, int32_t y, int32_t width, int32_t height) { Mark(m_redraw, x, y, width, height); }
    void MarkBlit(int32_t x, int32_t y, int32_t width, int32_t height) { Mark(m_blit, x, y, width, height); }
    void RedrawAll();
    // An index outside the areas is ignored.
    void RedrawArea(int32_t index);
    // The start of a frame: what is to be redrawn is also to be blitted and
    // counts as drawn this frame; nothing is left to redraw.
    void BeginFrame();
    // The frame has been presented.
    void ClearBlits();

    int32_t GetCount() const { return m_count; }
    bool GetRedraw(int32_t i) const { return m_redraw[i]; }
    bool GetBlit(int32_t i) const { return m_blit[i]; }
    bool GetDrawnThisFrame(int32_t i) const { return m_drawnThisFrame[i]; }

private:
    void Mark(bool (&flags)[MAX_AREAS], int32_t x, int32_t y, int32_t width, int32_t height);

    int32_t m_count = 0;
    int32_t m_x[MAX_AREAS] = {};
    int32_t m_y[MAX_AREAS] = {};
    int32_t m_width[MAX_AREAS] = {};
    int32_t m_height[MAX_AREAS] = {};
    bool m_redraw[MAX_AREAS] = {};
    bool m_blit[MAX_AREAS] = {};
    bool m_drawnThisFrame[MAX_AREAS] = {};
};

}  // namespace tvk::quellmark
