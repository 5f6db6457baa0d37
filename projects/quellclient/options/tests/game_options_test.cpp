// The game options: their defaults, the haptic switches on the desktop, the
// camera sensitivity's range and script view, and the handlers bound to the
// client.
#include <gtest/gtest.h>

#include "hal/haptics/haptics.h"
#include "quellclient/options/game_options.h"

namespace tvk::quellmark::option {
namespace {

// Checks the game options without a client, through their getters, their text form and their
// script ids. The haptic state is one object for the whole process, and building a store both
// reads and changes it, so the order in which stores are made decides what their haptic options
// hold. The other tests build a new store each and depend on nothing but its defaults.
TEST(GameOptions, HapticGettersAreFalseWithoutHapticsWhateverTheOptionsHold) {
    // Switched on before the store is built, since the haptic options take their starting value
    // from this state.
    hal::Haptics::Instance().SetEnabled(true);
    GameOptions options(false);
    EXPECT_FALSE(hal::Haptics::Instance().GetEnabled()) << "the store switched haptics off";
    // Made while haptics were on: the options themselves are on.
    for (const char* name : {"HapticOnOp", "HapticOnDrag", "HapticOnMinimenuOpen", "HapticOnMinimenuEntryHover"})
        EXPECT_EQ(options.GetOptionByName(name)->GetValueAsString(), "1") << name;
    // The options hold 1, yet the getters answer false: they also depend on haptics being there,
    // so callers need no check of their own.
    EXPECT_FALSE(options.GetHapticOnOp());
    EXPECT_FALSE(options.GetHapticOnDrag());
    EXPECT_FALSE(options.GetHapticOnMinimenuOpen());
    EXPECT_FALSE(options.GetHapticOnMinimenuHover());

    // The first store left haptics off, so the options of this one start at 0.
    GameOptions later(false);
    EXPECT_EQ(later.GetOptionByName("HapticOnOp")->GetValueAsString(), "0");
}

TEST(GameOptions, Defaults) {
    GameOptions options;
    EXPECT_FALSE(options.GetRemoveRoof());
    EXPECT_EQ(options.GetMinimenuLongPressTime(), 600);
    EXPECT_EQ(options.GetMidiVolume(), 25);
    EXPECT_EQ(options.GetWaveVolume(), 50);
    EXPECT_EQ(options.GetAmbientVolume(), 50);
    EXPECT_EQ(options.GetChatTimestampMode(), 0);
    EXPECT_FLOAT_EQ(options.GetCameraSensitivity(), 2.0f);
    EXPECT_TRUE(options.GetDrawMinimenuHeader());
    EXPECT_EQ(options.GetMinimenuMouseStartIndex(), 0);
}

TEST(GameOptions, CameraSensitivityClampsAndShowsToScriptsInHundredths) {
    GameOptions options;
    // The range ends at 4.0, so 5.0 is clamped and not refused.
    options.SetCameraSensitivity(5.0f);
    EXPECT_FLOAT_EQ(options.GetCameraSensitivity(), 4.0f);
    options.SetCameraSensitivity(2.0f);
    IScriptOption* script = options.GetScriptOption(11);
    ASSERT_NE(script, nullptr);
    EXPECT_EQ(script->GetValue(), 200);
    // 35 hundredths become 0.35, which lies inside the range and is stored unclamped.
    EXPECT_TRUE(script->SetValue(35));
    EXPECT_FLOAT_EQ(options.GetCameraSensitivity(), 0.35f);
    int32_t min = 0, max = 0;
    // The limits pass through the same conversion as the value: 0.1 shows as 10 and 4.0 as 400.
    script->GetRange(min, max);
    EXPECT_EQ(min, 10);
    EXPECT_EQ(max, 400);
}

TEST(GameOptions, ScriptIds) {
    GameOptions options;
    for (int32_t id : {1, 7, 8, 9, 10, 11, 12, 13}) EXPECT_TRUE(options.IsSettingExposed(id)) << id;
    for (int32_t id : {0, 2, 3, 4, 5, 6, 14}) EXPECT_FALSE(options.IsSettingExposed(id)) << id;
    // The chat timestamp mode takes only its three values.
    EXPECT_FALSE(options.GetScriptOption(10)->SetValue(3));
    // The refused 3 must leave the old mode in place, not just return false.
    EXPECT_EQ(options.GetChatTimestampMode(), 0);
    EXPECT_TRUE(options.GetScriptOption(10)->SetValue(2));
    EXPECT_EQ(options.GetChatTimestampMode(), 2);
    EXPECT_TRUE(options.GetScriptOption(1)->SetValue(1));
    EXPECT_TRUE(options.GetRemoveRoof());
    options.ToggleRemoveRoof();
    EXPECT_FALSE(options.GetRemoveRoof());
}

TEST(GameOptions, TheMinimenuStartIndexWithoutAMinimenuChangesTheOptionOnly) {
    GameOptions options;
    options.BindHandlers();
    // The handler is bound and runs with no minimenu to pass the index to. The set still succeeds
    // and the option keeps the 3.
    EXPECT_TRUE(options.GetScriptOption(13)->SetValue(3));
    EXPECT_EQ(options.GetMinimenuMouseStartIndex(), 3);
    EXPECT_TRUE(options.GetScriptOption(12)->SetValue(0));
    EXPECT_FALSE(options.GetDrawMinimenuHeader());
}

}  // namespace
}  // namespace tvk::quellmark::option
