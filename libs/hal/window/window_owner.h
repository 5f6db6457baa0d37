#pragma once
// What a window needs of the object that owns it: a way to answer a close
// request on the app thread, and the input system that loses the keyboard
// focus with the window. The application frame's base implements it; the
// window knows nothing more of the application.
#include "tvl/fixed_function.h"

namespace tvk {

namespace input {
class Input;
}

class WindowOwner {
public:
    using AppThreadTask = fixedfunction::function<void(), 64>;

    // Any thread: runs `task` on the app thread, at once when called there,
    // otherwise in its own time. The caller never waits for it.
    virtual void RunOnAppThread(const AppThreadTask& task) = 0;
    // App thread: the input system, or null.
    virtual input::Input* GetInputHAL() = 0;

protected:
    virtual ~WindowOwner() = default;
};

}  // namespace tvk
