#pragma once
// The window thread: the one thread that owns the native windows. It starts
// the video system, pumps the native events (handing each to its window) and
// runs the work other threads post to it, in posting order. Code on any
// thread posts native work here, asynchronously or waiting for it to finish.
// The thread that calls Init becomes the window thread; it must keep pumping
// until every other thread that might post synchronously has stopped.
#include <cstdint>
#include <functional>

union SDL_Event;

namespace tvk {
class Window;
}

namespace tvk::window_thread {

using Task = std::function<void()>;

// On the thread that is to own the windows: starts the video system and
// makes the calling thread the window thread. False (logged) on failure.
bool Init();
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
