#pragma once
// Turns the input system's mouse, wheel and touch events into the client's
// pointer events. Buttons become client button bits (1 primary, 2 secondary,
// 4 middle; alt or control held make the left button middle or secondary),
// and a button is released with the bit it was pressed with. Wheel movement
// is only accumulated here; the logic thread collects it in whole notches.
#include <atomic>
#include <cstdint>

#include "hal/input/input_handler.h"
#include "quellmark/clientlib/input/input_listener.h"

namespace tvk::quellmark::input {

class ClientKeyboardListener;

class ClientMouseListener : public InputListener {
public:
    static constexpr int BUTTON_PRIMARY = 1;
    static constexpr int BUTTON_SECONDARY = 2;
    static constexpr int BUTTON_MIDDLE = 4;
    // Wheel units per notch.
    static constexpr int WHEEL_NOTCH = 1024;

    ClientMouseListener() = default;
    ~ClientMouseListener();
    ClientMouseListener(const ClientMouseListener&) = delete;
    ClientMouseListener& operator=(const ClientMouseListener&) = delete;

    // Registers with `handler`'s mouse, wheel, low-level and touch lists; the
    // keyboard listener (may be null) supplies the modifier state. `handler`
    // must stay alive until Destroy (the destructor calls it).
    void Init(tvk::input::InputHandler* handler, ClientKeyboardListener* keyboard);
    // Unregisters all thirteen callables.
    void Destroy();

    // Logic thread: the wheel movement since the last call in whole notches,
    // rounded to the nearest (halves away from zero); one notch up is -1.
    int GetAndResetWheelRotation();

    // The client button bit of physical button 0 (left), 1 (middle), 2 (right).
    int GetTranslatedButton(int index) const;
    int GetHeldButtons() const { return m_heldButtons; }

private:
    bool MousePressed(int index, float x, float y);
    bool MouseReleased(int index, float x, float y);
    bool MouseMoved(float x, float y);
    bool MouseWheel(float x, float y, float dx, float dy);
    bool LowLevelMouseDown(int a, int b, int c, int d);
    bool OnFirstTouchDown(uint64_t id, float x, float y);
    bool OnTouchDown(uint64_t id, float x, float y);
    bool OnTouchMove(uint64_t id, float x, float y);
    bool OnTouchUp(uint64_t id, float x, float y);

    ClientKeyboardListener* m_keyboard = nullptr;
    tvk::input::InputHandler* m_inputHandler = nullptr;
    int32_t m_buttons[3] = {0, 0, 0};
    int32_t m_heldButtons = 0;
    std::atomic<int32_t> m_wheelRotation{0};
    static_assert(std::atomic<int32_t>::is_always_lock_free, "the wheel is shared without a lock");

    tvk::input::InputHandler::MouseFn m_leftUp;
    tvk::input::InputHandler::MouseFn m_leftDown;
    tvk::input::InputHandler::MouseFn m_middleUp;
    tvk::input::InputHandler::MouseFn m_middleDown;
    tvk::input::InputHandler::MouseFn m_rightUp;
    tvk::input::InputHandler::MouseFn m_rightDown;
    tvk::input::InputHandler::MouseFn m_move;
    tvk::input::InputHandler::WheelFn m_wheel;
    tvk::input::InputHandler::LowLevelMouseFn m_lowLevelMouseDown;
    tvk::input::InputHandler::TouchFn m_firstTouchDown;
    tvk::input::InputHandler::TouchFn m_touchDown;
    tvk::input::InputHandler::TouchFn m_touchMove;
    tvk::input::InputHandler::TouchFn m_touchUp;
};

}  // namespace tvk::quellmark::input
