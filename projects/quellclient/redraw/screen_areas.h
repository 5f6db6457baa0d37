#pragma once
// The screen areas the interface drawing registers (one per top-level
// component, up to MAX_AREAS) and, per area, whether the next frame redraws
// it, whether its pixels go to the screen, whether the last frame drew it
// and whether the minimap drew into it. A mark covers every area that
// overlaps the rectangle, strictly: an area that only touches its edge is
// left alone. A frame hands the areas out afresh from the first (Restart,
// then Add once per top-level component).
#include <cstdint>

namespace tvk::quellmark {

class ScreenAreas {
public:
    static constexpr int32_t MAX_AREAS = 100;

    // The next area gets the rectangle; its index is returned. Past
    // MAX_AREAS no new area is handed out: the last one grows to cover the
    // rectangle too and serves it (logged once), so every component still
    // has an area that a redraw mark reaches.
    int32_t Add(int32_t x, int32_t y, int32_t width, int32_t height);
    void Restart() { m_count = 0; }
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
    // An index outside the areas is ignored.
    void SetMinimapDrawn(int32_t index);

    int32_t GetCount() const { return m_count; }
    bool GetRedraw(int32_t i) const { return m_redraw[i]; }
    bool GetBlit(int32_t i) const { return m_blit[i]; }
    bool GetDrawnThisFrame(int32_t i) const { return m_drawnThisFrame[i]; }
    bool GetMinimapDrawn(int32_t i) const { return m_minimapDrawn[i]; }
    int32_t GetX(int32_t i) const { return m_x[i]; }
    int32_t GetY(int32_t i) const { return m_y[i]; }
    int32_t GetWidth(int32_t i) const { return m_width[i]; }
    int32_t GetHeight(int32_t i) const { return m_height[i]; }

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
    bool m_minimapDrawn[MAX_AREAS] = {};
    bool m_overflowLogged = false;
};

}  // namespace tvk::quellmark
