#pragma once
// The connection to the display server. When it breaks (the X server ends
// under the client), Xlib's own handling prints "X connection to :N broken"
// and calls exit() from whichever thread found it, which runs the exit
// handlers under threads that still draw: a crash. Watched, the break is
// said once ("Lost the connection to the display"), the display is marked
// lost, the lost handler is called (it asks for an orderly stop) and the
// thread goes on. From then on nothing native that goes through the display
// is touched: GL resources and contexts, windows and the video system are
// dropped without their calls (IsDisplayLost).
#include <functional>

struct SDL_Window;

namespace tvk::display_connection {

// Window thread: watches the display the window is on (once a display;
// later calls for it do nothing). Without an X display there is nothing to
// watch.
void Watch(SDL_Window* window);
// Window thread, once the video system has started: watches its display
// through a hidden probe window, so that a break before the first real
// window (or while it is made) is met the same way.
void WatchVideoSystem();
bool IsDisplayLost();
// Window thread: asks the watched display for a round trip, so that a break
// that came while nothing was sent is met now, before a native call that
// would read the failed replies (making a window on a dead display reads
// the names and properties it could not fetch). Returns IsDisplayLost().
bool CheckNow();
// Called once, on the thread that met the break, which must not block.
void SetLostHandler(std::function<void()> handler);
// The start's moments at which a test takes the display away: with
// TVK_STOP_AT set to the moment's name, the process stops itself there
// (SIGSTOP) the first time it passes, so that the test can end the display
// server and let the process go on (SIGCONT) exactly there. Without the
// variable nothing happens. The moments: "window" (before the main window
// is made), "secondary-contexts" (before the thread-pool contexts are made)
// and "render-core" (before the render core sets up the version-7 engine).
void StopHereForTesting(const char* moment);
// What the break does, without a display server to lose: tests.
void MarkLostForTesting();
void ResetForTesting();

}  // namespace tvk::display_connection
