#include "hal/window/display_connection.h"

#include <SDL.h>
#include <SDL_syswm.h>

#include <signal.h>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <mutex>

#include "logger/logger.h"

#if TVK_HAVE_X11
#include <X11/Xlib.h>
#endif

namespace tvk::display_connection {

namespace {

std::atomic<bool> g_lost{false};
// The display watched; a video system started again opens another.
std::atomic<void*> g_watched{nullptr};
std::mutex g_handlerLock;  // guards g_handler
std::function<void()> g_handler;

void MarkLost() {
    if (g_lost.exchange(true)) return;
    LOG_ERROR("Lost the connection to the display");
    std::function<void()> handler;
    {
        std::lock_guard<std::mutex> lock(g_handlerLock);
        handler = g_handler;
    }
    if (handler) handler();
}

#if TVK_HAVE_X11
// Xlib calls the error handler, then the exit handler; the exit handler may
// return since libX11 1.7, and the display then fails every later request
// without waiting on the server.
int OnIOError(Display*) { return 0; }
void OnIOErrorExit(Display*, void*) { MarkLost(); }
#endif

}  // namespace

void Watch(SDL_Window* window) {
#if TVK_HAVE_X11
    if (window == nullptr) return;
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11 || info.info.x11.display == nullptr)
        return;
    if (g_watched.exchange(info.info.x11.display) == info.info.x11.display) return;
    XSetIOErrorHandler(&OnIOError);
    XSetIOErrorExitHandler(info.info.x11.display, &OnIOErrorExit, nullptr);
#else
    (void)window;
#endif
}

void WatchVideoSystem() {
    SDL_Window* probe = SDL_CreateWindow("", 0, 0, 1, 1, SDL_WINDOW_HIDDEN);
    if (probe == nullptr) return;
    Watch(probe);
    if (!IsDisplayLost()) SDL_DestroyWindow(probe);
}

void StopHereForTesting(const char* moment) {
    const char* wanted = std::getenv("TVK_STOP_AT");
    if (wanted == nullptr || std::strcmp(wanted, moment) != 0) return;
    static std::atomic<bool> stopped{false};
    if (stopped.exchange(true)) return;
    LOG_INFO("Stopping at %s for a test", moment);
    ::raise(SIGSTOP);
}

bool IsDisplayLost() { return g_lost.load(std::memory_order_relaxed); }

bool CheckNow() {
#if TVK_HAVE_X11
    auto* display = static_cast<Display*>(g_watched.load());
    if (display != nullptr && !IsDisplayLost()) XSync(display, False);
#endif
    return IsDisplayLost();
}

void SetLostHandler(std::function<void()> handler) {
    std::lock_guard<std::mutex> lock(g_handlerLock);
    g_handler = std::move(handler);
}

void MarkLostForTesting() { MarkLost(); }

void ResetForTesting() { g_lost.store(false); }

}  // namespace tvk::display_connection
