// The client program under the desktop's own window manager, started as a
// user starts it (no video driver named) on an Xvfb server of the test's
// own: openbox (it sets the EWMH hints and reparents the window into a
// decorated frame), twm (a frame with a title bar, none of the hints) and
// none. Under each:
// - once the title screen is up the keyboard focus is the client's window
//   (read by another connection, the pointer away from the window), and no
//   refused request was said;
// - three starts with one home open the window's content at one place:
//   each where the start before saved it, the saved record being the
//   content's rectangle as it stood on the screen (under mutter, metacity
//   and fluxbox too);
// - a place saved on a 1920 x 1080 screen, dragged there from outside,
//   opens whole, decoration and all, at the next start with the same home
//   on a 1024 x 768 one (under fluxbox too; under awesome and dwm, which
//   keep a bar at the top and publish no work area, below the bar);
// - the manager's close (openbox's on a pager's _NET_CLOSE_WINDOW; twm's
//   delete, and any manager's, the WM_DELETE_WINDOW message sent to the
//   window) ends the client by itself: exit code 0, a quiet log, no crash
//   record.
// Under i3, a tiling layout, the window has its tile, not the size it asked
// for: the client draws that whole window from its top-left as it draws
// after a resize from outside, and reads the mouse there.
// The window destroyed as the server makes it, under each, is one of the
// exit tests (ClientExitWindowDestroyedOnCreation). Under mutter (GNOME's
// manager, under a session bus of its own) and openbox, a maximise and a
// restore by the manager, as a pager asks them, with the client's resizes
// in between: maximised it keeps the manager's frame, not the full screen,
// and restored it is whole again, at its size and place before and drawn
// as before. A first start under twm, the pointer where a larger window
// would have stood, is made at the size it keeps and has the focus; under
// openbox the "Fullscreen?" box ticked and unticked gives back the size and
// place before, and a start in full screen comes back to them. Under
// openbox and mutter the full-screen key, the box, Escape and the manager's
// own change act on one state the box shows, and every press of the key
// toggles, the Super key's own press kept from the window or not. Under
// kwin with no panel (no work area published, a frame shown before it is
// sized) a moved window opens where it was left and at its size, comes
// back from full screen and from a smaller screen at its size, and another
// manager's takeover leaves its content where it stood (and metacity,
// mutter or openbox ending with none after it, or fluxbox framing the
// window once it was put back on the root, leave the saved place where the
// content stood); under metacity
// (a new frame at each change of full screen) the manager's own toggle
// gives the place before back. Mutter replacing openbox, at once or late,
// frames the content where it stood, and the close saves that place, where
// the next start under mutter opens. Closed in full screen, however entered
// (the manager's own, the key, the box), the next start comes back to the
// windowed place and size, under GNOME's managers, kwin, openbox and xfwm4;
// under kwin, with no panel and below one, starts in full screen in a row
// keep the place. Under xfwm4 and icewm killed (SIGKILL) with none after
// them, a click into the window gives it the keyboard, and the quit
// shortcut ends the client. With no manager the window covers its screen
// itself and under twm it stays windowed, the box as drawn and the saved
// option saying which, at a start with the option saved on too; kwin
// started while it covers its screen takes it over, and the key's leave
// gives back, and saves, the rectangle it had.
#include <ftw.h>

#include <cstdlib>
#include <cstring>
#include <functional>
#include <optional>
#include <ostream>
#include <vector>

#include "tvl/string/base64.h"

#include "golden_image.h"

#include "client_program.h"

namespace {

using namespace tvk::e2e;

// The test desktop's screen (TestDesktop's own size).
constexpr int kScreenWidth = 1024;
constexpr int kScreenHeight = 768;

struct Place {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    bool operator==(const Place& other) const {
        return x == other.x && y == other.y && width == other.width && height == other.height;
    }
};
std::ostream& operator<<(std::ostream& out, const Place& place) {
    return out << place.x << "," << place.y << " " << place.width << "x" << place.height;
}

class ClientDesktop : public ClientProgramTest, public ::testing::WithParamInterface<WindowManagerKind> {
protected:
    ClientDesktop() : ClientProgramTest(GetParam()) { m_videoDriverNamed = false; }
    explicit ClientDesktop(const std::string& screen) : ClientProgramTest(GetParam(), screen) {
        m_videoDriverNamed = false;
    }
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(ClientProgramTest::SetUp());
        m_world = std::make_unique<tvk::test::TestWorld>(BuildFixture(RunDescription()));
    }
    void TearDown() override {
        EXPECT_TRUE(m_display.ManagerRuns()) << "the window manager ended";
        ClientProgramTest::TearDown();
    }

    // Started and up to the title screen, its window found by `input`;
    // `more` as StartClientOn takes it (another desktop's DISPLAY).
    void StartToTheTitleScreen(XInput& input, const std::vector<std::string>& more = {}) {
        ASSERT_TRUE(input.Ok());
        ASSERT_NO_FATAL_FAILURE(StartClientOn(*m_world, more));
        ASSERT_TRUE(m_link.WaitForLog("Switching to STATE_TITLESCREEN from state: 5", 90s))
            << m_link.Log() << ClientOutput();
        ASSERT_TRUE(tvk::test::WaitFor([&] { return input.FindWindow("Quellmark"); }, 10s)) << ClientOutput();
    }

    // The window's content on the screen once it has stood still for a
    // second (a manager places and frames a window as it shows).
    static Place SettledPlace(XInput& input) {
        Place last{-1, -1, 0, 0};
        int still = 0;
        const auto deadline = std::chrono::steady_clock::now() + 15s;
        while (still < 5 && std::chrono::steady_clock::now() < deadline) {
            std::this_thread::sleep_for(200ms);
            Place now;
            if (!input.ContentRect(now.x, now.y, now.width, now.height)) {
                ADD_FAILURE() << "the window is gone";
                return last;
            }
            still = now == last ? still + 1 : 0;
            last = now;
        }
        EXPECT_EQ(still, 5) << "the window still moves, at " << last;
        return last;
    }

    // The content moved by another client (as a pager or xdotool moves it)
    // to x, y: a manager that places its frame there is asked once more by
    // what the content missed by. Where it stands then, settled.
    static Place MoveTheContentFromOutside(const std::string& display, XInput& input, Place place, int x, int y) {
        int askX = x, askY = y;
        for (int ask = 0; ask < 2 && (place.x != x || place.y != y); ++ask) {
            if (ask > 0) {
                askX -= place.x - x;
                askY -= place.y - y;
            }
            EXPECT_TRUE(MoveResizeFromOutside(display, input.FoundWindow(), askX, askY, unsigned(place.width),
                                              unsigned(place.height)));
            const bool moved = tvk::test::WaitFor([&] {
                Place now;
                return input.ContentRect(now.x, now.y, now.width, now.height) && !(now == place);
            }, 10s);
            EXPECT_TRUE(moved) << "not moved from " << place;
            if (!moved) return place;
            place = SettledPlace(input);
        }
        return place;
    }

    // The window size the client saved in its home (the options
    // "WindowWidth" and "WindowHeight").
    bool SavedSize(int& width, int& height) const {
        std::string w, h;
        if (!SavedOption(m_home.Path(), "WindowWidth", w) || !SavedOption(m_home.Path(), "WindowHeight", h))
            return false;
        width = std::atoi(w.c_str());
        height = std::atoi(h.c_str());
        return true;
    }

    // The place the client saved in its home: its preferences' line
    // "WindowSavedPosition" holds the content's left, bottom (from the
    // screen's bottom), width and height, 4 bytes each, high byte first.
    bool SavedPlace(Place& saved, int screenHeight = kScreenHeight) const {
        std::string text;
        if (!SavedOption(m_home.Path(), "WindowSavedPosition", text)) return false;
        std::vector<uint8_t> bytes;
        if (!tvk::Base64::Instance().DecodeString(bytes, text) || bytes.size() != 16) return false;
        const auto word = [&](size_t at) {
            return int(int32_t(uint32_t(bytes[at]) << 24 | uint32_t(bytes[at + 1]) << 16 |
                               uint32_t(bytes[at + 2]) << 8 | uint32_t(bytes[at + 3])));
        };
        saved = Place{word(0), 0, word(8), word(12)};
        saved.y = screenHeight - (word(4) + saved.height);
        return true;
    }

    // The close asked as the desktop's manager asks it: the client must
    // end by itself, with exit code 0, a quiet log and no crash record.
    // `byDelete`: the WM_DELETE_WINDOW message whatever the manager (one
    // that frames the window anew, or none, may be in charge by then).
    void CloseAsTheManagerDoesAndExpectAQuietEnd(XInput& input, bool byDelete = false) {
        if (GetParam() == WindowManagerKind::Openbox && !byDelete) {
            ASSERT_TRUE(input.AskTheManagerToClose());
        } else {
            ASSERT_TRUE(input.SendDeleteWindow());
        }
        int status = 0;
        const bool ended =
            tvk::test::WaitFor([&] { return waitpid(m_client, &status, WNOHANG) == m_client; }, 60s);
        ASSERT_TRUE(ended) << "the manager's close did not end the client\n" << m_link.Log();
        m_client = -1;
        const std::string log = ClientOutput();
        ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << (WIFSIGNALED(status) ? WTERMSIG(status) : 0) << "\n"
                                       << log;
        EXPECT_EQ(WEXITSTATUS(status), 0) << log;
        EXPECT_EQ(LoudLines(log), "") << log;
        EXPECT_EQ(SanitizerReport(log), "") << log;
        EXPECT_EQ(log.find("Assertion failed"), std::string::npos) << log;
        EXPECT_EQ(CrashRecordsUnder(m_home.Path()), "");
    }
};

// The found window's content as the screen shows it, `place` its size, as
// RGBA bytes.
bool GrabContent(XInput& input, const Place& place, std::vector<uint8_t>& rgba) {
    int w = place.width, h = place.height;
    std::vector<uint32_t> pixels;
    if (!input.Grab(w, h, pixels) || w != place.width || h != place.height) return false;
    for (uint32_t& p : pixels) p |= 0xFF000000u;
    rgba = tvk::test::golden::ToRgba(pixels.data(), w, h);
    return true;
}

std::string FocusName(::Window focus) {
    if (focus == None) return "None";
    if (focus == PointerRoot) return "PointerRoot";
    return "window " + std::to_string(focus);
}

TEST_P(ClientDesktop, TheWindowHasTheFocusAndNoRequestIsRefusedAtTheStart) {
    XInput input(m_display.Name());
    ASSERT_TRUE(input.Ok());
    // Away from where the window opens (the screen's bottom left), so that
    // no manager gives it the focus for the pointer coming into it.
    input.HoverOnTheScreen(1023, 0);
    ASSERT_NO_FATAL_FAILURE(StartToTheTitleScreen(input));
    const ::Window window = input.FoundWindow();
    ::Window focus = None;
    tvk::test::WaitFor([&] { return (focus = input.FocusedWindow()) == window; }, 5s);
    EXPECT_EQ(focus, window) << "the focus is " << FocusName(focus) << ", the client's window " << window;
    const std::string log = ClientOutput();
    EXPECT_EQ(log.find("The display refused a request"), std::string::npos) << log;
}

// The place under every frame met: the suite's desktops and the frames of
// GNOME's manager and its predecessor (frame windows larger than the
// decoration they publish) and fluxbox's (an X border on the frame).
class ClientDesktopPlace : public ClientDesktop {};

TEST_P(ClientDesktopPlace, ThreeStartsWithOneHomeOpenAtOnePlace) {
    std::vector<Place> places;
    Place saved;
    for (int start = 1; start <= 3; ++start) {
        SCOPED_TRACE("start " + std::to_string(start));
        XInput input(m_display.Name());
        ASSERT_NO_FATAL_FAILURE(StartToTheTitleScreen(input));
        const Place place = SettledPlace(input);
        if (start > 1) {
            EXPECT_EQ(place, saved) << "not where the start before left it";
        }
        places.push_back(place);
        ASSERT_NO_FATAL_FAILURE(CloseAsTheManagerDoesAndExpectAQuietEnd(input));
        ASSERT_TRUE(SavedPlace(saved)) << "no place saved in the home";
        EXPECT_EQ(saved, place) << "the saved place is not the content's";
    }
    EXPECT_EQ(places[1], places[0]);
    EXPECT_EQ(places[2], places[0]);
}

// Moved from outside to 300,100, as a user drags it, then started four
// times with one home: each start opens the content where the move left it
// (within 2 px), at the size it was saved at. Under kwin with no panel,
// which publishes no work area and frames the window where it asked for
// its own corner, as under a manager that publishes one (openbox). On a
// 1920 x 1080 screen, which holds the window there whole.
class ClientMovedPlace : public ClientDesktop {
protected:
    ClientMovedPlace() : ClientDesktop("1920x1080x24") {}
};

