/*
 * Checks the tables and flag rules that turn SDL keyboard input into the input layer's key codes
 * and modifier flags. One function maps a physical key to its code, another maps a modifier key to
 * a code shared by its left and right sides, and a third merges two views of which modifiers are
 * held. Both lookups answer -1 for a key they have no code for. The tests call these functions
 * directly with constants and need neither a window nor a display.
 */
#include <gtest/gtest.h>

#include <SDL.h>

#include "hal/input/key_codes.h"
#include "hal/window/key_translation.h"

namespace tvk::window {
namespace {

// Lookup goes by the key's position (its scancode), so the keyboard layout plays no part. The
// function keys are pinned at both ends of their run: F12 is eleven after F1, 0xF704 + 11 =
// 0xF70F.
TEST(ViewKeyTranslation, PhysicalKeysGiveTheirKeyCodes) {
    struct Case {
        SDL_Scancode scancode;
        int expected;
    } cases[] = {
        {SDL_SCANCODE_A, input::KEY_A},
        {SDL_SCANCODE_S, input::KEY_S},
        {SDL_SCANCODE_V, input::KEY_V},
        {SDL_SCANCODE_B, input::KEY_B},
        {SDL_SCANCODE_5, input::KEY_5},
        {SDL_SCANCODE_6, input::KEY_6},
        {SDL_SCANCODE_0, input::KEY_0},
        {SDL_SCANCODE_GRAVE, 50},
        {SDL_SCANCODE_NONUSBACKSLASH, 10},
        {SDL_SCANCODE_BACKSLASH, input::KEY_BACKSLASH},
        {SDL_SCANCODE_NONUSHASH, input::KEY_HASH},
        {SDL_SCANCODE_RETURN, input::KEY_RETURN},
        {SDL_SCANCODE_BACKSPACE, input::KEY_BACKSPACE},
        {SDL_SCANCODE_ESCAPE, input::KEY_ESCAPE},
        {SDL_SCANCODE_KP_ENTER, input::KEY_NUMPAD_ENTER},
        {SDL_SCANCODE_KP_7, input::KEY_NUMPAD7},
        {SDL_SCANCODE_KP_8, input::KEY_NUMPAD8},
        {SDL_SCANCODE_KP_PERIOD, input::KEY_NUMPAD_DECIMAL},
        {SDL_SCANCODE_UP, 0xF700},
        {SDL_SCANCODE_DOWN, 0xF701},
        {SDL_SCANCODE_LEFT, 0xF702},
        {SDL_SCANCODE_RIGHT, 0xF703},
        {SDL_SCANCODE_F1, 0xF704},
        {SDL_SCANCODE_F12, 0xF70F},
        {SDL_SCANCODE_INSERT, 0xF727},
        {SDL_SCANCODE_DELETE, 0xF728},
        {SDL_SCANCODE_HOME, 0xF729},
        {SDL_SCANCODE_END, 0xF72B},
        {SDL_SCANCODE_PAGEUP, 0xF72C},
        {SDL_SCANCODE_PAGEDOWN, 0xF72D},
        {SDL_SCANCODE_LSHIFT, input::KEY_SHIFT_LEFT},
        {SDL_SCANCODE_RSHIFT, input::NOWARN_KEY_SHIFT_RIGHT},
        {SDL_SCANCODE_LGUI, input::NOWARN_KEY_WIN_LEFT},
        {SDL_SCANCODE_APPLICATION, -1},
        {SDL_SCANCODE_UNKNOWN, -1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(KeyCodeFromScancode(c.scancode), c.expected) << SDL_GetScancodeName(c.scancode);
    }
    // The values just outside SDL's range on either side. SDL_NUM_SCANCODES is a count, one past
    // the last valid scancode, so a bounds check written with <= would let it through.
    EXPECT_EQ(KeyCodeFromScancode(-1), -1);
    EXPECT_EQ(KeyCodeFromScancode(SDL_NUM_SCANCODES), -1);
}

// The right-hand key must give the left one's number, so a caller cannot tell the sides apart by
// this code. Caps Lock counts as a modifier here, while an ordinary key such as A gives -1.
TEST(ViewKeyTranslation, BothSidesOfAModifierGiveTheLeftCode) {
    struct Case {
        SDL_Scancode scancode;
        int expected;
    } cases[] = {
        {SDL_SCANCODE_LSHIFT, 56}, {SDL_SCANCODE_RSHIFT, 56}, {SDL_SCANCODE_LCTRL, 59}, {SDL_SCANCODE_RCTRL, 59},
        {SDL_SCANCODE_LALT, 58},   {SDL_SCANCODE_RALT, 58},   {SDL_SCANCODE_LGUI, 55},  {SDL_SCANCODE_RGUI, 55},
        {SDL_SCANCODE_CAPSLOCK, 57}, {SDL_SCANCODE_A, -1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ModifierKeyCode(c.scancode), c.expected) << SDL_GetScancodeName(c.scancode);
    }
}

// A key event's flags: the native state's where it can tell, the tracked
// ones for the rest and for a modifier key's own change.
TEST(ViewKeyTranslation, TheNativeStateGoesBeforeTheTrackedModifiers) {
    // The modifiers the native state can speak for, named by their left-hand flags. The lock flags
    // are not among them, which is why Caps and Num survive from the tracked state.
    constexpr unsigned kAll = KMOD_LSHIFT | KMOD_LCTRL | KMOD_LALT | KMOD_LGUI;
    struct Case {
        const char* name;
        // `known` tells a modifier that is up from one the native state cannot report. In the
        // unbound GUI row native is 0, but GUI is missing from `known`, so the tracked KMOD_RGUI
        // stays; read as "not held", it would be lost.
        unsigned tracked, native, known;
        // The key of the event itself. For its own modifier the tracked flag decides: on Super's
        // release the native state still carries KMOD_LGUI while the tracked one has dropped it,
        // and the result must be KMOD_LCTRL alone.
        SDL_Scancode scancode;
        unsigned expected;
    } cases[] = {
        {"a Super press the window never had", KMOD_LCTRL, KMOD_LCTRL | KMOD_LGUI, kAll, SDL_SCANCODE_F,
         KMOD_LCTRL | KMOD_LGUI},
        {"a release the window never had", KMOD_LGUI | KMOD_LCTRL, KMOD_LCTRL, kAll, SDL_SCANCODE_F, KMOD_LCTRL},
        {"GUI not bound to a modifier: the tracked flag", KMOD_RGUI, 0, KMOD_LSHIFT | KMOD_LCTRL, SDL_SCANCODE_Q,
         KMOD_RGUI},
        {"the lock states stay the tracked ones", KMOD_CAPS | KMOD_NUM, KMOD_LSHIFT, kAll, SDL_SCANCODE_A,
         KMOD_CAPS | KMOD_NUM | KMOD_LSHIFT},
        {"Control's own press: its flag from the tracked state", KMOD_RCTRL, KMOD_LGUI, kAll, SDL_SCANCODE_RCTRL,
         KMOD_RCTRL | KMOD_LGUI},
        {"Super's own release: its flag from the tracked state", KMOD_LCTRL, KMOD_LCTRL | KMOD_LGUI, kAll,
         SDL_SCANCODE_LGUI, KMOD_LCTRL},
    };
    for (const Case& c : cases) {
        // The first three arguments are all plain flag masks, so swapping two of them still
        // compiles; rows where tracked and native differ are what would reveal it.
        EXPECT_EQ(MergeKeyModifiers(c.tracked, c.native, c.known, c.scancode), c.expected) << c.name;
    }
}

}  // namespace
}  // namespace tvk::window
