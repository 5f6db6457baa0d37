#pragma once
// The window's place under a window manager that frames it. A client's
// place, as the managers read it, is that of its frame's decoration: the
// manager puts the decoration's outer corner where the window asked for its
// own, so the content opens right of and below the place asked, and a place
// saved as the content's would creep at every start. Once the window is
// framed it is moved, once, so that its content stands where it was asked
// for, as far as the content with its decoration stays inside its screen's
// work area (a place saved on a larger screen, or one the decoration would
// push past an edge, is moved only as far as it must, and shrunk where it
// is larger than the area).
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
//
// When another manager takes the window over, its content is put back
// where it stood. What the placement keeps through a takeover, each state
// with what starts it and the events that end it (every one of them sure
// to come: an answer, a move, a frame gone or another, or a bound in
// time), what it counts as the word of the manager taking over, and what
// the record (the place the window saves) is meanwhile: outside a
// put-back under way, where the content stands as the server last told
// it; during one, where it is being put back to. A move that comes once
// the takeover has ended is never put back.
//
// What the manager that lets go leaves behind is no word of the new one:
// it writes and leaves properties on the window as it gives it back
// (openbox its extents, 0 all round, in the batch of its unmap; metacity
// and mutter theirs as they were) and takes its list of what it supports
// off the root, all before the new manager may frame the window (that one
// waits for the screen to be given up). So the extents count only once
// written after the window's last unmap or reparent of the takeover (the
// new manager reparenting it into its frame unmaps it; the video library
// keeps the reparent that follows an unmap to itself), and the new
// manager has listed what it supports only once it owns the manager
// selection, its check window stands and the root has a list (mutter
// reparents the windows it takes over before it lists anything): until
// then it may yet list the extents, and is waited for as one that does.
//
// | state | entered at | ends at | counts as the new manager's word | the record |
// | --- | --- | --- | --- | --- |
// | TakenOver | the window's unmap as the manager that ends gives it back, or a new one reparents it | the managers done: on the root with no manager holding the screen, or in a frame that holds it, its extents written where its manager lists them or has listed nothing yet (the put-back asked: PuttingBack; or nothing to move: Idle, or HeldMoveDue); the same frame again, or its own manager's change of full screen (Idle); 3 s with no word of the window, counted from when a frame holds it and is shown (a frame not sized or not shown yet is waited for until it is, or is gone or another) (FrameUnsettled in a frame whose manager lists extents, or has listed nothing yet, and has written none, else as when done); the window destroyed or the display lost (Idle) | the window's own events from the takeover's unmap on; its extents written after its last unmap or reparent, read as its decoration only then, and judged only once no unmap or reparent of it waits unread (a look is the server's now, the events read may lag behind it); the selection's owner, the root's redirection, and the supported list of a manager that owns the selection with a live check window | where it stood as the takeover began (a move under way: its target) |
// | FrameUnsettled | TakenOver's silence in a frame whose manager lists extents (or has listed nothing yet) and has written none (stopped, or busy, once it had reparented the window) | its manager heard making the frame (its extents, its WM_STATE, a notice), then 0.1 s of quiet; or 6 s: the put-back (PuttingBack, or Idle); another unmap (TakenOver); gone (Idle) | as TakenOver: the window's events since the last unmap are the frame's manager's | where it stood |
// | HeldMoveDue | the managers done, the content where it stood, with a move asked before the new frame and not made yet (the put-back on the root, asked just as the new manager took the screen) | the content moved: the held move made, however the manager read it (the put-back: PuttingBack); 1 s (Idle); another unmap (TakenOver); gone (Idle) | where a look finds the content in the new frame | where it stood |
// | PuttingBack | the put-back's move asked | its answer (landed: Idle; landed elsewhere: asked once more; a move held before it made first, or the new frame placed where the content stood as the move was asked, the frame's own first placing: waited for still); 1 s with the window where the move was asked from (HeldPutBack); another unmap (TakenOver, from the target); gone (Idle) | a notice made after the server read the move (its serial), and where the look after it finds the content: the manager's own placing of its new frame, made after the ask too, is told from the answer by where it puts the decoration | the put-back's target |
// | HeldPutBack | the put-back unanswered within 1 s | a look (at a notice of the window or a move of its frame) finding the content elsewhere than the move was asked from: the put-back landed, or a move after it (Idle); another unmap (TakenOver, from the target); 6 s (Idle); the window's own placement | a look's, extents only of a frame | the put-back's target |
// | MovedInFrame | a look, idle, finding the content at another corner of the frame it has (a manager that ends moves it to its frame's corner before it gives the window back) | the unmap (TakenOver, from where it stood before); a look finding it at the corner before (Idle); 1 s (Idle, where it moved to); the window's own placement | (no takeover yet) | where it stands |
// | Idle | the end of any of the above, or of the window's own placement | a takeover's unmap; a move inside its frame; the window's own placement | (none) | where it stands |
#include <cstddef>