TEST_P(ClientMovedPlace, MovedFromOutsideThenFourStartsOpenWhereTheMoveLeftIt) {
    constexpr int kX = 300, kY = 100;
    Place moved;
    {
        XInput input(m_display.Name());
        ASSERT_NO_FATAL_FAILURE(StartToTheTitleScreen(input));
        moved = MoveTheContentFromOutside(m_display.Name(), input, SettledPlace(input), kX, kY);
        ASSERT_LE(std::abs(moved.x - kX) + std::abs(moved.y - kY), 2) << moved;
        ASSERT_EQ(moved.width, 800);
        ASSERT_EQ(moved.height, 600);
        // Past the move's settling, which saves it.
        std::this_thread::sleep_for(1s);
        ASSERT_NO_FATAL_FAILURE(CloseAsTheManagerDoesAndExpectAQuietEnd(input));
    }
    for (int start = 1; start <= 4; ++start) {
        SCOPED_TRACE("start " + std::to_string(start));
        XInput input(m_display.Name());
        ASSERT_NO_FATAL_FAILURE(StartToTheTitleScreen(input));
        // Past the layout's asks of the saved size.
        std::this_thread::sleep_for(2s);
        const Place place = SettledPlace(input);
        EXPECT_LE(std::abs(place.x - moved.x), 2) << place << ", moved to " << moved;
        EXPECT_LE(std::abs(place.y - moved.y), 2) << place << ", moved to " << moved;
        EXPECT_EQ(place.width, 800) << place;
        EXPECT_EQ(place.height, 600) << place;
        ASSERT_NO_FATAL_FAILURE(CloseAsTheManagerDoesAndExpectAQuietEnd(input));
        int width = 0, height = 0;
        ASSERT_TRUE(SavedSize(width, height));
        EXPECT_EQ(width, 800);
        EXPECT_EQ(height, 600);
    }
}

// Another manager takes the running window over, as at a user's change of
// desktop (`openbox --replace`): openbox after kwin, after xfwm4, after
// metacity and after mutter (whose frames reach past their decoration, and
// which give the window back at their decoration's corner, their extents
// left on it), and kwin after openbox, which takes seconds to start (the
// window meanwhile on the root) and shows its frame before it has sized it.
// The content is put back where it stood under the manager before, twice
// (there and back), and that place is the one saved; and so it is when the
// new manager acts late, as on a loaded machine: held stopped for 1.5 s
// once it owns the screen, before it has framed the window (xfwm4 frames
// it more than a second after it has taken the screen), or once it has
// reparented the window.
class ClientTakeover : public ClientDesktop {
protected:
    static WindowManagerKind Next(WindowManagerKind kind) {
        return kind == WindowManagerKind::Openbox ? WindowManagerKind::Kwin : WindowManagerKind::Openbox;
    }
    void TakeOverThereAndBack(const TestDesktop::LateAt* heldAt);
};

TEST_P(ClientTakeover, AnotherManagerTakingOverLeavesTheContentWhereItStood) { TakeOverThereAndBack(nullptr); }

TEST_P(ClientTakeover, AnotherManagerTakingOverLateLeavesTheContentWhereItStood) {
    for (const TestDesktop::LateAt at : {TestDesktop::LateAt::OwningTheScreen, TestDesktop::LateAt::Reparenting}) {
        SCOPED_TRACE(at == TestDesktop::LateAt::Reparenting ? "held once it has reparented the window"
                                                            : "held once it owns the screen");
        TakeOverThereAndBack(&at);
        if (HasFatalFailure()) return;
    }
}

void ClientTakeover::TakeOverThereAndBack(const TestDesktop::LateAt* heldAt) {
    XInput input(m_display.Name());
    ASSERT_NO_FATAL_FAILURE(StartToTheTitleScreen(input));
    // Past the layout's asks of the saved size.
    std::this_thread::sleep_for(2s);
    Place before = SettledPlace(input);
    for (const WindowManagerKind next : {Next(GetParam()), GetParam()}) {
        SCOPED_TRACE(std::string(tvk::test::WindowManagerName(next)) + " taking over");
        Place frameBefore;
        ASSERT_TRUE(input.DecorationRect(frameBefore.x, frameBefore.y, frameBefore.width, frameBefore.height));
        TestDesktop::Late late;
        if (heldAt != nullptr) {
            late.at = *heldAt;
            late.window = input.FoundWindow();
        }
        ASSERT_TRUE(m_display.StartManager(next, heldAt != nullptr ? &late : nullptr)) << m_display.Failure();
        // Framed by the new manager: a decoration of another height.
        ASSERT_TRUE(tvk::test::WaitFor([&] {
            Place frame, content;
            return input.DecorationRect(frame.x, frame.y, frame.width, frame.height) &&
                   input.ContentRect(content.x, content.y, content.width, content.height) &&
                   frame.height > content.height &&
                   frame.height - content.height != frameBefore.height - before.height;
        }, 10s)) << "not framed anew";
        std::this_thread::sleep_for(1s);
        const Place after = SettledPlace(input);
        // Where it stood, moved only as far as the new decoration must be
        // to stand whole on the screen (openbox's border and handle at the
        // screen's left and bottom edges).
        Place frame;
        ASSERT_TRUE(input.DecorationRect(frame.x, frame.y, frame.width, frame.height));
        const int left = after.x - frame.x, top = after.y - frame.y;
        const int right = frame.width - after.width - left, bottom = frame.height - after.height - top;
        Place fitted = before;
        fitted.x = std::max(left, std::min(before.x, kScreenWidth - right - before.width));
        fitted.y = std::max(top, std::min(before.y, kScreenHeight - bottom - before.height));
        EXPECT_EQ(after, fitted) << "stood at " << before << ", framed " << frame;
        before = after;
    }
    ASSERT_NO_FATAL_FAILURE(CloseAsTheManagerDoesAndExpectAQuietEnd(input));
    Place saved;
    ASSERT_TRUE(SavedPlace(saved)) << "no place saved in the home";
    EXPECT_EQ(saved, before) << "the saved place is not where the content stood";
}

// The manager in charge ends under the running client (SIGTERM, as at a
// crash of the desktop's shell or a user ending it), and none comes after
// it: metacity and mutter give the window back to the root at their
// decoration's corner, a title higher than the content stood, and the
// client puts it back where it stood, which nothing corrects after; openbox
// gives it back where it stood. The content stays there, the client's
// close (WM_DELETE_WINDOW, as any manager sends it) ends it quietly, the
// place saved is where the content stood, and the next start under the
// same manager opens there. Then fluxbox (which replaces no manager: the
// one before ended first) started after the end frames the window where
// the client put it back: closed at once, within fluxbox's takeover, or
// once the takeover has settled, the place saved is where the content
// stood, and the next start under fluxbox opens there.
class ClientTakeoverByNone : public ClientDesktop {
protected:
    // A screen that holds the window whole at 300,241, decoration and all.
    ClientTakeoverByNone() : ClientDesktop("1280x1024x24") {}
    static constexpr int kHeight = 1024;
    // Started under the parameter's manager and moved from outside to
    // 300,241, then the manager ends; `stood` is where the content stood
    // before, and stands again on the root.
    void EndTheManager(XInput& input, Place& stood) {
        ASSERT_NO_FATAL_FAILURE(StartToTheTitleScreen(input));
        // Past the layout's asks of the saved size.
        std::this_thread::sleep_for(2s);
        stood = MoveTheContentFromOutside(m_display.Name(), input, SettledPlace(input), 300, 241);
        ASSERT_LE(std::abs(stood.x - 300) + std::abs(stood.y - 241), 2) << stood;
        // Past the move's settling, which saves it.
        std::this_thread::sleep_for(1s);
        m_display.StopManager();
        const bool back = tvk::test::WaitFor([&] {
            Place now;
            return input.ContentRect(now.x, now.y, now.width, now.height) && now == stood;
        }, 10s);
        EXPECT_TRUE(back) << "not put back where it stood, " << stood;
        EXPECT_EQ(SettledPlace(input), stood);
    }
    // The next start, under `kind`, opens where `stood` says.
    void NextStartOpensAt(WindowManagerKind kind, const Place& stood) {
        ASSERT_TRUE(m_display.StartManager(kind)) << m_display.Failure();
        XInput input(m_display.Name());
        ASSERT_NO_FATAL_FAILURE(StartToTheTitleScreen(input));
        const Place place = SettledPlace(input);
        EXPECT_LE(std::abs(place.x - stood.x), 2) << place << ", stood at " << stood;
        EXPECT_LE(std::abs(place.y - stood.y), 2) << place << ", stood at " << stood;
        EXPECT_EQ(place.width, stood.width);
        EXPECT_EQ(place.height, stood.height);
        ASSERT_NO_FATAL_FAILURE(CloseAsTheManagerDoesAndExpectAQuietEnd(input, true));
    }
};

TEST_P(ClientTakeoverByNone, TheManagerEndingWithNoneAfterItSavesWhereTheContentStands) {
    Place stood;
    {
        XInput input(m_display.Name());
        ASSERT_NO_FATAL_FAILURE(EndTheManager(input, stood));
        // Past the put-back's frame, which saves it.
        std::this_thread::sleep_for(2s);
        ASSERT_NO_FATAL_FAILURE(CloseAsTheManagerDoesAndExpectAQuietEnd(input, true));
    }
    Place saved;
    ASSERT_TRUE(SavedPlace(saved, kHeight)) << "no place saved in the home";
    EXPECT_EQ(saved, stood) << "the saved place is not where the content stood";
    ASSERT_NO_FATAL_FAILURE(NextStartOpensAt(GetParam(), stood));
}

TEST_P(ClientTakeoverByNone, FluxboxFramingTheWindowPutBackSavesWhereTheContentStood) {
    for (const bool settled : {false, true}) {
        SCOPED_TRACE(settled ? "closed once fluxbox's takeover has settled" : "closed as fluxbox takes it over");
        ASSERT_TRUE(m_display.StartManager(GetParam())) << m_display.Failure();
        Place stood;
        {
            XInput input(m_display.Name());
            ASSERT_NO_FATAL_FAILURE(EndTheManager(input, stood));
            ASSERT_TRUE(m_display.StartManager(WindowManagerKind::Fluxbox)) << m_display.Failure();
            if (settled) {
                ASSERT_TRUE(tvk::test::WaitFor([&] {
                    Place frame, content;
                    return input.DecorationRect(frame.x, frame.y, frame.width, frame.height) &&
                           input.ContentRect(content.x, content.y, content.width, content.height) &&
                           frame.height > content.height;
                }, 10s)) << "fluxbox never framed the window";
                std::this_thread::sleep_for(1s);
                EXPECT_EQ(SettledPlace(input), stood);
            }
            ASSERT_NO_FATAL_FAILURE(CloseAsTheManagerDoesAndExpectAQuietEnd(input, true));
        }
        Place saved;
        ASSERT_TRUE(SavedPlace(saved, kHeight)) << "no place saved in the home";
        EXPECT_EQ(saved, stood) << "the saved place is not where the content stood";
        ASSERT_NO_FATAL_FAILURE(NextStartOpensAt(WindowManagerKind::Fluxbox, stood));
    }
    ASSERT_TRUE(m_display.StartManager(GetParam())) << m_display.Failure();
}

// mutter takes the window over (`mutter --replace`, as a desktop shell's
// restart does) from metacity or from mutter, slowly, as on a loaded
// machine: held stopped (SIGSTOP) once it has reparented the window, for
// twice as long as the client waits in silence for a takeover (6 s), or a
// little longer than that wait (3.5 s). The put-back lands, the content
// where it stood, and the window is moved as a person moves it: its title
// dragged with the pointer; a move the manager makes as a pager or a
// keyboard move asks it (`wmctrl -e`'s _NET_MOVERESIZE_WINDOW, sent to the
// root); or one another program asks of the window (`xdotool windowmove`),
// which the manager makes with its frame. The move stands on the screen, it
// is what the client's close (WM_DELETE_WINDOW, as the manager's close
// sends it) saves, and the next start under mutter opens there. Before,
// once such a takeover had ended by its silence no move was saved for the
// rest of the session: the record stayed where the takeover had found the
// window and the next start opened there; and the manager's first move 3 s
// after a hold of 3.5 s was undone within a tenth of a second, the content
// moved back to where the takeover had found it. The drag under both
// managers before; the other moves, whose path after the takeover is the
// same, after metacity (ClientSlowTakeoverMoves).
class ClientSlowTakeover : public ClientTakeoverByNone {
protected:
    enum class Move { DragOfTheTitle, TheManagers, FromOutside };
    struct Row {
        std::chrono::milliseconds hold;
        Move move;
        // From the moment mutter went on again; at once when shorter than
        // the put-back's landing.
        std::chrono::milliseconds after;
        // Whether the next start is checked too: a row about the move's own
        // standing ends at the close, the record being where it opens.
        bool nextStart;
    };
    // How far the moves take the content, which stays whole on the screen.
    static constexpr int kDx = 130, kDy = 90;
    void MoveAfterASlowTakeover(const Row& row);
    // How mutter comes to the window: at once, or held stopped `hold` at
    // `late`; the client held behind it, or keeping up.
    struct Replace {
        std::optional<TestDesktop::LateAt> late;
        std::chrono::milliseconds hold;
        bool clientBehind;
    };
    // Started under the parameter's manager and moved from outside to
    // 300,241, where the content `stood`, then that manager replaced by
    // mutter as `replace` says: mutter's frame holds the content where it
    // stood, and it stays there. `frame` is mutter's frame then, `wentOn`
    // the moment mutter went on again (the replace's end).
    void ReplaceByMutter(XInput& input, const Replace& replace, Place& stood, Place& frame,
                         std::chrono::steady_clock::time_point& wentOn);
};
class ClientSlowTakeoverMoves : public ClientSlowTakeover {};

