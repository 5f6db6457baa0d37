#pragma once
// A bundle of listener lists, one per kind of input event. Consumers register
// callables (by pointer; they stay owned by the registrant) and the input
// system offers each event to the list, which stops at the first callable
// that returns true. Every registrant must unregister before the handler dies.
#include <cstdint>
#include <functional>
#include <string>

#include "hal/input/gesture/gesture_manager.h"
#include "hal/input/input_types.h"
#include "tvl/functional/event_listeners.h"
#include "tvl/memory/shared_ptr.h"

namespace tvk::input {

class Input;

// Receives finished text from a platform text source.
class InputTextHandler {
public:
    virtual ~InputTextHandler() = default;
    virtual void OnText(const std::string& text, int value) = 0;
};

class InputHandler {
public:
    using MouseFn = std::function<bool(float x, float y)>;
    using WheelFn = std::function<bool(float x, float y, float dx, float dy)>;
    using KeyFn = std::function<bool(int code)>;
    using TouchFn = std::function<bool(uint64_t id, float x, float y)>;
    using GamepadButtonFn = std::function<bool(unsigned pad, GamepadButton button, bool down)>;
    using GamepadAxisFn = std::function<bool(unsigned pad, GamepadAxis axis, int16_t value)>;
    using GamepadTriggerFn = std::function<bool(unsigned pad, GamepadTrigger trigger, uint8_t value)>;
    using DeviceArrivalFn = std::function<bool()>;
    using LowLevelMouseFn = std::function<bool(int, int, int, int)>;
    using TextCommandFn = std::function<bool(TextCommand command)>;

    InputHandler();
    ~InputHandler();
    InputHandler(const InputHandler&) = delete;
    InputHandler& operator=(const InputHandler&) = delete;

    Input* GetOwner() const { return m_owner; }
    void SetOwner(Input* owner) { m_owner = owner; }
    gesture::GestureManager& GetGestureManager() { return m_gestureManager; }
    void SetInputTextHandler(const weak_ptr<InputTextHandler>& handler) { m_textHandler = handler; }

    void RegisterLMouseDown(MouseFn* fn) { lMouseDown.Register(fn); }
    void RegisterLMouseUp(MouseFn* fn) { lMouseUp.Register(fn); }
    void RegisterMMouseDown(MouseFn* fn) { mMouseDown.Register(fn); }
    void RegisterMMouseUp(MouseFn* fn) { mMouseUp.Register(fn); }
    void RegisterRMouseDown(MouseFn* fn) { rMouseDown.Register(fn); }
    void RegisterRMouseUp(MouseFn* fn) { rMouseUp.Register(fn); }
    void RegisterMouseMove(MouseFn* fn) { mouseMove.Register(fn); }
    void RegisterMouseWheel(WheelFn* fn) { mouseWheel.Register(fn); }
    void RegisterLowLevelMouseDown(LowLevelMouseFn* fn) { m_lowLevelMouseDown.Register(fn); }
    void RegisterKeyDown(KeyFn* fn) { keyDown.Register(fn); }
    void RegisterKeyUp(KeyFn* fn) { keyUp.Register(fn); }
    void RegisterKeyChar(KeyFn* fn) { keyChar.Register(fn); }
    void RegisterTextCommand(TextCommandFn* fn) { textCommand.Register(fn); }
    void RegisterFirstTouchDown(TouchFn* fn) { firstTouchDown.Register(fn); }
    void RegisterTouchDown(TouchFn* fn) { touchDown.Register(fn); }
    void RegisterTouchMove(TouchFn* fn) { touchMove.Register(fn); }
    void RegisterTouchUp(TouchFn* fn) { touchUp.Register(fn); }
    void RegisterTouchCanceled(TouchFn* fn) { touchCanceled.Register(fn); }
    void RegisterGamepadButton(GamepadButtonFn* fn) { gamePadButton.Register(fn); }
    void RegisterGamepadAxis(GamepadAxisFn* fn) { gamePadAxis.Register(fn); }
    void RegisterGamepadTrigger(GamepadTriggerFn* fn) { gamePadTrigger.Register(fn); }

