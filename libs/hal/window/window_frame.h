#pragma once
// The window's place under a window manager that frames it. A client's
// place, as the managers read it, is that of its frame's decoration: the
// manager puts the decoration's outer corner where the window asked for its
// own, so the content opens right of and below the place asked, and a place
// saved as the content's would creep at every start. Once the window is
// framed it is moved, once, so that its content stands where it was asked
// for, as far as the decoration's top-left corner stays on its screen.
//
// The decoration is not always the frame window. One that publishes its
// extents (_NET_FRAME_EXTENTS) places them where asked, whatever its frame
// window holds beyond them (mutter's and metacity's frames are larger, for
// their shadows and resize grips) and with the frame's X border counted in
// them (fluxbox). One that publishes none (twm) puts its frame's corner
// inside its own border where asked. What a move really did is read back,
// and a manager that reads moves another way is asked again by what it
// missed by, and then known. Coordinates are native: the root window's, y
// downwards.
#include <cstddef>

#include "math/geometry/point.h"
#include "math/geometry/rect.h"

struct SDL_Window;

namespace tvk::window {

using PointI = math::Point<int>;

// What the server and the manager say of a shown window, on the root.
struct FrameReading {
    PointI content;           // the content's top-left corner
    bool reparented = false;  // the window has an ancestor below the root
    PointI frame;             // the outermost such ancestor's outer corner (its own border's)
    int frameBorder = 0;      // the width of that ancestor's border
    bool publishesExtents = false;
    int extentLeft = 0, extentTop = 0;  // the published decoration left of and above the content
};

// Where a shown window stands, and how the manager reads its moves.
struct FramedPlace {
    PointI content;     // the content's top-left corner
    PointI decoration;  // the decoration's outer corner; the content's when not framed
    PointI moveOffset;  // a move asked for at p puts the content at p + moveOffset
};

FramedPlace FramedPlaceFrom(const FrameReading& reading);

inline bool IsFramed(const FramedPlace& place) { return place.decoration != place.content; }

// The content's place to aim for: the one asked, moved right and down as
// far as the decoration's outer corner needs to stay on the screen (a
// native display rectangle). A window without a frame is aimed at the place
// asked.
PointI FramedContentTarget(PointI asked, const FramedPlace& place, const math::Rect<int>& screen);

// The position to ask of the manager for the content to land on target.
PointI FramedMoveRequest(PointI target, const FramedPlace& place);

// A move asked for at `request` landed the content at `landed`, not on
// target: the manager reads moves another way, now known. The request that
// lands it on target.
PointI CorrectedMoveRequest(PointI target, PointI request, PointI landed);

// Window thread, right after the window asked for at `asked` (its content's
// corner) has been shown: when it is viewable and a manager has placed its
// content elsewhere, moves it once to the target and waits (bounded) for the
// manager's answer, which every manager gives within milliseconds, moved or
// not (a ConfigureNotify); asked again once when the manager read the move
// its own way. A manager that refuses the move or keeps the window where it
// put it (a tiling layout, a task bar's edge) is left alone as soon as it
// answers. A window not shown (its show's bound has passed), destroyed
// meanwhile, or a display lost, ends it at once. Nothing is done off X.
void PlaceContentWhereAsked(SDL_Window* window, PointI asked);

}  // namespace tvk::window
