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
bool IsDisplayLost();
// Called once, on the thread that met the break, which must not block.
void SetLostHandler(std::function<void()> handler);
// What the break does, without a display server to lose: tests.
void MarkLostForTesting();
void ResetForTesting();

}  // namespace tvk::display_connection
