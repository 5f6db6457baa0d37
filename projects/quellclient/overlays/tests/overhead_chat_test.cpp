// The overhead chat's colours and its stacking of lines at one anchor.
#include <gtest/gtest.h>

#include "quellclient/overlays/overhead_chat.h"

namespace tvk::quellmark {
namespace {

TEST(OverheadChat, GlowColoursFollowTheTimeLeft) {
    struct Case {
        int32_t colour, time;
        uint32_t rgb;
    };
    const Case cases[] = {
        {9, 150, 0xff0000}, {9, 100, 0xffff00}, {9, 50, 0x00ff00}, {9, 1, 0x00fff5},
        {10, 150, 0xff0000}, {10, 100, 0xff00ff}, {10, 50, 0x0000ff},
        {11, 150, 0xffffff}, {11, 100, 0x00ff00}, {11, 50, 0xffffff},
        {9, 0, 0xffff00}, {0, 10, 0xffff00}, {5, 10, 0xffffff}, {13, 10, 0xffff00},
    };
    for (const Case& c : cases)
        EXPECT_EQ(OverheadChat::Colour(c.colour, c.time, 0), c.rgb) << c.colour << " at " << c.time;
}

TEST(OverheadChat, FlashingColoursAlternateEveryTenTicks) {
    for (int32_t tick = 0; tick < 40; ++tick) {
        const bool first = tick % 20 < 10;
        EXPECT_EQ(OverheadChat::Colour(6, 100, tick), first ? 0xff0000u : 0xffff00u) << tick;
        EXPECT_EQ(OverheadChat::Colour(7, 100, tick), first ? 0x0000ffu : 0x00ffffu) << tick;
        EXPECT_EQ(OverheadChat::Colour(8, 100, tick), first ? 0x00b000u : 0x80ff80u) << tick;
    }
}

TEST(OverheadChat, LinesAtOneAnchorStackUpwards) {
    OverheadChat chat;
    for (int i = 0; i < 3; ++i) {
        OverheadChatEntry e;
        e.x = 100, e.y = 200, e.halfWidth = 30, e.height = 12, e.text = "line";
        ASSERT_TRUE(chat.Add(e));
    }
    // A line far to the side stays where it is.
    OverheadChatEntry aside;
    aside.x = 300, aside.y = 200, aside.halfWidth = 30, aside.height = 12;
    chat.Add(aside);
    chat.StackAll();
    const auto& e = chat.GetEntries();
    EXPECT_EQ(e[0].y, 200);
    EXPECT_EQ(e[1].y, 188);  // its bottom on the first one's top
    EXPECT_EQ(e[2].y, 176);
    EXPECT_EQ(e[3].y, 200);
}

TEST(OverheadChat, AFrameHoldsFiftyLines) {
    OverheadChat chat;
    for (size_t i = 0; i < OverheadChat::MAX_ENTRIES; ++i) EXPECT_TRUE(chat.Add({}));
    EXPECT_FALSE(chat.Add({}));
}

TEST(OverheadChat, TheRainbowGivesEachCharacterAHue) {
    const std::vector<int> pattern = OverheadChat::RainbowPattern(4);
    ASSERT_EQ(pattern.size(), 4u);
    EXPECT_NE(pattern[0], pattern[1]);
    EXPECT_NE(pattern[1], pattern[2]);
}

}  // namespace
}  // namespace tvk::quellmark
