#pragma once
// The game's view of the mouse: listens to an input-system handler, keeps the
// pointer's screen and interface positions, the buttons held and the wheel
// total, and records clicks and moves in rings that game logic drains once per
// frame. Callbacks and readers are assumed to share one thread.
#include <cstdint>

#include "game/shared/input/event_ring.h"
#include "hal/input/input_handler.h"

namespace tvk::game {

// Converts screen positions into interface positions; supplied by the
// graphics side, which owns the interface scale.
class ScaleManager {
public:
    virtual ~ScaleManager() = default;
    // In place; `zoom` applies the interface zoom rectangle.
    virtual void ScreenToInterfacePosition(float& x, float& y, bool zoom) const = 0;
};

enum MouseEventType : int32_t {
    MOUSE_EVENT_MOVE = -1,
    MOUSE_EVENT_LEFT = 0,
    MOUSE_EVENT_MIDDLE = 1,
    MOUSE_EVENT_RIGHT = 2,
};

struct MouseEvent {
    int32_t type = MOUSE_EVENT_MOVE;  // a MouseEventType
    float screenX = 0.0f;
    float screenY = 0.0f;
    float interfaceX = 0.0f;
    float interfaceY = 0.0f;
    uint64_t time = 0;  // milliseconds of the steady clock
    // Compared by click bindings against their minimum count; the mouse
    // itself leaves it 0.
    int32_t count = 0;
};

class Mouse {
public:
    static constexpr uint32_t CLICK_RING_SIZE = 50;
    static constexpr uint32_t MOVE_RING_SIZE = 200;

    Mouse(input::InputHandler& handler, const ScaleManager& scaleManager);
    ~Mouse();
    Mouse(const Mouse&) = delete;
    Mouse& operator=(const Mouse&) = delete;

    void SetPosition(float x, float y, bool scale);
    void OnMove(float x, float y, bool scale);
    void DoClick(float x, float y, MouseEventType type, input::MouseButton button, bool scale);
    void OnScroll(float x, float y, float dx, float dy);

    // The oldest unread event, now marked read; null when there is none. The
    // slot stays valid until further events fill the ring.
    const MouseEvent* GetAndRemoveOldestMove();
    const MouseEvent* GetAndRemoveOldestClick();
    // The oldest unread click, left unread; null when there is none.
    const MouseEvent* GetOldestClick() const { return m_clickRing.Oldest(); }
    // Releases the buttons and marks every recorded event read.
    void Reset();

    float GetScreenX() const { return m_screenX; }
    float GetScreenY() const { return m_screenY; }
    float GetInterfaceX() const { return m_interfaceX; }
    float GetInterfaceY() const { return m_interfaceY; }
    float GetLastClickX() const { return m_lastClickX; }
    float GetLastClickY() const { return m_lastClickY; }
    bool IsButtonDown(input::MouseButton button) const {
        return button >= 0 && button < input::MOUSE_BUTTON_COUNT && m_buttons[button];
    }
    float GetWheelTotal() const { return m_wheelTotal; }

private:
    void Init();

    input::InputHandler* m_handler;
    const ScaleManager& m_scaleManager;
    input::InputHandler::MouseFn m_onLeftDown;
    input::InputHandler::MouseFn m_onLeftUp;
    input::InputHandler::MouseFn m_onMiddleDown;
    input::InputHandler::MouseFn m_onMiddleUp;
    input::InputHandler::MouseFn m_onRightDown;
    input::InputHandler::MouseFn m_onRightUp;
    input::InputHandler::MouseFn m_onMove;
    input::InputHandler::WheelFn m_onWheel;
    float m_screenX = -1.0f;
    float m_screenY = -1.0f;
    float m_interfaceX = 0.0f;
    float m_interfaceY = 0.0f;
    float m_lastClickX = 0.0f;
    float m_lastClickY = 0.0f;
    bool m_buttons[input::MOUSE_BUTTON_COUNT] = {};
    float m_wheelTotal = 0.0f;
    EventRing<MouseEvent, CLICK_RING_SIZE> m_clickRing;
    EventRing<MouseEvent, MOVE_RING_SIZE> m_moveRing;
};

}  // namespace tvk::game
