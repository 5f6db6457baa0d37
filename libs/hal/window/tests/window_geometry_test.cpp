/*
 * Checks the pure geometry behind placing a window: choosing a display for a rectangle, turning a
 * saved record into a first content rectangle, converting between coordinate systems, adding and
 * removing borders, and fitting content in a work area. Nothing here opens a window; the tests
 * pass plain rectangles, and a fixed pair of displays where one is needed. Except for the native
 * rectangle of the round trip, y grows upwards from the bottom, so a rectangle's y is its lower
 * edge. Results are compared exactly, which holds because the expected values are whole numbers
 * that a double represents without rounding.
 */
#include <gtest/gtest.h>

#include "hal/window/window_geometry.h"
#include "log_capture.h"
#include "saved_position.h"

namespace tvk::window {
namespace {

using R = math::Rect<double>;

Packet Saved(int32_t x, int32_t y, int32_t w, int32_t h) { return test::SavedPosition(x, y, w, h); }

// Two displays side by side: the first 1920x1080, the second 1280x1024
// to its right, bottoms aligned.
const NativeScreen SCREENS[] = {{0, R(0, 0, 1920, 1080)}, {1, R(1920, 0, 1280, 1024)}};

// Overlap is measured per display and cut to whole points. At x 1800 a 640-wide window has 120
// points on the first display and 520 on the second, so index 1 wins. At x 1600 it has 320 on
// each, and the lower index wins even though the main index passed is 1: the main display is a
// fallback, not a tie-breaker. The sliver covers 0.5 and 0.4 of a point, both cut to 0, so it
// counts as being on no display.
TEST(WindowGeometry, ScreenChoiceTakesTheLargestTruncatedOverlap) {
    struct Case {
        const char* name;
        R rect;
        int mainIndex;
        int expected;
    } cases[] = {
        {"inside the first", R(100, 100, 640, 480), 0, 0},
        {"mostly on the second", R(1800, 100, 640, 480), 0, 1},
        {"equal halves: the earlier wins", R(1600, 100, 640, 480), 1, 0},
        {"on no display: the main one", R(5000, 5000, 640, 480), 1, 1},
        {"a sliver under one point wide has no area", R(1919.5, 100, 0.9, 480), 1, 1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ScreenFromRect(SCREENS, 2, c.rect, c.mainIndex), c.expected) << c.name;
    }
}

// Only the size is limited here: the 3000 x 2000 record keeps its corner at 10,10 although the
// clamped 1920 x 1080 then runs past the display's edges. The position is dropped for the origin
// only when the record touches no display or has no area. The minimum is applied after the
// display's limit, so 3000 is cut to 1920 and then raised to 2200.
TEST(WindowGeometry, FirstPlacement) {
    struct Case {
        const char* name;
        Packet saved;
        uint32_t w, h;
        // Each axis has its own minimum, and -1 means none: with 640 and -1, a 300 x 200 window
        // becomes 640 x 200.
        int32_t minW, minH;
        // Given as left, top, right, bottom. With {2, 30, 2, 2} a 1920 x 1080 display leaves 1920
        // - 4 = 1916 by 1080 - 32 = 1048 for the content.
        Borders borders;
        R expected;
    } cases[] = {
        {"no saved position: the origin", Packet(), 800, 600, -1, -1, {}, R(0, 0, 800, 600)},
        {"saved position kept", Saved(300, 200, 1024, 768), 800, 600, -1, -1, {}, R(300, 200, 1024, 768)},
        {"saved on the second display", Saved(2000, 100, 800, 600), 640, 480, -1, -1, {}, R(2000, 100, 800, 600)},
        {"on a display that is gone: origin, shrunk", Saved(-5000, 4000, 2500, 900), 640, 480, -1, -1, {},
         R(0, 0, 1920, 900)},
        {"larger than its display: clamped", Saved(10, 10, 3000, 2000), 640, 480, -1, -1, {}, R(10, 10, 1920, 1080)},
        {"the minimum wins over the display", Saved(10, 10, 3000, 2000), 640, 480, 2200, 1200, {},
         R(10, 10, 2200, 1200)},
        {"minimum raises a small window", Packet(), 300, 200, 640, -1, {}, R(0, 0, 640, 200)},
        // A record with no area is no position at all: the window would open
        // one point wide.
        {"saved with a negative width: the default", Saved(300, 200, -500, 400), 640, 480, -1, -1, {},
         R(0, 0, 640, 480)},
        {"saved with no height: the default", Saved(300, 200, 500, 0), 640, 480, 100, 100, {}, R(0, 0, 640, 480)},
        {"decorations count against the display", Saved(0, 0, 1920, 1080), 640, 480, -1, -1, {2, 30, 2, 2},
         R(0, 0, 1916, 1048)},
    };
    for (Case& c : cases) {
        const R got = InitialContentRect(c.saved, c.w, c.h, c.minW, c.minH, SCREENS, 2, c.borders);
        EXPECT_EQ(got.x, c.expected.x) << c.name;
        EXPECT_EQ(got.y, c.expected.y) << c.name;
        EXPECT_EQ(got.width, c.expected.width) << c.name;
        EXPECT_EQ(got.height, c.expected.height) << c.name;
    }
}

// A record is four 32-bit values, so 15 bytes is the longest one that is still too short. Falling
// back must be visible in the log as well as in the rectangle returned.
TEST(WindowGeometry, ShortSavedPositionIsLoggedAndIgnored) {
    struct Case {
        size_t bytes;
        const char* message;
    } cases[] = {
        {0, "Failed to decode saved window position (got 0 bytes), using default"},
        {15, "Failed to decode saved window position (got 15 bytes), using default"},
    };
    for (const Case& c : cases) {
        // A capture for each case, so that a line logged by an earlier one cannot satisfy this
        // check.
        tvk::test::LogCapture log;
        Packet saved(c.bytes);
        for (size_t i = 0; i < c.bytes; ++i) saved.p1(0x7F);
        // Back to the start after writing; otherwise no bytes would be left to read and the
        // 15-byte case would test the same thing as the empty one.
        saved.SetPos(0);
        const R got = InitialContentRect(saved, 640, 480, -1, -1, SCREENS, 2, {});
        EXPECT_TRUE(log.Contains(c.message)) << c.bytes;
        EXPECT_EQ(got.x, 0.0);
        EXPECT_EQ(got.width, 640.0);
    }
    // Sixteen bytes of which only twelve are left unread count as short too.
    tvk::test::LogCapture log;
    Packet saved = Saved(1, 2, 3, 4);
    // What decides is the unread part, 16 - 4 = 12 bytes, while the message reports the packet's
    // whole size.
    saved.SetPos(4);
    InitialContentRect(saved, 640, 480, -1, -1, SCREENS, 2, {});
    EXPECT_TRUE(log.Contains("(got 16 bytes)"));
}

TEST(WindowGeometry, NativeCoordinatesRoundTrip) {
    const R firstDisplay(0, 0, 1920, 1080);
    // A window 100 from the top of the first display, 600 high: its bottom
    // is 380 above the display's bottom.
    const R native(50, 100, 800, 600);
    const R bottomLeft = ToBottomLeft(native, firstDisplay);
    EXPECT_EQ(bottomLeft.x, 50.0);
    EXPECT_EQ(bottomLeft.y, 380.0);
    const R back = FromBottomLeft(bottomLeft, firstDisplay);
    EXPECT_EQ(back.x, native.x);
    EXPECT_EQ(back.y, native.y);
    EXPECT_EQ(back.width, native.width);
    EXPECT_EQ(back.height, native.height);

    // Four different widths, so that two sides swapped would show. The frame's y drops by the
    // bottom border, 10 - 4 = 6, not by the top one, and its height is 100 + 20 + 4 = 124.
    const Borders b{1, 20, 3, 4};
    const R frame = FrameFromContent(R(10, 10, 100, 100), b);
    EXPECT_EQ(frame.x, 9.0);
    EXPECT_EQ(frame.y, 6.0);
    EXPECT_EQ(frame.width, 104.0);
    EXPECT_EQ(frame.height, 124.0);
    const R content = ContentFromFrame(frame, b);
    EXPECT_EQ(content.x, 10.0);
    EXPECT_EQ(content.height, 100.0);
}

// The area spans y 32 to 768. Content that stands off the right and the top lands at x 1024 - 800
// = 224 and y 768 - 600 = 168; with the frame's 1 on the right and 20 on top, at 223 and 148. When
// a minimum keeps the content larger than the area, the left and top edges are held and the excess
// goes right and down: a height of 800 gives y 768 - 800 = -32.
TEST(WindowGeometry, FittingInAnAreaMovesOnlyAsFarAsItMust) {
    // The area: a 1024 x 768 screen less a 32-point panel along its bottom.
    const R area(0, 32, 1024, 736);
    // Left, top, right, bottom. A frame that fills the area leaves 1024 - 2 = 1022 by 736 - 25 =
    // 711, with the content at 1 and 32 + 5 = 37. A minimum height of 720 raises 711 and puts y at
    // 768 - 20 - 720 = 28, so the frame's lower edge, at 23, passes the area's.
    const Borders frame{1, 20, 1, 5};
    struct Case {
        const char* name;
        R content;
        Borders borders;
        int32_t minW, minH;
        R expected;
    } cases[] = {
        {"inside: kept", R(100, 100, 800, 600), {}, -1, -1, R(100, 100, 800, 600)},
        {"off the right and the top: moved in", R(1000, 288, 800, 600), {}, -1, -1, R(224, 168, 800, 600)},
        {"above the top: moved down", R(100, 400, 800, 600), {}, -1, -1, R(100, 168, 800, 600)},
        {"below the panel: moved up", R(100, 0, 800, 600), {}, -1, -1, R(100, 32, 800, 600)},
        {"left of the area: moved right", R(-300, 100, 800, 600), {}, -1, -1, R(0, 100, 800, 600)},
        {"the frame counts: its title bar on the area", R(1000, 288, 800, 600), frame, -1, -1,
         R(223, 148, 800, 600)},
        {"larger than the area: shrunk and set in it", R(500, 100, 1900, 1100), {}, -1, -1, R(0, 32, 1024, 736)},
        {"larger with its frame: the frame fills the area", R(500, 100, 1900, 1100), frame, -1, -1,
         R(1, 37, 1022, 711)},
        {"shrunk never below the minimum", R(0, 0, 1900, 1100), {}, 900, 760, R(0, 8, 1024, 760)},
        {"a minimum wider than the area: the top-left kept on it", R(300, 300, 800, 600), {}, 1200, 800,
         R(0, -32, 1200, 800)},
        // The minimum is the content's: its frame may then stand beyond the area.
        {"shrunk with its frame never below the content's minimum", R(0, 0, 1900, 1100), frame, 1020, 720,
         R(1, 28, 1022, 720)},
    };
    for (const Case& c : cases) {
        const R got = FitContentInArea(c.content, c.borders, area, c.minW, c.minH);
        EXPECT_EQ(got.x, c.expected.x) << c.name;
        EXPECT_EQ(got.y, c.expected.y) << c.name;
        EXPECT_EQ(got.width, c.expected.width) << c.name;
        EXPECT_EQ(got.height, c.expected.height) << c.name;
    }
}

// The sizes are changed in place, so each call works on what the one before left. An axis given -1
// must come out untouched even when the other one is raised.
TEST(WindowGeometry, MinimumNeverRaisesWithMinusOne) {
    double w = 100, h = 50;
    ClampToMinimum(w, h, -1, -1);
    EXPECT_EQ(w, 100.0);
    EXPECT_EQ(h, 50.0);
    ClampToMinimum(w, h, 640, -1);
    EXPECT_EQ(w, 640.0);
    EXPECT_EQ(h, 50.0);
}

}  // namespace
}  // namespace tvk::window
