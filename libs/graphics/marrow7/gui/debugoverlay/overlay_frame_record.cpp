/*
 * Builds one list from two routes: rectangles come through the list pointer that Start installs in
 * the overlay, glyphs and text lines through the two Add methods here. Both routes append as the
 * calls arrive, so Replay can walk the list once and keep the drawing order.
 */
#include "graphics/marrow7/gui/debugoverlay/overlay_frame_record.h"

#include "graphics/marrow7/gui/debugoverlay/debug_overlay.h"

namespace tvk {

void OverlayFrameRecord::Start(DebugOverlay& overlay) {
    m_shapes.clear();
    m_recording = true;
    overlay.SetShapeRecord(&m_shapes);
}

void OverlayFrameRecord::Stop(DebugOverlay& overlay) {
    m_recording = false;
    // The overlay holds a raw pointer to m_shapes from Start until this call, so the record has to
    // outlive that span.
    overlay.SetShapeRecord(nullptr);
}

void OverlayFrameRecord::Replay() const {
    // Calls m_gui directly, not this object's Add methods, so a replay never appends to the list
    // it is walking.
    for (const OverlayShape& s : m_shapes) {
        switch (s.kind) {
        case OverlayShape::RECTANGLE: m_gui.AddColouredRectangle(s.x, s.y, s.width, s.height, s.colour, s.blend); break;
        case OverlayShape::GLYPH: m_gui.AddTextQuad(s.x, s.y, s.width, s.height, s.colour, s.uv, s.texture); break;
        case OverlayShape::TEXT_LINE: m_gui.AddTextLine(s.x, s.y, s.width, s.height, s.colour); break;
        }
    }
}

size_t OverlayFrameRecord::Count(OverlayShape::Kind kind) const {
    size_t n = 0;
    for (const OverlayShape& s : m_shapes) n += s.kind == kind ? 1 : 0;
    return n;
}

void OverlayFrameRecord::AddTextQuad(int32_t x, int32_t y, int32_t width, int32_t height, uint32_t colour,
                                     const math::Rect<float>& uv, const render::Texture* texture) {
    // The manager gets the quad whether or not it is noted. BLEND_NONE only fills the field, since
    // Replay passes no blend for glyphs.
    if (m_recording)
        m_shapes.push_back({OverlayShape::GLYPH, x, y, width, height, colour, graphics::GUIManager::BLEND_NONE, uv, texture});
    m_gui.AddTextQuad(x, y, width, height, colour, uv, texture);
}

void OverlayFrameRecord::AddTextLine(int32_t x, int32_t y, int32_t width, int32_t height, uint32_t colour) {
    if (m_recording)
        m_shapes.push_back({OverlayShape::TEXT_LINE, x, y, width, height, colour, graphics::GUIManager::BLEND_NONE, {}, nullptr});
    m_gui.AddTextLine(x, y, width, height, colour);
}

}  // namespace tvk
