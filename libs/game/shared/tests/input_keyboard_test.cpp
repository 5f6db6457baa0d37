/*
 * Feeds platform key codes and characters into Input and checks what a Keyboard on the handler
 * makes of them. The keyboard queues key-downs and typed characters separately, and keeps a live
 * state of held keys and modifiers beside a second state for the last update. Its constructor flag
 * picks the codes it works in: true looks platform codes up in a table of game codes, false keeps
 * them as they are.
 */
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "assert_capture.h"
#include "game/shared/input/keyboard.h"
#include "game/shared/tests/input_fixture.h"
#include "hal/input/input.h"
#include "hal/input/input_handler.h"
#include "hal/input/input_state.h"
#include "hal/input/key_codes.h"
#include "hal/time/system_timer.h"

namespace tvk::game {
namespace {

using namespace tvk::input;

constexpr int kShiftRight = NOWARN_KEY_SHIFT_RIGHT;
constexpr int kCommandLeft = NOWARN_KEY_WIN_LEFT;
constexpr int kCommandRight = NOWARN_KEY_WIN_RIGHT;
constexpr int kAltRight = NOWARN_KEY_ALT_RIGHT;
constexpr int kControlRight = NOWARN_KEY_CONTROL_RIGHT;

// A keyboard fed through the real input system: the platform view's calls go
// to Input, which offers them to the default handler the keyboard listens on.
class KeyboardTest : public InputFixture {
protected:
    KeyboardTest() : InputFixture(5000) {}

    // Drains the key-down ring into (code, repeat) pairs.
    static std::vector<std::pair<int, bool>> DrainKeyDowns(Keyboard& keyboard) {
        std::vector<std::pair<int, bool>> out;
        // Both fields are copied out before the removal, so nothing is read through the pointer
        // afterwards. An empty ring gives null and ends the loop.
        while (const KeyEvent* e = keyboard.GetOldestKeyDown()) {
            out.emplace_back(e->keyCode, e->repeat);
            keyboard.RemoveOldestKeyDown();
        }
        return out;
    }
};

TEST_F(KeyboardTest, HeldKeyRepeatsUntilAnotherKeyIsPressedBetween) {
    Keyboard keyboard(handler, true);
    const int a = 48, b = 68;
    input.OnKeyDown(KEY_A);
    input.OnKeyDown(KEY_A);
    input.OnKeyDown(KEY_A);
    input.OnKeyDown(KEY_B);
    input.OnKeyDown(KEY_A);  // still held, but B came between
    input.OnKeyDown(KEY_A);
    // A repeat is judged against the key-down just before it, not against the held state: the
    // fifth event is {a, false} although A never went up, because the fourth was B.
    const std::vector<std::pair<int, bool>> expected = {{a, false}, {a, true}, {a, true},
                                                        {b, false}, {a, false}, {a, true}};
    EXPECT_EQ(DrainKeyDowns(keyboard), expected);
    EXPECT_EQ(keyboard.GetKeysDown(), 2);  // repeats and re-presses do not count twice
    EXPECT_EQ(keyboard.GetLastKeyPressed(), a);

    input.OnKeyUp(KEY_A);
    input.OnKeyUp(KEY_B);
    EXPECT_EQ(keyboard.GetKeysDown(), 0);
    // The last key-down before this was also A, so without the releases in between this one would
    // count as a repeat.
    input.OnKeyDown(KEY_A);
    EXPECT_EQ(DrainKeyDowns(keyboard), (std::vector<std::pair<int, bool>>{{a, false}}));
}

TEST_F(KeyboardTest, ShiftBetweenTwoKeyDownsMakesTheSecondNoRepeat) {
    struct Case {
        bool translate;
        int code;  // code of KEY_Q in the keyboard's terms
    };
    for (const Case& c : {Case{true, 32}, Case{false, KEY_Q}}) {
        SCOPED_TRACE(c.translate);
        Keyboard keyboard(handler, c.translate);
        input.OnKeyDown(KEY_Q);
        input.OnKeyDown(KEY_SHIFT_LEFT);
        input.OnKeyDown(KEY_Q);
        input.OnKeyDown(KEY_Q);  // shift still held: an ordinary repeat again

        std::vector<KeyEvent> events;
        while (const KeyEvent* e = keyboard.GetOldestKeyDown()) {
            events.push_back(*e);
            keyboard.RemoveOldestKeyDown();
        }
        // The shift press takes a place of its own at index 1, so index 2 is the Q right after it
        // and index 3 the one that repeats.
        ASSERT_EQ(events.size(), 4u);
        EXPECT_EQ(events[2].keyCode, c.code);
        EXPECT_FALSE(events[2].repeat);
        EXPECT_EQ(events[2].modifiers, KEY_MODIFIER_SHIFT);
        EXPECT_TRUE(events[3].repeat);
        EXPECT_EQ(events[2].platformKeyCode, KEY_Q);
        EXPECT_EQ(events[2].character, 0);
        EXPECT_EQ(events[2].time, 5000u);

        input.OnKeyUp(KEY_Q);
        input.OnKeyUp(KEY_SHIFT_LEFT);
        EXPECT_EQ(keyboard.GetModifiers(), 0);
        EXPECT_EQ(keyboard.GetKeysDown(), 0);
    }
}

TEST_F(KeyboardTest, UndrainedRingKeepsTheNewest254KeyDowns) {
    struct Case {
        int presses;
        size_t unread;
        int oldest;
    };
    // The oldest code left is presses - 254 + 1: 255 presses push out code 1 and leave 2 to 255,
    // while 300 presses leave 47 to 300.
    const Case kCases[] = {{254, 254, 1}, {255, 254, 2}, {300, 254, 47}};
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.presses);
        Keyboard keyboard(handler, false);
        for (int i = 1; i <= c.presses; ++i) {
            input.OnKeyDown(i);  // untranslated: codes 1 to 511 are kept as they are
        }
        std::vector<int> codes;
        while (const KeyEvent* e = keyboard.GetOldestKeyDown()) {
            codes.push_back(e->keyCode);
            keyboard.RemoveOldestKeyDown();
        }
        ASSERT_EQ(codes.size(), c.unread);
        EXPECT_EQ(codes.front(), c.oldest);
        EXPECT_EQ(codes.back(), c.presses);
        keyboard.RemoveOldestKeyDown();  // on an empty ring: nothing happens
        EXPECT_EQ(keyboard.GetOldestKeyDown(), nullptr);
        // The input belongs to the fixture and outlives this case's keyboard, so the keys are
        // given back before the next case presses them again.
        for (int i = 1; i <= c.presses; ++i) {
            input.OnKeyUp(i);
        }
    }
}

