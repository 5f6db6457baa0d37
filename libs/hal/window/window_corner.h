#pragma once
// Where the window's content stands on the root, as the display server has
// it. The video library keeps a place of its own: the one it computed from
// the window's last ConfigureNotify, through the window's parent as that
// parent stood when the notice was read. A manager that frames the window
// anew (metacity, as it leaves full screen) tells the window its place
// inside a new frame and may move that frame afterwards, which tells the
// window nothing (no synthetic ConfigureNotify follows): the library's place
// is then one the window does not stand at. The window layer reads the
// corner from the server, and watches every frame the window is given so
// that a move of one is read as it comes. Coordinates are native: the root window's, y downwards.
#include "hal/window/work_area.h"

struct SDL_Window;
union SDL_Event;

namespace tvk::window {

// Window thread: the content's top-left corner on the root, the window's
// own origin translated to the root's at the moment of reading (a round
// trip; inside an X border of the window's own, where dwm gives one). Off
// X, or once the window or its display has gone, the video library's.
PointI ReadServerCorner(SDL_Window* window);

// Window thread: the frame a manager holds the window in (its outermost
// ancestor below the root), watched for its moves. Nothing off X.
class FrameWatch {
public:
    // The window's frame as it stands now is watched from here on (none
    // while the window is on the root); true when it is another than the
    // one watched before.
    bool Follow(SDL_Window* window);
    // Each window-system event (SDL_SYSWMEVENT): true when it may have
    // moved the content on the root without a notice to the window: the
    // watched frame moved, or the window is in another frame (or none)
    // than the one watched. Every frame the window is given is found from
    // what reaches the window of it: the window's unmap (a shown window is
    // unmapped as it is reparented, and the video library keeps the
    // reparent to itself), its reparent and map where they come, and the
    // watched frame's reparent or destruction. A new frame is watched from
    // then on, and a move of it made before the watch began is read by the
    // caller's next reading.
    bool MayHaveMoved(const SDL_Event& event, SDL_Window* window);

private:
    unsigned long m_window = 0;
    unsigned long m_frame = 0;  // 0: none
};

}  // namespace tvk::window
