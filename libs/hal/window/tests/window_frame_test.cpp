#include <gtest/gtest.h>

#include "hal/window/window_frame.h"

namespace tvk::window {
namespace {

using P = PointI;

// A display of 1280x1024 at the root's origin, and one to its right.
const math::Rect<int> FIRST(0, 0, 1280, 1024);
const math::Rect<int> SECOND(1280, 0, 1024, 768);

// The frames met: openbox's (borders 1 left, 20 top, none of its own) and
// twm's (a border of 2 of its own around a frame with a 27-point title),
// each as the manager first placed it with its outer corner at the place
// asked for the content.
FramedPlace OpenboxAt(P outer) { return {P(outer.x + 1, outer.y + 20), outer, 0}; }
FramedPlace TwmAt(P outer) { return {P(outer.x + 2, outer.y + 29), P(outer.x + 2, outer.y + 2), 2}; }
FramedPlace Unframed(P content) { return {content, content, 0}; }

TEST(WindowFrame, TheContentIsAimedWhereAskedWhileTheFrameStaysOnItsScreen) {
    struct Case {
        const char* name;
        P asked;
        FramedPlace place;
        math::Rect<int> screen;
        P target;
    } cases[] = {
        {"openbox, inside the screen", P(200, 300), OpenboxAt(P(200, 300)), FIRST, P(200, 300)},
        {"twm, inside the screen", P(200, 300), TwmAt(P(200, 300)), FIRST, P(200, 300)},
        {"openbox, at the top-left corner: the frame's corner on it", P(0, 0), OpenboxAt(P(0, 0)), FIRST, P(1, 20)},
        {"twm, at the top-left corner", P(0, 0), TwmAt(P(0, 0)), FIRST, P(2, 29)},
        {"openbox, the title above the top edge", P(500, 10), OpenboxAt(P(500, 10)), FIRST, P(500, 20)},
        {"openbox, past the left edge of the second display", P(1280, 400), OpenboxAt(P(1280, 400)), SECOND,
         P(1281, 400)},
        {"openbox, past the right and bottom edges: kept", P(1200, 900), OpenboxAt(P(1200, 900)), FIRST,
         P(1200, 900)},
        {"no frame: as asked, off the screen too", P(-50, -40), Unframed(P(-50, -40)), FIRST, P(-50, -40)},
        {"no frame, placed elsewhere: as asked", P(100, 100), Unframed(P(300, 200)), FIRST, P(100, 100)},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FramedContentTarget(c.asked, c.place, c.screen), c.target) << c.name;
    }
}

TEST(WindowFrame, TheMoveAskedPutsTheFramesInnerCornerWhereTheContentGoesLessItsOffset) {
    struct Case {
        const char* name;
        P target;
        FramedPlace place;
        P request;
    } cases[] = {
        // openbox moved its frame's corner to (199, 280): the content to (200, 300).
        {"openbox", P(200, 300), OpenboxAt(P(200, 300)), P(199, 280)},
        // twm moved its frame's inner corner to (200, 273), its outer one to
        // (198, 271): the content to (200, 300).
        {"twm", P(200, 300), TwmAt(P(200, 300)), P(200, 273)},
        {"a frame placed elsewhere", P(200, 300), OpenboxAt(P(600, 50)), P(199, 280)},
        {"no frame", P(100, 100), Unframed(P(300, 200)), P(100, 100)},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FramedMoveRequest(c.target, c.place), c.request) << c.name;
    }
}

TEST(WindowFrame, AMoveReadAnotherWayIsAskedAgainByWhatItMissedBy) {
    struct Case {
        const char* name;
        P target, request, landed, corrected;
    } cases[] = {
        // A manager that puts the frame's outer corner where asked, with a
        // border of 2 of its own: the content lands 2 past.
        {"the outer corner where asked", P(200, 300), P(200, 273), P(202, 302), P(198, 271)},
        {"landed past it", P(200, 300), P(199, 280), P(203, 301), P(196, 279)},
        {"landed on it", P(200, 300), P(199, 280), P(200, 300), P(199, 280)},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CorrectedMoveRequest(c.target, c.request, c.landed), c.corrected) << c.name;
    }
}

}  // namespace
}  // namespace tvk::window
