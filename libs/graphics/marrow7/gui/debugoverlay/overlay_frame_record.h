#pragma once
// One frame of the overlay as the GUI manager received it, in order: the
// graphs' and bars' rectangles (noted by the overlay's draw while this record
// is installed) and the text's glyph quads and lines (this record is the font
// helpers' target, passing each on to the manager). Replay gives the same
// shapes to a GUI manager alone: what the overlay costs beyond its drawing.
#include <cstddef>
#include <vector>

#include "graphics/fonts/text_draw_target.h"
#include "graphics/marrow7/gui/debugoverlay/overlay_draw.h"

namespace tvk {

class DebugOverlay;

class OverlayFrameRecord : public graphics::TextDrawTarget {
public:
    explicit OverlayFrameRecord(graphics::GUIManager& gui) : m_gui(gui) {}

    // Starts noting the overlay's shapes (and this target's) into an emptied
    // list; Stop leaves the list as it is.
    void Start(DebugOverlay& overlay);
    void Stop(DebugOverlay& overlay);
    void Replay() const;
    const std::vector<OverlayShape>& GetShapes() const { return m_shapes; }
    size_t Count(OverlayShape::Kind kind) const;

    void AddTextQuad(int32_t x, int32_t y, int32_t width, int32_t height, uint32_t colour, const math::Rect<float>& uv,
                     const render::Texture* texture) override;
    void AddTextLine(int32_t x, int32_t y, int32_t width, int32_t height, uint32_t colour) override;
    int32_t GetTextViewportWidth() const override { return m_gui.GetTextViewportWidth(); }
    int32_t GetTextViewportHeight() const override { return m_gui.GetTextViewportHeight(); }

private:
    graphics::GUIManager& m_gui;
    std::vector<OverlayShape> m_shapes;
    bool m_recording = false;
};

}  // namespace tvk
