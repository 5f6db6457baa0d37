#pragma once
// The connection to the display server. When it breaks (the X server ends
// under the client), Xlib's own handling prints "X connection to :N broken"
// and calls exit() from whichever thread found it, which runs the exit
// handlers under threads that still draw: a crash. Watched, the break is
// said once ("Lost the connection to the display"), the display is marked
// lost, the lost handler is called (it asks for an orderly stop) and the
// thread goes on. From then on nothing native that goes through the display
// is touched: GL resources and contexts, windows and the video system are
// dropped without their calls (IsDisplayLost). What else fails after the
// line fails for the loss and is logged as INFO, not as another ERROR; a
// program that bounds its end (EndWithinAfterLoss) ends with exit code 1
// once the bound has passed if its orderly stop has not ended it first.
//
// Before a display is watched (the video system's first moments, or a
// connection of the video system's own that no window shows), and where a
// library reads a reply that never came (Mesa's GLX and SDL read some
// through xcb, whose failures never reach Xlib: a fault), the break cannot
// be met in order: the line is said and the process ends at once with exit
// code 1, without the static objects' destructors and without a crash
// record. A protocol error (a drawable the server no longer knows) is the
// break once the server has gone, and otherwise a warning, once per kind.
//
// One face, three subjects beside it: the display and its loss
// (display_connection.cpp), the protocol errors held back and said
// (display_refusals.cpp), and the main window destroyed by another client,
// with its show, hide and the server grab (window_destruction.cpp).
#include <functional>

struct SDL_Window;
union SDL_Event;
struct _XDisplay;  // Xlib's Display

