// Side-bar requests carried out against a window description.
#include "quellclient/sidebars/side_bars.h"

#include <gtest/gtest.h>

#include <string>

#include "log_capture.h"
#include "quellclient/chat/chat_history.h"
#include "quellclient/client/client.h"
#include "quellclient/quell_client.h"

namespace tvk::quellmark::sidebars {
namespace {

// A window 1000 wide at x 500 on a screen whose right edge is 1600.
SideBarWindow Window(bool expand = true) { return {expand, {500, 50, 1000, 700}, 990, 1600}; }

// A width of zero passes RequestOpen and is turned down only when the queue is processed, so the
// refusal arrives in the outcome and the string argument is not checked here. A refused request
// must leave nothing behind: no open bar, no canvas change, no window update.
TEST(SideBars, WidthZeroIsRefusedWithTheNegativeSizeLine) {
    SideBars bars;
    std::string refusal;
    ASSERT_TRUE(bars.RequestOpen({4, 0}, refusal));
    test::LogCapture log;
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

// Both requests are queued, and the duplicate id is dropped during processing; counting it twice
// would give a canvas of 900 instead of 850.
TEST(SideBars, OpeningWidensCanvasAndWindowAndTheSameIdTwiceChangesNothing) {
    SideBars bars;
    std::string refusal;
    bars.RequestOpen({1, 50}, refusal);
    bars.RequestOpen({1, 50}, refusal);
    const SideBarOutcome outcome = bars.ProcessRequests(Window(), 800, false);
    EXPECT_EQ(bars.GetOpenSideBars().size(), 1u);
    EXPECT_EQ(outcome.minimumCanvasWidth, 850);
    // The bar's 50 is added to the 990 passed in, not to the frame's 1000. The right edge goes
    // from 1500 to 1550, still short of 1600, so no move is asked for.
    EXPECT_EQ(outcome.windowWidth, 1040);
    EXPECT_FALSE(outcome.windowPosition);
    EXPECT_TRUE(outcome.applyWindowMode);
    EXPECT_EQ(outcome.sideBarsWidth, 50);
    EXPECT_FALSE(bars.HasRequests());
}

// Two separate limits of eight with different messages: one on queued requests, reported by
// RequestOpen, and one on open bars, reported by ProcessRequests.
TEST(SideBars, NinthSideBarAndNinthRequestAreRefused) {
    SideBars bars;
    std::string refusal;
    for (int id = 0; id < 8; ++id) ASSERT_TRUE(bars.RequestOpen({id, 10}, refusal));
    EXPECT_FALSE(bars.RequestOpen({8, 10}, refusal));
    EXPECT_EQ(refusal, "Cannot request another side-bar change, limit reached!");
    // Processing empties the queue, so the next request is accepted and reaches the limit on open
    // bars instead. The eight bars of 10 take the canvas from 800 to the 880 passed below.
    bars.ProcessRequests(Window(false), 800, false);
    bars.RequestOpen({8, 10}, refusal);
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
    // The right edge would land at 1500 + 200 = 1700, 100 past the screen, so x drops from 500 to
    // 400 while y stays. The width still grows by the full 200.
    const SideBarOutcome outcome = bars.ProcessRequests(Window(), 800, false);
    ASSERT_TRUE(outcome.windowPosition);
    EXPECT_EQ(outcome.windowPosition->x, 400);
    EXPECT_EQ(outcome.windowPosition->y, 50);
    EXPECT_EQ(outcome.windowWidth, 1190);
}

// Bars keeps only its own state between calls; the test supplies the window and canvas width each
// time, so 900 stands for the 800 widened by the open bar.
TEST(SideBars, ClosingAtTheScreenEdgeMovesTheWindowRight) {
    SideBars bars;
    std::string refusal;
    bars.RequestOpen({1, 100}, refusal);
    bars.ProcessRequests(Window(), 800, false);
    bars.RequestClose(1, refusal);
    SideBarWindow atEdge = Window();
    atEdge.frame.x = 600;  // right edge exactly at 1600
    const SideBarOutcome outcome = bars.ProcessRequests(atEdge, 900, false);
    ASSERT_TRUE(outcome.windowPosition);
    // Narrowing by 100 while x moves from 600 to 700 keeps the right edge against the screen's.
    EXPECT_EQ(outcome.windowPosition->x, 700);
    EXPECT_EQ(outcome.windowWidth, 890);
    EXPECT_EQ(outcome.minimumCanvasWidth, 800);
    EXPECT_EQ(outcome.sideBarsWidth, 0);

    // Away from the edge the window only narrows.
    bars.RequestOpen({2, 100}, refusal);
    bars.ProcessRequests(Window(), 800, false);
    bars.RequestClose(2, refusal);
    const SideBarOutcome inside = bars.ProcessRequests(Window(), 900, false);
    EXPECT_FALSE(inside.windowPosition);
    EXPECT_EQ(inside.windowWidth, 890);
}

// With expand false the bar's width goes to the canvas alone, 800 + 200, and the window mode still
// has to be applied.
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
    EXPECT_EQ(outcome.minimumCanvasWidth, 894);
    // Closing an id that was never open changes nothing. A separate object keeps the earlier bar
    // out of the result.
    const SideBarOutcome unknown = [&] {
        SideBars other;
        other.RequestClose(42, refusal);
        return other.ProcessRequests(Window(), 800, false);
    }();
    EXPECT_FALSE(unknown.applyWindowMode);
}

TEST(SideBars, ClearGivesTheWidthBackAndKeepsQueuedRequests) {
    SideBars bars;
    std::string refusal;
    bars.RequestOpen({1, 100}, refusal);
    bars.RequestOpen({2, 50}, refusal);
    bars.ProcessRequests(Window(), 800, false);
    bars.RequestOpen({3, 10}, refusal);
    // The open bars total 150, taken from both widths: 1140 to 990 and 950 to 800. Bar 3 is still
    // only queued, so its 10 is not counted.
    const SideBarOutcome outcome = bars.Clear(true, 1140, 950);
    EXPECT_EQ(outcome.windowWidth, 990);
    EXPECT_EQ(outcome.minimumCanvasWidth, 800);
    EXPECT_EQ(outcome.sideBarsWidth, 0);
    EXPECT_TRUE(bars.GetOpenSideBars().empty());
    EXPECT_TRUE(bars.HasRequests());
    // With no bar left open there is nothing to subtract, so the width comes back as given.
    const SideBarOutcome small = bars.Clear(true, 800, 800);
    EXPECT_EQ(small.windowWidth, 800);
    const SideBarOutcome fixed = bars.Clear(false, 800, 800);
    EXPECT_FALSE(fixed.windowWidth);
}

TEST(ClientSideBars, NinthRequestInOneFrameIsShownInTheChat) {
    // The chat history is static and outlives a client, so lines from an earlier test would upset
    // the counts below.
    ChatHistory::ResetHistory();
    auto app = std::make_unique<QuellClient>();
    Client& client = app->GetClient();
    for (int id = 0; id < 8; ++id) client.RequestOpenPopoutSideBar({id, 10});
    EXPECT_EQ(ChatHistory::GetHistoryLength(0), 0);
    // No game loop runs in between, so the eight opens are still queued. A close counts towards
    // the same limit, even for an id whose open is pending.
    client.RequestClosePopoutSideBar(3);
    ASSERT_EQ(ChatHistory::GetHistoryLength(0), 1);
    EXPECT_EQ(ChatHistory::GetLine(0, 0)->GetText(), "Cannot request another side-bar change, limit reached!");
}

}  // namespace
}  // namespace tvk::quellmark::sidebars
