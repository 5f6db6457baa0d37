// The window as it will be once the pending requests are applied: frame,
// client rectangle and full-screen flag under each mask bit, the monitor
// choice, the expansion edge over side-by-side monitors, and what an empty
// monitor list answers.
#include "quellmark/quellrendercore/render_state.h"

#include <gtest/gtest.h>

namespace tvk {
namespace {

using Options = RenderState::WindowSetOptions;
using Properties = RenderState::WindowProperties;
using IRect = math::Rect<int>;

void ExpectRect(const IRect& r, int x, int y, int w, int h) {
    EXPECT_EQ(r.x, x);
    EXPECT_EQ(r.y, y);
    EXPECT_EQ(r.width, w);
    EXPECT_EQ(r.height, h);
}

Properties TwoMonitors() {
    Properties p;
    p.m_monitors.push_back(IRect(0, 0, 1920, 1080));
    p.m_monitors.push_back(IRect(1920, 0, 2560, 1440));
    p.m_windowFrame = IRect(100, 50, 810, 630);  // 10 wider and 30 taller than its client area
    p.m_clientRect = IRect(0, 0, 800, 600);
    return p;
}

TEST(WindowPropertiesTest, PendingRequestsShapeTheFrameAndClientRect) {
    const Properties p = TwoMonitors();
    Options none;
    ExpectRect(p.GetWindowFrame(none), 100, 50, 810, 630);
    ExpectRect(p.GetClientRect(none), 0, 0, 800, 600);

    Options size;
    size.m_clientWidth = 1000;
    size.m_clientHeight = 700;
    size.m_changeMask = Options::CLIENT_SIZE;
    ExpectRect(p.GetWindowFrame(size), 100, 50, 1010, 730);
    ExpectRect(p.GetClientRect(size), 0, 0, 1000, 700);

    Options moved = size;
    moved.m_windowX = 2000;
    moved.m_windowY = 10;
    moved.m_changeMask |= Options::POSITION;
    ExpectRect(p.GetWindowFrame(moved), 2000, 10, 1010, 730);

    // Full screen fills the monitor that holds most of the frame as it will be.
    Options full = moved;
    full.m_fullScreen = true;
    full.m_changeMask |= Options::FULL_SCREEN;
    ExpectRect(p.GetWindowFrame(full), 1920, 0, 2560, 1440);
    EXPECT_TRUE(p.GetIsFullScreen(full));
    // The client size follows the monitor of the measured frame.
    ExpectRect(p.GetClientRect(full), 0, 0, 1920, 1080);

    Options leave = full;
    leave.m_fullScreen = false;
    ExpectRect(p.GetWindowFrame(leave), 2000, 10, 1010, 730);
    EXPECT_FALSE(p.GetIsFullScreen(leave));
}

TEST(WindowPropertiesTest, MonitorChoiceTakesTheLargestPortionAndTiesGoFirst) {
    const Properties p = TwoMonitors();
    IRect m;
    ASSERT_TRUE(p.GetMonitorWithLargestWindowPortion(IRect(1800, 0, 400, 100), m));
    ExpectRect(m, 1920, 0, 2560, 1440);  // 280 of 400 columns on the second
    ASSERT_TRUE(p.GetMonitorWithLargestWindowPortion(IRect(1820, 0, 200, 100), m));
    ExpectRect(m, 0, 0, 1920, 1080);  // a tie
    ASSERT_TRUE(p.GetMonitorWithLargestWindowPortion(IRect(-5000, -5000, 10, 10), m));
    ExpectRect(m, 0, 0, 1920, 1080);  // on neither
}

// Before the render thread has measured any monitor, the answers are the
// stored window, not a read of a monitor that is not there.
TEST(WindowPropertiesTest, WithoutMonitorsFullScreenRequestsLeaveTheStoredRectangles) {
    Properties p;
    p.m_windowFrame = IRect(10, 20, 300, 200);
    p.m_clientRect = IRect(0, 0, 290, 170);
    Options full;
    full.m_fullScreen = true;
    full.m_changeMask = Options::FULL_SCREEN;
    ExpectRect(p.GetWindowFrame(full), 10, 20, 300, 200);
    ExpectRect(p.GetClientRect(full), 0, 0, 290, 170);
    IRect m(1, 2, 3, 4);
    EXPECT_FALSE(p.GetMonitorWithLargestWindowPortion(p.m_windowFrame, m));
    ExpectRect(m, 1, 2, 3, 4);
    EXPECT_EQ(p.GetRightMostScreenPointForWindowExpansion(full), 310);
    p.OverrideWithSetOptions(full);
    EXPECT_TRUE(p.m_isFullScreen);
    ExpectRect(p.m_windowFrame, 10, 20, 300, 200);
}

TEST(WindowPropertiesTest, ExpansionEdgeReachesAcrossMonitorsBesideTheWindow) {
    Properties p;
    p.m_monitors.push_back(IRect(0, 0, 1000, 800));
    p.m_monitors.push_back(IRect(1000, 0, 1000, 800));    // beside the first
    p.m_monitors.push_back(IRect(2000, 900, 1000, 800));  // further right but below the window
    p.m_windowFrame = IRect(100, 100, 500, 400);
    p.m_clientRect = IRect(0, 0, 500, 400);
    const Options none;
    EXPECT_EQ(p.GetRightMostScreenPointForWindowExpansion(none), 2000);
    p.m_isMaximized = true;  // a maximised window keeps to its own monitor
    EXPECT_EQ(p.GetRightMostScreenPointForWindowExpansion(none), 1000);
}

TEST(WindowPropertiesTest, OverrideTakesTheWindowAsItWillBeAndEqualityComparesEverything) {
    Properties p = TwoMonitors();
    EXPECT_FALSE(p.IsEmpty());
    EXPECT_TRUE(Properties().IsEmpty());
    Properties q = TwoMonitors();
    EXPECT_EQ(p, q);
    q.m_monitors.pop_back();
    EXPECT_NE(p, q);

    Options size;
    size.m_clientWidth = 640;
    size.m_clientHeight = 480;
    size.m_changeMask = Options::CLIENT_SIZE;
    p.OverrideWithSetOptions(size);
    ExpectRect(p.m_clientRect, 0, 0, 640, 480);
    ExpectRect(p.m_windowFrame, 100, 50, 650, 510);
    EXPECT_FALSE(p.m_isFullScreen);
}

}  // namespace
}  // namespace tvk
