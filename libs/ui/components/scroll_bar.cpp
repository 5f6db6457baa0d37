/*
 * Turns pointer input on a scroll bar into a proposed scroll position, and draws the bar with its
 * two end buttons and its handle. The bar lies along its longer side, and a square one counts as
 * vertical. ProcessInputImpl keeps the target, the held flag and the drag start between calls, and
 * Draw reads the target and visual state to choose which part to highlight. The position itself
 * belongs to the caller, who passes it in and gets the proposal back. HandleSpan serves both input
 * and drawing, with slightly different margins for each.
 */
#include "ui/components/scroll_bar.h"

#include <algorithm>

#include "core/assert.h"
#include "graphics/marrow7/materials/spriteatlas/sprite_atlas.h"
#include "graphics/marrow7/materials/textures/texture_manager.h"
#include "graphics/marrow7/mw7_core.h"
#include "logger/logger.h"

namespace tvk::ui {

// The sprites follow the four bytes in the order background, button, handle; reading stops at the
// first that fails.
bool ScrollBar::Decode(Packet& packet, int32_t version) {
    SetVisible(packet.g1() == 1);
    SetAutoHide(packet.g1() == 1);
    m_size = packet.g1();
    m_buttonSize = packet.g1();
    return packet.Ok() && m_background.DecodeSpriteData(packet, version) && m_button.DecodeSpriteData(packet, version) &&
           m_handle.DecodeSpriteData(packet, version);
}

// Tells the caller whether to move by one step. A press steps at once, then holding counts calls,
// not time: the next step comes on the FIRST_REPEAT-th held call and later ones every NEXT_REPEAT
// calls. Hovering merely highlights.
bool ScrollBar::UpdateButtonState(InteractionTarget target, bool pressed) {
    if (GetInteractionHeld() && m_interactionTarget != target) return true;
    m_interactionTarget = target;
    if (pressed) {
        SetFlag(FLAG_HELD, true);
        m_repeatCounter = FIRST_REPEAT;
        m_visualState = PRESSED;
        return true;
    }
    if (GetInteractionHeld()) {
        if (--m_repeatCounter == 0) {
            m_repeatCounter = NEXT_REPEAT;
            return true;
        }
        return false;
    }
    m_visualState = MOUSE_OVER;
    return false;
}

// The track is the bar less its two buttons. Drawing adds the handle sprite's margins so that its
// visible part can reach both ends: height 256, buttons of 16 and margins of 4 give 224 for a
// vertical pointer test and 232 for drawing.
int32_t ScrollBar::TrackLength(int32_t w, int32_t h, bool forDrawing) const {
    const Margin& m = m_handle.GetVisualMargin();
    const int32_t b = m_buttonSize;
    if (h < w) return w - 2 * b + (forDrawing ? m.Left() + m.Right() : m.Left());
    return h - 2 * b + (forDrawing ? m.Top() + m.Bottom() : 0);
}

// Returns the handle's start from the bar's edge and its length. For a vertical pointer test with
// height 256, content 1024, buttons of 16, a top margin of 4 and position 512, the length is a
// quarter of 224, 56, and the start is 16 + 112 - 4 = 124.
std::pair<int32_t, int32_t> ScrollBar::HandleSpan(int32_t w, int32_t h, int32_t position, int32_t contentLength,
                                                  bool forDrawing) const {
    const bool horizontal = h < w;
    const Margin& m = m_handle.GetVisualMargin();
    const int32_t T = TrackLength(w, h, forDrawing);
    const int32_t b = m_buttonSize;
    const int32_t lead = horizontal ? m.Left() : m.Top();
    // Without content the handle fills the track, and the divisions by contentLength below are not
    // reached.
    if (contentLength <= 0) {
        TVK_ASSERT_MSG(!GetAutoHide(), "!GetAutoHide()");
        return {b - lead, T};
    }
    const int32_t axis = horizontal ? w : h;
    const int32_t L = int32_t(std::min(1.0f, float(axis) / float(contentLength)) * float(T));
    // Capped so that the handle's end cannot pass the end of the track.
    const int32_t P = std::min(T - L, int32_t(float(position) * float(T) * (1.0f / float(contentLength))));
    // The pointer tests leave the leading edge out of a horizontal handle.
    const int32_t start = forDrawing || !horizontal ? b + P - lead : b + P;
    return {start, L};
}

// Returns a flag and the position to use. The flag does not mean that the position moved: a
// release, or hovering over a bar with content, also gives true with the old position.
std::pair<bool, uint32_t> ScrollBar::ProcessInputImpl(const MouseState& mouse, int32_t x, int32_t y, int32_t w,
                                                      int32_t h, const math::Rect<int>& area, int32_t position,
                                                      int32_t contentLength, int32_t step) {
    const std::pair<bool, uint32_t> unchanged(false, uint32_t(position));
    if (Hidden(w, h, contentLength)) return unchanged;
    const bool horizontal = h < w;
    const int32_t V = horizontal ? w : h;
    const int32_t b = m_buttonSize;
    const int32_t T = TrackLength(w, h, false);
    const bool held = GetInteractionHeld();
    const bool released = held && mouse.m_held == 0;
    // While dragging, the owner's whole area counts, for the release too:
    // letting go beside the bar ends the drag but keeps the target.
    const bool onArea = held && (m_interactionTarget == HANDLE || m_interactionTarget == TRACK);
    // m_dragOffset is measured from the bar's corner but a drag is followed from the area's, so
    // the area must begin where the bar does along its axis.
    const math::Rect<int> test = onArea ? area : math::Rect<int>(x, y, w, h);
    const float dx = mouse.m_x - float(test.x), dy = mouse.m_y - float(test.y);
    const bool inside = dx >= 0.0f && dy >= 0.0f && dx < float(test.width) && dy < float(test.height);
    if (!inside) {
        if (released) {
            ClearInteractionState();
            return {true, uint32_t(position)};
        }
        // With the target gone Draw shows the parts as normal, though m_visualState keeps its
        // value. A pressed part keeps its target.
        if (m_visualState == MOUSE_OVER) m_interactionTarget = NONE;
        return unchanged;
    }
    // Returning here keeps a release from also counting as a step or a drag.
    if (released) {
        SetFlag(FLAG_HELD, false);
        return {true, uint32_t(position)};
    }
    int32_t proposed = position;
    const float a = horizontal ? dx : dy;
    const float bx = float(horizontal ? b : m_size), by = float(horizontal ? m_size : b);
    // The furthest position that still fills the view: content 1024 in a bar of 256 stops at 768.
    const int32_t maxPosition = std::max(0, contentLength - V);
    if (m_size != 0 && dx <= bx && dy <= by) {
        if (UpdateButtonState(BUTTON_DECREASE, mouse.m_pressed != 0)) proposed = std::max(0, position - step);
    } else if (m_size != 0 && dx >= float(test.width) - bx && dy >= float(test.height) - by) {
        if (UpdateButtonState(BUTTON_INCREASE, mouse.m_pressed != 0))
            proposed = std::min(contentLength - V, position + step);
    } else if (held) {
        if ((m_interactionTarget == HANDLE || m_interactionTarget == TRACK) && T > 0) {
            // Track pixels are scaled to content. With track 224, content 1024 and buttons of 16,
            // a handle grabbed at 100 and pulled to 156 moves by 56 * 1024 / 224 = 256. A held
            // track goes to the pointer less half a step: at 128 with step 64, 512 - 32 = 480.
            const int32_t jump = m_interactionTarget == TRACK ? -(step / 2) : 0;
            proposed = std::clamp(int32_t((a - float(b) - float(m_dragOffset)) * float(contentLength) / float(T)) +
                                      jump + m_dragStartPosition,
                                  0, maxPosition);
        }
    } else if (mouse.m_pressed == 0) {
        // Hovering need not tell handle from track, as Draw highlights the handle for both.
        m_interactionTarget = TRACK;
        m_visualState = MOUSE_OVER;
    } else {
        SetFlag(FLAG_HELD, true);
        m_visualState = PRESSED;
        const std::pair<int32_t, int32_t> handle = HandleSpan(w, h, position, contentLength, false);
        const float hx = horizontal ? float(handle.first) : 0.0f, hy = horizontal ? 0.0f : float(handle.first);
        const float hw = horizontal ? float(handle.second) : float(m_size);
        const float hh = horizontal ? float(m_size) : float(handle.second);
        if (dx >= hx && dy >= hy && dx <= hx + hw && dy <= hy + hh) {
            m_interactionTarget = HANDLE;
            m_dragOffset = int32_t(a) - b;
            m_dragStartPosition = position;
        } else {
            // Zero offset and start make the drag formula absolute. The press itself moves
            // nothing; the jump comes on the next call with the button still held.
            m_interactionTarget = TRACK;
            m_dragOffset = 0;
            m_dragStartPosition = 0;
        }
    }
    return {contentLength != 0, uint32_t(proposed)};
}

void ScrollBar::Draw(graphics::MW7Core& core, int32_t x, int32_t y, int32_t w, int32_t h, int32_t position,
                     int32_t contentLength, bool enabled, uint8_t alpha) {
    if (Hidden(w, h, contentLength)) return;
    math::Rect<float> backgroundUV, handleUV;
    // Both textures are fetched before drawing, so the background does not appear without its
    // handle's texture.
    const render::Texture* background = m_background.GetReadyTexture(core, backgroundUV);
    if (background == nullptr) return;
    const render::Texture* handle = m_handle.GetReadyTexture(core, handleUV);
    if (handle == nullptr) return;
    VisualState handleState = NORMAL, decreaseState = NORMAL, increaseState = NORMAL;
    if (!enabled) {
        handleState = decreaseState = increaseState = DISABLED;
    } else if (m_interactionTarget == HANDLE || m_interactionTarget == TRACK) {
        handleState = m_visualState;
    } else if (m_interactionTarget == BUTTON_DECREASE) {
        decreaseState = m_visualState;
    } else if (m_interactionTarget == BUTTON_INCREASE) {
        increaseState = m_visualState;
    }
    // White in the upper three bytes leaves the sprite colours alone; alpha is the lowest byte.
    const uint32_t colour = 0xFFFFFF00u | alpha;
    m_background.DrawSpriteSlice(core, x, y, w, h, colour, backgroundUV, background, 0.0f);
    const bool horizontal = h < w;
    if (m_buttonSize != 0) {
        math::Rect<float> buttonUV;
        const render::Texture* button = m_button.GetReadyTexture(core, buttonUV);
        if (button == nullptr) return;
        const int32_t bw = horizontal ? m_buttonSize : m_size, bh = horizontal ? m_size : m_buttonSize;
        m_button.DrawSpriteSlice(core, x, y, bw, bh, colour, GetVisualUV(buttonUV, decreaseState), button, 0.0f);
        // The same sprite serves the far end, turned by half a circle, with its own state for the
        // highlight.
        m_button.DrawSpriteSlice(core, x + w - bw, y + h - bh, bw, bh, colour, GetVisualUV(buttonUV, increaseState),
                                 button, 3.1415927f);
    }
    // The drawing span includes the handle's margins, so it differs from the span the pointer is
    // tested against.
    const std::pair<int32_t, int32_t> span = HandleSpan(w, h, position, contentLength, true);
    if (horizontal) {
        m_handle.DrawSpriteSlice(core, x + span.first, y, span.second, m_size, colour, GetVisualUV(handleUV, handleState),
                                 handle, 0.0f);
    } else {
        m_handle.DrawSpriteSlice(core, x, y + span.first, m_size, span.second, colour, GetVisualUV(handleUV, handleState),
                                 handle, 0.0f);
    }
}

}  // namespace tvk::ui