// The pointer pressed on the middle of the title bar (the decoration above
// the content), moved by dx, dy in steps (a manager begins a move past a
// few pixels of motion) and released there, as a person drags the window.
bool DragTheTitle(const std::string& display, const Place& content, const Place& decoration, int dx, int dy) {
    if (content.y <= decoration.y) return false;
    Display* connection = XOpenDisplay(display.c_str());
    if (connection == nullptr) return false;
    const int x = content.x + content.width / 2, y = decoration.y + (content.y - decoration.y) / 2;
    const auto pointerAt = [&](int atX, int atY) {
        XTestFakeMotionEvent(connection, -1, atX, atY, 0);
        XSync(connection, False);
        std::this_thread::sleep_for(30ms);
    };
    pointerAt(x, y);
    std::this_thread::sleep_for(100ms);
    XTestFakeButtonEvent(connection, 1, True, 0);
    XSync(connection, False);
    std::this_thread::sleep_for(100ms);
    constexpr int kSteps = 12;
    for (int step = 1; step <= kSteps; ++step) pointerAt(x + dx * step / kSteps, y + dy * step / kSteps);
    std::this_thread::sleep_for(150ms);
    XTestFakeButtonEvent(connection, 1, False, 0);
    XSync(connection, False);
    XCloseDisplay(connection);
    return true;
}

TEST_P(ClientSlowTakeover, ADragOfTheTitleAfterwardsIsWhereTheNextStartOpens) {
    MoveAfterASlowTakeover({6000ms, Move::DragOfTheTitle, 0ms, true});
}

TEST_P(ClientSlowTakeoverMoves, TheManagersMoveAfterwardsIsWhereTheNextStartOpens) {
    MoveAfterASlowTakeover({6000ms, Move::TheManagers, 0ms, true});
}

TEST_P(ClientSlowTakeoverMoves, AMoveFromOutsideAfterwardsIsWhereTheNextStartOpens) {
    MoveAfterASlowTakeover({6000ms, Move::FromOutside, 0ms, true});
}

TEST_P(ClientSlowTakeoverMoves, TheManagersFirstMoveAfterAShorterHoldStands) {
    MoveAfterASlowTakeover({3500ms, Move::TheManagers, 3000ms, false});
}

void ClientSlowTakeover::ReplaceByMutter(XInput& input, const Replace& replace, Place& stood, Place& frame,
                                         std::chrono::steady_clock::time_point& wentOn) {
    ASSERT_NO_FATAL_FAILURE(StartToTheTitleScreen(input));
    // Past the layout's asks of the saved size.
    std::this_thread::sleep_for(2s);
    stood = MoveTheContentFromOutside(m_display.Name(), input, SettledPlace(input), 300, 241);
    ASSERT_LE(std::abs(stood.x - 300) + std::abs(stood.y - 241), 2) << stood;
    // Past the move's settling, which saves it.
    std::this_thread::sleep_for(1s);
    TestDesktop::Late late;
    if (replace.late) {
        late.at = *replace.late;
        late.window = input.FoundWindow();
        late.pause = replace.hold;
    }
    // The client behind too, as on a loaded machine: kept from reading
    // (SIGSTOP) from the replace until mutter is held (to the replace's end
    // when mutter is not), as mutter reparents the window within
    // milliseconds of the old manager's hand-back. A client that keeps up
    // (after metacity, 1 start in 5 here) puts the window back on the root
    // first, and mutter frames it there: another path, which kept the
    // moves' record after metacity and mutter.
    if (replace.clientBehind) {
        kill(m_client, SIGSTOP);
        late.held = [&] { kill(m_client, SIGCONT); };
    }
    const bool replaced = m_display.ReplaceManager(WindowManagerKind::Mutter, replace.late ? &late : nullptr);
    if (replace.clientBehind) kill(m_client, SIGCONT);
    ASSERT_TRUE(replaced) << m_display.Failure();
    wentOn = std::chrono::steady_clock::now();
    // Not fatal: where the close saves it then tells the rest.
    Place content;
    EXPECT_TRUE(tvk::test::WaitFor([&] {
        return input.DecorationRect(frame.x, frame.y, frame.width, frame.height) &&
               input.ContentRect(content.x, content.y, content.width, content.height) && content.y > frame.y &&
               content == stood;
    }, 10s)) << "not framed where it stood, " << stood << ", but at " << content << ", framed " << frame;
    // Past mutter's placing of its frame as it goes on, and a put-back
    // after it.
    std::this_thread::sleep_for(1s);
    EXPECT_EQ(SettledPlace(input), stood) << "not put back where it stood";
    ASSERT_TRUE(input.DecorationRect(frame.x, frame.y, frame.width, frame.height));
}

void ClientSlowTakeover::MoveAfterASlowTakeover(const Row& row) {
    SCOPED_TRACE("mutter replacing " + std::string(tvk::test::WindowManagerName(GetParam())) + ", held " +
                 std::to_string(row.hold.count()) + " ms once it has reparented the window");
    Place moved;
    {
        XInput input(m_display.Name());
        Place stood, frame;
        std::chrono::steady_clock::time_point wentOn;
        ASSERT_NO_FATAL_FAILURE(
            ReplaceByMutter(input, {TestDesktop::LateAt::Reparenting, row.hold, true}, stood, frame, wentOn));
        // A move from elsewhere would tell nothing of the move's own path.
        ASSERT_FALSE(HasFailure());
        std::this_thread::sleep_until(wentOn + row.after);
        const Place asked{stood.x + kDx, stood.y + kDy, stood.width, stood.height};
        switch (row.move) {
            case Move::DragOfTheTitle:
                ASSERT_TRUE(DragTheTitle(m_display.Name(), stood, frame, kDx, kDy)) << "no title above the content";
                break;
            case Move::TheManagers:
                ASSERT_TRUE(input.AskTheManagerToMove(frame.x + kDx, frame.y + kDy));
                break;
            case Move::FromOutside:
                MoveTheContentFromOutside(m_display.Name(), input, stood, asked.x, asked.y);
                break;
        }
        // Left to stand for longer than a move back takes.
        std::this_thread::sleep_for(1s);
        moved = SettledPlace(input);
        EXPECT_LE(std::abs(moved.x - asked.x) + std::abs(moved.y - asked.y), 2)
            << "moved to " << asked << " from " << stood << ", stands at " << moved;
        ASSERT_NO_FATAL_FAILURE(CloseAsTheManagerDoesAndExpectAQuietEnd(input, true));
    }
    Place saved;
    ASSERT_TRUE(SavedPlace(saved, kHeight)) << "no place saved in the home";
    EXPECT_EQ(saved, moved) << "the saved place is not where the content was moved to";
    if (row.nextStart) {
        ASSERT_NO_FATAL_FAILURE(NextStartOpensAt(WindowManagerKind::Mutter, moved));
    }
}

// openbox replaced by mutter (`mutter --replace`, as a change of a
// session's manager does, openbox still running): openbox, as it lets go,
// gives the window back at its frame's corner and writes its extents as
// none in the same batch as the unmap, and mutter reparents the window a
// few hundredths of a second later into a frame it has not sized yet.
// Those extents of none are openbox's last word, not mutter's first: read
// as mutter's, they had the content put back a title lower, saved so
// (301,261 for 300,241 when mutter sized its frame soon, 300,278 when it
// was busy a moment once it had reparented the window).
// Mutter at once, held 1.5 s once it has reparented the window, or held
// 1.5 s once it owns the screen, with the client keeping up or held
// behind until then (a client held through a replace at once reads the
// whole takeover in one go, which is another path): the content stands in
// mutter's frame where it stood, the client's close (WM_DELETE_WINDOW, as
// mutter's close sends it) ends it quietly, the place saved is where it
// stood, and the next start under mutter opens there.
class ClientTakeoverByMutter : public ClientSlowTakeover {
protected:
    void StandsWhereItStood(const Replace& replace);
};

TEST_P(ClientTakeoverByMutter, AtOnceLeavesTheContentWhereItStood) {
    StandsWhereItStood({std::nullopt, 0ms, false});
}

TEST_P(ClientTakeoverByMutter, HeldOnceItHasReparentedTheWindowLeavesTheContentWhereItStood) {
    StandsWhereItStood({TestDesktop::LateAt::Reparenting, 1500ms, false});
}

TEST_P(ClientTakeoverByMutter, HeldOnceItHasReparentedTheWindowTheClientBehindLeavesTheContentWhereItStood) {
    StandsWhereItStood({TestDesktop::LateAt::Reparenting, 1500ms, true});
}

TEST_P(ClientTakeoverByMutter, HeldOnceItOwnsTheScreenLeavesTheContentWhereItStood) {
    StandsWhereItStood({TestDesktop::LateAt::OwningTheScreen, 1500ms, false});
}

TEST_P(ClientTakeoverByMutter, HeldOnceItOwnsTheScreenTheClientBehindLeavesTheContentWhereItStood) {
    StandsWhereItStood({TestDesktop::LateAt::OwningTheScreen, 1500ms, true});
}

void ClientTakeoverByMutter::StandsWhereItStood(const Replace& replace) {
    Place stood;
    {
        XInput input(m_display.Name());
        Place frame;
        std::chrono::steady_clock::time_point wentOn;
        ASSERT_NO_FATAL_FAILURE(ReplaceByMutter(input, replace, stood, frame, wentOn));
        ASSERT_NO_FATAL_FAILURE(CloseAsTheManagerDoesAndExpectAQuietEnd(input, true));
    }
    Place saved;
    ASSERT_TRUE(SavedPlace(saved, kHeight)) << "no place saved in the home";
    EXPECT_EQ(saved, stood) << "the saved place is not where the content stood";
    ASSERT_NO_FATAL_FAILURE(NextStartOpensAt(WindowManagerKind::Mutter, stood));
}

// A place saved by a session on a 1920 x 1080 screen, the next start with
// the same home on a 1024 x 768 one (a larger monitor since taken away):
// the window opens whole on the smaller screen, its decoration too, moved
// only as far as it must.
class ClientScreenChange : public ClientDesktop {
protected:
    ClientScreenChange() : ClientDesktop("1920x1080x24") {}
};
constexpr int kSavingScreenHeight = 1080;

TEST_P(ClientScreenChange, APlaceSavedOnALargerScreenOpensWholeOnTheSmallerOne) {
    struct Case {
        const char* name;
        int x, y;  // where the content is dragged on the larger screen
        bool topMoved;  // the saved top lies above the smaller screen
    };
    // Off the smaller screen's right and bottom; then its top above that
    // screen. Only the second counts the decoration above the content: its
    // height read from twm's frame (openbox and fluxbox publish all four
    // sides in one property, which the first case reads already), or no
    // decoration at all.
    // Under awesome and dwm, which keep a bar at the top and publish no work
    // area, the second alone: the top below the bar.
    const bool topBar = GetParam() == WindowManagerKind::Awesome || GetParam() == WindowManagerKind::Dwm;
    std::vector<Case> cases;
    if (!topBar) cases.push_back({"dragged to 1000,600", 1000, 600, false});
    if (GetParam() == WindowManagerKind::Bare || GetParam() == WindowManagerKind::Twm || topBar) {
        cases.push_back({"dragged to 100,100", 100, 100, true});
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Place saved;
        {
            XInput input(m_display.Name());
            ASSERT_NO_FATAL_FAILURE(StartToTheTitleScreen(input));
            const Place place =
                MoveTheContentFromOutside(m_display.Name(), input, SettledPlace(input), c.x, c.y);
            EXPECT_LE(std::abs(place.x - c.x) + std::abs(place.y - c.y), 8) << place;
            ASSERT_NO_FATAL_FAILURE(CloseAsTheManagerDoesAndExpectAQuietEnd(input));
            ASSERT_TRUE(SavedPlace(saved, kSavingScreenHeight)) << "no place saved in the home";
            EXPECT_EQ(saved, place) << "the saved place is not the content's";
        }
        TestDesktop small(GetParam());
        ASSERT_TRUE(small.Ok());
        XInput input(small.Name());
        ASSERT_NO_FATAL_FAILURE(StartToTheTitleScreen(input, {"DISPLAY=" + small.Name()}));
        const Place place = SettledPlace(input);
        Place decoration;
        ASSERT_TRUE(input.DecorationRect(decoration.x, decoration.y, decoration.width, decoration.height));
        EXPECT_EQ(place.width, saved.width);
        EXPECT_EQ(place.height, saved.height);
        EXPECT_TRUE(place.x >= 0 && place.y >= 0 && place.x + place.width <= kScreenWidth &&
                    place.y + place.height <= kScreenHeight)
            << "the content is not whole on the screen: " << place;
        EXPECT_TRUE(decoration.x >= 0 && decoration.y >= 0 && decoration.x + decoration.width <= kScreenWidth &&
                    decoration.y + decoration.height <= kScreenHeight)
            << "the decoration is not whole on the screen: " << decoration << " around " << place;
        if (c.topMoved) {
            // Its left edge was on this screen: it stays; only the top came
            // down, to the screen's top or the bar's bottom.
            const int bar = small.TopBarHeight();
            if (topBar) {
                EXPECT_GT(bar, 0) << "no bar at the top: no test";
            }
            EXPECT_EQ(place.x, saved.x);
            EXPECT_EQ(decoration.y, bar) << decoration << " around " << place;
        } else {
            // Off the right: brought back only as far as the right edge.
            EXPECT_EQ(decoration.x + decoration.width, kScreenWidth) << decoration << " around " << place;
        }
        ASSERT_NO_FATAL_FAILURE(CloseAsTheManagerDoesAndExpectAQuietEnd(input));
        EXPECT_TRUE(small.ManagerRuns()) << "the smaller desktop's manager ended";
    }
}

