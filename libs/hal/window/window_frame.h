#pragma once
// The window's place under a window manager that frames it. A manager that
// reparents the window into a frame (a title bar, borders) puts the frame's
// outer corner where the window asked for its own, so the content opens
// right of and below the place asked by the frame's top-left borders, and a
// place saved as the content's would creep by them at every start. Once the
// window is framed it is moved, once, so that its content stands where it
// was asked for, as far as the frame's top-left corner stays on its screen.
// Coordinates are native: the root window's, y downwards.
#include <cstddef>

#include "math/geometry/point.h"
#include "math/geometry/rect.h"

struct SDL_Window;

namespace tvk::window {

using PointI = math::Point<int>;

// Where a shown window stands on the root window.
struct FramedPlace {
    PointI content;       // the content's top-left corner
    PointI frame;         // the frame's top-left corner inside its own border; the content's when not framed
    int frameBorder = 0;  // the width of the frame's own border (of the window's when not framed)
};

inline bool IsFramed(const FramedPlace& place) { return place.frame != place.content; }

// The content's place to aim for: the one asked, moved right and down as
// far as the frame's outer corner needs to stay on the screen (a native
// display rectangle). A window without a frame is aimed at the place asked.
PointI FramedContentTarget(PointI asked, const FramedPlace& place, const math::Rect<int>& screen);

// The position to ask of the manager for the content to land on target, as
// the managers met read a client's move once it is framed: the frame's
// corner inside its own border goes where the client asked for its window.
PointI FramedMoveRequest(PointI target, const FramedPlace& place);

// A move asked for at `request` landed the content at `landed`, not on
// target: the manager reads moves another way, now known. The request that
// lands it on target.
PointI CorrectedMoveRequest(PointI target, PointI request, PointI landed);

// Window thread, right after the window asked for at `asked` (its content's
// corner) is shown: waits (bounded) until it is viewable and, when a
// manager has placed its content elsewhere, moves it once to the target and
// waits (bounded) until it got there; asked again only when the manager read
// the move its own way. A manager that refuses the move is left alone; a
// window destroyed meanwhile, or a display lost, ends it at once. Nothing
// is done off X.
void PlaceContentWhereAsked(SDL_Window* window, PointI asked);

// Window thread, scoped around a call of the video library that changes the
// window's size hints (its minimum size, whether it is resizable): the
// library then asks for a move to where it believes the window is, counting
// the frame only by the extents a manager publishes, so under a manager that
// publishes none (twm) the window would move down by its title bar. The
// framed place seen as it starts is asked for again as it ends.
class KeepFramedPlace {
public:
    explicit KeepFramedPlace(SDL_Window* window);
    ~KeepFramedPlace();
    KeepFramedPlace(const KeepFramedPlace&) = delete;
    KeepFramedPlace& operator=(const KeepFramedPlace&) = delete;

private:
    void* m_display = nullptr;  // set while a framed place is kept
    unsigned long m_window = 0;
    FramedPlace m_place;
};

}  // namespace tvk::window
