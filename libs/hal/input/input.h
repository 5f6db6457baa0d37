#pragma once
// The input system: the platform view calls it with mouse, wheel, key and
// touch events in view coordinates; it records them in InputState and offers
// them first to the registered handlers in ascending name order (the first
// that consumes an event ends the dispatch), then to the active handler.
// Handler names start with a digit that sets the order ("0debugui" first).
#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "hal/input/input_types.h"

namespace tvk::input {

class InputHandler;

class Input {
public:
    Input();
    virtual ~Input();
    Input(const Input&) = delete;
    Input& operator=(const Input&) = delete;

    virtual void OnKeyDown(int code);
    virtual void OnKeyUp(int code);
    virtual void OnKeyChar(int code);

    bool Init() { return true; }
    void Shutdown();

    void SetDefaultInputHandler(InputHandler* handler);
    void RegisterInputHandler(const char* name, InputHandler* handler);
    void UnregisterInputHandler(const char* name);
    // Makes a registered handler active and remembers the selection; an
    // unknown or null name makes the default handler active.
    void SelectInputHandler(const char* name);
    // Forgets the latest selection of `name` and goes back to the previous
    // selection still registered, else to the default handler.
    void DeselectInputHandler(const char* name);
    InputHandler* GetActiveInputHandler() const;
    InputHandler* GetDefaultInputHandler() const;

    void OnLMouseDown(float x, float y);
    void OnLMouseUp(float x, float y);
    void OnMMouseDown(float x, float y);
    void OnMMouseUp(float x, float y);
    void OnRMouseDown(float x, float y);
    void OnRMouseUp(float x, float y);
    void OnMouseMove(float x, float y);
    void OnMouseWheel(float dx, float dy);
    void OnLowLevelMouseDown(int a, int b, int c, int d);
    void OnLowLevelMouseMove(int a, int b, int c, int d);

    void OnFirstTouchDown(uint64_t id, float x, float y);
    void OnTouchDown(uint64_t id, float x, float y);
    void OnTouchMove(uint64_t id, float x, float y);
    void OnTouchUp(uint64_t id, float x, float y);
    void OnTouchCanceled(uint64_t id, float x, float y);

    void OnTextCommand(TextCommand command);
    bool OnText(const std::string& text, int value);

    // Per frame: runs the active handler's gesture recognisers.
    void Update(float dt);
    int GetNumTouches() const;
    float GetMouseX() const { return m_mouseX; }
    float GetMouseY() const { return m_mouseY; }

    // No on-screen keyboard or edit menu on this platform.
    bool IsOnScreenKeyboardVisible() const { return false; }
    void ShowOnScreenKeyboard() { ShowOnScreenKeyboard(SOFT_KEYBOARD_DEFAULT, std::string(), 0, false, false); }
    void ShowOnScreenKeyboard(SoftKeyboardType type, const std::string& text, int cursor) {
        ShowOnScreenKeyboard(type, text, cursor, false, false);
    }
    void ShowOnScreenKeyboard(SoftKeyboardType, const std::string&, int, bool, bool) {}
    void HideOnScreenKeyboard() {}
    void SetOnScreenKeyboardText(const std::string&, int, bool) {}
    void SetOnScreenKeyboardSelection(int, int) {}
    void ShowEditMenu() {}
    void HideEditMenu() {}

private:
    template <class Offer>
    bool Dispatch(Offer offer);
    template <class Offer>
    void DispatchToActive(Offer offer);
    void Activate(InputHandler* handler);

    InputHandler* m_activeHandler = nullptr;
    InputHandler* m_defaultHandler = nullptr;
    mutable std::recursive_mutex m_handlerLock;
    std::map<std::string, InputHandler*> m_handlers;
    std::vector<std::string> m_selectionStack;
    float m_mouseX = 0.0f;
    float m_mouseY = 0.0f;
};

}  // namespace tvk::input
