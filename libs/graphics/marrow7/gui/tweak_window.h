#pragma once
// A tweak root as a free-floating panel: a box with a title strip and a
// border, moved by the strip and resized by the left, right and bottom
// borders, the tree drawn inside and scrolled when it does not fit. It takes
// the mouse straight from the input service (registered as "1tweaky"), and
// only while its root is detached; it draws itself into the back buffer
// through the core's GUI manager.
#include <cstdint>
#include <functional>

#include "hal/input/input_handler.h"
#include "tvl/shared_ptr.h"

namespace tvk::input {
class Input;
}
namespace tvk::graphics {
class MW7Core;
class ScaleManager;
}  // namespace tvk::graphics

namespace tvk::tweak {

class Tweaky;

class Window {
public:
    static constexpr const char* INPUT_HANDLER_NAME = "1tweaky";
    static constexpr uint32_t TITLE_COLOUR = 0x6688FFFF;
    static constexpr uint32_t ALPHA = 0x000000FF;

    // `tweaky` must not be empty; the window is placed near the top-right
    // corner of the interface.
    Window(input::Input* input, graphics::MW7Core* core, int backgroundColour, const shared_ptr<Tweaky>& tweaky,
           int border);
    virtual ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    // Clamped so that a border's width of the window stays on the interface.
    void SetPosition(int x, int y);
    void Draw();

    bool HandleMouseDown(float x, float y, const graphics::ScaleManager& scale);
    bool HandleMouseMove(float x, float y, const graphics::ScaleManager& scale);
    bool HandleMouseOver(float x, float y, const graphics::ScaleManager& scale);
    bool HandleMouseUp(float x, float y, const graphics::ScaleManager& scale);
    bool HandleMouseWheel(float x, float y, float delta, const graphics::ScaleManager& scale);

    // Interface coordinates, edges excluded.
    bool WindowBoundsCheck(float x, float y) const;
    bool TweakyBoundsCheck(float x, float y) const;
    bool BoundsCheckTop(float x, float y) const;
    bool BoundsCheckLeftSide(float x, float y) const;
    bool BoundsCheckRightSide(float x, float y) const;
    bool BoundsCheckBottom(float x, float y) const;

    int GetPosX() const { return m_posX; }
    int GetPosY() const { return m_posY; }
    int GetWidth() const { return m_width; }
    int GetHeight() const { return m_height; }
    int GetExtraWidth() const { return m_extraWidth; }
    int GetExtraHeight() const { return m_extraHeight; }
    bool IsDragging() const { return m_dragging; }

private:
    bool InsideX(float x) const { return float(m_posX) < x && x < float(m_posX + m_width); }
    bool InsideY(float y) const { return float(m_posY) < y && y < float(m_posY + m_height); }
    void ReadInterfaceSize();

    std::function<bool(float, float)> m_onMouseDown;
    std::function<bool(float, float)> m_onMouseUp;
    std::function<bool(float, float)> m_onMouseMove;
    std::function<bool(float, float)> m_onMouseOver;
    std::function<bool(float, float, float, float)> m_onMouseWheel;
    input::InputHandler m_inputHandler;
    input::Input* m_input;
    graphics::MW7Core* m_core;
    uint32_t m_backgroundColour;
    uint32_t m_titleColour = TITLE_COLOUR;
    uint32_t m_alpha = ALPHA;
    shared_ptr<Tweaky> m_tweaky;
    int32_t m_border;
    int32_t m_width = 0;
    int32_t m_height = 0;
    int32_t m_screenWidth = 0;
    int32_t m_screenHeight = 0;
    int32_t m_contentWidth = 0;
    int32_t m_contentHeight = 0;
    int32_t m_fullWidth = 0;
    int32_t m_fullHeight = 0;
    int32_t m_extraWidth;
    int32_t m_extraHeight = 0;
    int32_t m_posX = 0;
    int32_t m_posY = 0;
    float m_dragX = 0.0f;
    float m_dragY = 0.0f;
    bool m_dragging = false;
    bool m_mouseDown = false;
    bool m_dragTop = false;
    bool m_dragRight = false;
    bool m_dragLeft = false;
    bool m_dragBottom = false;
};

}  // namespace tvk::tweak
