#pragma once
// What the display connection's three files share, for them alone:
// display_connection.cpp (the display watched and its loss),
// display_refusals.cpp (the protocol errors, held back while the window is
// made and said once per kind) and window_destruction.cpp (the main window
// destroyed by another client, its show and hide, the server grab). Callers
// use display_connection.h. Included after the project's headers: the X
// headers define macros that would rename their words.
#include <mutex>

#if TVK_HAVE_X11
#include <X11/Xlib.h>
#endif

namespace tvk::display_connection::detail {

// display_connection.cpp.
// The X display watched (a Display*), null while none.
void* WatchedDisplay();
// Async-signal-safe: the watched display's server has gone.
bool IsServerGone();
// The break met in order: said once, the end bounded, the lost handler called.
void MarkLost();

// display_refusals.cpp.
// The GLX extension's request code and first error code on the watched
// display, once known: its refusals are a destroyed window's too.
void NoteGLXCodes(int request, int firstError);
// The refusals held back while the window was made: those that name it are
// its destruction (0: none was made), the others are said.
void EndWindowCreation(unsigned long window);
// Window thread: the refusals held back while the window is watched (not
// while it is made) are said, unless the server says it has gone.
void SettleRefusals();
#if TVK_HAVE_X11
// Xlib's error handler, installed with the loss's handlers.
int OnXError(Display* display, XErrorEvent* event);
bool IsRefusalOfAMissingDrawable(int error);
bool IsGLXRefusal(const XErrorEvent& event);
#endif

// window_destruction.cpp.
// Any thread, Xlib's error handler included: marks the watched window
// destroyed (said once); the handler is called later on the window thread.
void MarkWindowDestroyed(unsigned long window);
// Whether the window is one found destroyed so far.
bool WasDestroyed(unsigned long window);
// Any thread: a window is watched (made, and not in its teardown).
bool IsWatchingAWindow();
#if TVK_HAVE_X11
// A refusal that is a window's destruction, or its consequence: not said.
bool IsRefusalOfDestroyedWindow(const XErrorEvent& event);
#endif
// Held by a thread while it holds the server grabbed (HoldOtherClients), and
// by a test's stop of the process (StopHereForTesting): a process stopped
// with the server grabbed would stop every other client of the display with
// it, the test that would destroy its window or end it among them.
std::recursive_mutex& GrabLock();
// Forgets the watched window's destruction (ResetForTesting).
void ForgetWindowDestruction();

}  // namespace tvk::display_connection::detail
