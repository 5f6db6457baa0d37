#pragma once
// The window's layout as the logic thread keeps it: the side bars and their
// queued requests, whether the interface follows the window (the resizable
// layout), and the deadline the last resize set for applying the window
// mode. The window's settings themselves (mode, size, topmost, interface
// quality, the bars' width) are device options. The client's window-mode
// and side-bar code drives it.
#include <cstdint>

#include "quellclient/sidebars/side_bars.h"

namespace tvk::quellmark {

class WindowLayout {
public:
    sidebars::SideBars& GetSideBars() { return m_sideBars; }
    int64_t GetWindowResizeDeadline() const { return m_windowResizeDeadline; }
    bool IsResizableLayout() const { return m_resizableLayout; }

private:
    // The client's own code works on these fields directly.
    friend class Client;
    friend class LoginAttempt;

    sidebars::SideBars m_sideBars;
    int64_t m_windowResizeDeadline = 0;
    bool m_resizableLayout = true;
    // The window opens at its first size and is then asked for the saved
    // one. Until it has that size (or has been asked a few times), its
    // resizes are not stored as the saved size: the opening size, arriving
    // late, would otherwise replace what the last run saved.
    bool m_savedSizeReached = false;
    int m_savedSizeAsks = 0;
};

}  // namespace tvk::quellmark
