/*
 * Routes the events of one InputHandler into a list of strings that the test owns. The constructor
 * registers one listener for each kind, and each listener formats its arguments and hands them to
 * Note, which appends the line and returns whether Consume named that kind. Recorders that share a
 * trace show by the order of their lines who was called first. Listeners are registered by address
 * and capture this, so a recorder has to stay where it was built.
 */
#pragma once
// Test helper: an input handler whose listeners write each event they see to
// a shared trace ("<name> <kind> <values>") and consume the kinds asked for.
#include <cstdio>
#include <set>
#include <string>
#include <vector>

#include "hal/input/input_handler.h"

namespace tvk::input::test {

class Recorder {
public:
    // The members below are initialised before this body runs, so the addresses registered here
    // belong to finished listeners.
    Recorder(std::vector<std::string>& trace, std::string name) : m_trace(trace), m_name(std::move(name)) {
        handler.RegisterLMouseDown(&m_lDown);
        handler.RegisterLMouseUp(&m_lUp);
        handler.RegisterMMouseDown(&m_mDown);
        handler.RegisterMMouseUp(&m_mUp);
        handler.RegisterRMouseDown(&m_rDown);
        handler.RegisterRMouseUp(&m_rUp);
        handler.RegisterMouseMove(&m_move);
        handler.RegisterMouseWheel(&m_wheel);
        handler.RegisterLowLevelMouseDown(&m_lowLevel);
        handler.RegisterKeyDown(&m_keyDown);
        handler.RegisterKeyUp(&m_keyUp);
        handler.RegisterKeyChar(&m_keyChar);
        handler.RegisterFirstTouchDown(&m_firstTouch);
        handler.RegisterTouchDown(&m_touchDown);
        handler.RegisterTouchMove(&m_touchMove);
        handler.RegisterTouchUp(&m_touchUp);
        handler.RegisterTouchCanceled(&m_touchCanceled);
        handler.RegisterTextCommand(&m_textCommand);
    }
    // The handler is declared before the listeners and is therefore destroyed after them. Reset
    // empties its lists while the listeners still exist; mouse or key listeners left in them would
    // be reported by the handler's destructor.
    ~Recorder() { handler.Reset(); }

    // The kind must match the text that a listener passes to Note, such as "ldown". Nothing checks
    // it, so a misspelt kind consumes nothing.
    void Consume(const std::string& kind) { m_consumed.insert(kind); }

    InputHandler handler;

private:
    bool Note(const char* kind, const std::string& values) {
        // Written before the consume check, so a consumed event still shows in the trace. Name
        // "client", kind "keydown" and values "11" give "client keydown 11".
        m_trace.push_back(m_name + " " + kind + (values.empty() ? "" : " " + values));
        return m_consumed.count(kind) != 0;
    }
    static std::string XY(float x, float y) {
        char text[64];
        // The %g format drops trailing zeros, so 3.0 and 4.0 become "3,4" and tests can write
        // whole numbers.
        std::snprintf(text, sizeof(text), "%g,%g", x, y);
        return text;
    }
    static std::string Touch(uint64_t id, float x, float y) { return std::to_string(id) + " " + XY(x, y); }

    // A reference to the caller's vector, which has to outlive the recorder.
    std::vector<std::string>& m_trace;
    std::string m_name;
    std::set<std::string> m_consumed;

    InputHandler::MouseFn m_lDown = [this](float x, float y) { return Note("ldown", XY(x, y)); };
    InputHandler::MouseFn m_lUp = [this](float x, float y) { return Note("lup", XY(x, y)); };
    InputHandler::MouseFn m_mDown = [this](float x, float y) { return Note("mdown", XY(x, y)); };
    InputHandler::MouseFn m_mUp = [this](float x, float y) { return Note("mup", XY(x, y)); };
    InputHandler::MouseFn m_rDown = [this](float x, float y) { return Note("rdown", XY(x, y)); };
    InputHandler::MouseFn m_rUp = [this](float x, float y) { return Note("rup", XY(x, y)); };
    InputHandler::MouseFn m_move = [this](float x, float y) { return Note("move", XY(x, y)); };
    // Position first, then the wheel's movement, as in "5,6 0,-2".
    InputHandler::WheelFn m_wheel = [this](float x, float y, float dx, float dy) {
        return Note("wheel", XY(x, y) + " " + XY(dx, dy));
    };
    InputHandler::LowLevelMouseFn m_lowLevel = [this](int a, int b, int c, int d) {
        return Note("lowlevel", std::to_string(a) + "," + std::to_string(b) + "," + std::to_string(c) + "," +
                                    std::to_string(d));
    };
    InputHandler::KeyFn m_keyDown = [this](int code) { return Note("keydown", std::to_string(code)); };
    InputHandler::KeyFn m_keyUp = [this](int code) { return Note("keyup", std::to_string(code)); };
    // Characters are traced as numbers too: 'a' appears as 97.
    InputHandler::KeyFn m_keyChar = [this](int code) { return Note("char", std::to_string(code)); };
    InputHandler::TouchFn m_firstTouch = [this](uint64_t id, float x, float y) {
        return Note("firsttouch", Touch(id, x, y));
    };
    InputHandler::TouchFn m_touchDown = [this](uint64_t id, float x, float y) {
        return Note("touchdown", Touch(id, x, y));
    };
    InputHandler::TouchFn m_touchMove = [this](uint64_t id, float x, float y) {
        return Note("touchmove", Touch(id, x, y));
    };
    InputHandler::TouchFn m_touchUp = [this](uint64_t id, float x, float y) { return Note("touchup", Touch(id, x, y)); };
    InputHandler::TouchFn m_touchCanceled = [this](uint64_t id, float x, float y) {
        return Note("touchcancel", Touch(id, x, y));
    };
    // Traces the enum's number, so TEXT_COMMAND_PASTE reads "textcommand 2".
    InputHandler::TextCommandFn m_textCommand = [this](TextCommand command) {
        return Note("textcommand", std::to_string(static_cast<int>(command)));
    };
};

}  // namespace tvk::input::test
