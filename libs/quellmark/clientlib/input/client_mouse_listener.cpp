/*
 * Feeds mouse and touch events to the dispatch handler as pointer events and gathers wheel
 * movement for later collection. Init binds one callable per event and registers their addresses;
 * Destroy takes them back. A press is translated to a client bit using the keyboard's modifier
 * state, and that bit is remembered per physical button so that the release matches it. Mouse
 * events use pointer id 0, while touches carry their own id and leave the button state alone. The
 * wheel total is atomic because another thread empties it.
 */
#include "quellmark/clientlib/input/client_mouse_listener.h"

#include "hal/haptics/haptics.h"
#include "quellmark/clientlib/input/client_keyboard_listener.h"

namespace tvk::quellmark::input {

ClientMouseListener::~ClientMouseListener() { Destroy(); }

// The keyboard pointer is kept and read at each press, so that listener must outlive the presses
// handled here. Call Destroy before a second Init, since only the handler stored last can be
// unregistered from.
void ClientMouseListener::Init(tvk::input::InputHandler* handler, ClientKeyboardListener* keyboard) {
    m_inputHandler = handler;
    m_keyboard = keyboard;
    for (int32_t& button : m_buttons) {
        button = 0;
    }
    m_heldButtons = 0;
    // The first argument is the physical button and the index into m_buttons: 0 left, 1 middle, 2
    // right. These members are assigned before registration because the handler is given their
    // addresses.
    m_leftUp = [this](float x, float y) { return MouseReleased(0, x, y); };
    m_middleUp = [this](float x, float y) { return MouseReleased(1, x, y); };
    m_rightUp = [this](float x, float y) { return MouseReleased(2, x, y); };
    m_leftDown = [this](float x, float y) { return MousePressed(0, x, y); };
    m_middleDown = [this](float x, float y) { return MousePressed(1, x, y); };
    m_rightDown = [this](float x, float y) { return MousePressed(2, x, y); };
    m_move = [this](float x, float y) { return MouseMoved(x, y); };
    m_wheel = [this](float x, float y, float dx, float dy) { return MouseWheel(x, y, dx, dy); };
    m_lowLevelMouseDown = [this](int a, int b, int c, int d) { return LowLevelMouseDown(a, b, c, d); };
    m_firstTouchDown = [this](uint64_t id, float x, float y) { return OnFirstTouchDown(id, x, y); };
    m_touchDown = [this](uint64_t id, float x, float y) { return OnTouchDown(id, x, y); };
    m_touchMove = [this](uint64_t id, float x, float y) { return OnTouchMove(id, x, y); };
    m_touchUp = [this](uint64_t id, float x, float y) { return OnTouchUp(id, x, y); };
    if (handler == nullptr) {
        return;
    }
    handler->RegisterLMouseUp(&m_leftUp);
    handler->RegisterMMouseUp(&m_middleUp);
    handler->RegisterRMouseUp(&m_rightUp);
    handler->RegisterLMouseDown(&m_leftDown);
    handler->RegisterMMouseDown(&m_middleDown);
    handler->RegisterRMouseDown(&m_rightDown);
    handler->RegisterMouseMove(&m_move);
    handler->RegisterMouseWheel(&m_wheel);
    handler->RegisterLowLevelMouseDown(&m_lowLevelMouseDown);
    handler->RegisterFirstTouchDown(&m_firstTouchDown);
    handler->RegisterTouchDown(&m_touchDown);
    handler->RegisterTouchMove(&m_touchMove);
    handler->RegisterTouchUp(&m_touchUp);
}

// Each callable must be unregistered through the same address it was registered with. A null
// handler means nothing is registered, so repeated calls do nothing.
void ClientMouseListener::Destroy() {
    if (m_inputHandler == nullptr) {
        return;
    }
    m_inputHandler->UnregisterLMouseUp(&m_leftUp);
    m_inputHandler->UnregisterMMouseUp(&m_middleUp);
    m_inputHandler->UnregisterRMouseUp(&m_rightUp);
    m_inputHandler->UnregisterLMouseDown(&m_leftDown);
    m_inputHandler->UnregisterMMouseDown(&m_middleDown);
    m_inputHandler->UnregisterRMouseDown(&m_rightDown);
    m_inputHandler->UnregisterMouseMove(&m_move);
    m_inputHandler->UnregisterMouseWheel(&m_wheel);
    m_inputHandler->UnregisterLowLevelMouseDown(&m_lowLevelMouseDown);
    m_inputHandler->UnregisterFirstTouchDown(&m_firstTouchDown);
    m_inputHandler->UnregisterTouchDown(&m_touchDown);
    m_inputHandler->UnregisterTouchMove(&m_touchMove);
    m_inputHandler->UnregisterTouchUp(&m_touchUp);
    m_inputHandler = nullptr;
}

int ClientMouseListener::GetTranslatedButton(int index) const {
    // Middle is decided first, so alt wins over control: with both held the left button gives 4,
    // not 2. Alt also turns the right button into 4, whereas control leaves the middle button as
    // it is.
    if (index == 1 || (m_keyboard != nullptr && m_keyboard->IsAltDown())) {
        return BUTTON_MIDDLE;
    }
    if (index == 2 || (m_keyboard != nullptr && m_keyboard->IsCtrlDown())) {
        return BUTTON_SECONDARY;
    }
    return BUTTON_PRIMARY;
}

bool ClientMouseListener::MousePressed(int index, float x, float y) {
    const int bit = GetTranslatedButton(index);
    // Two physical buttons can map to one bit. If the middle button already holds 4, alt with the
    // left button is ignored and its slot stays 0, so letting the left button go does not end the
    // middle button's press.
    if ((m_heldButtons & bit) != 0) {
        return true;
    }
    m_heldButtons |= bit;
    // Remembers the translated bit, because the modifiers may have changed by the time of the
    // release.
    m_buttons[index] = bit;
    m_dispatchHandler->PointerPress(0, bit, static_cast<int>(x), static_cast<int>(y), GetCurrentTimeMS());
    return true;
}

bool ClientMouseListener::MouseReleased(int index, float x, float y) {
    // Uses the stored bit and does not translate again. Left pressed with control gives 2; if
    // control is let go first, the release still reports 2 rather than 1. Zero means that no press
    // was recorded for this button, so nothing is sent.
    const int bit = m_buttons[index];
    if (bit == 0) {
        return true;
    }
    m_buttons[index] = 0;
    if ((m_heldButtons & bit) != 0) {
        m_heldButtons &= ~bit;
        m_dispatchHandler->PointerRelease(0, bit, static_cast<int>(x), static_cast<int>(y), GetCurrentTimeMS());
    }
    return true;
}

bool ClientMouseListener::MouseMoved(float x, float y) {
    // Looks at physical slots, not client bits: left or middle makes a drag, while movement with
    // only the right button held goes out as a plain MouseMove.
    if (m_buttons[0] != 0 || m_buttons[1] != 0) {
        m_dispatchHandler->PointerDrag(0, static_cast<int>(x), static_cast<int>(y), GetCurrentTimeMS());
    } else {
        m_dispatchHandler->MouseMove(static_cast<int>(x), static_cast<int>(y), GetCurrentTimeMS());
    }
    return true;
}

bool ClientMouseListener::MouseWheel(float /*x*/, float /*y*/, float /*dx*/, float dy) {
    // Subtracting flips the sign: dy = 1 adds -1024 to the total. The cast drops fractions of a
    // unit, so dy = 0.5 counts as 512.
    m_wheelRotation.fetch_sub(static_cast<int32_t>(dy * WHEEL_NOTCH));
    return true;
}

int ClientMouseListener::GetAndResetWheelRotation() {
    // Reads and clears in one step, so movement added by the input thread in between is not lost.
    // What the rounding below leaves over is not carried to the next call.
    const int32_t rotation = m_wheelRotation.exchange(0);
    // Integer division truncates toward zero, so half a notch is first added to positive totals
    // and subtracted from others. 512 gives 1024 / 1024 = 1, 511 gives 1023 / 1024 = 0, -512 gives
    // -1 and 0 gives -512 / 1024 = 0.
    return (rotation + (rotation > 0 ? WHEEL_NOTCH : 0) - WHEEL_NOTCH / 2) / WHEEL_NOTCH;
}

bool ClientMouseListener::LowLevelMouseDown(int a, int b, int c, int d) {
    m_dispatchHandler->OnLowLevelMouseDown(a, b, c, d);
    return true;
}

// Only readies the haptics and returns false; the pointer press for a touch is sent by
// OnTouchDown.
bool ClientMouseListener::OnFirstTouchDown(uint64_t /*id*/, float /*x*/, float /*y*/) {
    tvk::hal::Haptics::Instance().Prepare();
    return false;
}

bool ClientMouseListener::OnTouchDown(uint64_t id, float x, float y) {
    // The button argument is 0 for touches, which no mouse button produces, since translated bits
    // are 1, 2 or 4. The id is narrowed to int in the same way on down, move and up, so the three
    // events of one touch agree.
    m_dispatchHandler->PointerPress(static_cast<int>(id), 0, static_cast<int>(x), static_cast<int>(y),
                                    GetCurrentTimeMS());
    return true;
}

bool ClientMouseListener::OnTouchMove(uint64_t id, float x, float y) {
    m_dispatchHandler->PointerDrag(static_cast<int>(id), static_cast<int>(x), static_cast<int>(y), GetCurrentTimeMS());
    return true;
}

bool ClientMouseListener::OnTouchUp(uint64_t id, float x, float y) {
    m_dispatchHandler->PointerRelease(static_cast<int>(id), 0, static_cast<int>(x), static_cast<int>(y),
                                      GetCurrentTimeMS());
    return true;
}

}  // namespace tvk::quellmark::input
