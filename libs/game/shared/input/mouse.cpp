#include "game/shared/input/mouse.h"

#include "hal/time/system_timer.h"

namespace tvk::game {

Mouse::Mouse(input::InputHandler& handler, const ScaleManager& scaleManager)
    : m_handler(&handler), m_scaleManager(scaleManager) {
    Init();
}

void Mouse::Init() {
    for (bool& b : m_buttons) {
        b = false;
    }
    m_screenX = -1.0f;
    m_screenY = -1.0f;

    // Every callable answers false: the mouse watches, it never consumes.
    m_onLeftDown = [this](float x, float y) {
        DoClick(x, y, MOUSE_EVENT_LEFT, input::MOUSE_BUTTON_LEFT, true);
        return false;
    };
    m_onLeftUp = [this](float, float) {
        m_buttons[input::MOUSE_BUTTON_LEFT] = false;
        return false;
    };
    m_onMiddleDown = [this](float x, float y) {
        DoClick(x, y, MOUSE_EVENT_MIDDLE, input::MOUSE_BUTTON_MIDDLE, true);
        return false;
    };
    m_onMiddleUp = [this](float, float) {
        m_buttons[input::MOUSE_BUTTON_MIDDLE] = false;
        return false;
    };
    m_onRightDown = [this](float x, float y) {
        DoClick(x, y, MOUSE_EVENT_RIGHT, input::MOUSE_BUTTON_RIGHT, true);
        return false;
    };
    m_onRightUp = [this](float, float) {
        m_buttons[input::MOUSE_BUTTON_RIGHT] = false;
        return false;
    };
    m_onMove = [this](float x, float y) {
        OnMove(x, y, true);
        return false;
    };
    m_onWheel = [this](float x, float y, float dx, float dy) {
        OnScroll(x, y, dx, dy);
        return false;
    };

    m_handler->RegisterLMouseDown(&m_onLeftDown);
    m_handler->RegisterLMouseUp(&m_onLeftUp);
    m_handler->RegisterMMouseDown(&m_onMiddleDown);
    m_handler->RegisterMMouseUp(&m_onMiddleUp);
    m_handler->RegisterRMouseDown(&m_onRightDown);
    m_handler->RegisterRMouseUp(&m_onRightUp);
    m_handler->RegisterMouseMove(&m_onMove);
    m_handler->RegisterMouseWheel(&m_onWheel);
}

Mouse::~Mouse() {
    if (m_handler == nullptr) {
        return;
    }
    m_handler->UnregisterMouseWheel(&m_onWheel);
    m_handler->UnregisterMouseMove(&m_onMove);
    m_handler->UnregisterRMouseUp(&m_onRightUp);
    m_handler->UnregisterRMouseDown(&m_onRightDown);
    m_handler->UnregisterMMouseUp(&m_onMiddleUp);
    m_handler->UnregisterMMouseDown(&m_onMiddleDown);
    m_handler->UnregisterLMouseUp(&m_onLeftUp);
    m_handler->UnregisterLMouseDown(&m_onLeftDown);
}

void Mouse::SetPosition(float x, float y, bool scale) {
    m_screenX = x;
    m_screenY = y;
    m_interfaceX = x;
    m_interfaceY = y;
    m_scaleManager.ScreenToInterfacePosition(m_interfaceX, m_interfaceY, scale);
}

void Mouse::OnMove(float x, float y, bool scale) {
    SetPosition(x, y, scale);
    MouseEvent event;
    event.type = MOUSE_EVENT_MOVE;
    event.screenX = m_screenX;
    event.screenY = m_screenY;
    event.interfaceX = m_interfaceX;
    event.interfaceY = m_interfaceY;
    event.time = SystemTimer::GetTimeMS();
    m_moveRing.Push(event);
}

void Mouse::DoClick(float x, float y, MouseEventType type, input::MouseButton button, bool scale) {
    if (button >= 0 && button < input::MOUSE_BUTTON_COUNT) {
        m_buttons[button] = true;
    }
    MouseEvent event;
    event.type = type;
    event.screenX = x;
    event.screenY = y;
    event.interfaceX = x;
    event.interfaceY = y;
    m_scaleManager.ScreenToInterfacePosition(event.interfaceX, event.interfaceY, scale);
    event.time = SystemTimer::GetTimeMS();
    m_clickRing.Push(event);
    m_lastClickX = x;
    m_lastClickY = y;
}

void Mouse::OnScroll(float, float, float, float dy) { m_wheelTotal += dy; }

const MouseEvent* Mouse::GetAndRemoveOldestMove() {
    const MouseEvent* event = m_moveRing.Oldest();
    m_moveRing.RemoveOldest();
    return event;
}

const MouseEvent* Mouse::GetAndRemoveOldestClick() {
    const MouseEvent* event = m_clickRing.Oldest();
    m_clickRing.RemoveOldest();
    return event;
}

void Mouse::Reset() {
    for (bool& b : m_buttons) {
        b = false;
    }
    m_clickRing.Drain();
    m_moveRing.Drain();
}

}  // namespace tvk::game
