#include "hal/window/window_size.h"

#include <SDL.h>
#include <SDL_syswm.h>

#include "hal/window/display_connection.h"

#if TVK_HAVE_X11
#include <X11/Xlib.h>
#endif

namespace tvk::window {

namespace {

ServerSize LibrarySize(SDL_Window* window) {
    ServerSize size;
    SDL_GetWindowSize(window, &size.width, &size.height);
    SDL_GL_GetDrawableSize(window, &size.drawableWidth, &size.drawableHeight);
    return size;
}

}  // namespace

ServerSize ReadServerSize(SDL_Window* window) {
    if (window == nullptr) return ServerSize{};
#if TVK_HAVE_X11
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!display_connection::IsDisplayLost() && !display_connection::IsWindowDestroyed() &&
        SDL_GetWindowWMInfo(window, &info) && info.subsystem == SDL_SYSWM_X11) {
        // Refused, the window has gone (which marks its destruction): the
        // library's size stands for it until its close.
        XWindowAttributes attributes;
        if (XGetWindowAttributes(info.info.x11.display, info.info.x11.window, &attributes) != 0 &&
            attributes.width > 0 && attributes.height > 0) {
            // The GL drawable is the X window itself, pixel for point.
            return ServerSize{attributes.width, attributes.height, attributes.width, attributes.height};
        }
    }
#endif
    return LibrarySize(window);
}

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

void RequestSize(SDL_Window* window, int width, int height) {
    if (window == nullptr) return;
    SDL_SetWindowSize(window, width, height);
    AgreeWithServer(window);
}

bool IsNewSizeOf(const SDL_Event& event, SDL_Window* window, int width, int height) {
#if TVK_HAVE_X11
    if (window == nullptr || event.type != SDL_SYSWMEVENT || event.syswm.msg == nullptr ||
        event.syswm.msg->subsystem != SDL_SYSWM_X11)
        return false;
    const XEvent& x = event.syswm.msg->msg.x11.event;
    if (x.type != ConfigureNotify) return false;
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11 ||
        x.xconfigure.window != info.info.x11.window)
        return false;
    return x.xconfigure.width != width || x.xconfigure.height != height;
#else
    (void)event, (void)window, (void)width, (void)height;
    return false;
#endif
}

}  // namespace tvk::window