// A size saved by a session on a 1920 x 1080 screen (the window resized
// there from outside, as a user drags it), the next start with the same
// home on a smaller screen: the window opens inside it, as large as its
// work area holds but no less than its minimum (on 640 x 480 the minimum,
// its decoration's top-left corner on the screen), and stays so; the size
// saved there is still the larger one, which the next start on the larger
// screen opens at again, whole on it.
class ClientScreenSize : public ClientScreenChange {};

TEST_P(ClientScreenSize, ASizeSavedOnALargerScreenIsCutToTheSmallerOneAndKeptForTheLarger) {
    constexpr int kSavedWidth = 1500, kSavedHeight = 1000;
    // The client's minimum canvas.
    constexpr int kMinWidth = 765, kMinHeight = 503;
    const auto startOnTheLargerScreen = [&](bool resize) {
        XInput input(m_display.Name());
        ASSERT_NO_FATAL_FAILURE(StartToTheTitleScreen(input));
        Place place = SettledPlace(input);
        if (resize) {
            ASSERT_TRUE(MoveResizeFromOutside(m_display.Name(), input.FoundWindow(), 100, 40, kSavedWidth,
                                              kSavedHeight));
            ASSERT_TRUE(tvk::test::WaitFor([&] {
                Place now;
                return input.ContentRect(now.x, now.y, now.width, now.height) && now.width == kSavedWidth &&
                       now.height == kSavedHeight;
            }, 10s)) << "not resized from " << place;
            place = SettledPlace(input);
        }
        EXPECT_EQ(place.width, kSavedWidth);
        EXPECT_EQ(place.height, kSavedHeight);
        EXPECT_TRUE(place.x >= 0 && place.y >= 0 && place.x + place.width <= 1920 && place.y + place.height <= 1080)
            << place;
        ASSERT_NO_FATAL_FAILURE(CloseAsTheManagerDoesAndExpectAQuietEnd(input));
        int width = 0, height = 0;
        ASSERT_TRUE(SavedSize(width, height));
        EXPECT_EQ(width, kSavedWidth);
        EXPECT_EQ(height, kSavedHeight);
    };
    ASSERT_NO_FATAL_FAILURE(startOnTheLargerScreen(true));
    struct Screen {
        const char* geometry;
        int width, height;
    };
    std::vector<Screen> screens = {Screen{"1024x768x24", 1024, 768}};
    // kwin cuts a window on 640 x 480 below the client's minimum, which
    // the client accepts: the manager's choice.
    if (GetParam() != WindowManagerKind::Kwin) screens.push_back(Screen{"640x480x24", 640, 480});
    for (const Screen& screen : screens) {
        SCOPED_TRACE(screen.geometry);
        TestDesktop small(GetParam(), screen.geometry);
        ASSERT_TRUE(small.Ok());
        XInput input(small.Name());
        ASSERT_NO_FATAL_FAILURE(StartToTheTitleScreen(input, {"DISPLAY=" + small.Name()}));
        // Past the layout's asks of the saved size (the first of them 0.08 s
        // after the start, the last after the resizes have settled).
        std::this_thread::sleep_for(2s);
        const Place place = SettledPlace(input);
        Place decoration;
        ASSERT_TRUE(input.DecorationRect(decoration.x, decoration.y, decoration.width, decoration.height));
        const int aroundWidth = decoration.width - place.width, aroundHeight = decoration.height - place.height;
        if (kMinWidth + aroundWidth > screen.width || kMinHeight + aroundHeight > screen.height) {
            EXPECT_EQ(place.width, std::max(kMinWidth, std::min(kSavedWidth, screen.width - aroundWidth)));
            EXPECT_EQ(place.height, std::max(kMinHeight, std::min(kSavedHeight, screen.height - aroundHeight)));
            EXPECT_TRUE(decoration.x >= 0 && decoration.y >= 0) << "its top-left is off the screen: " << decoration;
        } else {
            EXPECT_TRUE(decoration.x >= 0 && decoration.y >= 0 && decoration.x + decoration.width <= screen.width &&
                        decoration.y + decoration.height <= screen.height)
                << "the decoration is not whole on the screen: " << decoration << " around " << place;
            // As large as the screen holds (a manager's panel may hold it
            // smaller).
            EXPECT_GE(decoration.width, screen.width - 64) << decoration;
            EXPECT_GE(decoration.height, screen.height - 64) << decoration;
        }
        ASSERT_NO_FATAL_FAILURE(CloseAsTheManagerDoesAndExpectAQuietEnd(input));
        EXPECT_TRUE(small.ManagerRuns()) << "the smaller desktop's manager ended";
        int width = 0, height = 0;
        ASSERT_TRUE(SavedSize(width, height));
        EXPECT_EQ(width, kSavedWidth) << "the saved size was not kept for a larger screen";
        EXPECT_EQ(height, kSavedHeight) << "the saved size was not kept for a larger screen";
    }
    ASSERT_NO_FATAL_FAILURE(startOnTheLargerScreen(false));
    // The player's own resize on the smaller screen is the size saved.
    TestDesktop small(GetParam());
    ASSERT_TRUE(small.Ok());
    XInput input(small.Name());
    ASSERT_NO_FATAL_FAILURE(StartToTheTitleScreen(input, {"DISPLAY=" + small.Name()}));
    Place place = SettledPlace(input);
    // Mutter maximises a window that fills the screen at its map: the
    // player restores it first, as its title's button does.
    bool maximised = false, fullScreen = false;
    if (input.ManagerState(maximised, fullScreen) && maximised) {
        ASSERT_TRUE(input.AskTheManagerToMaximise(false));
        ASSERT_TRUE(tvk::test::WaitFor([&] { return input.ManagerState(maximised, fullScreen) && !maximised; }, 10s));
        place = SettledPlace(input);
    }
    ASSERT_TRUE(MoveResizeFromOutside(small.Name(), input.FoundWindow(), place.x, place.y, 900, 600));
    ASSERT_TRUE(tvk::test::WaitFor([&] {
        Place now;
        return input.ContentRect(now.x, now.y, now.width, now.height) && now.width == 900 && now.height == 600;
    }, 10s)) << "not resized from " << place;
    // Past the resize's settling, which stores it.
    std::this_thread::sleep_for(2s);
    EXPECT_EQ(SettledPlace(input).width, 900) << "the player's resize was undone\n" << ClientOutput();
    ASSERT_NO_FATAL_FAILURE(CloseAsTheManagerDoesAndExpectAQuietEnd(input));
    int width = 0, height = 0;
    ASSERT_TRUE(SavedSize(width, height));
    EXPECT_EQ(width, 900);
    EXPECT_EQ(height, 600);
}

TEST_P(ClientDesktop, TheManagersCloseEndsTheClient) {
    XInput input(m_display.Name());
    ASSERT_NO_FATAL_FAILURE(StartToTheTitleScreen(input));
    ASSERT_NO_FATAL_FAILURE(CloseAsTheManagerDoesAndExpectAQuietEnd(input));
}

// On a screen larger than the window by far: mutter maximises a window at
// its map that nearly fills the screen (800 x 600 on 1024 x 768).
constexpr int kLargeScreenWidth = 1280;
constexpr int kLargeScreenHeight = 1024;
class ClientMaximise : public ClientDesktop {
protected:
    ClientMaximise() : ClientDesktop("1280x1024x24") {}
};

// The window's area of the screen as 0xRRGGBB pixels.
std::vector<uint32_t> GrabTheWindow(XInput& input, const Place& place) {
    int width = place.width, height = place.height;
    std::vector<uint32_t> pixels;
    if (!input.Grab(width, height, pixels) || width != place.width || height != place.height) return {};
    return pixels;
}

bool Differ(uint32_t a, uint32_t b) {
    for (int shift = 0; shift < 24; shift += 8) {
        if (std::abs(int(a >> shift & 0xFF) - int(b >> shift & 0xFF)) > 24) return true;
    }
    return false;
}

// The title screen's picture and the pixels of it that move (its flames),
// learnt from grabs a moment apart and widened by a margin, since a flame's
// tip reaches past what a few grabs show of it.
struct StillPicture {
    std::vector<uint32_t> pixels;
    std::vector<bool> moving;
};
StillPicture LearnThePicture(XInput& input, const Place& place) {
    constexpr int kMargin = 24;
    StillPicture picture;
    picture.pixels = GrabTheWindow(input, place);
    std::vector<bool> seen(picture.pixels.size(), false);
    for (int grab = 0; grab < 10; ++grab) {
        std::this_thread::sleep_for(200ms);
        const std::vector<uint32_t> later = GrabTheWindow(input, place);
        if (later.size() != picture.pixels.size()) return {};
        for (size_t i = 0; i < later.size(); ++i) seen[i] = seen[i] || Differ(later[i], picture.pixels[i]);
    }
    const int w = place.width, h = place.height;
    std::vector<bool> across(seen.size(), false);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            if (seen[size_t(y * w + x)])
                for (int dx = std::max(0, x - kMargin); dx <= std::min(w - 1, x + kMargin); ++dx) across[size_t(y * w + dx)] = true;
    picture.moving.assign(seen.size(), false);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            if (across[size_t(y * w + x)])
                for (int dy = std::max(0, y - kMargin); dy <= std::min(h - 1, y + kMargin); ++dy)
                    picture.moving[size_t(dy * w + x)] = true;
    return picture;
}

// The share of the picture's still pixels that differ in `now`.
double ShareChanged(const StillPicture& picture, const std::vector<uint32_t>& now) {
    if (now.size() != picture.pixels.size() || now.empty()) return 1.0;
    size_t changed = 0;
    for (size_t i = 0; i < now.size(); ++i) changed += !picture.moving[i] && Differ(now[i], picture.pixels[i]);
    return double(changed) / double(now.size());
}

TEST_P(ClientMaximise, AMaximiseAndARestoreByTheManagerLeaveTheWindowWhole) {
    XInput input(m_display.Name());
    ASSERT_NO_FATAL_FAILURE(StartToTheTitleScreen(input));
    const Place before = SettledPlace(input);
    bool isMaximised = false, fullScreen = false;
    ASSERT_TRUE(input.ManagerState(isMaximised, fullScreen));
    ASSERT_FALSE(isMaximised || fullScreen) << "maximised at its start";
    // The title screen drawn and still.
    std::this_thread::sleep_for(2500ms);
    ASSERT_TRUE(input.FindWindow("Quellmark"));
    const StillPicture pictureBefore = LearnThePicture(input, before);
    ASSERT_FALSE(pictureBefore.pixels.empty());
    for (int run = 1; run <= 2; ++run) {
        SCOPED_TRACE("run " + std::to_string(run));
        ASSERT_TRUE(input.AskTheManagerToMaximise(true));
        ASSERT_TRUE(tvk::test::WaitFor([&] {
            Place now;
            return input.ContentRect(now.x, now.y, now.width, now.height) && now.width > before.width;
        }, 10s)) << "not maximised: " << SettledPlace(input) << " from " << before;
        // The client's resize settles (half a second after the last) and
        // asks for its minimum again: the window must stay as the manager
        // maximised it.
        const Place maximised = SettledPlace(input);
        std::this_thread::sleep_for(1500ms);
        Place held;
        ASSERT_TRUE(input.ContentRect(held.x, held.y, held.width, held.height));
        ASSERT_TRUE(input.ManagerState(isMaximised, fullScreen));
        EXPECT_TRUE(isMaximised);
        EXPECT_FALSE(fullScreen);
        EXPECT_EQ(held, maximised);
        EXPECT_FALSE(held.x == 0 && held.y == 0 && held.width == kLargeScreenWidth && held.height == kLargeScreenHeight)
            << "the full screen, without the title bar: " << held;

        ASSERT_TRUE(input.AskTheManagerToMaximise(false));
        ASSERT_TRUE(tvk::test::WaitFor([&] {
            Place now;
            return input.ContentRect(now.x, now.y, now.width, now.height) && now.width == before.width;
        }, 10s)) << "not restored: " << SettledPlace(input) << ", " << before << " before";
        const Place restored = SettledPlace(input);
        std::this_thread::sleep_for(1500ms);
        ASSERT_TRUE(input.ManagerState(isMaximised, fullScreen));
        EXPECT_FALSE(isMaximised);
        EXPECT_FALSE(fullScreen);
        EXPECT_EQ(restored, before);
        // Drawn whole again, as before the maximise, once the client has
        // drawn a picture of the size given back (until then the window
        // shows the corner of the maximised one).
        ASSERT_TRUE(input.FindWindow("Quellmark"));
        double changed = 1.0;
        tvk::test::WaitFor([&] { return (changed = ShareChanged(pictureBefore, GrabTheWindow(input, restored))) < 0.005; },
                           10s, 100ms);
        EXPECT_LT(changed, 0.005) << "of the window's picture changed after the restore";
    }
    const std::string log = ClientOutput();
    EXPECT_EQ(log.find("The display refused a request"), std::string::npos) << log;
    ASSERT_NO_FATAL_FAILURE(CloseAsTheManagerDoesAndExpectAQuietEnd(input));
}

// A first start (no saved place) under a manager whose focus follows the
// pointer, the pointer where a window made larger than the one kept would
// have stood: the window is made at the size it keeps (the saved window
// size, 800 x 600 at first), never larger, so it never shrinks from under
// the pointer and the keyboard focus stays the client's.
class ClientFirstStart : public ClientMaximise {};

