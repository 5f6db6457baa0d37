#pragma once
// The window's size as the display server holds it. The video library
// keeps a size of its own: the one it asked for last, until a
// ConfigureNotify with another size than the one it saw before tells it
// otherwise. A manager that refuses or changes a request (a tiling layout
// keeps its tile, a size clamped) answers with the size the library saw
// before, so the library goes on believing the size it asked for: it
// reports it as the window's and the GL drawable's, and drops or clamps
// the mouse outside it. The window layer takes the size from the server,
// and every size request of its own goes through RequestSize, which tells
// the library the size had.
struct SDL_Window;
union SDL_Event;

namespace tvk::window {

struct ServerSize {
    int width = 0;  // the content, in points
    int height = 0;
    int drawableWidth = 0;  // the GL drawable, in pixels
    int drawableHeight = 0;
};

// Window thread: the content's and the GL drawable's size as the server
// has them (a round trip). Off X, or once the window or its display has
// gone, the video library's.
ServerSize ReadServerSize(SDL_Window* window);

// Window thread: asks the manager for a content size (through the video
// library, which waits a little for its answer). Where the library then
// believes another size than the server's, it is told the server's: a
// request for the size the window has, which the manager answers without
// a change. ReadServerSize gives the size had.
void RequestSize(SDL_Window* window, int width, int height);

// Window thread, after a call of the video library that may ask for a size
// of its own (a minimum size raises the size it believes): the library is
// told the server's size when it believes another.
void AgreeWithServer(SDL_Window* window);

// Window thread: whether a native event of the video library's is the
// server's notice of a new size of the window (a ConfigureNotify whose size
// differs from `width` x `height`, the size last read). The library drops a
// notice of a size it already believes, which it may after a request of
// its own that the manager answered late (a restore), so the size had is
// taken from the server's notice itself.
bool IsNewSizeOf(const SDL_Event& event, SDL_Window* window, int width, int height);

}  // namespace tvk::window
