/*
 * Covers input bindings in two halves: how InputEventFactory packs them into bytes and reads them
 * back, and when EventOccurred reports a match. The packing tests work on Packet objects alone.
 * The matching tests send key events to Input, which passes them through the handler to a
 * Keyboard; EventOccurred then weighs a click, a list of key events with a count, and the keys
 * that Keyboard has down. Key state is shared through InputState, so the fixture clears it around
 * each test.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "assert_capture.h"
#include "game/shared/input/input_event.h"
#include "hal/input/input.h"
#include "hal/input/input_handler.h"
#include "hal/input/input_state.h"
#include "hal/input/key_codes.h"

namespace tvk::game {
namespace {

using namespace tvk::input;
using Bytes = std::vector<unsigned char>;

// The click test holds this key to switch the meta state on.
constexpr int kCommandLeft = NOWARN_KEY_WIN_LEFT;

Bytes Packed(const InputEvent& event) {
    // GetPackLength leaves out the type byte, hence the 1. The packet has exactly that size, so
    // the position check below catches a length that disagrees with the bytes written.
    Packet packet(uint64_t(1 + event.GetPackLength()));
    InputEventFactory::PackInputEvent(event, packet);
    EXPECT_EQ(packet.GetPos(), packet.GetSize());
    const unsigned char* p = packet.GetDataPtr();
    return Bytes(p, p + packet.GetSize());
}

std::unique_ptr<InputEvent> Unpacked(const Bytes& bytes, Packet* out = nullptr) {
    Packet packet(bytes);
    std::unique_ptr<InputEvent> event = InputEventFactory::NewInputEventUnpacked(packet);
    // Copied after the read, so a test can inspect the position and error state even when the
    // result is null.
    if (out) *out = packet;
    return event;
}

TEST(InputEventPacking, PackedFormsAndRoundTrips) {
    const MouseInputEvent anyClick(-1, 0, {});
    const MouseInputEvent mouse(2, 3, {81, 255, 0});
    const KeyPressInputEvent press(48, 5);
    const KeyHeldInputEvent held({82, 86});
    const KeyHeldInputEvent none({});
    struct Case {
        const InputEvent* event;
        Bytes bytes;
    };
    // A mouse record holds the type 0, click type, minimum count, number of keys and the keys.
    // Click type -1 travels as 0xFF and must come back as -1, while key code 255 stays 255.
    const Case kCases[] = {
        {&anyClick, {0, 0xFF, 0, 0}},
        {&mouse, {0, 2, 3, 3, 81, 255, 0}},
        {&press, {1, 48, 5}},
        {&held, {2, 2, 82, 86}},
        {&none, {2, 0}},
    };
    for (const Case& c : kCases) {
        EXPECT_EQ(Packed(*c.event), c.bytes);
        Packet rest;
        std::unique_ptr<InputEvent> back = Unpacked(c.bytes, &rest);
        ASSERT_NE(back, nullptr);
        EXPECT_TRUE(rest.Ok());
        // The reader must stop exactly at the end of the record, because bindings can follow one
        // another with no separator.
        EXPECT_EQ(rest.GetPos(), c.bytes.size());
        EXPECT_EQ(back->GetEventType(), c.event->GetEventType());
        EXPECT_EQ(back->GetPackLength(), c.event->GetPackLength());
        EXPECT_EQ(Packed(*back), c.bytes);
    }

    // The decoded fields, not only the bytes, come back.
    auto m = Unpacked(Packed(mouse));
    // The cast depends on the type byte having picked this class, which the loop above checked for
    // the same event.
    const auto& mb = static_cast<const MouseInputEvent&>(*m);
    EXPECT_EQ(mb.GetClickType(), 2);
    EXPECT_EQ(mb.GetMinimumCount(), 3);
    EXPECT_EQ(mb.GetKeys(), (std::vector<int32_t>{81, 255, 0}));
    auto a = Unpacked(Packed(anyClick));
    EXPECT_EQ(static_cast<const MouseInputEvent&>(*a).GetClickType(), -1);
    auto p = Unpacked(Packed(press));
    const auto& pb = static_cast<const KeyPressInputEvent&>(*p);
    EXPECT_EQ(pb.GetKeyCode(), 48);
    EXPECT_EQ(pb.GetModifiers(), 5);
    auto h = Unpacked(Packed(held));
    EXPECT_EQ(static_cast<const KeyHeldInputEvent&>(*h).GetKeys(), (std::vector<int32_t>{82, 86}));
}

TEST(InputEventPacking, UnknownTypeGivesNullAfterTheTypeByte) {
    // Types 0 to 2 are known, so 3 is the first that is not. The packet stays Ok, which lets a
    // caller tell this null from the one a truncated record gives.
    for (unsigned char type : {3, 4, 255}) {
        Packet rest;
        EXPECT_EQ(Unpacked({type, 1, 2}, &rest), nullptr);
        EXPECT_TRUE(rest.Ok());
        EXPECT_EQ(rest.GetPos(), 1u);
    }
}

TEST(InputEventPacking, TruncatedRecordGivesNullAndFailsThePacket) {
    test::AssertCapture capture;
    const Bytes kCases[] = {
        {},                  // no type byte
        {0},                 // click without its fields
        {0, 1, 1},           // no key count
        {0, 1, 1, 3, 7, 8},  // one key short
        {1, 48},             // key press without modifiers
        {2},                 // held keys without a count
        {2, 2, 82},          // one key short
    };
    for (const Bytes& bytes : kCases) {
        Packet rest;
        EXPECT_EQ(Unpacked(bytes, &rest), nullptr) << bytes.size();
        EXPECT_FALSE(rest.Ok()) << bytes.size();
    }
    EXPECT_EQ(capture.Count(), 0u);  // outside data never traps
}

TEST(InputEventPacking, ReadsSeveralBindingsInARow) {
    // Three records: 1, 13, 0 is a key press, 0, 0, 1, 0 a click without keys, and 2, 1, 86 one
    // held key.
    const Bytes bytes = {1, 13, 0, 0, 0, 1, 0, 2, 1, 86};
    Packet packet(bytes);
    std::vector<int> types;
    while (packet.GetSpace() > 0) {
        auto event = InputEventFactory::NewInputEventUnpacked(packet);
        // Leaves the test on a null event, which the next line would dereference.
        ASSERT_NE(event, nullptr);
        types.push_back(event->GetEventType());
    }
    EXPECT_EQ(types, (std::vector<int>{1, 0, 2}));
}

class InputEventMatchTest : public ::testing::Test {
protected:
    void SetUp() override {
        InputState::OnKillFocus(nullptr);
        // Input offers its events to the default handler, so without this the keyboard would not
        // see the keys pressed below.
        input.SetDefaultInputHandler(&handler);
    }
    void TearDown() override { InputState::OnKillFocus(nullptr); }

    static MouseEvent Click(int32_t type, int32_t count = 1) {
        MouseEvent e;
        e.type = type;
        e.count = count;
        return e;
    }

    // Order matters: the keyboard is built on the handler, so the handler is declared before it.
    // Members are destroyed in reverse, so the keyboard goes while its handler still exists.
    Input input;
    InputHandler handler;
    Keyboard keyboard{handler, true};
    const std::vector<KeyEvent> noKeys{};
};

TEST_F(InputEventMatchTest, MetaTurnsALeftClickIntoARightClick) {
    struct Case {
        bool meta;
        int32_t clickType;  // of the click
        int32_t binding;    // click type of the binding
        bool occurs;
    };
    // With meta held, click type 0 matches a binding for 2 and no longer one for 0, and type 3
    // turns into 5 in the same way. Types 1 and 2 are unaffected.
    const Case kCases[] = {
        {false, 0, 0, true}, {false, 0, 2, false}, {false, 2, 2, true},
        {true, 0, 2, true},  {true, 0, 0, false},  {true, 2, 2, true},
        {true, 3, 5, true},  {false, 3, 3, true},  {true, 3, 3, false}, {true, 1, 1, true},
    };
    for (const Case& c : kCases) {
        if (c.meta) input.OnKeyDown(kCommandLeft);
        const MouseEvent click = Click(c.clickType);
        EXPECT_EQ(MouseInputEvent(c.binding, 0, {}).EventOccurred(&click, noKeys, 0, keyboard), c.occurs)
            << c.meta << " " << c.clickType << " " << c.binding;
        // Releases meta so that it does not carry over into the next case.
        if (c.meta) input.OnKeyUp(kCommandLeft);
    }
}

TEST_F(InputEventMatchTest, ClickNeedsItsCountAndHeldKeys) {
    const MouseInputEvent binding(0, 2, {81, 82});  // left shift and left control in game codes
    const MouseEvent once = Click(0, 1);
    const MouseEvent twice = Click(0, 2);
    // The count is met here, so only the missing keys can make this fail. The last check, with
    // just shift released, shows that one key of the two is not enough.
    EXPECT_FALSE(binding.EventOccurred(&twice, noKeys, 0, keyboard));
    input.OnKeyDown(KEY_SHIFT_LEFT);
    input.OnKeyDown(KEY_CONTROL_LEFT);
    EXPECT_TRUE(binding.EventOccurred(&twice, noKeys, 0, keyboard));
    EXPECT_FALSE(binding.EventOccurred(&once, noKeys, 0, keyboard));
    input.OnKeyUp(KEY_SHIFT_LEFT);
    EXPECT_FALSE(binding.EventOccurred(&twice, noKeys, 0, keyboard));
    input.OnKeyUp(KEY_CONTROL_LEFT);
}

TEST_F(InputEventMatchTest, WithoutAClickOnlyTheNoClickBindingOccurs) {
    // A binding with click type -1 asks for no click. A null pointer satisfies it, and so does a
    // move event, whose type is also -1.
    EXPECT_TRUE(MouseInputEvent(-1, 0, {}).EventOccurred(nullptr, noKeys, 0, keyboard));
    EXPECT_FALSE(MouseInputEvent(0, 0, {}).EventOccurred(nullptr, noKeys, 0, keyboard));
    const MouseEvent move = Click(-1);
    EXPECT_TRUE(MouseInputEvent(-1, 0, {}).EventOccurred(&move, noKeys, 0, keyboard));
}

TEST_F(InputEventMatchTest, KeyPressLooksAtTheFirstCountKeysWithExactModifiers) {
    auto key = [](int32_t code, int32_t modifiers) {
        KeyEvent e;
        e.keyCode = code;
        e.modifiers = modifiers;
        return e;
    };
    const std::vector<KeyEvent> keys = {key(48, 0), key(68, 1), key(13, 4)};
    struct Case {
        uint8_t code;
        uint8_t modifiers;
        unsigned count;
        bool occurs;
    };
    // The count limits the search: with 1 only key 48 is seen, so 68 is found from 2 on. 68 with
    // modifiers 3 fails although 3 contains the bit the key carries, since the test is for
    // equality.
    const Case kCases[] = {
        {48, 0, 1, true},  {68, 1, 1, false},  // beyond the count
        {68, 1, 2, true},  {68, 0, 3, false},  // modifiers must match exactly
        {68, 3, 3, false}, {13, 4, 3, true},
        {13, 4, 100, true},                    // a count past the vector stops at its end
        {48, 0, 0, false}, {99, 0, 3, false},
    };
    for (const Case& c : kCases) {
        EXPECT_EQ(KeyPressInputEvent(c.code, c.modifiers).EventOccurred(nullptr, keys, c.count, keyboard), c.occurs)
            << int(c.code) << " " << int(c.modifiers) << " " << c.count;
    }
}

TEST_F(InputEventMatchTest, KeyHeldNeedsEveryKeyAndAnEmptyListAlwaysHolds) {
    const KeyHeldInputEvent empty({});
    // The binding holds game key codes while Input takes platform ones; KEY_A and KEY_B between
    // them supply 48 and 68.
    const KeyHeldInputEvent both({48, 68});
    EXPECT_TRUE(empty.EventOccurred(nullptr, noKeys, 0, keyboard));
    EXPECT_FALSE(both.EventOccurred(nullptr, noKeys, 0, keyboard));
    input.OnKeyDown(KEY_A);
    EXPECT_FALSE(both.EventOccurred(nullptr, noKeys, 0, keyboard));
    input.OnKeyDown(KEY_B);
    EXPECT_TRUE(both.EventOccurred(nullptr, noKeys, 0, keyboard));
    // An empty list has no key that could be missing, so it matches whatever is held.
    EXPECT_TRUE(empty.EventOccurred(nullptr, noKeys, 0, keyboard));
    input.OnKeyUp(KEY_A);
    EXPECT_FALSE(both.EventOccurred(nullptr, noKeys, 0, keyboard));
    input.OnKeyUp(KEY_B);
}

}  // namespace
}  // namespace tvk::game