TEST_P(ClientFirstStart, TheWindowIsMadeAtTheSizeItKeepsAndHasTheFocus) {
    XInput input(m_display.Name());
    ASSERT_TRUE(input.Ok());
    input.HoverOnTheScreen(900, 500);
    ASSERT_NO_FATAL_FAILURE(StartToTheTitleScreen(input));
    const ::Window window = input.FoundWindow();
    ::Window focus = None;
    tvk::test::WaitFor([&] { return (focus = input.FocusedWindow()) == window; }, 5s);
    EXPECT_EQ(focus, window) << "the focus is " << FocusName(focus) << ", the client's window " << window;
    const Place place = SettledPlace(input);
    EXPECT_EQ(place.width, 800);
    EXPECT_EQ(place.height, 600);
    // The engine's render target never had another size.
    const std::string log = m_link.Log();
    const std::string viewport = "Viewport Resolution: ";
    for (size_t at = log.find(viewport); at != std::string::npos; at = log.find(viewport, at + 1)) {
        EXPECT_EQ(log.compare(at + viewport.size(), 8, "800, 600"), 0) << log.substr(at, 40);
    }
    ASSERT_NO_FATAL_FAILURE(CloseAsTheManagerDoesAndExpectAQuietEnd(input));
}

// The title screen's "Fullscreen?" box ticked then unticked, twice: each
// return gives the window its size and place before. Closed in full
// screen, the saved place is the windowed one, and the next start, which
// opens in full screen (the box remembered), comes back to it, inside the
// screen.
class ClientFullScreen : public ClientMaximise {
protected:
    // The found window's "Fullscreen?" box where the window shows it now
    // (the title frame centred across whatever width it has): its top-left
    // on the window, and its drawn pixels. False while no frame drawn for
    // the window's present size shows: just after a change of size the
    // window still shows the last picture drawn for the size before, at its
    // top-left, whose box stands where the client no longer reads a click
    // on it (on a loaded machine for a second and more).
    static bool FindTheFullScreenBox(XInput& input, int& x, int& y, std::vector<uint32_t>& pixels) {
        pixels.clear();
        Place now;
        std::vector<uint8_t> drawn;
        if (!input.FindWindow("Quellmark") || !input.ContentRect(now.x, now.y, now.width, now.height) ||
            !GrabContent(input, now, drawn))
            return false;
        const tvk::test::RgbaImage shown{unsigned(now.width), unsigned(now.height), drawn};
        const int top = FrameTop(shown);
        const int left = FrameOffset(shown, top);
        if (std::abs(left - (now.width - kFrameWidth) / 2) > 1) return false;
        // The box's column is 112 px into the frame, its top 107 px above
        // the frame's bottom.
        x = left + 112;
        y = top + kFrameHeight - 107;
        if (x < 0 || y < 0 || x + kBoxSide > now.width || y + kBoxSide > now.height) return false;
        for (int row = y; row < y + kBoxSide; ++row)
            for (int column = x; column < x + kBoxSide; ++column) {
                const size_t at = (size_t(row) * size_t(now.width) + size_t(column)) * 4;
                pixels.push_back(uint32_t(drawn[at]) << 16 | uint32_t(drawn[at + 1]) << 8 | drawn[at + 2]);
            }
        return true;
    }
    void ClickTheFullScreenBox(XInput& input) {
        int x = 0, y = 0;
        std::vector<uint32_t> pixels;
        ASSERT_TRUE(tvk::test::WaitFor([&] { return FindTheFullScreenBox(input, x, y, pixels); }, 5s))
            << "no title frame drawn whole";
        input.Click(x + 6, y + 6);
    }
    static constexpr int kBoxSide = 12;
    // The manager's own change of the window's full screen, as a user's
    // command asks it (`wmctrl -b <action>`, as a pager or a task bar does):
    // true once wmctrl has asked it and ended well.
    bool AskWithWmctrl(XInput& input, const char* action) {
        char id[32];
        std::snprintf(id, sizeof id, "0x%lx", static_cast<unsigned long>(input.FoundWindow()));
        pid_t wmctrl = Spawn({"/usr/bin/wmctrl", "-i", "-r", id, "-b", action}, {"DISPLAY=" + m_display.Name()}, -1);
        if (wmctrl <= 0) return false;
        int status = 0;
        const bool ended = tvk::test::WaitFor([&] { return waitpid(wmctrl, &status, WNOHANG) == wmctrl; }, 10s);
        if (!ended) {
            Stop(wmctrl);
            return false;
        }
        return WIFEXITED(status) && WEXITSTATUS(status) == 0;
    }
    // Until the manager holds the window full screen over the whole screen
    // (or no longer).
    bool WaitForFullScreen(XInput& input, bool on) {
        return tvk::test::WaitFor([&] {
            bool isMaximised = false, fullScreen = false;
            Place now;
            if (!input.ManagerState(isMaximised, fullScreen) || fullScreen != on) return false;
            if (!input.ContentRect(now.x, now.y, now.width, now.height)) return false;
            return !on || (now.width == kLargeScreenWidth && now.height == kLargeScreenHeight);
        }, 10s);
    }
};

TEST_P(ClientFullScreen, TickedAndUntickedTheWindowComesBackAtItsSizeAndPlace) {
    Place before;
    {
        XInput input(m_display.Name());
        ASSERT_NO_FATAL_FAILURE(StartToTheTitleScreen(input));
        before = SettledPlace(input);
        ASSERT_EQ(before.width, 800);
        ASSERT_EQ(before.height, 600);
        // The login box eased into place.
        std::this_thread::sleep_for(2500ms);
        for (int run = 1; run <= 2; ++run) {
            SCOPED_TRACE("run " + std::to_string(run));
            ASSERT_NO_FATAL_FAILURE(ClickTheFullScreenBox(input));
            ASSERT_TRUE(WaitForFullScreen(input, true)) << "not full screen: " << SettledPlace(input);
            std::this_thread::sleep_for(1000ms);
            ASSERT_NO_FATAL_FAILURE(ClickTheFullScreenBox(input));
            ASSERT_TRUE(WaitForFullScreen(input, false)) << "still full screen";
            // The client's resizes settled after the return.
            std::this_thread::sleep_for(1000ms);
            EXPECT_EQ(SettledPlace(input), before);
        }
        ASSERT_NO_FATAL_FAILURE(ClickTheFullScreenBox(input));
        ASSERT_TRUE(WaitForFullScreen(input, true)) << "not full screen: " << SettledPlace(input);
        // Its place saved (half a second after the last change) while full.
        std::this_thread::sleep_for(1500ms);
        ASSERT_NO_FATAL_FAILURE(CloseAsTheManagerDoesAndExpectAQuietEnd(input));
        Place saved;
        ASSERT_TRUE(SavedPlace(saved, kLargeScreenHeight)) << "no place saved in the home";
        EXPECT_EQ(saved, before) << "the full screen saved, not the window's place";
    }
    SCOPED_TRACE("a start in full screen");
    XInput input(m_display.Name());
    ASSERT_NO_FATAL_FAILURE(StartToTheTitleScreen(input));
    ASSERT_TRUE(WaitForFullScreen(input, true)) << "not opened in full screen: " << SettledPlace(input);
    std::this_thread::sleep_for(2500ms);
    ASSERT_NO_FATAL_FAILURE(ClickTheFullScreenBox(input));
    ASSERT_TRUE(WaitForFullScreen(input, false)) << "still full screen";
    std::this_thread::sleep_for(1000ms);
    const Place back = SettledPlace(input);
    EXPECT_EQ(back, before);
    EXPECT_TRUE(back.x >= 0 && back.y >= 0 && back.x + back.width <= kLargeScreenWidth &&
                back.y + back.height <= kLargeScreenHeight)
        << "not inside the screen: " << back;
    const std::string log = ClientOutput();
    EXPECT_EQ(log.find("The display refused a request"), std::string::npos) << log;
    ASSERT_NO_FATAL_FAILURE(CloseAsTheManagerDoesAndExpectAQuietEnd(input));
}


// The manager's own toggle of full screen, as a user's command asks it
// (`wmctrl -b toggle,fullscreen`, as a pager or a task bar does), into full
// screen and out, twice: each leave gives the window its size and place
// before. metacity unparents the window as it enters full screen and frames
// it anew as it leaves, which is no other manager taking it over.
class ClientManagersFullScreen : public ClientFullScreen {
protected:
    bool ToggleWithWmctrl(XInput& input) { return AskWithWmctrl(input, "toggle,fullscreen"); }
};

TEST_P(ClientManagersFullScreen, TheManagersOwnToggleGivesThePlaceBeforeBack) {
    XInput input(m_display.Name());
    ASSERT_NO_FATAL_FAILURE(StartToTheTitleScreen(input));
    const Place before = SettledPlace(input);
    std::this_thread::sleep_for(1s);
    for (int run = 1; run <= 2; ++run) {
        SCOPED_TRACE("run " + std::to_string(run));
        ASSERT_TRUE(input.FindWindow("Quellmark"));
        ASSERT_TRUE(ToggleWithWmctrl(input));
        ASSERT_TRUE(WaitForFullScreen(input, true)) << "not full screen: " << SettledPlace(input);
        std::this_thread::sleep_for(1s);
        ASSERT_TRUE(input.FindWindow("Quellmark"));
        ASSERT_TRUE(ToggleWithWmctrl(input));
        ASSERT_TRUE(WaitForFullScreen(input, false)) << "still full screen";
        // The client's resizes settled after the leave.
        std::this_thread::sleep_for(1s);
        ASSERT_TRUE(input.FindWindow("Quellmark"));
        EXPECT_EQ(SettledPlace(input), before);
    }
    const std::string log = ClientOutput();
    EXPECT_EQ(log.find("The display refused a request"), std::string::npos) << log;
    ASSERT_NO_FATAL_FAILURE(CloseAsTheManagerDoesAndExpectAQuietEnd(input));
}

// The full-screen key (Win+Ctrl+F), the "Fullscreen?" box, Escape at the
// title and the manager's own change of full screen (as a pager or a task
// bar asks it) act on one state, and the box shows it: after the key one
// tick of the box leaves full screen, Escape leaves a full screen the key
// entered, the box is drawn ticked after the key (as after its own tick)
// and unticked after the manager's leave, and one tick then enters again.
class ClientFullScreenKey : public ClientFullScreen {
protected:
    static void PressTheFullScreenKey(XInput& input) { input.Chord({XK_Super_L, XK_Control_L}, XK_f); }
    // The pointer away from the box, which it would show highlighted, and
    // on the window, so that the client hears of the move.
    static void HoverAwayFromTheBox(XInput& input) {
        Place now;
        if (input.FindWindow("Quellmark") && input.ContentRect(now.x, now.y, now.width, now.height))
            input.HoverOnTheScreen(now.x + now.width - 10, now.y + 10);
    }
    // Until the box is drawn as `shown` (or, `same` false, as anything but it).
    bool WaitForTheBox(XInput& input, const std::vector<uint32_t>& shown, bool same) {
        HoverAwayFromTheBox(input);
        return tvk::test::WaitFor([&] {
            int x = 0, y = 0;
            std::vector<uint32_t> now;
            return FindTheFullScreenBox(input, x, y, now) && (now == shown) == same;
        }, 10s);
    }
};

