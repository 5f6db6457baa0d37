#pragma once
// What the window asks of the window manager itself on X, where the video
// library's own call asks it wrongly, and what it reads of the manager's
// hold first. The library's minimum size call sends the window's size and
// place again with the new hint, which GNOME's manager takes from a
// maximised window as a request for the full screen; its raise asks for
// the focus without a time, which a manager that prevents focus stealing
// may refuse (mutter and metacity call it a buggy client). And the
// keyboard focus where no manager holds the screen, which the window then
// takes itself: nobody else gives it (a manager that ended by a crash left
// it to None, and no key reached any window). Window thread; off X each
// answers false (the raise: the caller uses the library's).

struct SDL_Window;
union SDL_Event;

namespace tvk::window {

// Whether the manager holds the window maximised (either way) or full
// screen, as the server has its _NET_WM_STATE now.
bool IsHeldMaximised(SDL_Window* window);
// Whether it holds it full screen, as the server has its _NET_WM_STATE now.
bool IsHeldFullScreen(SDL_Window* window);

// For a window-system event that changes the window's _NET_WM_STATE:
// whether the manager now holds it full screen. False for any other event.
bool ManagerFullScreenOf(const SDL_Event& event, SDL_Window* window, bool& fullScreen);
// Asks the manager to take the window out of full screen (_NET_WM_STATE),
// as the library asks it, for a full screen the library did not enter.
bool AskToLeaveFullScreen(SDL_Window* window);
// Asks the manager to take the window out of both maximised states
// (_NET_WM_STATE) when it holds it in either, as the server has the state
// now; false, nothing asked, when it holds it in neither. A manager that
// holds the window full screen may ignore it (kwin does): asked after the
// leave.
bool AskToLeaveMaximised(SDL_Window* window);

// Raises the shown window and asks the manager to activate it
// (_NET_ACTIVE_WINDOW) with a time: the user's last input on it, as its
// _NET_WM_USER_TIME holds it, or else the server's time now, read from a
// property change on the window and set as its _NET_WM_USER_TIME first.
// Where no manager holds the screen, the viewable window takes the
// keyboard focus itself, with the server's time now (the user's last input
// may be older than the focus's last change, and the server would ignore
// the ask).
bool RaiseWithTime(SDL_Window* window);

// For a window-system event: a press of a mouse button (not the wheel's
// steps) on the window while no manager holds the screen gives it the
// keyboard focus, with the press's time, as a click-to-focus manager
// would. The manager is looked for at each press (one may have started
// since the last); while one holds the screen the focus is its to give
// and nothing is asked. True when the focus was asked for.
bool TakeFocusOnClick(const SDL_Event& event, SDL_Window* window);

}  // namespace tvk::window