TEST_F(KeyboardTest, TypedCharacterCarriesModifiersWithoutMeta) {
    struct Case {
        std::vector<int> held;
        int modifiers;
    };
    // The bits are shift 1, alt 2, control 4 and meta 8, whichever side the key is on. Shift, alt,
    // control and Command together make 15 in the keyboard's own mask, but the typed event leaves
    // out the 8 and carries 7.
    const Case kCases[] = {
        {{}, 0},
        {{KEY_SHIFT_LEFT}, 1},
        {{kCommandLeft}, 0},
        {{kCommandRight, kShiftRight}, 1},
        {{KEY_SHIFT_LEFT, kAltRight, kControlRight, kCommandLeft}, 7},
        {{KEY_ALT_LEFT, KEY_CONTROL_LEFT}, 6},
    };
    for (const Case& c : kCases) {
        Keyboard keyboard(handler, true);
        for (int key : c.held) {
            input.OnKeyDown(key);
        }
        input.OnKeyChar('x');
        const KeyEvent* e = keyboard.GetOldestKeyTyped();
        ASSERT_NE(e, nullptr);
        EXPECT_EQ(e->modifiers, c.modifiers);
        EXPECT_EQ(e->character, 'x');
        EXPECT_EQ(e->keyCode, -1);
        EXPECT_EQ(e->platformKeyCode, -1);
        EXPECT_FALSE(e->repeat);
        keyboard.RemoveOldestKeyTyped();
        EXPECT_EQ(keyboard.GetOldestKeyTyped(), nullptr);
        for (int key : c.held) {
            input.OnKeyUp(key);
        }
        EXPECT_EQ(keyboard.GetModifiers(), 0);
    }
}

