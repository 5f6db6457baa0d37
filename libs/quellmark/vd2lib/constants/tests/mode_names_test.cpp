/*
 * Checks the conversion between names and numbers for content modes, engine modes and mode
 * variants. Lookups ignore case but compare the whole text. An unknown name gives -1 for the first
 * two types, while a variant falls back to 0.
 */
#include <gtest/gtest.h>

#include "quellmark/vd2lib/constants/content_mode.h"
#include "quellmark/vd2lib/constants/engine_mode.h"
#include "quellmark/vd2lib/constants/mode_variant.h"

namespace tvk::quellmark::constants {
namespace {

TEST(ContentMode, NamesMatchWholeAndWithoutCase) {
    struct Case {
        const char* text;
        ContentMode mode;
    };
    // "ERROR" gives -1, the same as an unknown name, so a caller can't tell the two apart.
    const Case cases[] = {{"LIVE", 0}, {"live", 0}, {"Live", 0}, {"rc", 1}, {"WiP", 2}, {"buildlive", 3},
                          {"", -1},    {" LIVE", -1}, {"ERROR", -1}, {"LIVEX", -1}, {"LowMem", -1}};
    for (const Case& c : cases) EXPECT_EQ(ContentModeGetByString(c.text), c.mode) << c.text;
    EXPECT_STREQ(ContentModeInternalName(-1), "ERROR");
    EXPECT_STREQ(ContentModeInternalName(0), "LIVE");
    EXPECT_STREQ(ContentModeInternalName(3), "BUILDLIVE");
    EXPECT_STREQ(ContentModeInternalName(4), "INVALID");
    EXPECT_STREQ(ContentModeInternalName(-2), "INVALID");
}

// The two types number the same name differently: LIVE is 0 as a content mode but 2 as an engine
// mode, so a number must not pass from one to the other.
TEST(EngineMode, LiveIsTwoHere) {
    EXPECT_EQ(ContentModeGetByString("LIVE"), 0);
    EXPECT_EQ(EngineModeGetByString("LIVE"), 2);
    EXPECT_EQ(ContentModeGetByString("RC"), 1);
    EXPECT_EQ(EngineModeGetByString("live"), 2);
    EXPECT_EQ(EngineModeGetByString("RC"), 0);
    EXPECT_EQ(EngineModeGetByString("wip"), 1);
    EXPECT_EQ(EngineModeGetByString("BUILDLIVE"), -1);
    EXPECT_STREQ(EngineModeInternalName(-1), "ERROR");
    EXPECT_STREQ(EngineModeInternalName(2), "LIVE");
    EXPECT_STREQ(EngineModeInternalName(3), "INVALID");
}

TEST(ModeVariant, UnknownIsNoneNeverError) {
    struct Case {
        const char* text;
        ModeVariant variant;
    };
    const Case cases[] = {{"speedrun", 7}, {"Beta", 1}, {"ALTSEASONAL", 4}, {"pvparena", 6},
                          {"NONE", 0},     {"", 0},     {"ERROR", 0},       {"SEASONAL ", 0}};
    for (const Case& c : cases) EXPECT_EQ(ModeVariantGetByString(c.text), c.variant) << c.text;
    EXPECT_STREQ(ModeVariantInternalName(0), "NONE");
    EXPECT_STREQ(ModeVariantInternalName(7), "SPEEDRUN");
    // Unlike in the two mode types, -1 has no name of its own here.
    EXPECT_STREQ(ModeVariantInternalName(-1), "INVALID");
    EXPECT_STREQ(ModeVariantInternalName(8), "INVALID");
}

}  // namespace
}  // namespace tvk::quellmark::constants
