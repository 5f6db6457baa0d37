#pragma once
// Test helper: a client input handler that writes every call it receives as
// one line ("KeyPressed 66") and answers with a chosen consume result.
#include <cstdint>
#include <string>
#include <vector>

#include "quellmark/clientlib/input/input_handler.h"

namespace tvk::quellmark::input::test {

class RecordingInputHandler : public InputHandler {
public:
    explicit RecordingInputHandler(bool consume = true) : m_consume(consume) {}

    std::vector<std::string> m_calls;
    std::vector<uint64_t> m_times;
    bool m_consume;

    bool KeyPressed(int key, uint64_t t) override { return Add("KeyPressed " + N(key), t); }
    bool KeyRepeat(int key, uint64_t t) override { return Add("KeyRepeat " + N(key), t); }
    bool KeyReleased(int key, uint64_t t) override { return Add("KeyReleased " + N(key), t); }
    bool KeyTyped(char16_t c, uint64_t t) override { return Add("KeyTyped " + N(c), t); }
    bool PointerPress(int p, int b, int x, int y, uint64_t t) override {
        return Add("PointerPress " + N(p) + " " + N(b) + " " + N(x) + " " + N(y), t);
    }
    bool PointerRelease(int p, int b, int x, int y, uint64_t t) override {
        return Add("PointerRelease " + N(p) + " " + N(b) + " " + N(x) + " " + N(y), t);
    }
    bool PointerDrag(int p, int x, int y, uint64_t t) override {
        return Add("PointerDrag " + N(p) + " " + N(x) + " " + N(y), t);
    }
    bool MouseMove(int x, int y, uint64_t t) override { return Add("MouseMove " + N(x) + " " + N(y), t); }
    bool PointerCancel(int x, int y, uint64_t t) override { return Add("PointerCancel " + N(x) + " " + N(y), t); }
    bool WheelScroll(int r, uint64_t t) override { return Add("WheelScroll " + N(r), t); }
    bool KeyboardInputFocusChange(int f, uint64_t t) override { return Add("Focus " + N(f), t); }
    bool TextCommandReceived(int c, uint64_t t) override { return Add("TextCommand " + N(c), t); }
    void ResetState() override { Add("ResetState", 0); }
    bool OnLowLevelMouseDown(int a, int b, int c, int d) override {
        return Add("LowLevelMouseDown " + N(a) + " " + N(b) + " " + N(c) + " " + N(d), 0);
    }

private:
    static std::string N(int v) { return std::to_string(v); }
    bool Add(const std::string& call, uint64_t t) {
        m_calls.push_back(call);
        m_times.push_back(t);
        return m_consume;
    }
};

}  // namespace tvk::quellmark::input::test