TEST_F(KeyboardTest, ModifierKeysSetTheirBitsBothSides) {
    Keyboard keyboard(handler, true);
    struct Case {
        int key;
        int bit;
    };
    const Case kCases[] = {{KEY_SHIFT_LEFT, 1}, {kShiftRight, 1}, {KEY_ALT_LEFT, 2},     {kAltRight, 2},
                           {KEY_CONTROL_LEFT, 4}, {kControlRight, 4}, {kCommandLeft, 8}, {kCommandRight, 8}};
    for (const Case& c : kCases) {
        // The mask follows the platform key, not its translation: right shift has no game code and
        // yet sets bit 1. Dropping untranslated keys before the mask is updated would lose the
        // right-hand modifiers and Command.
        input.OnKeyDown(c.key);
        EXPECT_EQ(keyboard.GetModifiers(), c.bit) << c.key;
        EXPECT_EQ(keyboard.IsMetaDown(), c.bit == 8);
        input.OnKeyUp(c.key);
        EXPECT_EQ(keyboard.GetModifiers(), 0);
    }
    // Right-hand modifiers and Command have no game code: nothing is recorded.
    int recorded = 0;
    for (; keyboard.GetOldestKeyDown(); keyboard.RemoveOldestKeyDown()) {
        ++recorded;
    }
    EXPECT_EQ(recorded, 3);
}

TEST_F(KeyboardTest, TranslationTable) {
    // The table is a static member filled by a keyboard's constructor, so one has to exist before
    // the table is read.
    Keyboard keyboard(handler, true);
    const auto& map = Keyboard::TORVIKKEYCODE_FROM_KEYCODE;
    struct Case {
        int platform;
        int game;
    };
    const Case kCases[] = {
        {KEY_BACKSLASH, 59},  // shares its value with KEY_HASH, entered later
        {KEY_HASH, 59},
        {KEY_CLEAR, 91},      // -1 has an entry of its own
        {KEY_RETURN, 84},     {KEY_NUMPAD_ENTER, 84}, {KEY_ESCAPE, 13}, {KEY_SPACE, 83},
        {KEY_0, 25},          {KEY_1, 16},            {KEY_9, 24},      {KEY_NUMPAD0, 25},
        {KEY_NUMPAD9, 24},    {KEY_A, 48},            {KEY_Z, 64},      {KEY_M, 70},
        {KEY_F1, 1},          {KEY_F12, 12},          {KEY_UP, 98},     {KEY_DEL, 101},
        {KEY_NUMPAD_DECIMAL, 101}, {KEY_PAGE_DOWN, 105}, {KEY_SHIFT_LEFT, 81}, {KEY_CONSOLE, 28},
        {KEY_LEFT_BRACKET, 42}, {KEY_APOSTROPHE, 58}, {KEY_NUMPAD_DIVIDE, 90},
    };
    for (const Case& c : kCases) {
        auto it = map.find(c.platform);
        ASSERT_NE(it, map.end()) << c.platform;
        EXPECT_EQ(it->second, c.game) << c.platform;
    }
    for (int absent : {kShiftRight, kAltRight, kControlRight, kCommandLeft, kCommandRight}) {
        EXPECT_EQ(map.count(absent), 0u) << absent;
    }
    // Filled once, by the first keyboard: a second leaves it as it is.
    const size_t size = map.size();
    Keyboard second(handler, false);
    EXPECT_EQ(map.size(), size);

    // Both keyboards listen on the same handler, so one key-down reaches each of them: the
    // translating one files it under 59, the other under the platform code itself.
    input.OnKeyDown(KEY_BACKSLASH);
    EXPECT_TRUE(keyboard.IsKeyDown(59));
    EXPECT_TRUE(second.IsKeyDown(KEY_BACKSLASH));
}