#include "hal/window/window_geometry.h"
#include "hal/window/work_area.h"
#include "math/geometry/point.h"
#include "math/geometry/rect.h"

struct SDL_Window;
union SDL_Event;

namespace tvk::window {

// What the server and the manager say of a shown window, on the root.
struct FrameReading {
    PointI content;           // the content's top-left corner
    bool reparented = false;  // the window has an ancestor below the root
    PointI frame;             // the outermost such ancestor's outer corner (its own border's)
    int frameBorder = 0;      // the width of that ancestor's border
    bool publishesExtents = false;
    int extentLeft = 0, extentTop = 0;  // the published decoration left of and above the content
    PointI size;                        // the content's width and height
    PointI frameSize;                   // the ancestor's outer width and height, its border counted
    int extentRight = 0, extentBottom = 0;
    int border = 0;  // the window's own X border (dwm gives one to a window it does not frame)
};

// Where a shown window stands, and how the manager reads its moves.
struct FramedPlace {
    PointI content;        // the content's top-left corner
    PointI decoration;     // the decoration's outer corner; the content's when not framed
    PointI moveOffset;     // a move asked for at p puts the content at p + moveOffset
    PointI size;           // the content's width and height
    PointI decorationEnd;  // the decoration's far (bottom-right) outer corner; the content's when not framed
};

FramedPlace FramedPlaceFrom(const FrameReading& reading);

// Whether the frame read holds the content whole (not reparented: true). A
// frame the manager shows before it has sized it (kwin's, 1 x 1 at the
// root's corner) tells nothing of where the window is going.
bool FrameHoldsContent(const FrameReading& reading);

inline bool IsFramed(const FramedPlace& place) { return place.decoration != place.content; }

// The decoration's width on each side of the content.
Borders DecorationOf(const FramedPlace& place);

// The content's rectangle to aim for: the one asked (its place; the size
// the window has) moved, and shrunk where it must, so that the content with
// its decoration lies inside `area` (a native work area), the content never
// below the minimum (-1: none); where the minimum is larger than the area,
// the decoration's top-left corner is kept inside it.
math::Rect<int> FramedContentTarget(PointI asked, const FramedPlace& place, const math::Rect<int>& area,
                                    int minWidth, int minHeight);

// The position to ask of the manager for the content to land on target.
PointI FramedMoveRequest(PointI target, const FramedPlace& place);

// A move asked for at `request` landed the content at `landed`, not on
// target: the manager reads moves another way, now known. The request that
// lands it on target.
PointI CorrectedMoveRequest(PointI target, PointI request, PointI landed);

// Where nothing tells the work area (no manager's, no dock's strut), the
// place the manager gave the window as it framed it does: an edge of the
// area the manager kept even the decoration further in from than the
// window was asked for (dwm below its bar, which it publishes nothing of)
// is where it put the decoration's. `asked` is the content's corner asked
// for, `area` the screen's.
math::Rect<int> AreaTheManagerKept(const math::Rect<int>& area, PointI asked, const FramedPlace& place);

// The placement of one window (window thread). Started right after the
// window asked for at `asked` (its content's corner) has been shown: when
// it is viewable and stands elsewhere than its target, it is moved there,
// and the start goes on at once. One not viewable yet (its manager, late,
// has not shown it within the show's wait, or has mapped it in a frame it
// has not shown yet) is placed so once it is, however late: looked at at
// each of its events and every 20 ms besides; the manager's answer (a ConfigureNotify,
// moved or not) is met at the pump, and a move the manager read its own
// way is asked again once. A move asked before that the manager held
// unanswered (stopped, or busy) and makes first is no answer to the one
// asked after it, which is waited for still. A manager that refuses the
// move or keeps the window where it put it (a tiling layout, a task bar's
// edge) is left alone as soon as it answers; one that never answers, once
// the wait has passed.
// Shown in a frame its manager has not sized yet (kwin's), it is placed
// once the frame has settled. When another manager takes the window over
// (a new frame, or the window back on the root), its content is put back
// where it stood, as soon as the managers say it may be: on the root with
// no manager holding the screen's redirection (a move lands at once), or
// in the new manager's frame once that holds it and, where the manager
// publishes frame extents, once they are written (the table at the top).
// Where it stood is fixed as the takeover begins (a move under way: its
// target), and a put-back move the new manager holds unanswered keeps its
// target as the place while the window stands where the move was asked
// from, until the manager comes to the window or a while has passed. Back
// on the root,
// the window has no decoration, whatever frame extents the manager that
// ended left on it (metacity's, mutter's). How
// soon the managers act judges nothing: a window in a new frame not sized
// or not shown yet is waited for however long its manager takes, as the
// start waits, and put back once the frame holds it; a manager that holds
// the screen and says nothing more of the window for a while (one that
// never frames it) has it put back then. A window destroyed meanwhile, or
// a display lost, ends it at once. A takeover silent in a frame whose
// manager lists frame extents and has written none (stopped once it had
// reparented the window) waits for that manager to make the frame, for a
// while, and puts back what it then did. A window its manager holds
// full screen (its _NET_WM_STATE says so) stands where that manager keeps
// it: it is neither moved nor sized, placed, put back or fitted to the
// work area (fluxbox takes a move or a size asked of a window it holds
// full screen for a leave of its full screen); a restore started while the manager
// still holds it (the window's own leave) waits for the manager's leave,
// however long it takes, and places the rectangle it was given once the
// manager's own restore is behind it (the manager reads the window's
// requests in order: the size the leave asked after it is the server's)
// and has fallen quiet, in the frame it had or a new one. Nothing is done
// off X.
class ContentPlacement {
public:
    // `size`, when given, is the content's size to aim for with the place
    // (a restore's rectangle), not the size the server has at the look: a
    // manager's own restore (fluxbox's, of a window it took over in full
    // screen, to the screen's size) may land before the window's own
    // resize has been read, and a fit of that size to the work area would
    // ask a move and size of another rectangle, last.
    void Start(SDL_Window* window, PointI asked, PointI size = PointI(0, 0));
    // Each window-system event (SDL_SYSWMEVENT); `standing` is the content's
    // corner as last read.
    void OnSystemEvent(const SDL_Event& event, PointI standing);
    // At every pump.
    void Advance(SDL_Window* window);
    bool IsPlacing() const { return m_stage != Stage::Idle && m_stage != Stage::MovedInFrame; }
    // The window held full screen again (asked by it, or by its manager):
    // a restore still waiting for the manager's leave is given up.
    void KeepFullScreen() {
        if (m_stage == Stage::Leaving) m_stage = Stage::Idle;
    }
    // Where a placement under way is taking the content (its corner): the
    // target of the move asked, else the place asked (a frame still being
    // made, a takeover settling). False, `corner` left as it is, when none
    // is under way.
    bool Aims(PointI& corner) const {
        if (!IsPlacing()) return false;
        corner = Answers() || m_stage == Stage::HeldPutBack ? PointI(m_target.x, m_target.y) : m_asked;
        return true;
    }
    // Where the window is to be saved as standing (its content's corner)
    // while a put-back after another manager's takeover is under way:
    // where it stood as the takeover began, until the put-back is asked,
    // then its target (the table above). Meanwhile it stands where the
    // managers left it (the corner the one that ended gave it back at, or
    // a title lower in the new frame), which the put-back corrects. False,
    // `corner` left as it is, where it stands is the place (no put-back
    // under way: the takeover has ended, or none began).
    bool Keeps(PointI& corner) const {
        if (m_stage == Stage::TakenOver || m_stage == Stage::FrameUnsettled || m_stage == Stage::HeldMoveDue) {
            corner = m_asked;
        } else if (m_stage == Stage::PuttingBack || m_stage == Stage::HeldPutBack) {
            corner = PointI(m_target.x, m_target.y);
        } else {
            return false;
        }
        return true;
    }
    bool IsPuttingBack() const {
        PointI corner;
        return Keeps(corner);
    }
    // After a resize of the window's own (the server has its new size):
    // the content with its decoration is brought inside the work area
    // again, moved only as far as it must, from where a placement under
    // way aims it, else from `standing` (the content's corner). A takeover
    // or a new frame settling fits it anyway.
    void Refit(SDL_Window* window, PointI standing);
    // The decoration the last look found (none before the first look, or
    // unframed).
    Borders Decoration() const { return m_looked ? DecorationOf(m_place) : Borders{}; }
    bool KnowsDecoration() const { return m_looked; }
    // The manager's full-screen state of the window, at each change of it
    // the window reads (its _NET_WM_STATE).
    void NoteManagersFullScreen(bool held) { m_fullScreenSeen = m_fullScreenSeen || held; }
    // Where no work area is published: the native area the manager kept
    // the window inside of (its place's aim counted it); false when none.
    bool KeptArea(math::Rect<int>& area) const {
        if (m_hasKeptArea) area = m_keptArea;
        return m_hasKeptArea;
    }

private:
    // Showing: asked to be shown, not viewable yet, to be placed as asked
    // once it is. Framing: shown in a frame its manager has not sized yet,
    // to be placed as asked once the frame has settled. Answering: the
    // placement's move asked. Leaving: a restore's, waiting for the
    // manager to leave its full screen. The others are the takeover's (the
    // table above).
    enum class Stage {
        Idle,
        Showing,
        Answering,
        Framing,
        Leaving,
        MovedInFrame,
        TakenOver,
        FrameUnsettled,
        HeldMoveDue,
        PuttingBack,
        HeldPutBack,
    };
    // A move of the placement's asked, its answer awaited.
    bool Answers() const { return m_stage == Stage::Answering || m_stage == Stage::PuttingBack; }
    // Standing where the server says, a move from outside looked at once
    // the pump's events are in.
    bool StandsIdle() const {
        return m_stage == Stage::Idle || m_stage == Stage::MovedInFrame || m_stage == Stage::HeldPutBack;
    }
    // The window back on the root in the middle of a takeover has no
    // decoration, whatever frame extents it carries.
    bool InTakeover() const {
        return m_stage == Stage::TakenOver || m_stage == Stage::FrameUnsettled || m_stage == Stage::HeldMoveDue ||
               m_stage == Stage::PuttingBack || m_stage == Stage::HeldPutBack;
    }
    // The start's look: placed now if it is viewable, else waited for.
    void PlaceOnceShown(SDL_Window* window);
    // Whether the window is viewable (one bare query).
    bool ShownNow() const;
    // False once the window or the display has gone. `framing`, when
    // given: shown in a frame that does not hold it yet.
    bool LookNow(SDL_Window* window, bool& placed, bool& frameChanged, bool* framing = nullptr);
    // `takenOver`: the aim of a takeover of a window that stood shown,
    // once the new frame has settled.
    void Aim(SDL_Window* window, bool takenOver = false);
    void Ask();
    void Step(SDL_Window* window);
    // Standing idle, after a ConfigureNotify (of the window, or of its
    // frame): where the content stands under the frame it has, kept for a
    // takeover to put it back at.
    void NoteStanding(SDL_Window* window);
    // Idle from here, standing where `place` (a look's, with the content
    // at `inFrame` in its frame) says.
    void Stand(void* display, const FramedPlace& place, PointI inFrame);
    // Idle from here, standing where a look finds it in the frame known.
    void StandWhereItIs(SDL_Window* window);
    // FrameUnsettled: the manager making its frame at last.
    void HeardTheManager();
    // The move under way may be held by a manager that reads it later
    // (unanswered within the wait, or a takeover begun before its answer).
    void NoteHeld();
    // The window left its frame (or was shown at last): the takeover's
    // watch begins.
    void BeginTakeover();
    // Taken over: one look at what the managers have done so far, and the
    // content put back once they have done enough.
    void FollowTakeover(SDL_Window* window, bool overdue);

