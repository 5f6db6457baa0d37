#pragma once
// The scroll bar that lists, dropdowns and multi-line input fields embed
// (a plain member, not a component): two step buttons, a track and a
// handle, horizontal when it is wider than high. Each update the owner
// hands it the mouse, its rectangle, the owner's scroll area, the scroll
// position, the content length and a step; the bar answers whether it took
// the mouse and which position it proposes. It never keeps the position.
#include <cstdint>
#include <utility>

#include "math/geometry/rect.h"
#include "ui/components/component_dependencies.h"
#include "ui/components/sprite_data.h"

namespace tvk::graphics {
class MW7Core;
}

namespace tvk::ui {

class ScrollBar {
public:
    enum InteractionTarget : int32_t { NONE = 0, BUTTON_DECREASE = 1, BUTTON_INCREASE = 2, HANDLE = 3, TRACK = 4 };
    enum VisualState : int32_t { NORMAL = 0, MOUSE_OVER = 1, PRESSED = 2, DISABLED = 3 };
    static constexpr int32_t FIRST_REPEAT = 20;
    static constexpr int32_t NEXT_REPEAT = 5;

    // g1 visible, g1 auto-hide, g1 size, g1 button size, then the
    // background, button and handle sprites. False when short.
    bool Decode(Packet& packet, int32_t version);

    bool GetVisible() const { return (m_flags & FLAG_VISIBLE) != 0; }
    bool GetAutoHide() const { return (m_flags & FLAG_AUTO_HIDE) != 0; }
    bool GetInteractionHeld() const { return (m_flags & FLAG_HELD) != 0; }
    void SetVisible(bool on) { SetFlag(FLAG_VISIBLE, on); }
    void SetAutoHide(bool on) { SetFlag(FLAG_AUTO_HIDE, on); }
    uint8_t GetSize() const { return m_size; }
    void SetSize(uint8_t size) { m_size = size; }
    uint8_t GetButtonSize() const { return m_buttonSize; }
    void SetButtonSize(uint8_t size) { m_buttonSize = size; }
    InteractionTarget GetInteractionTarget() const { return m_interactionTarget; }
    VisualState GetVisualState() const { return m_visualState; }
    SpriteData& GetBackground() { return m_background; }
    SpriteData& GetButton() { return m_button; }
    SpriteData& GetHandle() { return m_handle; }

    void ClearInteractionState() {
        m_interactionTarget = NONE;
        SetFlag(FLAG_HELD, false);
    }
    // True when a step is taken now: at the press, 20 updates later, then every 5.
    bool UpdateButtonState(InteractionTarget target, bool pressed);
    static float GetGraphicSliceOffset(VisualState state) { return float(state) * 0.25f; }
    static float GetGraphicSliceHeightPercent() { return 0.25f; }
    static math::Rect<float> GetVisualUV(const math::Rect<float>& uv, VisualState state) {
        return {uv.x, uv.y + GetGraphicSliceOffset(state) * uv.height, uv.width, uv.height * GetGraphicSliceHeightPercent()};
    }

    // (consumed, proposed position).
    std::pair<bool, uint32_t> ProcessInputImpl(const MouseState& mouse, int32_t x, int32_t y, int32_t w, int32_t h,
                                               const math::Rect<int>& area, int32_t position, int32_t contentLength,
                                               int32_t step);
    // The callback gets the proposal when it is taken and differs.
    template <class Scroll>
    bool ProcessInput(const MouseState& mouse, int32_t x, int32_t y, int32_t w, int32_t h, const math::Rect<int>& area,
                      int32_t position, int32_t contentLength, int32_t step, Scroll&& scroll) {
        const std::pair<bool, uint32_t> r = ProcessInputImpl(mouse, x, y, w, h, area, position, contentLength, step);
        if (r.first && int32_t(r.second) != position) scroll(int32_t(r.second));
        return r.first;
    }
    void Draw(graphics::MW7Core& core, int32_t x, int32_t y, int32_t w, int32_t h, int32_t position,
              int32_t contentLength, bool enabled, uint8_t alpha);

    // The handle along the axis: its start relative to the bar's origin and
    // its length, in the pointer-test geometry or the drawing one.
    std::pair<int32_t, int32_t> HandleSpan(int32_t w, int32_t h, int32_t position, int32_t contentLength,
                                           bool forDrawing) const;

private:
    enum Flag : uint8_t { FLAG_VISIBLE = 1, FLAG_AUTO_HIDE = 2, FLAG_HELD = 4 };
    void SetFlag(Flag f, bool on) { m_flags = on ? uint8_t(m_flags | f) : uint8_t(m_flags & ~f); }
    bool Hidden(int32_t w, int32_t h, int32_t contentLength) const {
        return !GetVisible() || (GetAutoHide() && (h < w ? w : h) >= contentLength);
    }
    int32_t TrackLength(int32_t w, int32_t h, bool forDrawing) const;

    SpriteData m_background;
    SpriteData m_button;
    SpriteData m_handle;
    uint8_t m_size = 16;
    uint8_t m_buttonSize = 10;
    uint8_t m_flags = FLAG_VISIBLE | FLAG_AUTO_HIDE;
    int32_t m_dragOffset = 0;
    int32_t m_dragStartPosition = 0;
    int32_t m_repeatCounter = 0;
    InteractionTarget m_interactionTarget = NONE;
    VisualState m_visualState = NORMAL;
};

}  // namespace tvk::ui
