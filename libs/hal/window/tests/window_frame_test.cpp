#include <gtest/gtest.h>

#include "hal/window/window_frame.h"

namespace tvk::window {
namespace {

using P = PointI;

// A display of 1280x1024 at the root's origin, and one to its right.
const math::Rect<int> FIRST(0, 0, 1280, 1024);
const math::Rect<int> SECOND(1280, 0, 1024, 768);

// The frames met around a 900x640 content, as the server and the manager
// told them with the content at `c`, each read off a real desktop: the
// frame window's outer corner and size, its border, and the extents
// published (left, top, right, bottom), if any.
const P SIZE(900, 640);
FrameReading Reading(P c, P frame, P frameSize, int border, bool extents, int left, int top, int right, int bottom) {
    return {c, true, frame, border, extents, left, top, SIZE, frameSize, right, bottom};
}
// openbox: a frame window that is the decoration, no border of its own; extents 1, 20, 1, 5.
FrameReading Openbox(P c) { return Reading(c, P(c.x - 1, c.y - 20), P(902, 665), 0, true, 1, 20, 1, 5); }
// twm: a border of 2 of its own around a frame with a 27-point title; no extents.
FrameReading Twm(P c) { return Reading(c, P(c.x - 2, c.y - 29), P(904, 671), 2, false, 0, 0, 0, 0); }
// fluxbox: an X border of 1 on the frame, counted in its extents 1, 20, 1, 4.
FrameReading Fluxbox(P c) { return Reading(c, P(c.x - 1, c.y - 20), P(902, 664), 1, true, 1, 20, 1, 4); }
// mutter: a frame 20 wider and 55 taller, the content at 10,45 in it; extents 0, 37, 0, 0.
FrameReading Mutter(P c) { return Reading(c, P(c.x - 10, c.y - 45), P(920, 695), 0, true, 0, 37, 0, 0); }
// metacity: a frame 52 wider and 89 taller, the content at 26,60 in it; extents 0, 37, 0, 0.
FrameReading Metacity(P c) { return Reading(c, P(c.x - 26, c.y - 60), P(952, 729), 0, true, 0, 37, 0, 0); }
// icewm: extents 5, 24, 5, 5, the frame window the decoration.
FrameReading Icewm(P c) { return Reading(c, P(c.x - 5, c.y - 24), P(910, 669), 0, true, 5, 24, 5, 5); }
// kwin: extents 0, 41, 0, 0, the frame window the decoration.
FrameReading Kwin(P c) { return Reading(c, P(c.x, c.y - 41), P(900, 681), 0, true, 0, 41, 0, 0); }
// No manager: the window on the root.
FrameReading Bare(P c) { return {c, false, P(), 0, false, 0, 0, SIZE, P(), 0, 0}; }
// dwm: the window on the root, a border of 1 of its own, no extents.
FrameReading Dwm(P c) { return {c, false, P(), 0, false, 0, 0, SIZE, P(), 0, 0, 1}; }

TEST(WindowFrame, TheDecorationAndTheMoveRuleAreReadOffEachFrame) {
    struct Case {
        const char* name;
        FrameReading reading;
        P decoration, moveOffset;
    } cases[] = {
        {"openbox", Openbox(P(201, 320)), P(200, 300), P(1, 20)},
        // Its frame's corner inside the border goes where asked.
        {"twm", Twm(P(202, 329)), P(200, 300), P(0, 27)},
        {"fluxbox: the border counted once", Fluxbox(P(201, 320)), P(200, 300), P(1, 20)},
        // The published decoration, not the larger frame window, is placed.
        {"mutter", Mutter(P(200, 337)), P(200, 300), P(0, 37)},
        {"metacity", Metacity(P(200, 337)), P(200, 300), P(0, 37)},
        {"icewm", Icewm(P(205, 324)), P(200, 300), P(5, 24)},
        {"no manager", Bare(P(200, 300)), P(200, 300), P(0, 0)},
        // A move places the border's outer corner.
        {"dwm: the window's own border", Dwm(P(201, 301)), P(200, 300), P(1, 1)},
    };
    for (const Case& c : cases) {
        const FramedPlace place = FramedPlaceFrom(c.reading);
        EXPECT_EQ(place.content, c.reading.content) << c.name;
        EXPECT_EQ(place.decoration, c.decoration) << c.name;
        EXPECT_EQ(place.moveOffset, c.moveOffset) << c.name;
        EXPECT_EQ(IsFramed(place), c.reading.reparented || c.reading.border > 0) << c.name;
    }
}

// A frame shown before its manager has sized it (kwin's: 1 x 1 at the
// root's corner, the window at its corner too, no extents yet) is no frame
// to read a place off; every settled frame holds its content.
TEST(WindowFrame, OnlyAFrameThatHoldsItsContentIsRead) {
    struct Case {
        const char* name;
        FrameReading reading;
        bool holds;
    } cases[] = {
        {"kwin, not sized yet", Reading(P(0, 0), P(0, 0), P(1, 1), 0, false, 0, 0, 0, 0), false},
        {"kwin, sized but not yet moved", Reading(P(0, 41), P(0, 0), P(900, 681), 0, false, 0, 0, 0, 0), true},
        {"a frame too low for its content", Reading(P(300, 141), P(300, 100), P(900, 600), 0, false, 0, 0, 0, 0),
         false},
        {"kwin", Kwin(P(300, 141)), true},
        {"openbox", Openbox(P(201, 320)), true},
        {"twm", Twm(P(202, 329)), true},
        {"fluxbox", Fluxbox(P(201, 320)), true},
        {"metacity: a frame larger than its decoration", Metacity(P(200, 337)), true},
        {"no manager", Bare(P(200, 300)), true},
        {"dwm: no frame, a border", Dwm(P(201, 301)), true},
    };
    for (const Case& c : cases) EXPECT_EQ(FrameHoldsContent(c.reading), c.holds) << c.name;
}

TEST(WindowFrame, TheContentIsAimedWhereAskedWithItsDecorationInsideTheArea) {
    using R = math::Rect<int>;
    // A 1024x768 screen, a place saved on a larger one beyond it; a screen
    // less a 32-point panel at its bottom; one smaller than the window.
    const R SMALL(0, 0, 1024, 768);
    const R PANEL(0, 0, 1280, 992);
    const R TINY(0, 0, 800, 600);
    struct Case {
        const char* name;
        P asked;
        FrameReading reading;
        R area;
        int minW, minH;
        R target;
    } cases[] = {
        {"openbox, inside the screen", P(200, 300), Openbox(P(201, 320)), FIRST, -1, -1, R(200, 300, 900, 640)},
        {"twm, inside the screen", P(200, 300), Twm(P(202, 329)), FIRST, -1, -1, R(200, 300, 900, 640)},
        {"openbox, at the top-left corner: the frame's corner on it", P(0, 0), Openbox(P(1, 20)), FIRST, -1, -1,
         R(1, 20, 900, 640)},
        {"twm, at the top-left corner", P(0, 0), Twm(P(2, 29)), FIRST, -1, -1, R(2, 29, 900, 640)},
        {"fluxbox, at the top-left corner", P(0, 0), Fluxbox(P(1, 20)), FIRST, -1, -1, R(1, 20, 900, 640)},
        // Its shadow and grips may stand off the screen: the title bar not.
        {"mutter, at the top-left corner", P(0, 0), Mutter(P(0, 37)), FIRST, -1, -1, R(0, 37, 900, 640)},
        {"metacity, at the top-left corner", P(0, 0), Metacity(P(0, 37)), FIRST, -1, -1, R(0, 37, 900, 640)},
        {"icewm, at the top-left corner", P(0, 0), Icewm(P(5, 24)), FIRST, -1, -1, R(5, 24, 900, 640)},
        {"openbox, the title above the top edge", P(300, 10), Openbox(P(301, 30)), FIRST, -1, -1,
         R(300, 20, 900, 640)},
        {"openbox, past the left edge and the bottom of the second display", P(1280, 400), Openbox(P(1281, 420)),
         SECOND, -1, -1, R(1281, 123, 900, 640)},
        {"openbox, past the right and bottom edges: moved in as far as it must", P(1200, 900),
         Openbox(P(1201, 920)), FIRST, -1, -1, R(379, 379, 900, 640)},
        // Left at 1000 of a wider screen: on this one only its left edge would show.
        {"openbox, a place saved on a larger screen", P(1000, 288), Openbox(P(1001, 308)), SMALL, -1, -1,
         R(123, 123, 900, 640)},
        {"twm, a place saved on a larger screen", P(1000, 288), Twm(P(1002, 317)), SMALL, -1, -1,
         R(122, 126, 900, 640)},
        {"mutter, a place saved on a larger screen", P(1000, 288), Mutter(P(1000, 325)), SMALL, -1, -1,
         R(124, 128, 900, 640)},
        {"openbox, the panel kept clear", P(60, 400), Openbox(P(61, 420)), PANEL, -1, -1, R(60, 347, 900, 640)},
        {"openbox, larger than the screen: shrunk with its frame", P(0, 0), Openbox(P(1, 20)), TINY, -1, -1,
         R(1, 20, 798, 575)},
        {"openbox, shrunk never below the minimum", P(0, 0), Openbox(P(1, 20)), TINY, 640, 590,
         R(1, 20, 798, 590)},
        {"openbox, a minimum larger than the screen: the title's corner on it", P(300, 200), Openbox(P(301, 220)),
         TINY, 1000, 700, R(1, 20, 1000, 700)},
        {"no frame, off the screen: moved onto it", P(-50, -40), Bare(P(-50, -40)), FIRST, -1, -1,
         R(0, 0, 900, 640)},
        {"no frame, placed elsewhere: as asked", P(100, 100), Bare(P(300, 200)), FIRST, -1, -1,
         R(100, 100, 900, 640)},
    };
    for (const Case& c : cases) {
        const R got = FramedContentTarget(c.asked, FramedPlaceFrom(c.reading), c.area, c.minW, c.minH);
        EXPECT_EQ(got.x, c.target.x) << c.name;
        EXPECT_EQ(got.y, c.target.y) << c.name;
        EXPECT_EQ(got.width, c.target.width) << c.name;
        EXPECT_EQ(got.height, c.target.height) << c.name;
    }
}

TEST(WindowFrame, TheMoveAskedIsTheTargetLessHowTheManagerReadsMoves) {
    struct Case {
        const char* name;
        P target;
        FrameReading reading;
        P request;
    } cases[] = {
        // openbox moves its frame's corner to (199, 280): the content to (200, 300).
        {"openbox", P(200, 300), Openbox(P(201, 320)), P(199, 280)},
        // twm moves its frame's inner corner to (200, 273), its outer one to
        // (198, 271): the content to (200, 300).
        {"twm", P(200, 300), Twm(P(202, 329)), P(200, 273)},
        // fluxbox moves its frame's outer corner, border and all, to (199, 280).
        {"fluxbox", P(200, 300), Fluxbox(P(201, 320)), P(199, 280)},
        // mutter and metacity move the title bar's corner to (200, 263),
        // their frame windows' to 10 and 26 points left of it.
        {"mutter", P(200, 300), Mutter(P(200, 337)), P(200, 263)},
        {"metacity", P(200, 300), Metacity(P(200, 337)), P(200, 263)},
        {"icewm", P(200, 300), Icewm(P(205, 324)), P(195, 276)},
        {"a frame placed elsewhere", P(200, 300), Openbox(P(600, 50)), P(199, 280)},
        {"no frame", P(100, 100), Bare(P(300, 200)), P(100, 100)},
        {"dwm", P(100, 20), Dwm(P(101, 20)), P(99, 19)},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FramedMoveRequest(c.target, FramedPlaceFrom(c.reading)), c.request) << c.name;
    }
}

// With no work area to go by, an edge the manager kept the window's
// decoration further in from than asked is kept; one where it put the
// window as asked is not.
TEST(WindowFrame, WithNoWorkAreaTheEdgesTheManagerKeptAreKept) {
    using R = math::Rect<int>;
    const R SMALL(0, 0, 1024, 768);
    struct Case {
        const char* name;
        P asked;
        FrameReading reading;
        R area;
    } cases[] = {
        // Asked at the top, mapped below its 19-point bar.
        {"dwm, below its bar at the top", P(100, 0), Dwm(P(101, 20)), R(0, 19, 1024, 749)},
        // Asked over the screen's bottom, mapped above its bar there.
        {"dwm, above its bar at the bottom", P(100, 200), Dwm(P(101, 108)), R(0, 0, 1024, 749)},
        {"dwm, as asked", P(100, 50), Dwm(P(101, 51)), SMALL},
        // The frame's corner where the content was asked: nothing kept.
        {"twm, its frame where asked", P(100, 0), Twm(P(102, 29)), SMALL},
        {"openbox, its frame where asked", P(100, 0), Openbox(P(101, 20)), SMALL},
        {"kwin, its frame where asked", P(300, 100), Kwin(P(300, 141)), SMALL},
        {"no manager", P(100, 0), Bare(P(100, 0)), SMALL},
        // Kept from the left by a 64-point dock.
        {"dwm, kept off the left", P(0, 100), Dwm(P(65, 101)), R(64, 0, 960, 768)},
    };
    for (const Case& c : cases) {
        const R got = AreaTheManagerKept(SMALL, c.asked, FramedPlaceFrom(c.reading));
        EXPECT_EQ(got.x, c.area.x) << c.name;
        EXPECT_EQ(got.y, c.area.y) << c.name;
        EXPECT_EQ(got.width, c.area.width) << c.name;
        EXPECT_EQ(got.height, c.area.height) << c.name;
    }
    // The target in the area kept: the decoration's top on the bar's bottom.
    const FramedPlace dwm = FramedPlaceFrom(Dwm(P(101, 20)));
    const R target = FramedContentTarget(P(100, 0), dwm, AreaTheManagerKept(SMALL, P(100, 0), dwm), -1, -1);
    EXPECT_EQ(target.x, 100);
    EXPECT_EQ(target.y, 20);
}

TEST(WindowFrame, AMoveReadAnotherWayIsAskedAgainByWhatItMissedBy) {
    struct Case {
        const char* name;
        P target, request, landed, corrected;
    } cases[] = {
        // A manager that puts the frame's outer corner where asked, with a
        // border of 2 of its own: the content lands 2 past.
        {"the outer corner where asked", P(200, 300), P(200, 273), P(202, 302), P(198, 271)},
        // One that places its frame window, larger than its decoration.
        {"the frame window where asked", P(200, 300), P(200, 263), P(210, 308), P(190, 255)},
        {"landed past it", P(200, 300), P(199, 280), P(203, 301), P(196, 279)},
        {"landed on it", P(200, 300), P(199, 280), P(200, 300), P(199, 280)},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CorrectedMoveRequest(c.target, c.request, c.landed), c.corrected) << c.name;
    }
}

}  // namespace
}  // namespace tvk::window