    Stage m_stage = Stage::Idle;
    void* m_display = nullptr;
    unsigned long m_window = 0;
    unsigned long m_frame = 0;  // the outermost ancestor below the root at the last look: the window itself unframed
    unsigned long m_firstSerial = 0;  // the window's own events from here on are after its first framing
    PointI m_asked;
    PointI m_askedSize;  // 0 x 0: the size the look finds
    math::Rect<int> m_target;
    FramedPlace m_place;
    bool m_looked = false;  // m_place is a look's
    // The content's corner at the last look under the frame known (a
    // look of the placement's own, or one after a move from outside).
    PointI m_standing;
    PointI m_inFrame;  // the content's corner in its frame at the last look
    bool m_hadStood = false;  // taken over from where it stood, not shown at last
    bool m_leftWhereItStood = false;  // the takeover began with the window where its manager put it
    unsigned long m_manager = 0;      // the display's manager at the last look (0: none, or one that names none)
    bool m_fullScreenSeen = false;    // held full screen by its manager since the last takeover settled
    math::Rect<int> m_keptArea;
    bool m_hasKeptArea = false;
    bool m_standingStale = false;
    // The takeover under way: the frame and the manager it began under,
    // whether the window's frame extents have been written since, whether
    // anything of the window was heard since the last look, and when to
    // look next for what tells nothing to the window (a manager's end).
    unsigned long m_frameAtTakeover = 0;
    unsigned long m_managerAtTakeover = 0;
    bool m_extentsWritten = false;
    bool m_heard = false;
    bool m_unshown = false;  // not viewable at the takeover's last look
    double m_nextLook = 0.0;
    unsigned long m_extentsAtom = 0;
    unsigned long m_wmStateAtom = 0;
    // Where the content stood as the move under way was asked (HeldPutBack:
    // where it stands until the manager comes to the window; HeldMoveDue:
    // where it stood as the new frame was done).
    PointI m_before;
    PointI m_request;
    // A move asked before and not seen answered, which its manager (one
    // stopped, or busy) may still read and make.
    PointI m_heldMove;
    bool m_holdsMove = false;
    int m_moves = 0;
    unsigned long m_serial = 0;  // the move's request
    bool m_answered = false;
    bool m_settling = false;
    double m_deadline = 0.0;  // seconds, steady clock
    double m_quietSince = 0.0;  // Framing: the last event of the frame
};

}  // namespace tvk::window