TEST_P(ClientFullScreenKey, TheKeyTheBoxEscapeAndTheManagerActOnOneState) {
    XInput input(m_display.Name());
    ASSERT_NO_FATAL_FAILURE(StartToTheTitleScreen(input));
    const Place before = SettledPlace(input);
    // The login box eased into place.
    std::this_thread::sleep_for(2500ms);
    int x = 0, y = 0;
    std::vector<uint32_t> unticked, ticked;
    HoverAwayFromTheBox(input);
    std::this_thread::sleep_for(200ms);
    ASSERT_TRUE(tvk::test::WaitFor([&] { return FindTheFullScreenBox(input, x, y, unticked); }, 5s));
    // The box drawn ticked, by its own tick.
    ASSERT_NO_FATAL_FAILURE(ClickTheFullScreenBox(input));
    ASSERT_TRUE(WaitForFullScreen(input, true)) << "the box: not full screen";
    ASSERT_TRUE(WaitForTheBox(input, unticked, false)) << "the box not drawn ticked after its tick";
    std::this_thread::sleep_for(200ms);
    ASSERT_TRUE(tvk::test::WaitFor([&] { return FindTheFullScreenBox(input, x, y, ticked); }, 5s));
    ASSERT_NO_FATAL_FAILURE(ClickTheFullScreenBox(input));
    ASSERT_TRUE(WaitForFullScreen(input, false)) << "the box: still full screen";
    ASSERT_TRUE(WaitForTheBox(input, unticked, true));

    {
        SCOPED_TRACE("the key, then one tick of the box");
        PressTheFullScreenKey(input);
        ASSERT_TRUE(WaitForFullScreen(input, true)) << "the key: not full screen";
        EXPECT_TRUE(WaitForTheBox(input, ticked, true)) << "the box not drawn ticked after the key";
        ASSERT_NO_FATAL_FAILURE(ClickTheFullScreenBox(input));
        ASSERT_TRUE(WaitForFullScreen(input, false)) << "one tick after the key left no full screen";
        EXPECT_TRUE(WaitForTheBox(input, unticked, true));
        std::this_thread::sleep_for(1000ms);
        EXPECT_EQ(SettledPlace(input), before);
    }
    {
        SCOPED_TRACE("the key, then Escape");
        PressTheFullScreenKey(input);
        ASSERT_TRUE(WaitForFullScreen(input, true)) << "the key: not full screen";
        ASSERT_TRUE(WaitForTheBox(input, ticked, true)) << "the box not drawn ticked after the key";
        input.Key(XK_Escape);
        ASSERT_TRUE(WaitForFullScreen(input, false)) << "Escape left no full screen the key entered";
        EXPECT_TRUE(WaitForTheBox(input, unticked, true));
        std::this_thread::sleep_for(1000ms);
    }
    {
        SCOPED_TRACE("the key, then the manager's leave, then one tick of the box");
        PressTheFullScreenKey(input);
        ASSERT_TRUE(WaitForFullScreen(input, true)) << "the key: not full screen";
        ASSERT_TRUE(WaitForTheBox(input, ticked, true));
        ASSERT_TRUE(input.AskTheManagerForFullScreen(false));
        ASSERT_TRUE(WaitForFullScreen(input, false)) << "the manager did not leave full screen";
        EXPECT_TRUE(WaitForTheBox(input, unticked, true)) << "the box still drawn ticked after the manager's leave";
        std::this_thread::sleep_for(1000ms);
        EXPECT_EQ(SettledPlace(input), before);
        ASSERT_NO_FATAL_FAILURE(ClickTheFullScreenBox(input));
        ASSERT_TRUE(WaitForFullScreen(input, true)) << "one tick after the manager's leave entered no full screen";
        ASSERT_NO_FATAL_FAILURE(ClickTheFullScreenBox(input));
        ASSERT_TRUE(WaitForFullScreen(input, false));
        std::this_thread::sleep_for(1000ms);
    }
    {
        SCOPED_TRACE("the manager's enter, then one tick of the box");
        ASSERT_TRUE(input.AskTheManagerForFullScreen(true));
        ASSERT_TRUE(WaitForFullScreen(input, true)) << "the manager did not enter full screen";
        EXPECT_TRUE(WaitForTheBox(input, ticked, true)) << "the box not drawn ticked after the manager's enter";
        ASSERT_NO_FATAL_FAILURE(ClickTheFullScreenBox(input));
        ASSERT_TRUE(WaitForFullScreen(input, false)) << "one tick after the manager's enter left no full screen";
    }
    const std::string log = ClientOutput();
    EXPECT_EQ(log.find("The display refused a request"), std::string::npos) << log;
    ASSERT_NO_FATAL_FAILURE(CloseAsTheManagerDoesAndExpectAQuietEnd(input));
}

// Every press of the key toggles, however the Super key's own press went:
// pressed before Control or after it, or never reaching the window (the
// server holds the modifier locked and no key event of it comes, as when
// the manager takes it: mutter keeps that press from the window at times);
// and F pressed again with Super and Control still held toggles again.
TEST_P(ClientFullScreenKey, EveryPressOfTheKeyToggles) {
    XInput input(m_display.Name());
    ASSERT_NO_FATAL_FAILURE(StartToTheTitleScreen(input));
    SettledPlace(input);
    std::this_thread::sleep_for(2500ms);
    const auto nothing = [] {};
    struct Case {
        const char* name;
        int presses;
        std::function<void()> press;
        std::function<void()> before, after;
    };
    const Case cases[] = {
        {"Super, Control, F", 16, [&] { PressTheFullScreenKey(input); }, nothing, nothing},
        {"Control, Super, F", 4, [&] { input.Chord({XK_Control_L, XK_Super_L}, XK_f); }, nothing, nothing},
        {"Super locked, Control, F", 4, [&] { input.KeyWithModifiersLocked(Mod4Mask, {XK_Control_L}, XK_f); },
         nothing, nothing},
        {"Super and Control locked, F", 4,
         [&] { input.KeyWithModifiersLocked(Mod4Mask | ControlMask, {}, XK_f); }, nothing, nothing},
        {"F again and again, Super and Control held", 4, [&] { input.Key(XK_f); },
         [&] {
             input.KeyDown(XK_Super_L);
             input.KeyDown(XK_Control_L);
         },
         [&] {
             input.KeyUp(XK_Control_L);
             input.KeyUp(XK_Super_L);
         }},
    };
    bool fullScreen = false;
    for (const Case& c : cases) {
        int toggles = 0;
        c.before();
        for (int press = 0; press < c.presses; ++press) {
            c.press();
            if (!WaitForFullScreen(input, !fullScreen)) continue;
            fullScreen = !fullScreen;
            ++toggles;
            // Its resizes settled before the next press.
            std::this_thread::sleep_for(300ms);
        }
        c.after();
        EXPECT_EQ(toggles, c.presses) << c.name;
    }
    const std::string log = ClientOutput();
    EXPECT_EQ(log.find("The display refused a request"), std::string::npos) << log;
    ASSERT_NO_FATAL_FAILURE(CloseAsTheManagerDoesAndExpectAQuietEnd(input));
}

// A game closed in full screen, however full screen was entered: the
// manager's own (`wmctrl -b add,fullscreen`, as its key, its window menu or
// a pager asks it), the full-screen key or the "Fullscreen?" box. Moved to
// 300,241 and resized to 900 x 700 from outside (as a user drags it), closed
// in full screen: the place saved is the windowed one; the next start with
// the same home opens in full screen, and its leave (the same way) gives
// 900 x 700 there back; closed windowed, a third start opens there at that
// size. Under GNOME's managers, kwin, openbox and xfwm4: the manager's own
// enter saved the full screen, and mutter and kwin made a window as large
// as the screen of it at the next start's leave.
class ClientFullScreenClose : public ClientFullScreenKey {
protected:
    // The content moved and sized from outside to `wanted`, a manager that
    // places its frame there asked once more by what it missed by. Where
    // it stands then, settled.
    static Place MoveAndSizeTheContentFromOutside(const std::string& display, XInput& input, Place place,
                                                  const Place& wanted) {
        Place ask = wanted;
        for (int round = 0; round < 2 && !(place == wanted); ++round) {
            if (round > 0) {
                ask.x -= place.x - wanted.x;
                ask.y -= place.y - wanted.y;
            }
            EXPECT_TRUE(MoveResizeFromOutside(display, input.FoundWindow(), ask.x, ask.y, unsigned(ask.width),
                                              unsigned(ask.height)));
            const bool changed = tvk::test::WaitFor([&] {
                Place now;
                return input.ContentRect(now.x, now.y, now.width, now.height) && !(now == place);
            }, 10s);
            if (!changed) break;
            place = SettledPlace(input);
        }
        return place;
    }
    static bool Near(const Place& place, const Place& wanted) {
        return std::abs(place.x - wanted.x) <= 2 && std::abs(place.y - wanted.y) <= 2 &&
               place.width == wanted.width && place.height == wanted.height;
    }
};

TEST_P(ClientFullScreenClose, ClosedInFullScreenHoweverEnteredTheNextStartsComeBackToTheWindowedPlace) {
    const Place wanted{300, 241, 900, 700};
    struct Way {
        const char* name;
        std::function<void(XInput&, bool)> ask;  // into full screen (true) or out
    };
    const Way ways[] = {
        {"the manager's own (wmctrl)",
         [&](XInput& input, bool on) { EXPECT_TRUE(AskWithWmctrl(input, on ? "add,fullscreen" : "remove,fullscreen")); }},
        {"the full-screen key", [&](XInput& input, bool) { PressTheFullScreenKey(input); }},
        {"the Fullscreen? box", [&](XInput& input, bool) { ClickTheFullScreenBox(input); }},
    };
    for (const Way& way : ways) {
        SCOPED_TRACE(way.name);
        Place moved;
        {
            SCOPED_TRACE("moved, then closed in full screen");
            XInput input(m_display.Name());
            ASSERT_NO_FATAL_FAILURE(StartToTheTitleScreen(input));
            // Past the layout's asks of the saved size; the login box eased into place.
            std::this_thread::sleep_for(2500ms);
            moved = MoveAndSizeTheContentFromOutside(m_display.Name(), input, SettledPlace(input), wanted);
            ASSERT_TRUE(Near(moved, wanted)) << moved;
            // Past the resize's settling, which saves it.
            std::this_thread::sleep_for(1500ms);
            ASSERT_TRUE(input.FindWindow("Quellmark"));
            way.ask(input, true);
            ASSERT_TRUE(WaitForFullScreen(input, true)) << "not full screen: " << SettledPlace(input);
            // Its place saved (half a second after the last change) while full.
            std::this_thread::sleep_for(1500ms);
            ASSERT_NO_FATAL_FAILURE(CloseAsTheManagerDoesAndExpectAQuietEnd(input));
            Place saved;
            ASSERT_TRUE(SavedPlace(saved, kLargeScreenHeight)) << "no place saved in the home";
            EXPECT_EQ(saved, moved) << "the full screen saved, not the window's place";
            int width = 0, height = 0;
            ASSERT_TRUE(SavedSize(width, height));
            EXPECT_EQ(width, wanted.width);
            EXPECT_EQ(height, wanted.height);
        }
        {
            SCOPED_TRACE("a start in full screen, left");
            XInput input(m_display.Name());
            ASSERT_NO_FATAL_FAILURE(StartToTheTitleScreen(input));
            ASSERT_TRUE(WaitForFullScreen(input, true)) << "not opened in full screen: " << SettledPlace(input);
            std::this_thread::sleep_for(2500ms);
            ASSERT_TRUE(input.FindWindow("Quellmark"));
            way.ask(input, false);
            ASSERT_TRUE(WaitForFullScreen(input, false)) << "still full screen";
            // The client's resizes settled after the leave.
            std::this_thread::sleep_for(1000ms);
            ASSERT_TRUE(input.FindWindow("Quellmark"));
            const Place back = SettledPlace(input);
            EXPECT_TRUE(Near(back, moved)) << back << ", moved to " << moved;
            bool isMaximised = false, fullScreen = false;
            ASSERT_TRUE(input.ManagerState(isMaximised, fullScreen));
            EXPECT_FALSE(isMaximised) << back;
            std::this_thread::sleep_for(1500ms);
            ASSERT_NO_FATAL_FAILURE(CloseAsTheManagerDoesAndExpectAQuietEnd(input));
        }
        {
            SCOPED_TRACE("a windowed start after it");
            XInput input(m_display.Name());
            ASSERT_NO_FATAL_FAILURE(StartToTheTitleScreen(input));
            std::this_thread::sleep_for(2000ms);
            const Place place = SettledPlace(input);
            EXPECT_TRUE(Near(place, moved)) << place << ", moved to " << moved;
            bool isMaximised = false, fullScreen = false;
            ASSERT_TRUE(input.ManagerState(isMaximised, fullScreen));
            EXPECT_FALSE(isMaximised || fullScreen) << place;
            ASSERT_NO_FATAL_FAILURE(CloseAsTheManagerDoesAndExpectAQuietEnd(input));
        }
    }
}

// Three starts in a row, each opening in full screen after a close in full
// screen (the box ticked): each leave (the box unticked) gives the place the
// window was moved to, within 2 px, however many starts opened in full
// screen. kwin shows its frame before it has sized it and the start's full
// screen came before the placement had put the content where it was
// asked: the place given back was read off the unplaced frame, and the
// window walked down by kwin's title, 41 px, at each start. With no panel
// (no work area published) and below a panel at the bottom edge (below).
class ClientFullScreenStarts : public ClientFullScreen {
protected:
    void ThreeStartsInFullScreenLeaveToThePlaceBefore();
};

void ClientFullScreenStarts::ThreeStartsInFullScreenLeaveToThePlaceBefore() {
    constexpr int kX = 300, kY = 241;
    Place moved;
    {
        XInput input(m_display.Name());
        ASSERT_NO_FATAL_FAILURE(StartToTheTitleScreen(input));
        std::this_thread::sleep_for(2500ms);
        moved = MoveTheContentFromOutside(m_display.Name(), input, SettledPlace(input), kX, kY);
        ASSERT_LE(std::abs(moved.x - kX) + std::abs(moved.y - kY), 2) << moved;
        std::this_thread::sleep_for(1500ms);
        ASSERT_NO_FATAL_FAILURE(ClickTheFullScreenBox(input));
        ASSERT_TRUE(WaitForFullScreen(input, true)) << "not full screen: " << SettledPlace(input);
        std::this_thread::sleep_for(1500ms);
        ASSERT_NO_FATAL_FAILURE(CloseAsTheManagerDoesAndExpectAQuietEnd(input));
    }
    for (int start = 1; start <= 3; ++start) {
        SCOPED_TRACE("start " + std::to_string(start));
        XInput input(m_display.Name());
        ASSERT_NO_FATAL_FAILURE(StartToTheTitleScreen(input));
        ASSERT_TRUE(WaitForFullScreen(input, true)) << "not opened in full screen: " << SettledPlace(input);
        std::this_thread::sleep_for(2500ms);
        Place saved;
        ASSERT_TRUE(SavedPlace(saved, kLargeScreenHeight));
        EXPECT_EQ(saved, moved) << "the place saved moved";
        ASSERT_NO_FATAL_FAILURE(ClickTheFullScreenBox(input));
        ASSERT_TRUE(WaitForFullScreen(input, false)) << "still full screen";
        std::this_thread::sleep_for(1000ms);
        const Place back = SettledPlace(input);
        EXPECT_LE(std::abs(back.x - moved.x), 2) << back << ", moved to " << moved;
        EXPECT_LE(std::abs(back.y - moved.y), 2) << back << ", moved to " << moved;
        EXPECT_EQ(back.width, moved.width);
        EXPECT_EQ(back.height, moved.height);
        std::this_thread::sleep_for(1000ms);
        ASSERT_NO_FATAL_FAILURE(ClickTheFullScreenBox(input));
        ASSERT_TRUE(WaitForFullScreen(input, true)) << "not full screen: " << SettledPlace(input);
        std::this_thread::sleep_for(1500ms);
        ASSERT_NO_FATAL_FAILURE(CloseAsTheManagerDoesAndExpectAQuietEnd(input));
    }
}

