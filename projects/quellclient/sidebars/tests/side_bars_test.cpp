// Side-bar requests carried out against a window description.
#include "quellclient/sidebars/side_bars.h"

#include <gtest/gtest.h>

#include <string>

#include "client_home.h"
#include "hal/time/system_timer.h"
#include "log_capture.h"
#include "recording_client.h"
#include "quellclient/chat/chat_history.h"
#include "quellclient/client/client.h"
#include "quellclient/options/device_options.h"
#include "quellclient/quell_client.h"
#include "quellmark/clientlib/cache/vovo_vodur3_cache.h"
#include "quellmark/quellrendercore/quell_render_core.h"
#include "quellmark/torvik3/shared/client_prot.h"
#include "recording_message_sink.h"

namespace tvk::quellmark::sidebars {
namespace {
using shared::ClientProt;

// A window 1000 wide at x 500 on a screen whose right edge is 1600.
SideBarWindow Window(bool expand = true) { return {expand, {500, 50, 1000, 700}, 990, 1600}; }

// A width of 0 passes the queue, which checks the count alone, and is refused when the requests
// are carried out. The refusal must leave no bar open and ask nothing of canvas or window.
TEST(SideBars, WidthZeroIsRefusedWithTheNegativeSizeLine) {
    SideBars bars;
    std::string refusal;
    ASSERT_TRUE(bars.RequestOpen({4, 0}, refusal));
    tvk::test::LogCapture log;
    const SideBarOutcome outcome = bars.ProcessRequests(Window(), 800, false);
    ASSERT_EQ(outcome.refusals.size(), 1u);
    EXPECT_EQ(outcome.refusals[0].text,
              "Requesting to open a side-bar with a negative size. This is not allowed. Side bar id: 4");
    EXPECT_TRUE(outcome.refusals[0].shown);
    EXPECT_TRUE(log.Contains("Requesting to open a side-bar with a negative size"));
    EXPECT_TRUE(bars.GetOpenSideBars().empty());
    EXPECT_FALSE(outcome.minimumCanvasWidth);
    EXPECT_FALSE(outcome.applyWindowMode);
}

// The second request finds id 1 open and adds nothing. The first takes the canvas from 800 to 850
// and the client width from 990 to 1040; the right edge reaches 1550, short of 1600, so the window
// stays where it is.
TEST(SideBars, OpeningWidensCanvasAndWindowAndTheSameIdTwiceChangesNothing) {
    SideBars bars;
    std::string refusal;
    bars.RequestOpen({1, 50}, refusal);
    bars.RequestOpen({1, 50}, refusal);
    const SideBarOutcome outcome = bars.ProcessRequests(Window(), 800, false);
    EXPECT_EQ(bars.GetOpenSideBars().size(), 1u);
    EXPECT_EQ(outcome.minimumCanvasWidth, 850);
    EXPECT_EQ(outcome.windowWidth, 1040);
    EXPECT_FALSE(outcome.windowPosition);
    EXPECT_TRUE(outcome.applyWindowMode);
    EXPECT_EQ(outcome.sideBarsWidth, 50);
    EXPECT_FALSE(bars.HasRequests());
}

// Two separate limits of eight: the queue refuses the ninth request at once, while a ninth bar is
// accepted into the emptied queue and refused when carried out.
TEST(SideBars, NinthSideBarAndNinthRequestAreRefused) {
    SideBars bars;
    std::string refusal;
    for (int id = 0; id < 8; ++id) ASSERT_TRUE(bars.RequestOpen({id, 10}, refusal));
    EXPECT_FALSE(bars.RequestOpen({8, 10}, refusal));
    EXPECT_EQ(refusal, "Cannot request another side-bar change, limit reached!");
    bars.ProcessRequests(Window(false), 800, false);
    bars.RequestOpen({8, 10}, refusal);
    // 880 is the canvas after the first batch, 800 + 8 * 10. The test has to pass it in, as
    // SideBars does not keep it.
    const SideBarOutcome outcome = bars.ProcessRequests(Window(false), 880, false);
    ASSERT_EQ(outcome.refusals.size(), 1u);
    EXPECT_EQ(outcome.refusals[0].text, "Cannot open another side-bar, limit reached!");
    EXPECT_EQ(bars.GetOpenSideBars().size(), 8u);
}

TEST(SideBars, WindowThatWouldLeaveTheScreenMovesLeftByTheExcess) {
    SideBars bars;
    std::string refusal;
    // Right edge at 1500, 100 from the screen edge.
    bars.RequestOpen({1, 200}, refusal);
    // 1500 + 200 passes the screen edge at 1600 by 100, so x goes from 500 to 400. The width still
    // grows by the full 200, from 990 to 1190.
    const SideBarOutcome outcome = bars.ProcessRequests(Window(), 800, false);
    ASSERT_TRUE(outcome.windowPosition);
    EXPECT_EQ(outcome.windowPosition->x, 400);
    EXPECT_EQ(outcome.windowPosition->y, 50);
    EXPECT_EQ(outcome.windowWidth, 1190);
}

// Covers both ways of closing: with the right edge on the screen edge the window shifts right by
// the bar's width, elsewhere its left edge stays put.
TEST(SideBars, ClosingAtTheScreenEdgeMovesTheWindowRight) {
    SideBars bars;
    std::string refusal;
    bars.RequestOpen({1, 100}, refusal);
    bars.ProcessRequests(Window(), 800, false);
    bars.RequestClose(1, refusal);
    // The window is described anew for every call, so the test can place it at the edge without
    // any real window having moved.
    SideBarWindow atEdge = Window();
    atEdge.frame.x = 600;  // right edge exactly at 1600
    const SideBarOutcome outcome = bars.ProcessRequests(atEdge, 900, false);
    ASSERT_TRUE(outcome.windowPosition);
    // x 600 plus the closed bar's 100. The client width drops from 990 to 890 and the canvas from
    // 900 to 800.
    EXPECT_EQ(outcome.windowPosition->x, 700);
    EXPECT_EQ(outcome.windowWidth, 890);
    EXPECT_EQ(outcome.minimumCanvasWidth, 800);
    EXPECT_EQ(outcome.sideBarsWidth, 0);

    // Away from the edge the window only narrows.
    bars.RequestOpen({2, 100}, refusal);
    bars.ProcessRequests(Window(), 800, false);
    bars.RequestClose(2, refusal);
    // Here the right edge is 1500, not 1600, so the position is left empty.
    const SideBarOutcome inside = bars.ProcessRequests(Window(), 900, false);
    EXPECT_FALSE(inside.windowPosition);
    EXPECT_EQ(inside.windowWidth, 890);
}

// With expand false neither position nor width may be asked for, and the changed canvas alone must
// trigger the mode change. 800 + 200 = 1000 is already above the mobile floor.
TEST(SideBars, MaximizedWindowChangesOnlyTheMinimumCanvas) {
    SideBars bars;
    std::string refusal;
    bars.RequestOpen({1, 200}, refusal);
    const SideBarOutcome outcome = bars.ProcessRequests(Window(false), 800, true);
    // Mobile canvases are never below 894.
    EXPECT_EQ(outcome.minimumCanvasWidth, 1000);
    EXPECT_FALSE(outcome.windowPosition);
    EXPECT_FALSE(outcome.windowWidth);
    EXPECT_TRUE(outcome.applyWindowMode);
}

TEST(SideBars, CanvasNeverNarrowerThanTheFixedMinimum) {
    SideBars bars;
    std::string refusal;
    bars.RequestOpen({1, 10}, refusal);
    bars.ProcessRequests(Window(false), 765, false);
    bars.RequestClose(1, refusal);
    // A canvas set narrower meanwhile: the close would go below 765.
    const SideBarOutcome outcome = bars.ProcessRequests(Window(false), 770, true);
    // 770 - 10 = 760 is raised to 765 and then, as mobile is set, to 894.
    EXPECT_EQ(outcome.minimumCanvasWidth, 894);
    // Uses its own SideBars with nothing open, so the close of id 42 has no bar to find and must
    // ask for nothing.
    const SideBarOutcome unknown = [&] {
        SideBars other;
        other.RequestClose(42, refusal);
        return other.ProcessRequests(Window(), 800, false);
    }();
    EXPECT_FALSE(unknown.applyWindowMode);
}

// Bars of 100 and 50 are open, so 150 is given back: 1140 - 150 = 990 for the window and 950 - 150
// = 800 for the canvas. The third request was queued after the batch and must survive.
TEST(SideBars, ClearGivesTheWidthBackAndKeepsQueuedRequests) {
    SideBars bars;
    std::string refusal;
    bars.RequestOpen({1, 100}, refusal);
    bars.RequestOpen({2, 50}, refusal);
    bars.ProcessRequests(Window(), 800, false);
    bars.RequestOpen({3, 10}, refusal);
    const SideBarOutcome outcome = bars.Clear(true, 1140, 950, bars.GetOpenWidth());
    EXPECT_EQ(outcome.windowWidth, 990);
    EXPECT_EQ(outcome.minimumCanvasWidth, 800);
    EXPECT_EQ(outcome.sideBarsWidth, 0);
    EXPECT_TRUE(bars.GetOpenSideBars().empty());
    EXPECT_TRUE(bars.HasRequests());
    // With no width to give back, both values stay at 800.
    const SideBarOutcome small = bars.Clear(true, 800, 800, 0);
    EXPECT_EQ(small.windowWidth, 800);
    // No bar is open by now, yet 100 is given back: the argument counts, not the list. Without
    // expand the window width stays empty.
    const SideBarOutcome fixed = bars.Clear(false, 800, 900, 100);
    EXPECT_FALSE(fixed.windowWidth);
    EXPECT_EQ(fixed.minimumCanvasWidth, 800);
}

// No frame runs between the calls, so nothing empties the queue and the close of id 3 is the ninth
// request to wait.
TEST(ClientSideBars, NinthRequestInOneFrameIsShownInTheChat) {
    // The history is shared between tests; without the reset, older lines would upset the counts
    // below.
    ChatHistory::ResetHistory();
    auto app = std::make_unique<QuellClient>();
    Client& client = app->GetClient();
    for (int id = 0; id < 8; ++id) client.GetWindowLayout().RequestOpenPopoutSideBar({id, 10});
    EXPECT_EQ(ChatHistory::GetHistoryLength(0), 0);
    client.GetWindowLayout().RequestClosePopoutSideBar(3);
    ASSERT_EQ(ChatHistory::GetHistoryLength(0), 1);
    EXPECT_EQ(ChatHistory::GetLine(0, 0)->GetText(), "Cannot request another side-bar change, limit reached!");
}

int64_t g_nowMs = 0;
// Turns the test's milliseconds into the nanoseconds the timer's source returns: 1300 ms becomes
// 1300000000.
uint64_t TestClock() { return static_cast<uint64_t>(g_nowMs) * 1000000ull; }

// Runs a real client against a clock the tests set by hand, a recording message sink and the
// render core's logic state, so each test can see what was asked of the window and what was sent.
class ClientWindowModeTest : public tvk::test::RecordingClientTest {
protected:
    // The clock is replaced before the client is made, so no deadline in the client comes from
    // real time. The options are bound after the client exists, and the traces of that binding are
    // wiped last.
    void SetUp() override {
        SystemTimer::SetTimeSourceForTesting(TestClock);
        RecordingClientTest::SetUp();
        // The test thread plays the logic thread of the render core.
        static_cast<QuellRenderCore_LogicThread_Common&>(m_app->GetRenderCore()).SetThreadID();
        // The starting canvas for the tests that add side bars: 800 plus 200 gives 1000, for
        // example.
        client().SetMinimumCanvasSize(800, 503);
        // The window's settings are device options, applied by their handlers.
        VovoVodur3Cache::GetRootStorage().CreateDirectories();
        client().SetDeviceOptions(std::make_unique<option::DeviceOptions>());
        // Binding applies the saved settings and thereby asks things of the window, which is why
        // the recorded asks and messages are cleared afterwards.
        options().BindHandlers();
        // What binding applied is not what the tests ask of the window.
        logicState().m_windowSetOptions = RenderState::WindowSetOptions();
        m_sink.Clear();
    }
    // Valid only after SetUp has given the client its options, as the pointer is dereferenced
    // unchecked.
    option::DeviceOptions& options() { return *client().GetComputerSettings().GetDeviceOptions(); }
    RenderState& logicState() { return m_app->GetRenderCore().GetLogicRenderState(); }
    // A 1000-wide window at x 500 on one 1600 x 900 screen, as reported.
    void ReportWindow(bool maximized = false) {
        // The frame ends at 1500, which leaves 100 up to the screen's edge at 1600. The client
        // area is 990 wide, 10 less than the frame, and the width option counts that smaller
        // value.
        RenderState::WindowProperties& window = logicState().m_windowProperties;
        window.m_monitors.push_back({0, 0, 1600, 900});
        window.m_windowFrame = {500, 50, 1000, 700};
        window.m_clientRect = {505, 80, 990, 665};
        window.m_isMaximized = maximized;
    }
    void TearDown() override {
        // The client is taken down while the test clock still runs, and the clock is removed after
        // that.
        RecordingClientTest::TearDown();
        SystemTimer::SetTimeSourceForTesting(nullptr);
    }

