#pragma once
// The window thread: the one thread that owns the native windows. It starts
// the video system, pumps the native events (handing each to its window) and
// runs the work other threads post to it, in posting order. Code on any
// thread posts native work here, asynchronously or waiting for it to finish.
// The thread that calls Init becomes the window thread; it must keep pumping
// until every other thread that might post synchronously has stopped.
#include <cstdint>
#include <functional>
#include <string>

union SDL_Event;

namespace tvk {
class Window;
}

namespace tvk::window_thread {

using Task = std::function<void()>;

// On the thread that is to own the windows: starts the video system (unless
// StartVideoSystemEarly has) and makes the calling thread the window thread.
// False when there is no display to open a window on (the caller says so):
// none reached, or only a driver that shows no window ("offscreen",
// "dummy"), whose name is then put in `refusedDriver`. Without
// SDL_VIDEODRIVER only the X11 driver is tried.
bool Init(std::string* refusedDriver = nullptr);
// Once, while the process has only the calling thread: starts the video
// system there, then calls `startThreads` (which starts the thread that
// will call Init), then loads the OpenGL library while that thread does the
// work it needs no window for; Init waits for the load. The video system's
// set-up reads the locale's compose table a character at a time through
// stdio, which takes a lock for each character once a second thread has
// ever run, and none before; the library with its driver is most of a first
// OpenGL window's cost. A video system that does not start is left to Init,
// which tries again and says why; a library that does not load, to the
// first OpenGL window, which reports it.
void StartVideoSystemEarly(const std::function<void()>& startThreads);
// Whether StartVideoSystemEarly started the video system and Init has not
// yet taken it over (Init then cannot fail).
bool IsVideoSystemStartedEarly();
// Runs the work still queued, then stops the video system.
void Shutdown();
bool IsInitialised();
bool IsWindowThread();

// Queues `task` for the window thread (also when called on it: it runs at
// the next pump).
void DispatchAsync(Task task);
// Runs `task` on the window thread and returns when it has run; on the
// window thread, and when no window thread exists, runs it at once.
void DispatchSync(const Task& task);

// Window thread: runs the queued work, waits up to waitMs for a native event
// (0: no wait), hands every pending event to its window, then runs the work
// queued meanwhile.
void PumpEvents(int waitMs = 0);
void RunPendingTasks();

// Window thread: the windows that native events are routed to.
void RegisterWindow(uint32_t nativeId, Window* window);
void UnregisterWindow(uint32_t nativeId);
// Routes one event; answers whether a window took it.
bool RouteEvent(const SDL_Event& event);

}  // namespace tvk::window_thread
