#include "hal/window/window_size.h"

#include <SDL.h>
#include <SDL_syswm.h>

#include <algorithm>
#include <chrono>
#include <thread>

#include "hal/window/display_connection.h"

#if TVK_HAVE_X11
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#endif

namespace tvk::window {

namespace {

ServerSize LibrarySize(SDL_Window* window) {
    ServerSize size;
    SDL_GetWindowSize(window, &size.width, &size.height);
    SDL_GL_GetDrawableSize(window, &size.drawableWidth, &size.drawableHeight);
    return size;
}

#if TVK_HAVE_X11
bool Gone() { return display_connection::IsDisplayLost() || display_connection::IsWindowDestroyed(); }

// The library is told the server's size when it believes another.
void AgreeWithServer(SDL_Window* window) {
    if (window == nullptr || (SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN) != 0) return;
    const ServerSize server = ReadServerSize(window);
    int width = 0, height = 0;
    SDL_GetWindowSize(window, &width, &height);
    if (server.width <= 0 || server.height <= 0 || (width == server.width && height == server.height)) return;
    // The library has no way to be told a size but to ask for it: asked for
    // the size the server has, it finds it there and waits for nothing.
    SDL_SetWindowSize(window, server.width, server.height);
}

// Every manager met answers a request within milliseconds; a loaded
// machine's may take longer. Unanswered within the wait, the request is
// left to the manager.
constexpr auto kAnsweredWithin = std::chrono::seconds(1);
constexpr auto kLookEvery = std::chrono::milliseconds(2);

// The window's WM_NORMAL_HINTS, empty when it has none.
void ReadNormalHints(const display_connection::XWindowRef& x, XSizeHints& hints) {
    long supplied = 0;
    if (XGetWMNormalHints(x.display, x.window, &hints, &supplied) == 0) hints = XSizeHints{};
}

// The window's X window and its WM_NORMAL_HINTS (empty once the display
// or the window is gone); false off X.
bool NormalHintsOf(SDL_Window* window, display_connection::XWindowRef& x, XSizeHints& hints) {
    if (!display_connection::XWindowOf(window, x)) return false;
    hints = XSizeHints{};
    if (!Gone()) ReadNormalHints(x, hints);
    return true;
}

bool WaitForAnswer(const display_connection::XWindowRef& x, unsigned long serial) {
    ManagerAnswer answer;
    answer.window = x.window;
    answer.serial = serial;
    const auto deadline = std::chrono::steady_clock::now() + kAnsweredWithin;
    for (;;) {
        if (Gone()) return false;
        XEvent event;
        XSync(x.display, False);
        XCheckIfEvent(x.display, &event, &NoteManagerAnswer, reinterpret_cast<XPointer>(&answer));
        if (answer.answered || answer.destroyed) return answer.answered;
        if (std::chrono::steady_clock::now() >= deadline) return false;
        std::this_thread::sleep_for(kLookEvery);
    }
}
#endif

}  // namespace

ServerSize ReadServerSize(SDL_Window* window) {
    if (window == nullptr) return ServerSize{};
#if TVK_HAVE_X11
    display_connection::XWindowRef x;
    if (!Gone() && display_connection::XWindowOf(window, x)) {
        // Refused, the window has gone (which marks its destruction): the
        // library's size stands for it until its close.
        XWindowAttributes attributes;
        if (XGetWindowAttributes(x.display, x.window, &attributes) != 0 && attributes.width > 0 &&
            attributes.height > 0) {
            // The GL drawable is the X window itself, pixel for point.
            return ServerSize{attributes.width, attributes.height, attributes.width, attributes.height,
                              attributes.border_width};
        }
    }
#endif
    return LibrarySize(window);
}

void RequestSize(SDL_Window* window, int width, int height) {
    if (window == nullptr) return;
#if TVK_HAVE_X11
    display_connection::XWindowRef x;
    XSizeHints hints{};
    if (!Gone() && NormalHintsOf(window, x, hints)) {
        // The minimum is the hint alone (SetMinimumSizeHint): the library,
        // which no longer knows it, is asked no less.
        if ((hints.flags & PMinSize) != 0) {
            width = std::max(width, hints.min_width);
            height = std::max(height, hints.min_height);
        }
        const unsigned long serial = NextRequest(x.display);
        SDL_SetWindowSize(window, width, height);
        // Told the server's size only once the manager has answered: before
        // it, the size the server has is not the one it ends at, and asked
        // for, it would undo the manager's resize meanwhile, this one's and
        // one from outside alike. A late answer of another size reaches the
        // library as the server's notice.
        if (WaitForAnswer(x, serial)) AgreeWithServer(window);
        return;
    }
#endif
    SDL_SetWindowSize(window, width, height);
}

void SetMinimumSizeHint(SDL_Window* window, int width, int height) {
    if (window == nullptr) return;
#if TVK_HAVE_X11
    display_connection::XWindowRef x;
    XSizeHints hints{};
    if (NormalHintsOf(window, x, hints)) {
        if (Gone()) return;
        hints.min_width = width;
        hints.min_height = height;
        hints.flags |= PMinSize;
        XSetWMNormalHints(x.display, x.window, &hints);
        XFlush(x.display);
        return;
    }
#endif
    SDL_SetWindowMinimumSize(window, width, height);
}

void MinimumSizeOf(SDL_Window* window, int& width, int& height) {
    width = 0;
    height = 0;
    if (window == nullptr) return;
#if TVK_HAVE_X11
    display_connection::XWindowRef x;
    XSizeHints hints{};
    if (NormalHintsOf(window, x, hints)) {
        if ((hints.flags & PMinSize) != 0) {
            width = hints.min_width;
            height = hints.min_height;
        }
        return;
    }
#endif
    SDL_GetWindowMinimumSize(window, &width, &height);
}

#if TVK_HAVE_X11
int NoteManagerAnswer(Display*, XEvent* event, XPointer wanted) {
    auto* answer = reinterpret_cast<ManagerAnswer*>(wanted);
    if (event->type == ConfigureNotify && event->xconfigure.window == answer->window &&
        event->xany.serial >= answer->serial)
        answer->answered = true;
    if (event->type == DestroyNotify && event->xdestroywindow.window == answer->window) answer->destroyed = true;
    return False;
}
#endif

bool IsNewSizeOf(const SDL_Event& event, SDL_Window* window, int width, int height) {
#if TVK_HAVE_X11
    if (window == nullptr || event.type != SDL_SYSWMEVENT || event.syswm.msg == nullptr ||
        event.syswm.msg->subsystem != SDL_SYSWM_X11)
        return false;
    const XEvent& xevent = event.syswm.msg->msg.x11.event;
    if (xevent.type != ConfigureNotify) return false;
    display_connection::XWindowRef x;
    if (!display_connection::XWindowOf(window, x) || xevent.xconfigure.window != x.window) return false;
    return xevent.xconfigure.width != width || xevent.xconfigure.height != height;
#else
    (void)event, (void)window, (void)width, (void)height;
    return false;
#endif
}

}  // namespace tvk::window
