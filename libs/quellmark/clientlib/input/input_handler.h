#pragma once
// The receiver of the client's input events (keys, typed characters, pointer,
// wheel, focus, text commands). Each operation answers whether it consumed
// the event; times are milliseconds of the system timer.
#include <cstdint>

namespace tvk::quellmark::input {

class InputHandler {
public:
    virtual ~InputHandler() = default;

    virtual bool KeyPressed(int key, uint64_t time) = 0;
    virtual bool KeyRepeat(int key, uint64_t time) = 0;
    virtual bool KeyReleased(int key, uint64_t time) = 0;
    virtual bool KeyTyped(char16_t character, uint64_t time) = 0;
    virtual bool PointerPress(int pointer, int button, int x, int y, uint64_t time) = 0;
    virtual bool PointerRelease(int pointer, int button, int x, int y, uint64_t time) = 0;
    virtual bool PointerDrag(int pointer, int x, int y, uint64_t time) = 0;
    virtual bool MouseMove(int x, int y, uint64_t time) = 0;
    virtual bool PointerCancel(int x, int y, uint64_t time) = 0;
    virtual bool WheelScroll(int rotation, uint64_t time) = 0;
    virtual bool KeyboardInputFocusChange(int focus, uint64_t time) = 0;
    virtual bool TextCommandReceived(int command, uint64_t time) = 0;
    virtual void ResetState() = 0;
    virtual bool OnLowLevelMouseDown(int a, int b, int c, int d) = 0;
};

// Takes every event and does nothing with it.
class DefaultInputHandler : public InputHandler {
public:
    bool KeyPressed(int, uint64_t) override { return true; }
    bool KeyRepeat(int, uint64_t) override { return true; }
    bool KeyReleased(int, uint64_t) override { return true; }
    bool KeyTyped(char16_t, uint64_t) override { return true; }
    bool PointerPress(int, int, int, int, uint64_t) override { return true; }
    bool PointerRelease(int, int, int, int, uint64_t) override { return true; }
    bool PointerDrag(int, int, int, uint64_t) override { return true; }
    bool MouseMove(int, int, uint64_t) override { return true; }
    bool PointerCancel(int, int, uint64_t) override { return true; }
    bool WheelScroll(int, uint64_t) override { return true; }
    bool KeyboardInputFocusChange(int, uint64_t) override { return true; }
    bool TextCommandReceived(int, uint64_t) override { return true; }
    void ResetState() override {}
    bool OnLowLevelMouseDown(int, int, int, int) override { return true; }
};

}  // namespace tvk::quellmark::input
