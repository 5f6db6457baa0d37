#pragma once
// Full screen where no window manager makes it. The video library asks a
// manager for it (_NET_WM_STATE) and takes its own ask as done: with no
// manager holding the screen (a bare X server, `xvfb-run`, a kiosk) nobody
// hears it, and under a manager that does not list
// _NET_WM_STATE_FULLSCREEN (twm) the manager ignores it. Where no manager
// holds the screen the window takes its screen itself, as toolkits do
// there: on the root, moved to the screen's corner, sized to it and raised,
// its own _NET_WM_STATE saying full screen, so that a manager starting
// meanwhile manages it full screen from that state, as it manages any
// window's state at its start. Under a manager that takes no window full
// screen the window stays windowed: twm keeps its frame's title bar above
// the content, so a window sized to the screen stands a title past its
// bottom edge, and one moved to hide that title fights the frame. Window
// thread; off X the library's own full screen stands.
#include "math/geometry/rect.h"

struct SDL_Window;
union SDL_Event;

namespace tvk::window {

enum class FullScreenWay {
    Manager,  // the manager takes it (asked as the video library asks)
    Own,      // no manager holds the screen: the window covers it itself
    StaysWindowed,  // the manager takes no window full screen (twm)
};

// How the window's screen is to be covered now.
FullScreenWay FullScreenWayOf(SDL_Window* window);

// The window (on the root: no manager frames it) marked full screen in
// its _NET_WM_STATE, moved and sized to `screen` (native coordinates) and
// raised. False when the display or the window has gone.
bool CoverScreen(SDL_Window* window, const math::Rect<int>& screen);

// Its _NET_WM_STATE full screen no more; giving back its rectangle is the
// caller's.
void UncoverScreen(SDL_Window* window);

// For a window-system event of the window (its unmap, reparent, map or
// _NET_WM_STATE change), as a manager takes it over: whether a manager
// holds the screen now, and whether it lists _NET_WM_STATE_FULLSCREEN.
// False, both left false, for any other event (and off X).
bool ManagerTookOver(const SDL_Event& event, SDL_Window* window, bool& takesFullScreen);

}  // namespace tvk::window
