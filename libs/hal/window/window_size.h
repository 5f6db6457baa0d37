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
struct _XDisplay;  // Xlib's Display
union _XEvent;     // Xlib's XEvent

namespace tvk::window {

struct ServerSize {
    int width = 0;  // the content, in points
    int height = 0;
    int drawableWidth = 0;  // the GL drawable, in pixels
    int drawableHeight = 0;
    int border = 0;  // the window's own X border (dwm gives one to a window it does not frame)
};

// Window thread: the content's and the GL drawable's size as the server
// has them (a round trip). Off X, or once the window or its display has
// gone, the video library's.
ServerSize ReadServerSize(SDL_Window* window);

// Window thread: asks the manager for a content size, no less than the
// minimum the window's hints hold (through the video library, which waits
// a little for its answer). Once the manager has answered (bounded, 1 s),
// where the library believes another size than the server's (the manager
// refused or changed it), it is told the server's: a request for the size
// the window has, which the manager answers without a change. Unanswered,
// nothing more is asked: the size the server has then is not the one it
// ends at, and asking for it would undo what the manager is doing (this
// request, or a resize from outside). ReadServerSize gives the size had.
void RequestSize(SDL_Window* window, int width, int height);

// Window thread: the window's minimum content size, as the hint the manager
// reads (WM_NORMAL_HINTS) and nothing else. The video library's own call
// sends, with the hint, the size and place it believes: a resize the
// manager makes meanwhile (a user's drag, another client's request, not yet
// answered or not yet read) would be undone by it, and a framed window
// walked under a manager that publishes no extents. A minimum above the
// window's size is the caller's request (RequestSize). Off X, the library's.
void SetMinimumSizeHint(SDL_Window* window, int width, int height);
// Window thread: the minimum content size the window's hints hold (0 by 0
// where none is set).
void MinimumSizeOf(SDL_Window* window, int& width, int& height);

// Window thread: whether a native event of the video library's is the
// server's notice of a new size of the window (a ConfigureNotify whose size
// differs from `width` x `height`, the size last read). The library drops a
// notice of a size it already believes, which it may after a request of
// its own that the manager answered late (a restore), so the size had is
// taken from the server's notice itself.
bool IsNewSizeOf(const SDL_Event& event, SDL_Window* window, int width, int height);

// X, window thread: the manager's answer to the request numbered `serial`
// that names `window`: a ConfigureNotify of it made after the request,
// whether it changed the window or not (a manager that keeps a window as
// it is still tells it so), or its DestroyNotify. NoteManagerAnswer is an
// event predicate for XCheckIfEvent (`answer` a ManagerAnswer*) that notes
// them and leaves every event in the queue, for the video library.
struct ManagerAnswer {
    unsigned long window = 0;
    unsigned long serial = 0;
    bool answered = false;
    bool destroyed = false;
};
int NoteManagerAnswer(_XDisplay* display, _XEvent* event, char* answer);

}  // namespace tvk::window