TEST_P(ClientFullScreenStarts, EachStartInFullScreenLeavesToThePlaceBefore) {
    ThreeStartsInFullScreenLeaveToThePlaceBefore();
}

// The same below a task bar at the screen's bottom edge (tint2's place),
// which has kwin publish a work area.
class ClientFullScreenStartsBelowAPanel : public ClientFullScreenStarts {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(ClientFullScreenStarts::SetUp());
        m_panel = std::make_unique<tvk::test::TestPanel>(m_display.Name(), 32);
        ASSERT_TRUE(m_panel->Ok()) << "the panel was not shown, or no work area left its edge free";
    }
    void TearDown() override {
        ClientFullScreenStarts::TearDown();
        m_panel.reset();
    }
    std::unique_ptr<tvk::test::TestPanel> m_panel;
};

TEST_P(ClientFullScreenStartsBelowAPanel, EachStartInFullScreenLeavesToThePlaceBefore) {
    ThreeStartsInFullScreenLeaveToThePlaceBefore();
}

// Full screen where no manager makes it: with none (a bare session) the
// window covers its screen itself, and under twm, which takes no window
// full screen, it stays windowed; in both the "Fullscreen?" box as drawn,
// the key's next press and the saved Fullscreen option say what the
// window is. The box and the key, each into full screen and (with no
// manager) out again: the window's rectangle on the screen, the box as
// drawn and the option saved after each. Then a close in full screen
// (with no manager) or a session ended with the option saved on (under
// twm): the next start covers the screen and comes back to the place
// before, or opens windowed at it with the box unticked and the option
// saved off.
class ClientFullScreenWithoutTheManagers : public ClientFullScreenKey {
protected:
    bool Covers() const { return GetParam() == WindowManagerKind::Bare; }
    // Until the window stands at `place` (the screen's whole, or the place
    // before), its content on the screen.
    static bool WaitForPlace(XInput& input, const Place& place) {
        return tvk::test::WaitFor([&] {
            Place now;
            return input.FindWindow("Quellmark") && input.ContentRect(now.x, now.y, now.width, now.height) &&
                   now == place;
        }, 10s);
    }
    // Until the Fullscreen option saved in the home says `on`.
    bool WaitForTheSavedOption(bool on) const {
        std::string value;
        const bool said = tvk::test::WaitFor([&] {
            return SavedOption(m_home.Path(), "Fullscreen", value) && value == (on ? "1" : "0");
        }, 10s);
        EXPECT_TRUE(said) << "the Fullscreen option saved " << value;
        return said;
    }
    // The Fullscreen option saved on in the home, as a session that ended
    // in full screen under another desktop leaves it.
    bool SaveTheOptionOn() const {
        static std::string path;
        path.clear();
        nftw(m_home.Path().c_str(), [](const char* found, const struct stat*, int, struct FTW* at) {
            if (std::string(found + at->base) == "preferences_client.dat") path = found;
            return 0;
        }, 16, FTW_PHYS);
        std::string text = tvk::test::ReadText(path);
        const size_t at = text.find("Fullscreen 0\r\n");
        if (path.empty() || at == std::string::npos) return false;
        text.replace(at, 12, "Fullscreen 1");
        return tvk::test::WriteText(path, text);
    }
};

TEST_P(ClientFullScreenWithoutTheManagers, TheBoxTheKeyAndTheSavedOptionSayWhatTheWindowIs) {
    const Place screen{0, 0, kLargeScreenWidth, kLargeScreenHeight};
    Place before;
    std::vector<uint32_t> unticked, ticked;
    {
        XInput input(m_display.Name());
        ASSERT_NO_FATAL_FAILURE(StartToTheTitleScreen(input));
        before = SettledPlace(input);
        // The login box eased into place.
        std::this_thread::sleep_for(2500ms);
        int x = 0, y = 0;
        HoverAwayFromTheBox(input);
        std::this_thread::sleep_for(200ms);
        ASSERT_TRUE(tvk::test::WaitFor([&] { return FindTheFullScreenBox(input, x, y, unticked); }, 5s));
        struct Way {
            const char* name;
            std::function<void()> ask;
        };
        const Way ways[] = {
            {"the box", [&] { ClickTheFullScreenBox(input); }},
            {"the key", [&] { PressTheFullScreenKey(input); }},
        };
        for (const Way& way : ways) {
            SCOPED_TRACE(way.name);
            for (int ask = 1; ask <= 2; ++ask) {
                SCOPED_TRACE("ask " + std::to_string(ask));
                ASSERT_NO_FATAL_FAILURE(way.ask());
                const bool in = Covers() && ask == 1;
                if (in) {
                    ASSERT_TRUE(WaitForPlace(input, screen)) << "not covering the screen: " << SettledPlace(input);
                    ASSERT_TRUE(WaitForTheBox(input, unticked, false)) << "the box not drawn ticked";
                    if (ticked.empty()) {
                        std::this_thread::sleep_for(200ms);
                        ASSERT_TRUE(tvk::test::WaitFor([&] { return FindTheFullScreenBox(input, x, y, ticked); }, 5s));
                    } else {
                        EXPECT_TRUE(WaitForTheBox(input, ticked, true)) << "the box not drawn ticked";
                    }
                } else {
                    if (!Covers()) {
                        // The ask carried out (or refused), the window's
                        // state read back by the option.
                        std::this_thread::sleep_for(2000ms);
                    }
                    ASSERT_TRUE(WaitForPlace(input, before)) << "not back at " << before << ": " << SettledPlace(input);
                    EXPECT_TRUE(WaitForTheBox(input, unticked, true)) << "the box drawn ticked over a windowed window";
                }
                WaitForTheSavedOption(in);
                std::this_thread::sleep_for(1000ms);
                EXPECT_EQ(SettledPlace(input), in ? screen : before);
            }
        }
        if (Covers()) {
            ASSERT_NO_FATAL_FAILURE(ClickTheFullScreenBox(input));
            ASSERT_TRUE(WaitForPlace(input, screen)) << "not covering the screen: " << SettledPlace(input);
            WaitForTheSavedOption(true);
            // Its place saved (half a second after the last change) while full.
            std::this_thread::sleep_for(1500ms);
        }
        ASSERT_NO_FATAL_FAILURE(CloseAsTheManagerDoesAndExpectAQuietEnd(input));
        Place saved;
        ASSERT_TRUE(SavedPlace(saved, kLargeScreenHeight)) << "no place saved in the home";
        EXPECT_EQ(saved, before) << "not the window's place saved";
        if (!Covers()) {
            ASSERT_TRUE(SaveTheOptionOn());
        }
    }
    SCOPED_TRACE("a start with the option saved on");
    XInput input(m_display.Name());
    ASSERT_NO_FATAL_FAILURE(StartToTheTitleScreen(input));
    if (Covers()) {
        ASSERT_TRUE(WaitForPlace(input, screen)) << "not opened covering the screen: " << SettledPlace(input);
        std::this_thread::sleep_for(2500ms);
        EXPECT_TRUE(WaitForTheBox(input, ticked, true)) << "the box not drawn ticked";
        ASSERT_NO_FATAL_FAILURE(ClickTheFullScreenBox(input));
    } else {
        // The start's ask carried out (or refused), the window's state
        // read back by the option.
        std::this_thread::sleep_for(2500ms);
    }
    ASSERT_TRUE(WaitForPlace(input, before)) << "not at " << before << ": " << SettledPlace(input);
    EXPECT_TRUE(WaitForTheBox(input, unticked, true)) << "the box drawn ticked over a windowed window";
    WaitForTheSavedOption(false);
    std::this_thread::sleep_for(1000ms);
    EXPECT_EQ(SettledPlace(input), before);
    const std::string log = ClientOutput();
    EXPECT_EQ(log.find("The display refused a request"), std::string::npos) << log;
    ASSERT_NO_FATAL_FAILURE(CloseAsTheManagerDoesAndExpectAQuietEnd(input));
}

// kwin started while the window covers its screen itself (a user starting
// it in a bare session): kwin takes the window over full screen and
// maximised as well, and the key's leave gave it back maximised, 1280 x
// 983 at 0,41 for the 800 x 600 the window kept, which was saved, so that
// every later start opened as large as the screen. The key's leave gives
// back the rectangle the window had; the place saved is that one, and the
// next start (under kwin still) opens there.
class ClientFullScreenTakenOver : public ClientFullScreenWithoutTheManagers {};

TEST_P(ClientFullScreenTakenOver, KwinTakingTheCoveredScreenOverLeavesToTheRectangleBefore) {
    const Place screen{0, 0, kLargeScreenWidth, kLargeScreenHeight};
    Place before;
    {
        XInput input(m_display.Name());
        ASSERT_NO_FATAL_FAILURE(StartToTheTitleScreen(input));
        before = SettledPlace(input);
        // The login box eased into place.
        std::this_thread::sleep_for(2500ms);
        PressTheFullScreenKey(input);
        ASSERT_TRUE(WaitForPlace(input, screen)) << "not covering the screen: " << SettledPlace(input);
        WaitForTheSavedOption(true);
        ASSERT_TRUE(m_display.StartManager(WindowManagerKind::Kwin)) << m_display.Failure();
        ASSERT_TRUE(tvk::test::WaitFor([&] { return input.Framed(); }, 10s)) << "not framed by kwin";
        ASSERT_TRUE(WaitForFullScreen(input, true)) << "not full screen under kwin: " << SettledPlace(input);
        EXPECT_EQ(SettledPlace(input), screen);
        PressTheFullScreenKey(input);
        ASSERT_TRUE(WaitForFullScreen(input, false)) << "the key did not leave kwin's full screen";
        EXPECT_TRUE(WaitForPlace(input, before)) << "not back at " << before << ": " << SettledPlace(input);
        WaitForTheSavedOption(false);
        std::this_thread::sleep_for(1000ms);
        EXPECT_EQ(SettledPlace(input), before);
        bool maximised = true, fullScreen = true;
        EXPECT_TRUE(input.ManagerState(maximised, fullScreen) && !maximised && !fullScreen)
            << "still maximised or full screen";
        // Its place saved (half a second after the last change).
        std::this_thread::sleep_for(1500ms);
        ASSERT_NO_FATAL_FAILURE(CloseAsTheManagerDoesAndExpectAQuietEnd(input, true));
        Place saved;
        ASSERT_TRUE(SavedPlace(saved, kLargeScreenHeight)) << "no place saved in the home";
        EXPECT_EQ(saved, before) << "not the window's place saved";
    }
    SCOPED_TRACE("the next start, under kwin");
    XInput input(m_display.Name());
    ASSERT_NO_FATAL_FAILURE(StartToTheTitleScreen(input));
    std::this_thread::sleep_for(2000ms);
    EXPECT_EQ(SettledPlace(input), before);
    ASSERT_NO_FATAL_FAILURE(CloseAsTheManagerDoesAndExpectAQuietEnd(input, true));
}

// Under a tiling layout: the title screen drawn over the whole tile from
// its top-left, as the same client draws it on a bare desktop after its
// window is resized from outside to that size (the flames and a few pixels
// of the easing box may differ); a login by clicks on the buttons where the
// screen shows them reaches the game, and the manager's close ends the
// client.
class ClientUnderATilingLayout : public ClientDesktop {
protected:
    // Until the client has drawn the title screen at `size` and at rest,
    // and the screen shows it: two of its pictures of coming frames a
    // moment apart at that size, each with the title frame open (the sky
    // lit at its left edge), the edge at one column in both and the login
    // box's columns alike (the frame opens from its middle by the clock,
    // the box eases by ticks; the flames beside the title move on). A
    // window just resized shows the last picture drawn for the size before
    // until the client draws one for the new size, on a loaded machine for
    // seconds; the first of the two has been put on the screen once the
    // second is taken. False if that does not come within the time.
    bool WaitForTheTitleAtRest(const Place& size) {
        tvk::test::RgbaImage last;
        int lastEdge = -1;
        return tvk::test::WaitFor([&] {
            tvk::test::RgbaImage picture;
            int edge = -1;
            if (m_link.Screenshot("title_at_rest", picture) && int(picture.width) == size.width &&
                int(picture.height) == size.height) {
                const int top = FrameTop(picture);
                const int left = FrameOffset(picture, top);
                const uint8_t* sky = picture.Pixel(unsigned(left), std::min(unsigned(top) + 10, picture.height - 1));
                if (sky[0] + sky[1] + sky[2] > 30) edge = left;
            }
            const bool atRest = edge >= 0 && edge == lastEdge && SameBoxColumns(last, picture, edge + kBoxX);
            last = std::move(picture);
            lastEdge = edge;
            return atRest;
        }, 60s, 200ms);
    }
    static bool SameBoxColumns(const tvk::test::RgbaImage& a, const tvk::test::RgbaImage& b, int left) {
        constexpr int kBoxWidth = 360;
        if (left < 0 || left + kBoxWidth > int(a.width)) return false;
        for (unsigned y = 0; y < a.height; ++y) {
            if (std::memcmp(a.Pixel(unsigned(left), y), b.Pixel(unsigned(left), y), size_t(kBoxWidth) * 4) != 0)
                return false;
        }
        return true;
    }
};