    void UnregisterLMouseDown(MouseFn* fn) { lMouseDown.Unregister(fn); }
    void UnregisterLMouseUp(MouseFn* fn) { lMouseUp.Unregister(fn); }
    void UnregisterMMouseDown(MouseFn* fn) { mMouseDown.Unregister(fn); }
    void UnregisterMMouseUp(MouseFn* fn) { mMouseUp.Unregister(fn); }
    void UnregisterRMouseDown(MouseFn* fn) { rMouseDown.Unregister(fn); }
    void UnregisterRMouseUp(MouseFn* fn) { rMouseUp.Unregister(fn); }
    void UnregisterMouseMove(MouseFn* fn) { mouseMove.Unregister(fn); }
    void UnregisterMouseWheel(WheelFn* fn) { mouseWheel.Unregister(fn); }
    void UnregisterLowLevelMouseDown(LowLevelMouseFn* fn) { m_lowLevelMouseDown.Unregister(fn); }
    void UnregisterKeyDown(KeyFn* fn) { keyDown.Unregister(fn); }
    void UnregisterKeyUp(KeyFn* fn) { keyUp.Unregister(fn); }
    void UnregisterKeyChar(KeyFn* fn) { keyChar.Unregister(fn); }
    void UnregisterTextCommand(TextCommandFn* fn) { textCommand.Unregister(fn); }
    void UnregisterFirstTouchDown(TouchFn* fn) { firstTouchDown.Unregister(fn); }
    void UnregisterTouchDown(TouchFn* fn) { touchDown.Unregister(fn); }
    void UnregisterTouchMove(TouchFn* fn) { touchMove.Unregister(fn); }
    void UnregisterTouchUp(TouchFn* fn) { touchUp.Unregister(fn); }
    void UnregisterTouchCanceled(TouchFn* fn) { touchCanceled.Unregister(fn); }
    void UnregisterGamepadButton(GamepadButtonFn* fn) { gamePadButton.Unregister(fn); }
    void UnregisterGamepadAxis(GamepadAxisFn* fn) { gamePadAxis.Unregister(fn); }
    void UnregisterGamepadTrigger(GamepadTriggerFn* fn) { gamePadTrigger.Unregister(fn); }

    // Each offers the event to its list and answers whether a listener took
    // it; the middle and right buttons and the first touch always answer false.
    bool OnLMouseDown(float x, float y);
    bool OnLMouseUp(float x, float y);
    bool OnMMouseDown(float x, float y);
    bool OnMMouseUp(float x, float y);
    bool OnRMouseDown(float x, float y);
    bool OnRMouseUp(float x, float y);
    bool OnMouseMove(float x, float y);
    bool OnMouseWheel(float x, float y, float dx, float dy);
    bool OnLowLevelMouseDown(int a, int b, int c, int d);
    bool OnLowLevelMouseMove(int a, int b, int c, int d);
    bool OnKeyDown(int code);
    bool OnKeyUp(int code);
    bool OnKeyChar(int code);
    bool OnFirstTouchDown(uint64_t id, float x, float y);
    // Touches also go to the gesture manager first (a cancel counts as an up).
    bool OnTouchDown(uint64_t id, float x, float y);
    bool OnTouchMove(uint64_t id, float x, float y);
    bool OnTouchUp(uint64_t id, float x, float y);
    bool OnTouchCanceled(uint64_t id, float x, float y);
    bool OnTextCommand(TextCommand command);
    bool OnText(const std::string& text, int value);

    // Empties every list but the first-touch and text-command lists and
    // resets the gesture manager.
    void Reset();
    void DeviceLostFocus() { m_gestureManager.ResetTouches(); }

private:
    Input* m_owner = nullptr;
    EventListeners<MouseFn> lMouseDown;
    EventListeners<MouseFn> lMouseUp;
    EventListeners<MouseFn> mMouseDown;
    EventListeners<MouseFn> mMouseUp;
    EventListeners<MouseFn> rMouseDown;
    EventListeners<MouseFn> rMouseUp;
    EventListeners<MouseFn> mouseMove;
    EventListeners<WheelFn> mouseWheel;
    EventListeners<KeyFn> keyDown;
    EventListeners<KeyFn> keyUp;
    EventListeners<KeyFn> keyChar;
    EventListeners<TouchFn> firstTouchDown;
    EventListeners<TouchFn> touchDown;
    EventListeners<TouchFn> touchMove;
    EventListeners<TouchFn> touchUp;
    EventListeners<TouchFn> touchCanceled;
    EventListeners<GamepadButtonFn> gamePadButton;
    EventListeners<GamepadAxisFn> gamePadAxis;
    EventListeners<GamepadTriggerFn> gamePadTrigger;
    EventListeners<DeviceArrivalFn> genericDeviceArrival;
    EventListeners<LowLevelMouseFn> m_lowLevelMouseDown;
    EventListeners<LowLevelMouseFn> m_lowLevelMouseMove;
    EventListeners<TextCommandFn> textCommand;
    gesture::GestureManager m_gestureManager;
    weak_ptr<InputTextHandler> m_textHandler;
};

}  // namespace tvk::input
