// The overhead chat's colours, its stacking of lines at one anchor, and
// what turning its effects off leaves of a line.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "golden_image.h"
#include "quellclient/overlays/overhead_chat.h"
#include "quellmark/torvik3/graphics/canvas/vyr_pix2d.h"
#include "quellmark/torvik3/jstring/tests/test_font.h"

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

// A line of flashing colour 6 with the wave, drawn into a grey view (where a
// black shadow shows) at a loop counter in the flash's red half.
struct ChatPicture {
    static constexpr int kW = 120, kH = 40;
    static constexpr uint32_t kGrey = 0x404040;
    explicit ChatPicture(bool effectsOff) : pixels(size_t(kW) * kH, 0u) {
        SharedArray<uint32_t> shared(uint64_t(kW) * kH);
        graphics::VYRPix2D canvas(shared, kW, kH);
        canvas.FillRect(0, 0, kW, kH, 0xff000000 | kGrey);
        const shared_ptr<jstring::PixfontGeneric> font = jstring::test::MakeTestFont();
        OverheadChat chat;
        OverheadChatEntry e;
        e.x = 60, e.y = 28, e.text = "Hello", e.colour = 6, e.effect = 1, e.time = 100;
        e.halfWidth = font->StringWid(e.text) / 2, e.height = 14;
        chat.Add(e);
        chat.Draw(canvas, *font, 0, 0, kW, kH, 3, effectsOff);
        for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = shared[i];
    }
    std::set<uint32_t> Colours() const {
        std::set<uint32_t> out;
        for (const uint32_t p : pixels) out.insert(p & 0xffffff);
        return out;
    }
    // The rows that hold any pixel of the text.
    int Rows() const {
        int rows = 0;
        for (int y = 0; y < kH; ++y)
            for (int x = 0; x < kW; ++x)
                if ((pixels[size_t(y * kW + x)] & 0xffffff) != kGrey) {
                    ++rows;
                    break;
                }
        return rows;
    }
    std::string Golden(const std::string& name) const {
        return tvk::test::CompareWithGolden(pixels.data(), kW, kH,
                                            std::string(TVK_OVERLAYS_GOLDEN_DIR) + "/" + name + ".png");
    }
    std::vector<uint32_t> pixels;
};

TEST(OverheadChat, WithEffectsOffALineIsPlainYellowUnmovingAndWithoutShadow) {
    const ChatPicture off(true);
    EXPECT_EQ(off.Colours(), (std::set<uint32_t> {ChatPicture::kGrey, 0xffff00}));
    EXPECT_EQ(off.Golden("chat_effects_off"), "");
    // With the effects on the same line flashes red, casts its shadow and
    // waves over more rows.
    const ChatPicture on(false);
    EXPECT_TRUE(on.Colours().count(0xff0000));
    EXPECT_TRUE(on.Colours().count(0x000001)) << "the font draws a black shadow as 1, never transparent 0";
    EXPECT_FALSE(on.Colours().count(0xffff00));
    EXPECT_GT(on.Rows(), off.Rows());
    EXPECT_EQ(on.Golden("chat_effects_on"), "");
}

}  // namespace
}  // namespace tvk::quellmark
