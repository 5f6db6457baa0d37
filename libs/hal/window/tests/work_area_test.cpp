/*
 * Checks how the strut values docks publish become the area left on each monitor. Each table case
 * turns its docks into struts with DockStrutFrom, then passes the whole list to AreaLeftByStruts
 * once per monitor. A second test covers value counts that DockStrutFrom must refuse.
 */
#include <gtest/gtest.h>

#include <vector>

#include "hal/window/work_area.h"

namespace tvk::window {
namespace {

using R = math::Rect<int>;

// Two monitors side by side on one root: a taller one at its origin and a
// shorter one to its right, their tops on the root's.
const R FIRST(0, 0, 1280, 1024);
const R SECOND(1280, 0, 1024, 768);
// The root bounds both monitors: 1280 + 1024 wide and as high as the taller one, so y 768 to 1023
// below the second monitor belongs to no monitor.
const PointI ROOT(2304, 1024);

// A dock: its property's values and the window that holds them.
struct Dock {
    // Four depths from the root's edges (left, right, top, bottom), optionally followed by a start
    // and an inclusive end along each edge in the same order.
    std::vector<long> values;
    // Decides the span when the ranges are all zero: a bar at x 1280, 1024 wide, takes 21 rows
    // from the second monitor and none from the first.
    R window;
};

TEST(WorkArea, TheDocksStrutsAreLeftFreeOnTheMonitorsTheyMeet) {
    struct Case {
        const char* name;
        std::vector<Dock> docks;
        R first, second;
    } cases[] = {
        {"no docks", {}, FIRST, SECOND},
        {"a partial strut at the top, over the first monitor's width only",
         {{{0, 0, 30, 0, 0, 0, 0, 0, 0, 1279, 0, 0}, R(0, 0, 1280, 30)}},
         R(0, 30, 1280, 994),
         SECOND},
        // The root's bottom is the first monitor's: the strut reaches up
        // past the strip the second one lacks.
        {"a panel at the bottom of the shorter monitor",
         {{{0, 0, 0, 1024 - 768 + 32, 0, 0, 0, 0, 0, 0, 1280, 2303}, R(1280, 736, 1024, 32)}},
         FIRST,
         R(1280, 0, 1024, 736)},
        {"a strut on the right edge, the second monitor's",
         {{{0, 40, 0, 0, 0, 0, 0, 767, 0, 0, 0, 0}, R(2264, 0, 40, 768)}},
         FIRST,
         R(1280, 0, 984, 768)},
        {"a strut over the whole edge (_NET_WM_STRUT)",
         {{{0, 0, 25, 0}, R(0, 0, 2304, 25)}},
         R(0, 25, 1280, 999),
         R(1280, 25, 1024, 743)},
        // awesome publishes its bar's ranges as 0 to 0.
        {"awesome's bar on the second monitor: its own width",
         {{{0, 0, 21, 0, 0, 0, 0, 0, 0, 0, 0, 0}, R(1280, 0, 1024, 21)}},
         FIRST,
         R(1280, 21, 1024, 747)},
        {"awesome's bar on the first monitor",
         {{{0, 0, 21, 0, 0, 0, 0, 0, 0, 0, 0, 0}, R(0, 0, 1280, 21)}},
         R(0, 21, 1280, 1003),
         SECOND},
        {"several docks: the deepest on each edge",
         {{{0, 0, 20, 0}, R(0, 0, 2304, 20)},
          {{0, 0, 30, 0, 0, 0, 0, 0, 0, 1279, 0, 0}, R(0, 0, 1280, 30)},
          {{48, 0, 0, 0, 0, 1023, 0, 0, 0, 0, 0, 0}, R(0, 0, 48, 1024)},
          {{0, 0, 0, 24, 0, 0, 0, 0, 0, 0, 0, 1279}, R(0, 1000, 1280, 24)}},
         R(48, 30, 1232, 970),
         R(1280, 20, 1024, 748)},
        {"a strut that would leave nothing of a monitor: kept whole",
         {{{1400, 0, 0, 0, 0, 1023, 0, 0, 0, 0, 0, 0}, R(0, 0, 1400, 1024)}},
         FIRST,
         R(1400, 0, 904, 768)},
    };
    for (const Case& c : cases) {
        std::vector<DockStrut> struts;
        for (const Dock& dock : c.docks) {
            DockStrut strut;
            // A refused property ends the whole test here, since the strut would hold nothing to
            // measure with.
            ASSERT_TRUE(DockStrutFrom(dock.values.data(), dock.values.size(), dock.window, ROOT, strut)) << c.name;
            struts.push_back(strut);
        }
        for (const auto& [monitor, expected] : {std::pair(FIRST, c.first), std::pair(SECOND, c.second)}) {
            // With no docks the list is empty and its pointer may be null, so the count alone must
            // decide. With several, depths on one edge do not add up: tops of 20 and 30 leave the
            // first monitor starting at 30.
            const R got = AreaLeftByStruts(monitor, ROOT, struts.data(), struts.size());
            EXPECT_EQ(got.x, expected.x) << c.name << " on the monitor at " << monitor.x;
            EXPECT_EQ(got.y, expected.y) << c.name << " on the monitor at " << monitor.x;
            EXPECT_EQ(got.width, expected.width) << c.name << " on the monitor at " << monitor.x;
            EXPECT_EQ(got.height, expected.height) << c.name << " on the monitor at " << monitor.x;
        }
    }
}

TEST(WorkArea, APropertyOfAnotherLengthIsNoStrut) {
    // The first four values would make a valid top strut of 21, so only the count can cause the
    // refusal. Twelve elements keep each count tried within the array.
    const long values[12] = {0, 0, 21, 0};
    DockStrut strut;
    for (size_t count : {size_t(0), size_t(3), size_t(5), size_t(11)}) {
        EXPECT_FALSE(DockStrutFrom(values, count, R(0, 0, 1024, 21), PointI(1024, 768), strut)) << count;
    }
}

}  // namespace
}  // namespace tvk::window
