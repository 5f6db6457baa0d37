// Frame composition inside a real client object: the screen areas and their
// flags, the map build's progress text and the message box drawn by main
// state into a pixel canvas.
#include <gtest/gtest.h>

#include <memory>

#include "quellclient/client/client.h"
#include "quellclient/quell_client.h"
#include "quellmark/torvik3/graphics/canvas/vyr_pix2d.h"

namespace tvk::quellmark {
namespace {

// Every test gets a fresh QuellClient and reaches it through client(), so area flags, main state
// and message text start anew each time. A test puts state in through the screen areas, the main
// state or a map rebuild, runs GameDraw, ComposeFrame or MessageBox, and then reads back flags or
// the last message text. Flags stay set on a client until a draw takes them, so the order of
// marking, drawing and checking matters.
class ClientRedrawTest : public ::testing::Test {
protected:
    void SetUp() override { m_app = std::make_unique<QuellClient>(); }
    Client& client() { return m_app->GetClient(); }
    std::unique_ptr<QuellClient> m_app;
};

TEST_F(ClientRedrawTest, DirtyAndBlitMarkOnlyAreasThatOverlapStrictly) {
    client().GetScreenAreas().Set(0, 10, 10, 20, 20);  // 10..29 each way
    client().GetScreenAreas().Set(1, 100, 100, 5, 5);
    client().GetScreenAreas().MarkBlit(100, 100, 1, 1);
    EXPECT_TRUE(client().GetScreenAreas().GetBlit(1));
    EXPECT_FALSE(client().GetScreenAreas().GetBlit(0));
    struct Case {
        int x, y, w, h;
        bool first;
    };
    const Case cases[] = {
        {0, 0, 10, 10, false},    // touches the corner only
        {30, 10, 5, 5, false},    // starts where the area ends
        {0, 0, 11, 11, true},     // one pixel inside
        {29, 29, 50, 50, true},
        {15, 15, 1, 1, true},     // inside
        {-5, 12, 15, 1, false},   // ends at its left edge
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << "," << c.y << " " << c.w << "x" << c.h);
        // Without this, a hit from one case would carry into the next: {15, 15, 1, 1} marks area
        // 0, and {-5, 12, 15, 1} after it expects the flag to be clear.
        client().GetFrameComposer().GameDraw();  // clears the redraw flags
        // A rectangle covers x to x + w - 1. {-5, 12, 15, 1} therefore ends at column 9, one short
        // of the area, while {0, 0, 11, 11} reaches pixel 10, 10.
        client().DirtyArea(c.x, c.y, c.w, c.h);
        EXPECT_EQ(client().GetScreenAreas().GetRedraw(0), c.first);
        // The furthest case, {29, 29, 50, 50}, ends at 78, so area 1 at 100 must stay clear
        // throughout.
        EXPECT_FALSE(client().GetScreenAreas().GetRedraw(1));
    }
}

TEST_F(ClientRedrawTest, FullRedrawMarksAllHundredAreasAndTheGameDrawConsumesThem) {
    // Only index 2 is set, yet the count checked below is 3: it spans indexes 0 to 2.
    client().GetScreenAreas().Set(2, 0, 0, 10, 10);
    client().GetMainStates().SetMainState(STATE_GAME);
    client().GetFrameComposer().ComposeFrame(true);
    EXPECT_EQ(client().GetScreenAreas().GetCount(), 3);
    for (int i = 0; i < 3; ++i) {
        EXPECT_FALSE(client().GetScreenAreas().GetRedraw(i));
        EXPECT_TRUE(client().GetScreenAreas().GetDrawnThisFrame(i));
        EXPECT_TRUE(client().GetScreenAreas().GetBlit(i));
    }
    // Areas beyond those registered stay marked until they are drawn.
    for (int i = 3; i < ScreenAreas::MAX_AREAS; ++i) EXPECT_TRUE(client().GetScreenAreas().GetRedraw(i)) << i;
    EXPECT_EQ(client().GetGameSession().GetTicksSinceDraw(), 0);
}

TEST_F(ClientRedrawTest, MapBuildTextShowsEachPhaseHalf) {
    client().GetGameSession().GetOrCreateConnection().BeginGameSession({0, 0, 0, 0});
    client().GetBuildArea().StartRebuild(400, 400, false);
    ASSERT_EQ(client().GetMainStates().GetMainState(), STATE_MAP_BUILD);
    EXPECT_EQ(client().GetBuildArea().LoadingText(), "Loading - please wait.");
    client().GetFrameComposer().ComposeFrame(false);
    EXPECT_EQ(client().GetFrameComposer().GetLastMessageBoxText(), "Loading - please wait.");
    // The percentage goes on a second line, after the break; the text checked above, before any
    // progress, has none.
    EXPECT_EQ(BuildArea::MapBuildBoxText(75), "Loading - please wait.<br> (75%)");
}

TEST_F(ClientRedrawTest, StatesWithAMessageDrawTheirBox) {
    struct Case {
        MainState state;
        const char* text;
    };
    const Case cases[] = {
        {STATE_RECONNECT, "Connection lost<br>Please wait - attempting to reestablish"},
        {STATE_WORLD_HOP, "Please wait..."},
        {STATE_WORLD_HOP_LOGIN, "Completing world transfer"},
    };
    // One client walks through all the states, so each frame must replace the text the previous
    // one left.
    for (const Case& c : cases) {
        client().GetMainStates().SetMainState(c.state);
        client().GetFrameComposer().ComposeFrame(false);
        EXPECT_EQ(client().GetFrameComposer().GetLastMessageBoxText(), c.text);
    }
}

TEST_F(ClientRedrawTest, MessageBoxWithoutFontsOrTargetDrawsNothingAndKeepsTheText) {
    SharedArray<uint32_t> pixels(uint64_t(64 * 32));
    graphics::VYRPix2D canvas(pixels, 64, 32);
    client().GetFrameComposer().SetFrameTarget(&canvas);
    client().MessageBox("Please wait...", false);
    EXPECT_EQ(client().GetFrameComposer().GetLastMessageBoxText(), "Please wait...");
    // Comparing with 0 relies on the pixel array starting out zeroed; the message text is recorded
    // even though no pixel changes.
    for (uint64_t i = 0; i < pixels.size(); ++i) ASSERT_EQ(pixels[i], 0u);
}

}  // namespace
}  // namespace tvk::quellmark
