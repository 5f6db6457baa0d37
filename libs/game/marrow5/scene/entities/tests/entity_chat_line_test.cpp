/*
 * Checks a chat line's colours, its set and empty states and the text it hands to drawing, without
 * drawing anything. The colour tests mostly call the static GetColourAt with a chosen step or
 * share of life, so they need no clock. The text tests follow two stages in order: the source
 * given with the text decides whether "<" is escaped, and GetText later swaps emoji names for
 * sprite tags if the registry asks for it.
 */
#include "game/marrow5/scene/entities/entity_chat_line.h"

#include <gtest/gtest.h>

namespace tvk {
namespace {

using Line = EntityChatLine;

// The share of the life at which the glow step is exactly p.
float AtStep(int p) { return (float(p) + 0.5f) / 150.0f; }

TEST(EntityChatLine, PlainAndFlashingColoursByStep) {
    struct Case {
        int32_t code;
        uint32_t early, late;  // steps 0-9 and 10-19
    };
    // The codes 12 and -1 lie outside the enum and expect the default yellow.
    const Case cases[] = {
        {Line::YELLOW, 0xFFFF00FFu, 0xFFFF00FFu},
        {Line::RED, 0xFF0000FFu, 0xFF0000FFu},
        {Line::GREEN, 0x00FF00FFu, 0x00FF00FFu},
        {Line::CYAN, 0x00FFFFFFu, 0x00FFFFFFu},
        {Line::MAGENTA, 0xFF00FFFFu, 0xFF00FFFFu},
        {Line::WHITE, 0xFFFFFFFFu, 0xFFFFFFFFu},
        {Line::FLASH_RED_YELLOW, 0xFF0000FFu, 0xFFFF00FFu},
        {Line::FLASH_BLUE_CYAN, 0x0000FFFFu, 0x00FFFFFFu},
        {Line::FLASH_GREEN, 0x00B000FFu, 0x80FF80FFu},
        {12, 0xFFFF00FFu, 0xFFFF00FFu},
        {-1, 0xFFFF00FFu, 0xFFFF00FFu},
    };
    for (const Case& c : cases) {
        // Flashing repeats every 20 steps, so 20 and 29 must match 0 and 9, just as 30 must match
        // 10 below.
        for (int step : {0, 9, 20, 29}) EXPECT_EQ(Line::GetColourAt(c.code, step, 0.5f), c.early) << c.code << " " << step;
        for (int step : {10, 19, 30}) EXPECT_EQ(Line::GetColourAt(c.code, step, 0.5f), c.late) << c.code << " " << step;
    }
}

TEST(EntityChatLine, GlowingColoursOverTheLife) {
    struct Case {
        int32_t code;
        int p;
        uint32_t colour;
    };
    // Channels change by 5 a step. In the first glow, step 125 gives green (150 - 125) x 5 = 125,
    // or 7D, and step 60 gives red 255 - (100 - 60) x 5 = 55, or 37. Steps 100 and 50 pin the
    // borders: step 100 belongs to the lower span, as the upper one's sum would give green 250, or
    // FA, instead of FF.
    const Case cases[] = {
        {Line::GLOW_RED_YELLOW_GREEN, 150, 0xFF0000FFu},  // its end
        {Line::GLOW_RED_YELLOW_GREEN, 125, 0xFF7D00FFu},
        {Line::GLOW_RED_YELLOW_GREEN, 100, 0xFFFF00FFu},
        {Line::GLOW_RED_YELLOW_GREEN, 60, 0x37FF00FFu},
        {Line::GLOW_RED_YELLOW_GREEN, 50, 0x00FF00FFu},
        {Line::GLOW_RED_YELLOW_GREEN, 1, 0x00FFF5FFu},
        {Line::GLOW_RED_YELLOW_GREEN, 0, 0xFFFF00FFu},
        {Line::GLOW_RED_MAGENTA_BLUE, 150, 0xFF0000FFu},
        {Line::GLOW_RED_MAGENTA_BLUE, 101, 0xFF00F5FFu},
        {Line::GLOW_RED_MAGENTA_BLUE, 100, 0xFF00FFFFu},
        {Line::GLOW_RED_MAGENTA_BLUE, 50, 0x0000FFFFu},
        {Line::GLOW_RED_MAGENTA_BLUE, 40, 0x3200CDFFu},
        {Line::GLOW_WHITE_GREEN_WHITE, 150, 0xFFFFFFFFu},
        {Line::GLOW_WHITE_GREEN_WHITE, 140, 0xCDFFCDFFu},
        {Line::GLOW_WHITE_GREEN_WHITE, 100, 0x00FF00FFu},
        {Line::GLOW_WHITE_GREEN_WHITE, 90, 0x32FF32FFu},
        {Line::GLOW_WHITE_GREEN_WHITE, 50, 0xFFFFFFFFu},
        {Line::GLOW_WHITE_GREEN_WHITE, 49, 0xFAFFFFFFu},
    };
    for (const Case& c : cases) EXPECT_EQ(Line::GetColourAt(c.code, 0, AtStep(c.p)), c.colour) << c.code << " " << c.p;
    // Before the start, and for a line whose life has no length.
    EXPECT_EQ(Line::GetColourAt(Line::GLOW_RED_YELLOW_GREEN, 0, -0.5f), 0xFFFF00FFu);
    // An expiry of 0 leaves no lifetime, so the glow counts as at its end and shows the colour of
    // step 150, not that of step 0.
    Line ended("x", Line::GLOW_RED_YELLOW_GREEN, Line::PLAIN, 0);
    EXPECT_EQ(ended.GetColour(0), 0xFF0000FFu);
    // Far past the end the packed words wrap instead of overflowing an int.
    EXPECT_EQ(Line::GetColourAt(Line::GLOW_RED_YELLOW_GREEN, 0, 1.0e12f),
              0xFF0000FFu + ((uint32_t(150 - 1000000) * 5u) << 16));
}

TEST(EntityChatLine, InitKeepsTheClockAndDestroyEmpties) {
    Line line;
    EXPECT_FALSE(line.IsInit());
    line.Init("hello", Line::GREEN, Line::WAVE, 4000, Line::GAME_TEXT);
    // No draw has set a start time, so the expiry of 4000 alone makes the line count as set.
    // Destroy has to clear it for the later check to hold.
    EXPECT_TRUE(line.IsInit());
    EXPECT_EQ(line.GetTimeOut(), 4000u);
    EXPECT_EQ(line.GetStoredText(), "hello");
    EXPECT_EQ(line.GetChatColour(), Line::GREEN);
    EXPECT_EQ(line.GetChatEffect(), Line::WAVE);
    line.Destroy();
    EXPECT_FALSE(line.IsInit());
    EXPECT_EQ(line.GetStoredText(), "");
    EXPECT_EQ(line.GetStep(), 0);
}

// A player's "<" must not open markup: it is drawn as the character.
TEST(EntityChatLine, PlayerTextHasItsMarkupEscaped) {
    struct Case {
        const char* text;
        Line::TextSource source;
        const char* stored;
    };
    // Only "<" is replaced, so ">" stays as typed, while game text keeps its tags unchanged.
    const Case cases[] = {
        {"<col=ff0000>red</col>", Line::PLAYER_TEXT, "<lt>col=ff0000>red<lt>/col>"},
        {"<img=1>", Line::PLAYER_TEXT, "<lt>img=1>"},
        {"a < b > c", Line::PLAYER_TEXT, "a <lt> b > c"},
        {"plain", Line::PLAYER_TEXT, "plain"},
        {"<col=ff0000>red</col>", Line::GAME_TEXT, "<col=ff0000>red</col>"},
    };
    for (const Case& c : cases) {
        Line line(c.text, Line::YELLOW, Line::PLAIN, 100, c.source);
        EXPECT_EQ(line.GetStoredText(), c.stored) << c.text;
    }
    // Emoji still turn into sprites next to an escaped tag, and the player's
    // own sprite tag stays text.
    EmojiRegistry registry;
    ASSERT_TRUE(registry.Add(":)", 5, 0));
    registry.SetAutoChatLine(true);
    // The source is left out, which means player text. Escaping happens here, before GetText swaps
    // the emoji, so the sprite tag made for the emoji is not escaped itself.
    Line line("<sprite=9>:)", Line::YELLOW, Line::PLAIN, 100);
    EmojiText buffer;
    EXPECT_EQ(line.GetText(buffer, &registry), "<lt>sprite=9><sprite=5>");
}

TEST(EntityChatLine, TextIsSubstitutedOnlyWhenTheRegistryAsks) {
    EmojiRegistry registry;
    ASSERT_TRUE(registry.Add(":)", 5, 2));
    Line line("hi :)", Line::YELLOW, Line::PLAIN, 100);
    // GetText returns a view that may point into this buffer, so the buffer must outlive the
    // result. Each result is compared before the next call reuses it.
    EmojiText buffer;
    EXPECT_EQ(line.GetText(buffer, nullptr), "hi :)");
    EXPECT_EQ(line.GetText(buffer, &registry), "hi :)");  // automatic substitution off
    registry.SetAutoChatLine(true);
    EXPECT_EQ(line.GetText(buffer, &registry), "hi <sprite=5,2>");
}

}  // namespace
}  // namespace tvk
