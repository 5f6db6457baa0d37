#include "hal/window/window_thread.h"

#include <SDL.h>

#include <atomic>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <mutex>
#include <thread>
#include <unordered_map>

#include "hal/platform/no_session_bus_launched.h"
#include "hal/window/display_connection.h"
#include "hal/window/window.h"
#include "logger/logger.h"

namespace tvk::window_thread {

namespace {

struct State {
    std::mutex mutex;
    std::condition_variable done;
    std::deque<Task> tasks;
    std::atomic<bool> initialised{false};
    // Started by StartVideoSystemEarly and not yet taken over by Init.
    std::atomic<bool> videoStartedEarly{false};
    // StartVideoSystemEarly's OpenGL library: being loaded (Init waits), and
    // loaded (Shutdown releases it).
    bool openGLLoading = false;  // under mutex
    bool openGLLoadedEarly = false;
    std::atomic<std::thread::id> owner{};
    uint32_t wakeEvent = static_cast<uint32_t>(-1);
    std::unordered_map<uint32_t, Window*> windows;  // window thread only
};

State& GetState() {
    static State state;
    return state;
}

void Wake() {
    State& s = GetState();
    if (s.wakeEvent == static_cast<uint32_t>(-1)) return;
    SDL_Event event;
    SDL_zero(event);
    event.type = s.wakeEvent;
    SDL_PushEvent(&event);
}

uint32_t WindowIdOf(const SDL_Event& e) {
    switch (e.type) {
        case SDL_WINDOWEVENT: return e.window.windowID;
        case SDL_KEYDOWN:
        case SDL_KEYUP: return e.key.windowID;
        case SDL_TEXTINPUT: return e.text.windowID;
        case SDL_TEXTEDITING: return e.edit.windowID;
        case SDL_MOUSEMOTION: return e.motion.windowID;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: return e.button.windowID;
        case SDL_MOUSEWHEEL: return e.wheel.windowID;
        case SDL_FINGERDOWN:
        case SDL_FINGERUP:
        case SDL_FINGERMOTION: return e.tfinger.windowID;
        default: return 0;
    }
}

// The drivers that show no window on any display: a start on one of them
// (SDL falls back to "offscreen" when X11 cannot connect) would make a
// window nobody sees and a GL context the GL library cannot start on.
constexpr const char* WINDOWLESS_DRIVERS[] = {"offscreen", "dummy", "evdev"};

// Starts the video system on a driver the client can draw with; false when
// there is none. Unless the user names a driver, only X11 is asked: the GL
// library speaks GLX, and the drivers SDL would try after it (Wayland, the
// console's, the windowless ones) give an EGL context, or none; Wayland's
// library would also print its own complaint when it finds no session. A
// windowless driver, named or fallen back to, is stopped again and its
// name put in `refusedDriver`.
bool StartVideoSystem(std::string* refusedDriver) {
    const bool named = SDL_GetHint(SDL_HINT_VIDEODRIVER) != nullptr;
    if (!named) SDL_SetHint(SDL_HINT_VIDEODRIVER, "x11");
    // Done by the process's entry already; a test program's first start.
    sessionbus::KeepFromBeingLaunched();
    const bool started = SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
    if (!named) SDL_SetHint(SDL_HINT_VIDEODRIVER, nullptr);
    if (!started) return false;
    const char* driver = SDL_GetCurrentVideoDriver();
    for (const char* windowless : WINDOWLESS_DRIVERS) {
        if (driver == nullptr || std::strcmp(driver, windowless) != 0) continue;
        if (refusedDriver != nullptr) *refusedDriver = driver;
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return false;
    }
    return true;
}

// Once the video system has started, before anything else uses it.
void SetUpVideoSystem() {
    // Closing the last window is the application's decision (its closed
    // listeners), not the video system's.
    SDL_SetHint(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "0");
    display_connection::WatchVideoSystem();
}

}  // namespace

bool Init(std::string* refusedDriver) {
    State& s = GetState();
    if (s.initialised.load()) {
        if (!IsWindowThread()) LOG_WARN("The window thread is already running on another thread");
        return IsWindowThread();
    }
    {
        std::unique_lock<std::mutex> lock(s.mutex);
        s.done.wait(lock, [&s] { return !s.openGLLoading; });
    }
    // One start of the video system, whichever thread made it, so that
    // Shutdown's one stop ends it.
    const bool startedEarly = s.videoStartedEarly.exchange(false);
    if (!startedEarly) {
        display_connection::StopHereForTesting("video");
        display_connection::InstallHandlers();
    }
    // The caller, which knows what it wanted the window for, says the
    // failure as its error. A display that went before the video system
    // reached it is no display at all: there was no connection to lose.
    if (!startedEarly && (display_connection::IsDisplayLost() || !StartVideoSystem(refusedDriver))) return false;
    // An early start has set both already.
    if (!startedEarly) SetUpVideoSystem();
    s.wakeEvent = SDL_RegisterEvents(1);
    s.owner.store(std::this_thread::get_id());
    s.initialised.store(true);
    return true;
}

void StartVideoSystemEarly(const std::function<void()>& startThreads) {
    State& s = GetState();
    if (!s.initialised.load() && !s.videoStartedEarly.load()) {
        // The process's first call to the display server comes next.
        display_connection::StopHereForTesting("video");
        display_connection::InstallHandlers();
    }
    const bool started = !s.initialised.load() && !s.videoStartedEarly.load() && StartVideoSystem(nullptr);
    if (!started) {
        // Init tries again and says why.
        startThreads();
        return;
    }
    // Watched from here on; a break while the library loads ends the
    // process there (ExitOnBreak below), since Xlib cannot carry the load on.
    SetUpVideoSystem();
    s.videoStartedEarly.store(true);
    {
        std::lock_guard<std::mutex> lock(s.mutex);
        s.openGLLoading = true;
    }
    startThreads();
    display_connection::StopHereForTesting("gl-library");
    // The library's load asks the server for its GLX details: a break that
    // came since is met here, before it reads replies that never come.
    {
        display_connection::ExitOnBreak exitOnBreak;
        s.openGLLoadedEarly = !display_connection::CheckNow() && SDL_GL_LoadLibrary(nullptr) == 0;
    }
    std::lock_guard<std::mutex> lock(s.mutex);
    s.openGLLoading = false;
    s.done.notify_all();
}

bool IsVideoSystemStartedEarly() { return GetState().videoStartedEarly.load(); }

void Shutdown() {
    State& s = GetState();
    if (!s.initialised.load()) return;
    RunPendingTasks();
    s.initialised.store(false);
    s.owner.store(std::thread::id());
    s.wakeEvent = static_cast<uint32_t>(-1);
    s.windows.clear();
    // Closing a broken display connection would only meet the break again.
    // After the window was destroyed by another client the GL contexts made
    // on it are left standing (see context_lost.h), and the GL library's
    // teardown at the connection's close waits for ever on their rasteriser
    // threads: the video system is left to the process's end then too.
    if (!display_connection::IsDisplayLost() && !display_connection::IsWindowDestroyed()) {
        if (s.openGLLoadedEarly) SDL_GL_UnloadLibrary();
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
    s.openGLLoadedEarly = false;
}

bool IsInitialised() { return GetState().initialised.load(); }

bool IsWindowThread() {
    State& s = GetState();
    return s.initialised.load() && s.owner.load() == std::this_thread::get_id();
}

void DispatchAsync(Task task) {
    State& s = GetState();
    if (!s.initialised.load()) {
        task();
        return;
    }
    {
        std::lock_guard<std::mutex> lock(s.mutex);
        s.tasks.push_back(std::move(task));
    }
    Wake();
}

void DispatchSync(const Task& task) {
    State& s = GetState();
    if (!s.initialised.load() || IsWindowThread()) {
        task();
        return;
    }
    bool finished = false;
    {
        std::lock_guard<std::mutex> lock(s.mutex);
        s.tasks.push_back([&task, &finished, &s] {
            task();
            std::lock_guard<std::mutex> doneLock(s.mutex);
            finished = true;
            s.done.notify_all();
        });
    }
    Wake();
    std::unique_lock<std::mutex> lock(s.mutex);
    s.done.wait(lock, [&finished] { return finished; });
}

void RunPendingTasks() {
    State& s = GetState();
    if (display_connection::IsDisplayLost()) display_connection::BlockHereForTesting("lost-window-task");
    for (;;) {
        Task task;
        {
            std::lock_guard<std::mutex> lock(s.mutex);
            if (s.tasks.empty()) return;
            task = std::move(s.tasks.front());
            s.tasks.pop_front();
        }
        task();
    }
}

void PumpEvents(int waitMs) {
    RunPendingTasks();
    SDL_Event event;
    int got = waitMs > 0 ? SDL_WaitEventTimeout(&event, waitMs) : SDL_PollEvent(&event);
    while (got != 0) {
        RouteEvent(event);
        RunPendingTasks();
        got = SDL_PollEvent(&event);
    }
    // Found by a failed call on another thread, the window's destruction is
    // met here as its DestroyNotify would be.
    display_connection::NotifyWindowDestruction();
    display_connection::AskUnshownWindowsMapAgain();
    // A window's placement waits for the manager's answer here, not in its making.
    for (auto& [id, window] : GetState().windows) window->AdvancePlacement();
    RunPendingTasks();
}

void RegisterWindow(uint32_t nativeId, Window* window) { GetState().windows[nativeId] = window; }

void UnregisterWindow(uint32_t nativeId) { GetState().windows.erase(nativeId); }

bool RouteEvent(const SDL_Event& event) {
    State& s = GetState();
    if (event.type == s.wakeEvent) return false;
    if (event.type == SDL_SYSWMEVENT) {
        if (display_connection::HandleWindowSystemEvent(event)) return true;
        for (auto& [id, window] : s.windows) window->HandleSystemEvent(event);
        return false;
    }
    if (event.type == SDL_DISPLAYEVENT) {
        for (auto& [id, window] : s.windows) window->HandleNativeEvent(event);
        return !s.windows.empty();
    }
    const uint32_t id = WindowIdOf(event);
    Window* target = nullptr;
    if (id != 0) {
        auto it = s.windows.find(id);
        if (it != s.windows.end()) target = it->second;
    } else if (s.windows.size() == 1 && event.type != SDL_WINDOWEVENT) {
        // Input without a focus window goes to the only window there is.
        target = s.windows.begin()->second;
    }
    if (target == nullptr) return false;
    target->HandleNativeEvent(event);
    return true;
}

}  // namespace tvk::window_thread