namespace tvk::display_connection {

// A window's X display and X window id.
struct XWindowRef {
    _XDisplay* display = nullptr;
    unsigned long window = 0;
};
// Any thread: the X display and id the video library gives the window;
// false for a null window, off X, or without a display. Whether the display
// or the window has gone since is the caller's to ask.
bool XWindowOf(SDL_Window* window, XWindowRef& x);

// Window thread: the X display watched (the video system's own
// connection, once it has started), null off X or while none is. The
// window layer's reads of the desktop around its window (the docks' struts)
// go through it. Whether it has been lost since is the caller's to ask.
_XDisplay* WatchedXDisplay();

// Process-wide, before the first call of the video system (later calls do
// nothing): Xlib's error and I/O error handlers, the crash handler's
// question whether a fault is the display's loss, and a SIGPIPE left at its
// default caught, so that a write to a server gone fails instead of ending
// the process unsaid.
void InstallHandlers();
// Whether the display server that listened when the handlers were
// installed has gone since (a wait or a failure that does not go through
// the display library may be that): if so the loss is met as any other.
// Neither the set-up nor the check connects to the server: the watched
// connection's socket tells, and before there is one the kernel's table of
// local sockets (display_server_sockets.h); a connection of our own would
// have a server with no other client reset as it closed, dropping the video
// system's. Returns IsDisplayLost().
bool CheckServerGone();
// Scoped, on the calling thread: a break met inside a native call that
// cannot go on after it (Xlib's reads assert when the OpenGL library's load
// carries on past a break) ends the process as a break before the watch.
class ExitOnBreak {
public:
    ExitOnBreak();
    ~ExitOnBreak();
    ExitOnBreak(const ExitOnBreak&) = delete;
    ExitOnBreak& operator=(const ExitOnBreak&) = delete;

private:
    bool m_previous;
};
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
// The main window destroyed by another client of the display (xdotool's
// windowclose, a window manager's kill): the server tells it as the
// window's DestroyNotify, and any request naming the window is refused
// from then on (making a context current on it, swapping it). Found either
// way, the destruction is marked once (IsWindowDestroyed: nothing more is
// drawn, and GL resources go without their calls, as after the display's
// loss) and the watch's handler is called on the window thread, which
// closes the window as a close request does. The refusals that name the
// destroyed window, and the GL library's (its contexts and drawables stood
// on it), are expected and not said.
//
// The window may be destroyed from the moment the server makes it, before
// the video system has asked for its events (no DestroyNotify comes then)
// and while the video system still sends requests naming it.
//
// Window thread, before the window is made: refusals of requests that name
// a window or drawable are held back until it is watched.
void BeginWindowCreation();
// Window thread, once the window is made (null if it could not be): watches
// it (one at a time); onDestroyed is called at most once. The held-back
// refusals that name it are its destruction, the others are said.
void WatchWindowDestruction(SDL_Window* window, std::function<void()> onDestroyed);
// Window thread, before the window's own teardown: its destruction from
// then on is ours, and is not closed for (a window not watched is left
// alone). A window already destroyed stays known, and so does one destroyed
// by another client during the teardown, so that the teardown's refused
// requests stay quiet.
void UnwatchWindowDestruction(SDL_Window* window);
// Window thread: one event of the video system's. True when it was the
// watched window's DestroyNotify, which has then been met.
bool HandleWindowSystemEvent(const SDL_Event& event);
// Window thread, after its events: the refusals held back since (those
// that name no window known, while one is watched) are said unless the
// server says the window has gone, and the handler is called when another
// thread (or that answer) has found the destruction.
void NotifyWindowDestruction();
bool IsWindowDestroyed();
// Window thread: shows the window as SDL_ShowWindow does, without its wait
// for the window's MapNotify, which never comes for a window destroyed
// before the server has mapped it. The window is asked for (mapped raised)
// and the server asked, its answer read, until it is viewable: at once
// without a window manager, once the manager has framed and mapped it under
// one. Then, with the other clients held off (it cannot be destroyed
// meanwhile), the video system finds it mapped and waits for nothing; under
// a manager without the EWMH hints it then gives the window the keyboard
// focus, which a viewable window takes. A window destroyed before or
// meanwhile is not shown (its close follows). A manager that has not mapped
// it within 3 s is waited for no longer (said as INFO): the window shows
// when a manager maps it, as the video system then reads from its events:
// until a manager has taken it, its map is asked again (every 250 ms, at
// the pump), so that a manager that takes over from one that never mapped
// it (a manager adopts at its start only the windows already mapped) gets
// the request, and with none left the server maps it. A window already
// shown is left as it is.
void ShowWindow(SDL_Window* window);
// Window thread, at every pump: the map asked again, as above.
void AskUnshownWindowsMapAgain();
// Window thread: hides a shown window as SDL_HideWindow does, before the
// window's own teardown too (the video system's destroy then hides it no
// more). Withdrawn, it is unmapped by the server at once; a window destroyed
// by another client is gone unmapped, and the video system, reading its
// attributes unchecked, may wait for its UnmapNotify for ever: for it a
// stand-in is put in the event queue, with the other clients held off.
void HideWindow(SDL_Window* window);
// Scoped, on the window thread: while it stands no other client of the
// watched display is served (the server is grabbed), so that the window
// cannot be destroyed under a call of the video system that reads its
// attributes without looking whether it got them (making a GL context on
// it: a fault on a window destroyed meanwhile). Held for that call alone.
class HoldOtherClients {
public:
    HoldOtherClients();
    ~HoldOtherClients();
    HoldOtherClients(const HoldOtherClients&) = delete;
    HoldOtherClients& operator=(const HoldOtherClients&) = delete;

private:
    void* m_display = nullptr;
};
// Any thread, after a native call on the window failed: asks the server
// whether the window still exists (a round trip). Returns
// IsWindowDestroyed().
bool CheckWindowDestroyed();
// Process-wide, by the program: once the loss is said, the process ends
// with exit code 1 `milliseconds` later unless it has ended before (a thread
// stuck in the display's library, a request or a library call that never
// returns would otherwise hold its orderly stop for ever). Unset (0), as in
// tests that mark the loss, the end is not bounded.
void EndWithinAfterLoss(int milliseconds);
// The start's moments at which a test takes the display away: with
// TVK_STOP_AT set to the moment's name, the process stops itself there
// (SIGSTOP) the first time it passes, so that the test can end the display
// server and let the process go on (SIGCONT) exactly there. Without the
// variable nothing happens. The moments: "video" (before the process's
// first call to the display server, as the video system starts),
// "gl-library" (the video system started, before the OpenGL library loads), "window" (before the main
// window is made), "primary-context" (before the main window's GL context
// is made), "secondary-contexts" (before the thread-pool contexts are
// made), "secondary-context" (as the first pool context is made, on the
// primary context's thread), "secondary-context-current" (as the first pool
// context is made current on its thread) and "render-core" (before the
// render core sets up the version-7 engine).
void StopHereForTesting(const char* moment);
// The same variable names a moment at which the calling thread blocks for
// ever the first time it passes, as one stuck in the display's library
// would, while the rest of the process goes on. The moment:
// "lost-window-task" (the window thread's queued work, once the display is
// lost).
void BlockHereForTesting(const char* moment);
// What the break does, without a display server to lose: tests.
void MarkLostForTesting();
// Forgets the loss and the watched window's destruction; the windows found
// destroyed stay known, so that a late refusal naming one stays quiet.
void ResetForTesting();

}  // namespace tvk::display_connection