    tvk::test::ClientHome m_home;
};

// The second resize at 1300 replaces the first deadline of 1500 with 1800, so the call at 1500
// does nothing. Once applied, the deadline is 0 and the call at 1900 finds nothing pending.
TEST_F(ClientWindowModeTest, TwoResizes300msApartApplyTheModeOnce500msAfterTheSecond) {
    g_nowMs = 1000;
    client().NotifyResize(false);
    g_nowMs = 1300;
    client().NotifyResize(false);
    EXPECT_EQ(client().GetWindowLayout().GetWindowResizeDeadline(), 1800);
    EXPECT_FALSE(client().GetWindowLayout().ApplyWindowModeWhenDue(1500));
    EXPECT_FALSE(client().GetWindowLayout().ApplyWindowModeWhenDue(1800));
    EXPECT_TRUE(client().GetWindowLayout().ApplyWindowModeWhenDue(1801));
    EXPECT_EQ(client().GetWindowLayout().GetWindowResizeDeadline(), 0);
    EXPECT_FALSE(client().GetWindowLayout().ApplyWindowModeWhenDue(1900));
}

// The window opens at its first size and is then asked for the saved one: a
// resize to the opening size reported after that ask (a slow window system)
// leaves the saved size, which is asked again, and after the last ask the
// window's own size stands.
TEST_F(ClientWindowModeTest, TheOpeningSizeReportedLateDoesNotReplaceTheSavedSizeUntilTheLastAsk) {
    // Without a render device the frame is the minimum canvas, 800 x 503,
    // and binding the options asked the window for the saved 800 x 600.
    g_nowMs = 0;
    client().QuickResize();
    ASSERT_EQ(client().GetFrameHeight(), 503);
    EXPECT_EQ(options().GetWindowHeight(), 600);
    // Steps of 600 ms outlast the 500 ms wait, so the mode is due on each pass. The saved 600
    // survives the second ask, and after the third the real 503 is stored.
    for (int ask = 2; ask <= 3; ++ask) {
        g_nowMs += 600;
        EXPECT_TRUE(client().GetWindowLayout().ApplyWindowModeWhenDue(g_nowMs));
        client().QuickResize();
        EXPECT_EQ(options().GetWindowHeight(), ask < 3 ? 600 : 503) << "after ask " << ask;
    }
    // From then on every resize is stored.
    EXPECT_EQ(options().GetWindowWidth(), client().GetFrameWidth());
}

TEST_F(ClientWindowModeTest, ModeChangeWaitsOutTheMapBuild) {
    // The window has the saved size, so its resizes are stored.
    options().SetWindowWidth(client().GetFrameWidth(), false);
    options().SetWindowHeight(client().GetFrameHeight(), false);
    // The resize at 0 sets the deadline to 500, so at 600 time is no obstacle and the main state
    // alone decides.
    g_nowMs = 0;
    client().NotifyResize(false);
    client().GetMainStates().SetMainState(STATE_MAP_BUILD);
    // The refusal must keep the deadline: the same call with the same time succeeds once the state
    // is STATE_GAME.
    EXPECT_FALSE(client().GetWindowLayout().ApplyWindowModeWhenDue(600));
    client().GetMainStates().SetMainState(STATE_GAME);
    EXPECT_TRUE(client().GetWindowLayout().ApplyWindowModeWhenDue(600));
    // The resize kept the game shell's frame in the options, never below
    // their minimum.
    EXPECT_EQ(options().GetWindowWidth(), std::max(client().GetFrameWidth(), 765));
    EXPECT_EQ(options().GetWindowHeight(), std::max(client().GetFrameHeight(), 503));
}

// Mode 1 at zoom 1 asks for 800 by 503. Nothing may be sent before the map build state is reached,
// so the sink is still empty after the first change.
TEST_F(ClientWindowModeTest, FixedLayoutAsksForTheMinimumWidthBy503AndReportsOnceConnected) {
    client().GetWindowLayout().SetWindowMode(1);
    EXPECT_FALSE(client().GetWindowLayout().IsResizableLayout());
    EXPECT_EQ(client().GetDesiredCanvasWidth(), 800);
    EXPECT_EQ(client().GetDesiredCanvasHeight(), 503);
    EXPECT_TRUE(m_sink.GetSent().empty());

    client().GetMainStates().SetMainState(STATE_GAME);
    // Set to something other than the 800 by 503 asked for, so the payload shows that the report
    // carries the actual canvas size.
    javapal::RadiZeved::m_sWid = 1000;
    javapal::RadiZeved::m_sHei = 600;
    client().GetWindowLayout().OnWindowModeChanged();
    ASSERT_EQ(m_sink.GetSent().size(), 1u);
    EXPECT_EQ(m_sink.GetSent()[0].type, ClientProt::WINDOW_STATUS);
    // Mode 1, then 1000 as 0x03E8 and 600 as 0x0258, high byte first.
    EXPECT_EQ(m_sink.GetSent()[0].payload, (std::vector<uint8_t> {1, 0x03, 0xE8, 0x02, 0x58}));
}

TEST_F(ClientWindowModeTest, ResizableLayoutFollowsTheWindow) {
    client().GetWindowLayout().SetWindowMode(2);
    EXPECT_TRUE(client().GetWindowLayout().IsResizableLayout());
    // No render device here: the window is the minimum canvas.
    EXPECT_EQ(client().GetDesiredCanvasWidth(), 800);
    EXPECT_EQ(client().GetDesiredCanvasHeight(), 503);
}

// Follows one request all the way: from the queue through the outcome to the asks recorded for the
// window, the stored options, the canvas and the message sent.
TEST_F(ClientWindowModeTest, OpeningASideBarGrowsTheWindowThroughTheRenderCore) {
    ReportWindow();
    // Matches the client width reported above, so that the option and the window start from the
    // same 990.
    options().SetWindowWidth(990, false);
    // In this state the mode change is also reported, which makes the number of messages a count
    // of how often the mode was applied.
    client().GetMainStates().SetMainState(STATE_GAME);
    client().GetWindowLayout().RequestOpenPopoutSideBar({7, 200});
    client().GetWindowLayout().ProcessSideBarRequests();
    // The mode is applied once: one report of it.
    ASSERT_EQ(m_sink.GetSent().size(), 1u);
    EXPECT_EQ(m_sink.GetSent()[0].type, ClientProt::WINDOW_STATUS);
    // The mask tells which fields were asked for; a value means something only when its bit is
    // set, so each is checked with its bit.
    const RenderState::WindowSetOptions& asked = logicState().m_windowSetOptions;
    // 200 more would end 100 past the screen: the window moves left by 100.
    EXPECT_TRUE(asked.m_changeMask & RenderState::WindowSetOptions::POSITION);
    EXPECT_EQ(asked.m_windowX, 400);
    EXPECT_EQ(asked.m_windowY, 50);
    EXPECT_TRUE(asked.m_changeMask & RenderState::WindowSetOptions::CLIENT_SIZE);
    EXPECT_EQ(asked.m_clientWidth, 1190);
    EXPECT_TRUE(asked.m_changeMask & RenderState::WindowSetOptions::RESIZABLE);
    EXPECT_TRUE(asked.m_resizable);
    EXPECT_EQ(options().GetWindowWidth(), 1190);
    EXPECT_EQ(options().GetSideBarsWidth(), 200);
    EXPECT_EQ(client().GetMinimumCanvasWidth(), 1000);

    // Back on the title screen the bars close and give their width back,
    // and the window is asked to shrink again.
    client().GetMainStates().SetMainState(STATE_TITLESCREEN);
    EXPECT_TRUE(client().GetWindowLayout().GetSideBars().GetOpenSideBars().empty());
    // 1190 - 200: the option returns to what it was before the bar opened.
    EXPECT_EQ(options().GetWindowWidth(), 990);
    EXPECT_EQ(logicState().m_windowSetOptions.m_clientWidth, 990);
    EXPECT_EQ(options().GetSideBarsWidth(), 0);
    // Then the title screen asks for its own frame as the smallest canvas.
    EXPECT_EQ(client().GetMinimumCanvasWidth(), 765);
}

// A maximized window and one not yet reported must behave alike: the canvas grows from 800 to 900
// and back, while the width option stays at 800 and no move is asked for.
TEST_F(ClientWindowModeTest, MaximizedOrUnreportedWindowOnlyWidensTheCanvas) {
    for (const bool reported : {true, false}) {
        SCOPED_TRACE(reported);
        // Each pass drops the application and sets up a new one by hand, so no open bar, widened
        // canvas or reported window carries over.
        m_app.reset();
        SetUp();
        if (reported) ReportWindow(true);
        client().GetWindowLayout().RequestOpenPopoutSideBar({1, 100});
        client().GetWindowLayout().ProcessSideBarRequests();
        EXPECT_EQ(client().GetMinimumCanvasWidth(), 900);
        EXPECT_EQ(options().GetWindowWidth(), 800);
        EXPECT_FALSE(logicState().m_windowSetOptions.m_changeMask & RenderState::WindowSetOptions::POSITION);
        EXPECT_EQ(options().GetSideBarsWidth(), 100);
        // Clearing gives back the 100 recorded in the option to the canvas alone, since the window
        // did not grow for it.
        client().GetWindowLayout().ClearSideBars();
        EXPECT_EQ(client().GetMinimumCanvasWidth(), 800);
        EXPECT_EQ(options().GetWindowWidth(), 800);
        EXPECT_EQ(options().GetSideBarsWidth(), 0);
    }
}

// Shows that the queue is emptied by the frame's own resize check, without a direct call: 800 + 40
// = 840.
TEST_F(ClientWindowModeTest, TheFramesResizeCheckCarriesOutTheQueuedRequests) {
    client().GetWindowLayout().RequestOpenPopoutSideBar({2, 40});
    client().CheckResize();
    EXPECT_FALSE(client().GetWindowLayout().GetSideBars().HasRequests());
    EXPECT_EQ(client().GetWindowLayout().GetSideBars().GetOpenSideBars().size(), 1u);
    EXPECT_EQ(client().GetMinimumCanvasWidth(), 840);
}

// The request fits in the queue and is refused on being carried out, so this covers the path from
// the outcome's refusals to the chat.
TEST_F(ClientWindowModeTest, RefusedSideBarIsShownInTheChat) {
    ChatHistory::ResetHistory();
    ReportWindow();
    client().GetWindowLayout().RequestOpenPopoutSideBar({3, 0});
    client().GetWindowLayout().ProcessSideBarRequests();
    ASSERT_EQ(ChatHistory::GetHistoryLength(0), 1);
    EXPECT_EQ(ChatHistory::GetLine(0, 0)->GetText(),
              "Requesting to open a side-bar with a negative size. This is not allowed. Side bar id: 3");
    // An empty mask means the refused bar asked nothing at all of the window.
    EXPECT_EQ(logicState().m_windowSetOptions.m_changeMask, 0);
}

// Each setting has to be stored as an option; topmost is also checked as an ask to the window,
// with both its bit and its value.
TEST_F(ClientWindowModeTest, TopmostAndInterfaceQualityReachTheWindowAndTheToolkit) {
    client().GetWindowLayout().SetWindowTopmost(true);
    const RenderState::WindowSetOptions& asked = logicState().m_windowSetOptions;
    EXPECT_TRUE(asked.m_changeMask & RenderState::WindowSetOptions::TOPMOST);
    EXPECT_TRUE(asked.m_topmost);
    EXPECT_TRUE(options().GetWindowTopmost());
    client().GetWindowLayout().SetUIQuality(ScaledUIQuality::LANCZOS2);
    EXPECT_EQ(options().GetUIQuality(), ScaledUIQuality::LANCZOS2);
}

}  // namespace
}  // namespace tvk::quellmark::sidebars