TEST_P(ClientUnderATilingLayout, TheWindowIsDrawnWholeAtTheSizeTheManagerGaveAndTheDrawnButtonsAreHit) {
    // A world that plays the login through.
    m_world = std::make_unique<tvk::test::TestWorld>(m_fixture / "out/served", ScriptedWorldArgs());
    XInput input(m_display.Name());
    ASSERT_NO_FATAL_FAILURE(StartToTheTitleScreen(input));
    const Place tile = SettledPlace(input);
    ASSERT_NE(tile.width, kFrameWidth) << "the layout gave the size asked: " << tile;
    ASSERT_NE(tile.height, kFrameHeight) << "the layout gave the size asked: " << tile;
    // The engine's render target had the tile's size from the first frame
    // on, never the size asked.
    const std::string viewport = "Viewport Resolution: ";
    const std::string title = m_link.Log();
    EXPECT_EQ(title.find(viewport + std::to_string(kFrameWidth) + ", " + std::to_string(kFrameHeight)),
              std::string::npos) << title;
    EXPECT_NE(title.find(viewport + std::to_string(tile.width) + ", " + std::to_string(tile.height)),
              std::string::npos) << title;
    // The login box eased into place. The grab and the clicks are aimed
    // from where the content stands now, not where it was found (a loaded
    // i3 may frame the window after the client has come to its title).
    ASSERT_TRUE(WaitForTheTitleAtRest(tile)) << "no title at rest drawn at " << tile;
    ASSERT_TRUE(input.FindWindow("Quellmark"));
    std::vector<uint8_t> drawn;
    ASSERT_TRUE(GrabContent(input, tile, drawn));
    // The buttons where the screen shows them.
    const tvk::test::RgbaImage shown{unsigned(tile.width), unsigned(tile.height), drawn};
    const int top = FrameTop(shown);
    ClickAndTypeTheLogin(input, FrameOffset(shown, top) + kBoxX, top);
    EXPECT_EQ(top, 0) << "the title is not drawn from the window's top";
    ASSERT_TRUE(m_link.WaitForLog("Switching to STATE_GAME", 60s)) << m_link.Log() << m_world->Log();
    ASSERT_NO_FATAL_FAILURE(CloseAsTheManagerDoesAndExpectAQuietEnd(input));

    // The same client on a bare desktop with a home of its own (so that it
    // opens at the size it asks), its window resized from outside (and put
    // at the screen's corner, so that all of it shows).
    TestDesktop bare(WindowManagerKind::Bare);
    ASSERT_TRUE(bare.Ok());
    tvk::test::TempFolder home;
    XInput reference(bare.Name());
    ASSERT_TRUE(reference.Ok());
    ASSERT_NO_FATAL_FAILURE(StartClientOn(*m_world, {"DISPLAY=" + bare.Name(), "HOME=" + home.Path()}));
    ASSERT_TRUE(m_link.WaitForLog("Switching to STATE_TITLESCREEN from state: 5", 90s)) << m_link.Log();
    ASSERT_TRUE(tvk::test::WaitFor([&] { return reference.FindWindow("Quellmark"); }, 10s)) << ClientOutput();
    {
        Display* other = XOpenDisplay(bare.Name().c_str());
        ASSERT_NE(other, nullptr);
        XMoveResizeWindow(other, reference.FoundWindow(), 0, 0, unsigned(tile.width), unsigned(tile.height));
        XCloseDisplay(other);
    }
    const std::string resized = viewport + std::to_string(tile.width) + ", " + std::to_string(tile.height);
    ASSERT_TRUE(m_link.WaitForLog(resized, 30s)) << m_link.Log();
    ASSERT_TRUE(WaitForTheTitleAtRest(tile)) << "no title at rest drawn at " << tile << " after the resize";
    ASSERT_TRUE(reference.FindWindow("Quellmark"));
    std::vector<uint8_t> afterAResize;
    ASSERT_TRUE(GrabContent(reference, tile, afterAResize));
    ASSERT_NO_FATAL_FAILURE(CloseAsTheManagerDoesAndExpectAQuietEnd(reference));
    const std::string picture = m_fixture / "title_after_a_resize.png";
    ASSERT_TRUE(tvk::test::golden::WritePng(picture, afterAResize, tile.width, tile.height));
    tvk::test::GoldenTolerance tolerance;
    tolerance.channelTolerance = 40;
    tolerance.strayPixels = size_t(tile.width) * size_t(tile.height) / 50;
    EXPECT_EQ(tvk::test::CompareWithGoldenWithin(drawn, tile.width, tile.height, picture, tolerance), "");
}

// The manager ended by a crash (SIGKILL) while the client's window has the
// focus, none after it: the server gives the focus to no window (None
// under icewm; PointerRoot under xfwm4, where keys go only to the window
// under the pointer), and the quit shortcut, the pointer away from the
// window, does nothing. A click into the window gives it the keyboard: the
// login typed with the pointer away reaches the login box (Return moves
// its cursor to the password field), and the quit shortcut ends the client
// by itself with exit code 0.
class ClientManagerCrash : public ClientDesktop {
protected:
    // Away from the window (the screen's top right, as at the start of
    // TheWindowHasTheFocusAndNoRequestIsRefusedAtTheStart): a key reaches
    // the window only by its focus.
    static void PointerAway(XInput& input) { input.HoverOnTheScreen(kScreenWidth - 1, 0); }
};

TEST_P(ClientManagerCrash, AClickGivesTheWindowTheKeyboardAndTheQuitShortcutEndsTheClient) {
    XInput input(m_display.Name());
    ASSERT_TRUE(input.Ok());
    PointerAway(input);
    ASSERT_NO_FATAL_FAILURE(StartToTheTitleScreen(input));
    int x = 0;
    ASSERT_NO_FATAL_FAILURE(WaitForTheSettledTitleScreen(input, x));
    const ::Window window = input.FoundWindow();
    ASSERT_TRUE(tvk::test::WaitFor([&] { return input.FocusedWindow() == window; }, 5s))
        << "the focus is " << FocusName(input.FocusedWindow()) << ", not the client's window " << window;
    ASSERT_TRUE(m_display.KillManager()) << "the killed manager's hold stays";
    // Back on the root where it stood, its place read again for the clicks.
    SettledPlace(input);
    ASSERT_TRUE(input.FindWindow("Quellmark"));
    const ::Window left = input.FocusedWindow();
    ASSERT_NE(left, window) << "the focus stayed the client's: nothing to take back";
    input.Chord(XK_Super_L, XK_q);
    std::this_thread::sleep_for(3s);
    ASSERT_EQ(waitpid(m_client, nullptr, WNOHANG), 0)
        << "the quit shortcut ended the client with the focus " << FocusName(left) << "\n"
        << ClientOutput();
    input.Click(x + 260, kBoxY + 120);  // "Existing User"
    EXPECT_TRUE(tvk::test::WaitFor([&] { return input.FocusedWindow() == window; }, 5s))
        << "the click left the focus " << FocusName(input.FocusedWindow());
    input.Click(x + 100, kBoxY + 140);  // the terms' "Accept"
    PointerAway(input);
    ASSERT_TRUE(WaitForTheLoginCursor(input, x, 0, 0)) << "no login form with the name field focused";
    input.Type("tester");
    input.Key(XK_Return);
    EXPECT_TRUE(WaitForTheLoginCursor(input, x, 0, 1))
        << "Return did not reach the login box, the focus " << FocusName(input.FocusedWindow());
    ASSERT_NO_FATAL_FAILURE(QuitAndExpectACleanExit(input));
    const std::string log = ClientOutput();
    EXPECT_EQ(log.find("The display refused a request"), std::string::npos) << log;
}

std::string DesktopName(const ::testing::TestParamInfo<WindowManagerKind>& info) {
    return tvk::test::WindowManagerName(info.param);
}

INSTANTIATE_TEST_SUITE_P(Desktops, ClientDesktop,
                         ::testing::Values(WindowManagerKind::Bare, WindowManagerKind::Openbox,
                                           WindowManagerKind::Twm, WindowManagerKind::I3),
                         DesktopName);
INSTANTIATE_TEST_SUITE_P(Desktops, ClientDesktopPlace,
                         ::testing::Values(WindowManagerKind::Bare, WindowManagerKind::Openbox,
                                           WindowManagerKind::Twm, WindowManagerKind::I3, WindowManagerKind::Mutter,
                                           WindowManagerKind::Metacity, WindowManagerKind::Fluxbox),
                         DesktopName);
INSTANTIATE_TEST_SUITE_P(Desktops, ClientMovedPlace,
                         ::testing::Values(WindowManagerKind::Openbox, WindowManagerKind::Kwin), DesktopName);
INSTANTIATE_TEST_SUITE_P(Managers, ClientTakeover,
                         ::testing::Values(WindowManagerKind::Kwin, WindowManagerKind::Openbox,
                                           WindowManagerKind::Xfwm4, WindowManagerKind::Metacity,
                                           WindowManagerKind::Mutter),
                         DesktopName);
INSTANTIATE_TEST_SUITE_P(Managers, ClientTakeoverByNone,
                         ::testing::Values(WindowManagerKind::Metacity, WindowManagerKind::Mutter,
                                           WindowManagerKind::Openbox),
                         DesktopName);
INSTANTIATE_TEST_SUITE_P(Managers, ClientSlowTakeover,
                         ::testing::Values(WindowManagerKind::Metacity, WindowManagerKind::Mutter), DesktopName);
INSTANTIATE_TEST_SUITE_P(Managers, ClientSlowTakeoverMoves, ::testing::Values(WindowManagerKind::Metacity),
                         DesktopName);
INSTANTIATE_TEST_SUITE_P(Managers, ClientTakeoverByMutter, ::testing::Values(WindowManagerKind::Openbox),
                         DesktopName);
INSTANTIATE_TEST_SUITE_P(Desktops, ClientScreenChange,
                         ::testing::Values(WindowManagerKind::Bare, WindowManagerKind::Openbox,
                                           WindowManagerKind::Twm, WindowManagerKind::Fluxbox,
                                           WindowManagerKind::Awesome, WindowManagerKind::Dwm),
                         DesktopName);
INSTANTIATE_TEST_SUITE_P(Desktops, ClientScreenSize,
                         ::testing::Values(WindowManagerKind::Bare, WindowManagerKind::Openbox,
                                           WindowManagerKind::Twm, WindowManagerKind::Mutter,
                                           WindowManagerKind::Metacity, WindowManagerKind::Fluxbox,
                                           WindowManagerKind::Icewm, WindowManagerKind::Awesome,
                                           WindowManagerKind::Kwin),
                         DesktopName);
INSTANTIATE_TEST_SUITE_P(Desktops, ClientUnderATilingLayout, ::testing::Values(WindowManagerKind::I3), DesktopName);
INSTANTIATE_TEST_SUITE_P(Managers, ClientMaximise,
                         ::testing::Values(WindowManagerKind::Mutter, WindowManagerKind::Openbox), DesktopName);
INSTANTIATE_TEST_SUITE_P(Managers, ClientFirstStart, ::testing::Values(WindowManagerKind::Twm), DesktopName);
INSTANTIATE_TEST_SUITE_P(Managers, ClientFullScreen,
                         ::testing::Values(WindowManagerKind::Openbox, WindowManagerKind::Kwin), DesktopName);
INSTANTIATE_TEST_SUITE_P(Managers, ClientManagersFullScreen,
                         ::testing::Values(WindowManagerKind::Metacity, WindowManagerKind::Openbox,
                                           WindowManagerKind::Kwin),
                         DesktopName);
INSTANTIATE_TEST_SUITE_P(Managers, ClientFullScreenKey,
                         ::testing::Values(WindowManagerKind::Openbox, WindowManagerKind::Mutter), DesktopName);
INSTANTIATE_TEST_SUITE_P(Managers, ClientFullScreenClose,
                         ::testing::Values(WindowManagerKind::Metacity, WindowManagerKind::Mutter,
                                           WindowManagerKind::Kwin, WindowManagerKind::Openbox,
                                           WindowManagerKind::Xfwm4),
                         DesktopName);
INSTANTIATE_TEST_SUITE_P(Managers, ClientFullScreenStarts, ::testing::Values(WindowManagerKind::Kwin), DesktopName);
INSTANTIATE_TEST_SUITE_P(Managers, ClientFullScreenStartsBelowAPanel, ::testing::Values(WindowManagerKind::Kwin),
                         DesktopName);
INSTANTIATE_TEST_SUITE_P(Managers, ClientManagerCrash,
                         ::testing::Values(WindowManagerKind::Xfwm4, WindowManagerKind::Icewm), DesktopName);
INSTANTIATE_TEST_SUITE_P(Managers, ClientFullScreenWithoutTheManagers,
                         ::testing::Values(WindowManagerKind::Bare, WindowManagerKind::Twm), DesktopName);
INSTANTIATE_TEST_SUITE_P(Managers, ClientFullScreenTakenOver, ::testing::Values(WindowManagerKind::Bare),
                         DesktopName);

}  // namespace