TEST_F(KeyboardTest, KeysOutsideTheStateTablesAreIgnored) {
    test::AssertCapture capture;
    Keyboard raw(handler, false);
    Keyboard translated(handler, true);
    // Code 0 means "no key"; untranslated codes must lie in 0 to 511; an
    // untranslated key without an entry becomes 0.
    for (int code : {int(KEY_A), 512, 0xF700, -1, -5}) {
        input.OnKeyDown(code);
        input.OnKeyUp(code);
    }
    // The raw keyboard drops all five codes. KEY_A is among them because its platform code is the
    // 0 that stands for no key; the translating keyboard turns the same 0 into 48 and records it.
    EXPECT_EQ(raw.GetOldestKeyDown(), nullptr);
    EXPECT_EQ(raw.GetKeysDown(), 0);
    // Queries take any code too: 512 is the first one past the table and must answer false, not
    // read beyond it.
    EXPECT_FALSE(raw.IsKeyDown(512));
    EXPECT_FALSE(raw.IsKeyDown(-1));

    input.OnKeyDown(0x1234);  // no entry
    input.OnKeyUp(KEY_B);     // never pressed
    // The press of 0x1234 has no matching release, so a count of 0 shows that it was never
    // counted. It also shows that the stray release of KEY_B did not pull the count down to -1.
    EXPECT_EQ(translated.GetKeysDown(), 0);
    int recorded = 0;
    for (; translated.GetOldestKeyDown(); translated.RemoveOldestKeyDown()) {
        ++recorded;
    }
    EXPECT_EQ(recorded, 3);  // KEY_A, KEY_UP and KEY_CLEAR have game codes
    EXPECT_EQ(capture.Count(), 0u);
}

TEST_F(KeyboardTest, UpdatePressedStateKeepsPressesSeenBetweenUpdates) {
    Keyboard keyboard(handler, true);
    input.OnKeyDown(KEY_SHIFT_LEFT);
    input.OnKeyDown(KEY_A);
    // A press is visible in the last-update state at once, so a tap that ends
    // before the frame's update is not missed.
    EXPECT_TRUE(keyboard.WasKeyDownAtLastUpdate(48));
    EXPECT_EQ(keyboard.GetKeysDownAtLastUpdate(), 2);
    EXPECT_EQ(keyboard.GetModifiersAtLastUpdate(), KEY_MODIFIER_SHIFT);

    input.OnKeyUp(KEY_A);
    EXPECT_FALSE(keyboard.IsKeyDown(48));
    EXPECT_TRUE(keyboard.WasKeyDownAtLastUpdate(48));

    // The update replaces the last-update state with the live one. A press enters both states at
    // once, but a release reaches the second one only here: A (48) disappears now, while shift
    // (81) is still held and stays.
    keyboard.UpdatePressedState();
    EXPECT_FALSE(keyboard.WasKeyDownAtLastUpdate(48));
    EXPECT_TRUE(keyboard.WasKeyDownAtLastUpdate(81));
    EXPECT_EQ(keyboard.GetKeysDownAtLastUpdate(), 1);
    input.OnKeyUp(KEY_SHIFT_LEFT);
    keyboard.UpdatePressedState();
    EXPECT_EQ(keyboard.GetModifiersAtLastUpdate(), 0);
    EXPECT_EQ(keyboard.GetKeysDownAtLastUpdate(), 0);
}

TEST_F(KeyboardTest, LeavesEventsToLaterListenersAndUnregistersOnDestruction) {
    test::AssertCapture capture;
    std::vector<int> seen;
    // The handler is given the address of this object and needs the same address to remove it, so
    // it is declared outside the block and outlives the handler.
    InputHandler::KeyFn later = [&](int code) {
        seen.push_back(code);
        return false;
    };
    {
        // The order of these two matters: locals are destroyed in reverse, so the keyboard goes
        // first and can leave the handler before the handler runs its check. The keyboard also
        // registers ahead of the later listener, which would see nothing if the keyboard claimed
        // the events.
        InputHandler local;
        Keyboard keyboard(local, true);
        local.RegisterKeyDown(&later);
        local.RegisterKeyUp(&later);
        local.RegisterKeyChar(&later);
        Input own;
        own.SetDefaultInputHandler(&local);
        own.OnKeyDown(KEY_A);
        own.OnKeyUp(KEY_A);
        own.OnKeyChar('a');
        EXPECT_EQ(seen, (std::vector<int>{KEY_A, KEY_A, 'a'}));
        EXPECT_NE(keyboard.GetOldestKeyDown(), nullptr);
        local.UnregisterKeyDown(&later);
        local.UnregisterKeyUp(&later);
        local.UnregisterKeyChar(&later);
    }
    // The handler checks that every listener has gone before it dies.
    EXPECT_EQ(capture.Count(), 0u);
}

}  // namespace
}  // namespace tvk::game
