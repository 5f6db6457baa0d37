#include "hal/window/window_frame.h"

#include <SDL.h>
#include <SDL_syswm.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>

#include "hal/window/display_connection.h"
#include "hal/window/screen_manager.h"
#include "hal/window/window_geometry.h"
#include "hal/window/window_requests.h"
#include "hal/window/window_size.h"

#if TVK_HAVE_X11
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#endif

namespace tvk::window {

FramedPlace FramedPlaceFrom(const FrameReading& reading) {
    FramedPlace place;
    place.content = reading.content;
    place.size = reading.size;
    place.decoration = reading.content;
    place.decorationEnd = PointI(reading.content.x + reading.size.x, reading.content.y + reading.size.y);
    if (reading.publishesExtents) {
        // The extents are what the manager places: its frame window may
        // reach beyond them, and its border is counted in them.
        place.moveOffset = PointI(reading.extentLeft, reading.extentTop);
        place.decoration = PointI(reading.content.x - reading.extentLeft, reading.content.y - reading.extentTop);
        place.decorationEnd = PointI(place.decorationEnd.x + reading.extentRight,
                                     place.decorationEnd.y + reading.extentBottom);
    } else if (reading.reparented) {
        // The frame's corner inside its own border goes where asked.
        place.moveOffset = PointI(reading.content.x - (reading.frame.x + reading.frameBorder),
                                  reading.content.y - (reading.frame.y + reading.frameBorder));
        place.decoration = reading.frame;
        place.decorationEnd = PointI(reading.frame.x + reading.frameSize.x, reading.frame.y + reading.frameSize.y);
    } else if (reading.border > 0) {
        // Not framed, the window's own border is its decoration: a move
        // places the border's outer corner.
        const int b = reading.border;
        place.moveOffset = PointI(b, b);
        place.decoration = PointI(reading.content.x - b, reading.content.y - b);
        place.decorationEnd = PointI(place.decorationEnd.x + b, place.decorationEnd.y + b);
    }
    return place;
}

bool FrameHoldsContent(const FrameReading& reading) {
    if (!reading.reparented) return true;
    return reading.frame.x <= reading.content.x && reading.frame.y <= reading.content.y &&
           reading.frame.x + reading.frameSize.x >= reading.content.x + reading.size.x &&
           reading.frame.y + reading.frameSize.y >= reading.content.y + reading.size.y;
}

Borders DecorationOf(const FramedPlace& place) {
    return Borders{double(place.content.x - place.decoration.x), double(place.content.y - place.decoration.y),
                   double(place.decorationEnd.x - (place.content.x + place.size.x)),
                   double(place.decorationEnd.y - (place.content.y + place.size.y))};
}

math::Rect<int> FramedContentTarget(PointI asked, const FramedPlace& place, const math::Rect<int>& area,
                                    int minWidth, int minHeight) {
    // The decoration around the content, as the fitting counts it.
    const Borders borders = DecorationOf(place);
    // The fitting's coordinates are y upwards: the area is its own
    // reference, so that its top-left is kept where the frame is too large.
    const RectD areaD(area.x, area.y, area.width, area.height);
    const RectD content = ToBottomLeft(RectD(asked.x, asked.y, place.size.x, place.size.y), areaD);
    const RectD fitted = FromBottomLeft(
        FitContentInArea(content, borders, ToBottomLeft(areaD, areaD), minWidth, minHeight), areaD);
    return math::Rect<int>(int(std::lround(fitted.x)), int(std::lround(fitted.y)), int(std::lround(fitted.width)),
                           int(std::lround(fitted.height)));
}

PointI FramedMoveRequest(PointI target, const FramedPlace& place) {
    return PointI(target.x - place.moveOffset.x, target.y - place.moveOffset.y);
}

PointI CorrectedMoveRequest(PointI target, PointI request, PointI landed) {
    return PointI(request.x - (landed.x - target.x), request.y - (landed.y - target.y));
}

math::Rect<int> AreaTheManagerKept(const math::Rect<int>& area, PointI asked, const FramedPlace& place) {
    int left = area.x, top = area.y, right = area.x + area.width, bottom = area.y + area.height;
    if (place.decoration.x > asked.x) left = std::max(left, place.decoration.x);
    if (place.decoration.y > asked.y) top = std::max(top, place.decoration.y);
    if (place.decorationEnd.x < asked.x + place.size.x) right = std::min(right, place.decorationEnd.x);
    if (place.decorationEnd.y < asked.y + place.size.y) bottom = std::min(bottom, place.decorationEnd.y);
    if (right <= left || bottom <= top) return area;
    return math::Rect<int>(left, top, right - left, bottom - top);
}

#if TVK_HAVE_X11
namespace {

// Most managers answer a move within milliseconds; under a loaded machine
// it may take longer, and some never answer (spectrwm, weston's XWayland).
// Nothing waits for the answer: the window is looked at again when it
// comes, and once more when the wait has passed, then left where it is.
constexpr double kAnsweredWithin = 1.0;
constexpr double kRefusalSettles = 0.05;
// A frame shown before it is sized (kwin's, at the start) is placed once it
// holds the window and nothing of it has been heard of for a while, or,
// never quiet, once it holds the window after this long. A frame that does
// not hold it yet is waited for however long its manager takes (stopped, or
// on a loaded machine): given up, the window would stay where the frame's
// corner puts it, a title lower than asked.
constexpr double kFrameSettles = 0.1;
constexpr double kFramedWithin = 3.0;
// Taken over, the window is looked at whenever one of its events comes,
// and this often besides: a manager that ends, or lets go of the screen,
// tells the window nothing. A manager that holds the screen and has said
// nothing of the window for this long (one that keeps it on the root,
// never framing it) is taken to be done with it, and the window put back.
// A window the new manager keeps in a frame it has not sized or not shown
// yet is no such silence: it is waited for however long the manager
// takes (stopped, or on a loaded machine), and the silence counted from
// when the frame holds it.
constexpr double kLookEvery = 0.02;
constexpr double kTakeOverSilentFor = 3.0;
// A manager that holds the window and says nothing of it (stopped, or busy
// on a loaded machine) once the takeover's silence has passed: its frame
// not made yet, or the put-back held unanswered. Past this it is taken
// for one that never comes back to the window, which stands where it is.
constexpr double kHeldManagerFor = 6.0;
// A manager that ends moves the content to its frame's corner inside that
// frame, then gives the window back, in one go: a move inside the frame
// that no unmap follows within this is the manager's own change (another
// decoration, a frame resized), and the content stands where it moved to.
constexpr double kLeaveFollowsWithin = 1.0;

double Now() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// Framing: reparented into a frame that does not hold the window yet.
enum class Look { Placed, Framing, NotShown, Gone };

// Which frame extents on the window a look counts as its decoration: all;
// those of a window in a frame (on the root, what it carries is what a
// manager that ended left on it); none (taken over into a frame whose
// manager has written none yet: what is there is the one's that let go).
enum class ExtentsRead { Every, Framed, Ignored };

// What the manager in charge has said of the frame extents it writes.
// Listed: its _NET_SUPPORTED names them. NotListed: it names them not, or
// it owns no manager selection (twm; the list a manager that ended left on
// the root tells nothing of it). NotSaidYet: it owns the selection but has
// not made its check window, or not listed what it supports yet (mutter
// reparents the windows it takes over before it does; openbox, letting
// go, takes its list with it): the root's list, if any, is not its word.
enum class ManagersExtents { Listed, NotListed, NotSaidYet };

ManagersExtents ManagersExtentsOf(Display* display) {
    if (ManagerOf(display) == 0) return ManagersExtents::NotListed;
    if (!ManagerCheckAlive(display) || !RootListsAnySupported(display)) return ManagersExtents::NotSaidYet;
    return RootListsSupported(display, "_NET_FRAME_EXTENTS") ? ManagersExtents::Listed : ManagersExtents::NotListed;
}

// The decoration the manager publishes left of and above the window, if any.
bool ReadFrameExtents(Display* display, ::Window window, FrameReading& reading) {
    long values[4];
    if (ReadCardinals(display, window, XInternAtom(display, "_NET_FRAME_EXTENTS", True), values, 4) != 4)
        return false;
    reading.extentLeft = int(values[0]);
    reading.extentRight = int(values[1]);
    reading.extentTop = int(values[2]);
    reading.extentBottom = int(values[3]);
    return true;
}

// One look at where the window stands, with no other client served between
// its requests (the manager reparenting it, a client destroying it): the
// window's first request is refused when it has gone, which marks its
// destruction without a word, and the rest then name windows that stand.
// `extents`: which frame extents on the window are its decoration.
Look LookAt(Display* display, ::Window window, FramedPlace& place, ::Window* frameWindow = nullptr,
            PointI* inFrame = nullptr, ExtentsRead extents = ExtentsRead::Every) {
    if (display_connection::IsDisplayLost() || display_connection::IsWindowDestroyed()) return Look::Gone;
    display_connection::HoldOtherClients hold;
    XWindowAttributes attributes;
    if (XGetWindowAttributes(display, window, &attributes) == 0) return Look::Gone;
    if (attributes.map_state != IsViewable) return Look::NotShown;
    const ::Window root = attributes.root;
    FrameReading reading;
    reading.size = PointI(attributes.width, attributes.height);
    reading.border = attributes.border_width;
    ::Window child = 0;
    if (!XTranslateCoordinates(display, window, root, 0, 0, &reading.content.x, &reading.content.y, &child))
        return Look::Gone;
    // The frame is the window's outermost ancestor below the root.
    ::Window top = window;
    for (;;) {
        ::Window rootOfTree = 0, parent = 0, *children = nullptr;
        unsigned count = 0;
        if (XQueryTree(display, top, &rootOfTree, &parent, &children, &count) == 0) return Look::Gone;
        if (children != nullptr) XFree(children);
        if (parent == root || parent == 0) break;
        top = parent;
    }
    if (top != window) {
        XWindowAttributes frame;
        if (XGetWindowAttributes(display, top, &frame) == 0) return Look::Gone;
        reading.reparented = true;
        reading.frame = PointI(frame.x, frame.y);
        reading.frameBorder = frame.border_width;
        reading.frameSize = PointI(frame.width + 2 * frame.border_width, frame.height + 2 * frame.border_width);
        // kwin shows its frame before it has sized it (1 x 1 at the root's
        // corner, the window in it at its corner too): neither where the
        // window stands nor what the manager kept it from can be read off
        // it yet.
        if (!FrameHoldsContent(reading)) return Look::Framing;
    }
    if (extents == ExtentsRead::Every || (extents == ExtentsRead::Framed && reading.reparented))
        reading.publishesExtents = ReadFrameExtents(display, window, reading);
    if (frameWindow != nullptr) *frameWindow = top;
    if (inFrame != nullptr) {
        *inFrame = reading.reparented ? PointI(reading.content.x - reading.frame.x, reading.content.y - reading.frame.y)
                                      : PointI(0, 0);
    }
    place = FramedPlaceFrom(reading);
    return Look::Placed;
}


// Whether an unmap or a reparent of `window` waits in the connection's
// queue, not read yet: looked for without taking anything off the queue
// (the predicate never matches), once a look's round trips have brought in
// all the server had sent before them.
bool TakeoverEventQueued(Display* display, ::Window window) {
    struct Watch {
        ::Window window;
        bool found;
    } watch{window, false};
    const auto notes = [](Display*, XEvent* event, XPointer arg) -> Bool {
        auto* seen = reinterpret_cast<Watch*>(arg);
        if ((event->type == UnmapNotify && event->xunmap.window == seen->window) ||
            (event->type == ReparentNotify && event->xreparent.window == seen->window))
            seen->found = true;
        return False;
    };
    XEvent event;
    XCheckIfEvent(display, &event, notes, reinterpret_cast<XPointer>(&watch));
    return watch.found;
}

}  // namespace

void ContentPlacement::Start(SDL_Window* window, PointI asked, PointI size) {
    m_stage = Stage::Idle;
    m_askedSize = size;
    display_connection::XWindowRef x;
    if (display_connection::IsDisplayLost() || display_connection::IsWindowDestroyed() ||
        !display_connection::XWindowOf(window, x))
        return;
    Display* display = x.display;
    m_display = display;
    m_window = x.window;
    m_asked = asked;
    m_frame = 0;
    m_extentsAtom = XInternAtom(display, "_NET_FRAME_EXTENTS", False);
    m_wmStateAtom = XInternAtom(display, "WM_STATE", False);
    m_hadStood = false;
    m_holdsMove = false;
    PlaceOnceShown(window);
}

void ContentPlacement::PlaceOnceShown(SDL_Window* window) {
    // Its first framing is done once it is viewable: the window's events
    // from here on tell of what comes after.
    m_firstSerial = NextRequest(static_cast<Display*>(m_display));
    bool placed = false, frameChanged = false, framing = false;
    // One whose frame is still being made is placed once it has been. One
    // not viewable yet (the show's bound has passed, or its manager has
    // mapped it in a frame it has not shown yet) is placed once it is,
    // however late its manager shows it.
    const bool stands = LookNow(window, placed, frameChanged, &framing);
    m_stage = Stage::Idle;
    if (!stands) return;
    if (placed) {
        Aim(window);
    } else if (framing) {
        m_stage = Stage::Framing;
        m_deadline = Now() + kFramedWithin;
        m_quietSince = Now();
    } else {
        m_stage = Stage::Showing;
        m_heard = false;
        m_nextLook = Now() + kLookEvery;
    }
}

bool ContentPlacement::ShownNow() const {
    XWindowAttributes attributes;
    return XGetWindowAttributes(static_cast<Display*>(m_display), m_window, &attributes) != 0 &&
           attributes.map_state == IsViewable;
}

bool ContentPlacement::LookNow(SDL_Window* window, bool& placed, bool& frameChanged, bool* framing) {
    placed = false;
    frameChanged = false;
    if (framing != nullptr) *framing = false;
    display_connection::XWindowRef x;
    if (display_connection::IsDisplayLost() || display_connection::IsWindowDestroyed() ||
        !display_connection::XWindowOf(window, x) || x.window != m_window)
        return false;
    ::Window frame = 0;
    FramedPlace place;
    PointI inFrame;
    // Taken over, a window back on the root is framed by no one yet: the
    // extents on it are the old manager's (metacity and mutter leave
    // theirs as they give the window back). Read as its decoration, they
    // made the put-back a move to where the window already stood, which
    // the server never answers. In the new frame they are its manager's
    // only once it has written them: openbox's zeros, read so in mutter's
    // frame not sized yet, made the put-back a move of mutter's frame to
    // where the content was to stand, the content a title lower.
    const Look look = LookAt(x.display, x.window, place, &frame, &inFrame,
                             !InTakeover()      ? ExtentsRead::Every
                             : m_extentsWritten ? ExtentsRead::Framed
                                                : ExtentsRead::Ignored);
    placed = look == Look::Placed;
    if (framing != nullptr) *framing = look == Look::Framing;
    if (placed) {
        m_manager = ManagerOf(x.display);
        m_place = place;
        m_inFrame = inFrame;
        m_looked = true;
        m_standing = m_place.content;
        frameChanged = frame != m_frame;
        m_frame = frame;
    }
    return look != Look::Gone;
}

void ContentPlacement::Aim(SDL_Window* window, bool takenOver) {
    m_stage = Stage::Idle;
    // The full screen's place and size are its manager's. A restore asked
    // while the manager still holds it (the window's own leave) waits for
    // the manager's leave, however long it takes: the manager's own
    // restore comes first, and a move asked before it would be judged by
    // that restore's notices (a manager's notice carries the number of
    // the window's last request the server had read).
    if (IsHeldFullScreen(window)) {
        if (m_askedSize.x > 0 && m_askedSize.y > 0) {
            m_stage = Stage::Leaving;
            m_heard = false;
            m_nextLook = Now() + kLookEvery;
            m_quietSince = Now();
            m_deadline = 0.0;  // not left yet
        }
        return;
    }
    int minWidth = 0, minHeight = 0;
    MinimumSizeOf(window, minWidth, minHeight);
    FramedPlace aimed = m_place;
    if (m_askedSize.x > 0 && m_askedSize.y > 0) {
        // The decoration round it as it is now.
        aimed.decorationEnd = PointI(aimed.decorationEnd.x + m_askedSize.x - aimed.size.x,
                                     aimed.decorationEnd.y + m_askedSize.y - aimed.size.y);
        aimed.size = m_askedSize;
    }
    WorkAreaFrom from = WorkAreaFrom::Screen;
    math::Rect<int> area = NativeWorkAreaOf(m_asked, aimed.size, &from);
    // With no work area to go by, the window is not moved over what the
    // manager kept it from. Taken over, it stands where the manager that
    // ended left it (its frame's corner, short of where the content stood),
    // which no manager kept it from. Given back a rectangle it stood at
    // windowed (a restore's), it stands where the manager's own restore put
    // it, which tells of no edge either (kwin gives a window it took over
    // maximised back at two thirds of its work area, in its corner): the
    // edges it was kept from before still hold.
    if (from == WorkAreaFrom::Screen && !takenOver) {
        if (m_askedSize.x <= 0 || m_askedSize.y <= 0) area = AreaTheManagerKept(area, m_asked, m_place);
        // What a manager kept the window from once (its bar) it keeps it
        // from later too, when the window stands where it was put.
        if (m_hasKeptArea) {
            const math::Rect<int> both = area.Intersection(m_keptArea);
            if (both.width > 0 && both.height > 0) area = both;
        }
        m_keptArea = area;
        m_hasKeptArea = true;
    }
    // Another manager's edges are its own.
    if (takenOver) m_hasKeptArea = false;
    m_target = FramedContentTarget(m_asked, aimed, area, minWidth > 0 ? minWidth : -1,
                                   minHeight > 0 ? minHeight : -1);
    if (m_place.content == PointI(m_target.x, m_target.y) && m_place.size == PointI(m_target.width, m_target.height))
        return;
    m_request = FramedMoveRequest(PointI(m_target.x, m_target.y), m_place);
    m_moves = 0;
    m_stage = takenOver ? Stage::PuttingBack : Stage::Answering;
    Ask();
}

void ContentPlacement::Ask() {
    auto* display = static_cast<Display*>(m_display);
    m_before = m_place.content;
    m_serial = NextRequest(display);
    // Only the first ask shrinks the window to its area: asked again, the
    // size may since have changed from outside, and is not fought.
    if (m_moves > 0 || m_place.size == PointI(m_target.width, m_target.height)) {
        XMoveWindow(display, m_window, m_request.x, m_request.y);
    } else {
        XMoveResizeWindow(display, m_window, m_request.x, m_request.y, unsigned(std::max(1, m_target.width)),
                          unsigned(std::max(1, m_target.height)));
    }
    XFlush(display);
    m_answered = false;
    m_settling = false;
    m_deadline = Now() + kAnsweredWithin;
}

// What the look after a move found. An answer that finds the window where
// it stood may be a notice the manager sent before it read the move (of
// its own placing, at the map): the move is taken as refused only when
// nothing has changed a little after it.
void ContentPlacement::Step(SDL_Window* window) {
    bool placed = false, frameChanged = false;
    if (!LookNow(window, placed, frameChanged) || !placed) {
        m_stage = Stage::Idle;
        return;
    }
    const double now = Now();
    if (m_place.content == m_before) {
        if (now >= m_deadline) {
            // A window put back after a takeover is moved while the new
            // manager may hold the screen without having framed it yet: the
            // move then waits for it, unanswered, and the place to keep
            // (for that manager's framing, which begins a takeover of its
            // own) is still the one it is put back to, not the root's
            // corner the manager that ended left it at.
            if (m_stage == Stage::PuttingBack) {
                m_stage = Stage::HeldPutBack;
                m_deadline = now + kHeldManagerFor;
            } else {
                m_stage = Stage::Idle;  // kept where it stood
            }
            // Not a word of the manager since: it may read the move later.
            if (!m_answered) NoteHeld();
        } else if (!m_settling) {
            m_settling = true;
            m_deadline = std::min(m_deadline, now + kRefusalSettles);
        }
        return;
    }
    const PointI target(m_target.x, m_target.y);
    const bool heldMoveLanded = m_holdsMove && m_place.content == PointI(m_heldMove.x + m_place.moveOffset.x,
                                                                          m_heldMove.y + m_place.moveOffset.y);
    // The manager answers in order: whatever it did after a move held
    // before it, that one is behind it.
    m_holdsMove = false;
    if (m_place.content == target) {
        m_stage = Stage::Idle;
        return;
    }
    // The move held before landed first, read in the frame the window has
    // now (kwin, stopped once it had reparented the window, frames it and
    // then reads the put-back asked on the root as its frame's place): the
    // manager has not come to this one yet, which is waited for from here.
    // Taken for this one's answer, the move would be corrected by what the
    // held one missed by, and the correction land after this one, the
    // content a title higher than it stood.
    // The new frame placed by its manager where the content stood as the
    // put-back was asked (the decoration's corner there: its own first
    // placing, by the window's gravity, made after the ask reached the
    // server), not where the move asked: no answer to it either.
    const bool ownPlacing =
        m_stage == Stage::PuttingBack && m_place.decoration == m_before && m_request != m_before;
    if (heldMoveLanded || ownPlacing) {
        m_before = m_place.content;
        m_answered = false;
        m_settling = false;
        m_deadline = now + kAnsweredWithin;
        return;
    }
    if (++m_moves >= 2) {
        m_stage = Stage::Idle;
        return;
    }
    m_request = CorrectedMoveRequest(target, m_request, m_place.content);
    Ask();
}

void ContentPlacement::NoteStanding(SDL_Window* window) {
    m_standingStale = false;
    display_connection::XWindowRef x;
    if (display_connection::IsDisplayLost() || display_connection::IsWindowDestroyed() ||
        !display_connection::XWindowOf(window, x) || x.window != m_window)
        return;
    FramedPlace place;
    ::Window frame = 0;
    PointI inFrame;
    // Under another frame than the one known (or none), a takeover has
    // begun, which its unmap (to come, if not read yet) starts. Moved
    // inside its frame, the content may be on its way out with a manager
    // that ends: such a manager puts it at its frame's corner before it
    // gives the window back to the root, and the content stands where that
    // one left it, not where it stood. A move or resize from outside moves
    // the frame with the content in it.
    const Look look = LookAt(x.display, x.window, place, &frame, &inFrame,
                             m_stage == Stage::HeldPutBack ? ExtentsRead::Framed : ExtentsRead::Every);
    if (look != Look::Placed || frame != m_frame) return;
    if (m_stage == Stage::HeldPutBack) {
        // A notice of where the move was asked from tells nothing (the
        // last one the manager that ended sent as it gave the window back,
        // read only now). Anywhere else, the manager has come to the
        // window: the put-back landed, or another move came after it (the
        // manager reads the window's requests in order).
        if (place.content == m_before) return;
        m_holdsMove = false;
    } else if (inFrame != m_inFrame) {
        if (m_stage == Stage::Idle) {
            m_stage = Stage::MovedInFrame;
            m_deadline = Now() + kLeaveFollowsWithin;
        }
        return;
    }
    Stand(x.display, place, inFrame);
}

void ContentPlacement::Stand(void* display, const FramedPlace& place, PointI inFrame) {
    m_stage = Stage::Idle;
    // The decoration stays the one the placement's own look read (on the
    // root, the extents a manager that ended left on the window are none).
    m_inFrame = inFrame;
    m_standing = place.content;
    m_manager = ManagerOf(display);
}

void ContentPlacement::StandWhereItIs(SDL_Window* window) {
    m_stage = Stage::Idle;
    display_connection::XWindowRef x;
    if (display_connection::IsDisplayLost() || display_connection::IsWindowDestroyed() ||
        !display_connection::XWindowOf(window, x) || x.window != m_window)
        return;
    FramedPlace place;
    ::Window frame = 0;
    PointI inFrame;
    // In another frame, the unmap to come begins a takeover from where it
    // stood before.
    if (LookAt(x.display, x.window, place, &frame, &inFrame) == Look::Placed && frame == m_frame)
        Stand(x.display, place, inFrame);
}

void ContentPlacement::Refit(SDL_Window* window, PointI standing) {
    if (m_window == 0 || m_stage == Stage::TakenOver || m_stage == Stage::FrameUnsettled ||
        m_stage == Stage::HeldMoveDue || m_stage == Stage::Framing || m_stage == Stage::Showing ||
        m_stage == Stage::Leaving)
        return;
    // From where it stands, or where a put-back takes it.
    const bool puttingBack = m_stage == Stage::PuttingBack || m_stage == Stage::HeldPutBack;
    if (m_stage == Stage::Idle || m_stage == Stage::MovedInFrame) m_asked = standing;
    if (m_stage == Stage::HeldPutBack) m_asked = PointI(m_target.x, m_target.y);
    // The size the window's own resize gave it.
    m_askedSize = PointI(0, 0);
    bool placed = false, frameChanged = false;
    if (LookNow(window, placed, frameChanged) && placed) {
        Aim(window, puttingBack);
    } else {
        m_stage = Stage::Idle;
    }
}

void ContentPlacement::OnSystemEvent(const SDL_Event& event, PointI standing) {
    if (m_window == 0 || event.type != SDL_SYSWMEVENT || event.syswm.msg == nullptr ||
        event.syswm.msg->subsystem != SDL_SYSWM_X11)
        return;
    const XEvent& x = event.syswm.msg->msg.x11.event;
    // The frame's own moves (its watch selects them): another program's
    // move of it tells the window nothing.
    if (x.type == ConfigureNotify && m_frame != 0 && m_frame != m_window && x.xconfigure.window == m_frame &&
        x.xany.window == m_frame) {
        if (StandsIdle()) m_standingStale = true;
        return;
    }
    if (x.xany.window != m_window) return;
    // Not shown yet: whatever its manager does to it (its map, its frame's,
    // the exposure as it shows) may be the show, whenever it comes; its
    // first framing's events are no takeover's.
    if (m_stage == Stage::Showing) {
        m_heard = true;
        return;
    }
    if (x.xany.serial < m_firstSerial) return;
    // Leaving full screen: the manager's state is looked at once this
    // pump's events are in.
    if (m_stage == Stage::Leaving) {
        m_heard = true;
        m_quietSince = Now();
    }
    switch (x.type) {
        case ConfigureNotify:
            if (Answers() && x.xany.serial >= m_serial) m_answered = true;
            // Moved or resized from outside (or the start of a takeover):
            // looked at once this pump's events are in.
            if (StandsIdle()) m_standingStale = true;
            if (m_stage == Stage::FrameUnsettled) HeardTheManager();
            break;
        case UnmapNotify:
            // A manager gone (the window back on the root) or another
            // taking over (a new frame) unmaps the window as it reparents
            // it (the video library keeps the reparent and the map that
            // follow to itself). The content is to stand where it stood,
            // or where it was going; whether the frame changed is seen
            // once all has settled.
            // Where it stood is the last look under the frame that is
            // going: the window's own reading may be of the events that
            // came since (the old manager's end having put the window
            // back at its frame's corner). A window still being framed has
            // stood nowhere yet: it is placed as asked, under whichever
            // frame it ends in.
            if (m_stage == Stage::Framing) break;
            if (m_stage == Stage::Idle || m_stage == Stage::MovedInFrame) m_asked = m_looked ? m_standing : standing;
            // A put-back held: from where it was putting the window back.
            if (m_stage == Stage::HeldPutBack) m_asked = PointI(m_target.x, m_target.y);
            if (Answers()) {
                m_asked = PointI(m_target.x, m_target.y);
                NoteHeld();
            }
            if (m_stage == Stage::TakenOver || m_stage == Stage::FrameUnsettled || m_stage == Stage::HeldMoveDue) {
                // Framed anew (or back on the root) within the takeover:
                // it goes on, from where it stood. What was written on the
                // window before is no word of the frame it goes into (the
                // extents openbox writes as it lets go, 0 all round).
                m_stage = Stage::TakenOver;
                m_extentsWritten = false;
            } else {
                // Standing where its manager put it, not on its way to a
                // place of the window's own.
                m_leftWhereItStood = StandsIdle();
                BeginTakeover();
            }
            m_hadStood = true;
            break;
        case ReparentNotify:
            // Reparented with no unmap before it (a window the manager that
            // let go left unmapped): as the unmap's, the extents written
            // before it are of no frame the window is in now.
            if (!InTakeover()) return;
            m_extentsWritten = false;
            break;
        case PropertyNotify:  // the new manager's extents and state
            // Written in any step of the takeover (the put-back's answer
            // awaited too), they tell the frame is made.
            if (x.xproperty.atom == m_extentsAtom && x.xproperty.state == PropertyNewValue && InTakeover())
                m_extentsWritten = true;
            // The manager framing the window at last: its extents, or its
            // state of the window.
            if (m_stage == Stage::FrameUnsettled &&
                (x.xproperty.atom == m_extentsAtom || x.xproperty.atom == m_wmStateAtom))
                HeardTheManager();
            break;
        default:
            return;
    }
    if (m_stage == Stage::Framing) m_quietSince = Now();
    if (m_stage == Stage::HeldMoveDue) m_heard = true;
    if (m_stage == Stage::TakenOver) {
        m_heard = true;
        if (x.type != PropertyNotify || x.xproperty.atom == m_extentsAtom) m_deadline = Now() + kTakeOverSilentFor;
    }
}

void ContentPlacement::NoteHeld() {
    m_heldMove = m_request;
    m_holdsMove = true;
}

void ContentPlacement::BeginTakeover() {
    m_stage = Stage::TakenOver;
    // Put back as it stood, at the size it has.
    m_askedSize = PointI(0, 0);
    m_frameAtTakeover = m_frame;
    m_managerAtTakeover = m_manager;
    m_extentsWritten = false;
    m_unshown = false;
    m_deadline = Now() + kTakeOverSilentFor;
}

void ContentPlacement::HeardTheManager() {
    m_heard = true;
    m_quietSince = Now();
}

void ContentPlacement::Advance(SDL_Window* window) {
    if (StandsIdle()) {
        if (m_standingStale) NoteStanding(window);
        // Moved inside its frame with no leave after it, or a put-back its
        // manager never came back to: where it stands is the place.
        if (m_stage != Stage::Idle && Now() >= m_deadline) StandWhereItIs(window);
        return;
    }
    if (display_connection::IsDisplayLost() || display_connection::IsWindowDestroyed()) {
        m_stage = Stage::Idle;
        return;
    }
    const double now = Now();
    if (m_stage == Stage::Showing) {
        // Its frame's map tells the window nothing when the window itself
        // was mapped before: looked at this often besides, with a bare
        // query until it is viewable.
        if (!m_heard && now < m_nextLook) return;
        m_heard = false;
        m_nextLook = now + kLookEvery;
        if (ShownNow()) PlaceOnceShown(window);
        return;
    }
    if (Answers()) {
        if (m_answered || m_settling || now >= m_deadline) Step(window);
        return;
    }
    if (m_stage == Stage::FrameUnsettled) {
        // Its manager's framing, once it has fallen quiet, or the wait's end.
        if (!(m_heard && now - m_quietSince >= kFrameSettles) && now < m_deadline) return;
        bool placed = false, frameChanged = false;
        if (!LookNow(window, placed, frameChanged) || !placed) {
            // Gone, or not shown (an icon) at the end of the wait.
            if (!placed && now < m_deadline) return;
            m_stage = Stage::Idle;
            return;
        }
        m_fullScreenSeen = IsHeldFullScreen(window);
        Aim(window, m_hadStood);
        return;
    }
    if (m_stage == Stage::HeldMoveDue) {
        if (!m_heard && now < m_nextLook && now < m_deadline) return;
        m_heard = false;
        m_nextLook = now + kLookEvery;
        bool placed = false, frameChanged = false;
        if (!LookNow(window, placed, frameChanged)) {
            m_stage = Stage::Idle;
            return;
        }
        // The held move made, however the manager read it (kwin reads a
        // move asked on the root as its frame's place, the content a title
        // lower): put back, as the takeover's. Not made within the wait, the
        // manager has read it as the place the window has.
        const bool moved = placed && m_place.content != m_before;
        if (moved || now >= m_deadline) {
            m_holdsMove = false;
            if (placed) Aim(window, true);
            else m_stage = Stage::Idle;
        }
        return;
    }
    if (m_stage == Stage::Leaving) {
        // Left, it is placed once the manager's own restore is behind it
        // and has fallen quiet (or, never so, once the frame's wait has
        // passed): fluxbox says it has left before it has put its
        // decoration back, and a move asked meanwhile would be judged by
        // the rest of that restore, and asked again by what it seemed to
        // miss by. The manager reads the window's requests in order, and
        // the size the leave asked came after the leave: once the server
        // has that size, the manager has made its restore. The quiet is
        // counted from when the leave is seen: a window that has read
        // nothing for a while (a loaded machine) has heard no quiet of it.
        if (!m_heard && now < m_nextLook) return;
        m_heard = false;
        m_nextLook = now + kLookEvery;
        if (IsHeldFullScreen(window)) {
            m_deadline = 0.0;
            return;
        }
        if (m_deadline == 0.0) {
            m_deadline = now + kFramedWithin;
            m_quietSince = now;
        }
        // The size asked is no less than the window's minimum.
        int minWidth = 0, minHeight = 0;
        MinimumSizeOf(window, minWidth, minHeight);
        const ServerSize had = ReadServerSize(window);
        const bool sized = m_askedSize.x <= 0 || (had.width == std::max(m_askedSize.x, minWidth) &&
                                                  had.height == std::max(m_askedSize.y, minHeight));
        if ((sized && now - m_quietSince >= kFrameSettles) || now >= m_deadline) PlaceOnceShown(window);
        return;
    }
    if (m_stage == Stage::TakenOver) {
        if (!m_heard && now < m_nextLook) return;
        const bool heard = m_heard;
        m_heard = false;
        m_nextLook = now + kLookEvery;
        // Not shown at the last look (its new frame not mapped yet, or an
        // icon): a bare query until it is, or until it hears of something.
        if (m_unshown && !heard && !ShownNow()) return;
        FollowTakeover(window, now >= m_deadline);
        return;
    }
    // A frame that never falls quiet (its manager, or the window's own
    // property changes, busy on a loaded machine) is looked at once the
    // wait has passed, and the window placed in it if it is shown. One
    // that does not hold the window yet is looked at again this often.
    const bool overdue = now >= m_deadline;
    if (!overdue && now - m_quietSince < kFrameSettles) return;
    if (now < m_nextLook) return;
    m_nextLook = now + kLookEvery;
    bool placed = false, frameChanged = false;
    if (!LookNow(window, placed, frameChanged)) {
        m_stage = Stage::Idle;
    } else if (placed) {
        m_fullScreenSeen = IsHeldFullScreen(window);
        // Placed as asked once the frame holds it, a new frame (the
        // start's) or the one it had: a restore's look may come in the
        // middle of the manager's own restore (fluxbox's frame, screen-sized
        // still, not yet holding the content it has given its size back),
        // and that restore is the window's to place once it is done.
        Aim(window);
    }
}

void ContentPlacement::FollowTakeover(SDL_Window* window, bool overdue) {
    bool placed = false, frameChanged = false, framing = false;
    if (!LookNow(window, placed, frameChanged, &framing)) {
        m_stage = Stage::Idle;
        return;
    }
    // The look is the server's now, the events read so far may lag behind
    // it (a loaded machine): with the new manager's unmap still queued, the
    // look finds the window in its frame while the extents counted as
    // written since the last unmap are the ones the manager that let go
    // wrote (openbox's zeros, read as mutter's: the content a title lower).
    // Judged once that unmap is read, at the next pump.
    if (TakeoverEventQueued(static_cast<Display*>(m_display), m_window)) return;
    // Not shown (an icon, or a new frame not mapped yet), or in a frame not
    // sized yet (kwin's): waited for however long its managers take. Given
    // up, the content would stay where the new frame's corner put it, a
    // title lower than it stood.
    m_unshown = !placed && !framing;
    if (!placed) {
        // Held full screen, it stands where its manager puts it, in
        // whatever frame (fluxbox's may show the content a title down,
        // past its screen-sized frame's edge): nothing is put back, and
        // the silence ends the wait.
        if (IsHeldFullScreen(window)) {
            if (overdue) m_stage = Stage::Idle;
            return;
        }
        m_deadline = Now() + kTakeOverSilentFor;
        return;
    }
    auto* display = static_cast<Display*>(m_display);
    const bool takenOver = m_hadStood;
    const bool framed = m_frame != m_window;
    const bool fullScreenNow = IsHeldFullScreen(window);
    // The same frame shown again (a window restored from an icon) is where
    // its manager keeps it. So is the window under its manager still (the
    // owner of the screen's manager selection the same) at a change of its
    // full screen, if it stood where that manager had put it: metacity
    // unparents a window as it enters full screen and frames it anew as it
    // leaves, at the place before, and no other manager is there to put
    // right. (A manager that has just taken the display over may name
    // itself before it frames the window: the full screen tells the two
    // apart.)
    const bool sameFrame = m_frame == m_frameAtTakeover;
    const bool underItsManager = takenOver && m_leftWhereItStood && m_managerAtTakeover != 0 &&
                                 m_manager == m_managerAtTakeover && (m_fullScreenSeen || fullScreenNow);
    if (sameFrame || underItsManager) {
        m_fullScreenSeen = fullScreenNow;
        m_stage = Stage::Idle;
        return;
    }
    if (!overdue) {
        // On the root while a manager holds the screen: that manager is to
        // frame it (the one that ends gives it back before it lets go, the
        // one that comes takes the screen before it frames), and a move
        // now would wait for it. Framed by one that publishes its frame's
        // extents: not done until it has written them.
        if (!framed && ScreenRedirected(display)) return;
        if (framed && !m_extentsWritten && ManagersExtentsOf(display) != ManagersExtents::NotListed) return;
    }
    m_fullScreenSeen = fullScreenNow;
    // Silent in a frame whose manager has written no extents yet (stopped,
    // or busy, once it had reparented the window): the manager will still
    // make and place that frame, and the place it then gives is this
    // takeover's, to put back once it has.
    if (overdue && framed && !m_extentsWritten && ManagersExtentsOf(display) != ManagersExtents::NotListed) {
        m_stage = Stage::FrameUnsettled;
        m_heard = false;
        m_deadline = Now() + kHeldManagerFor;
        return;
    }
    Aim(window, takenOver);
    // Standing where it stood with a move asked before the new frame and
    // not made yet: its manager makes it in that frame, and reads it its
    // own way (kwin, taking the screen just as the put-back on the root was
    // asked, reads it as its frame's place: the content a title lower).
    if (takenOver && m_stage == Stage::Idle && m_holdsMove && framed) {
        m_stage = Stage::HeldMoveDue;
        m_before = m_place.content;
        m_heard = false;
        m_nextLook = Now() + kLookEvery;
        m_deadline = Now() + kAnsweredWithin;
    }
}

#else
void ContentPlacement::Start(SDL_Window*, PointI, PointI) {}
void ContentPlacement::Refit(SDL_Window*, PointI) {}
void ContentPlacement::OnSystemEvent(const SDL_Event&, PointI) {}
void ContentPlacement::Advance(SDL_Window*) {}
#endif

}  // namespace tvk::window
