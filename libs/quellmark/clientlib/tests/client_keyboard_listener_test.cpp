/*
 * Feeds platform key, character and text-command events into an InputHandler and checks what
 * ClientKeyboardListener passes on. Init attaches the listener to the input system and
 * SetDispatchHandler chooses the receiver, here mostly a recorder that turns each call into text
 * such as "KeyPressed 33". On the way a platform key is translated to a client code, and the
 * listener's record of pressed keys decides between press, repeat, release and nothing. That same
 * record answers the modifier and force-crash queries. The remaining tests cover the code table by
 * itself, and what stays attached after Destroy or the destructor.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "assert_capture.h"
#include "log_capture.h"
#include "hal/input/input_handler.h"
#include "hal/input/key_codes.h"
#include "hal/time/system_timer.h"
#include "quellmark/clientlib/input/client_key_codes.h"
#include "quellmark/clientlib/input/client_keyboard_listener.h"
#include "quellmark/clientlib/input/input_event_queue.h"
#include "recording_input_handler.h"

namespace tvk::quellmark::input {
namespace {

using Calls = std::vector<std::string>;
using namespace tvk::input;

// Members are destroyed in reverse order, so the listener goes first, while the input system and
// the recorder it is attached to still exist. Keep m_listener last.
class ClientKeyboardListenerTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_listener.Init(&m_system);
        m_listener.SetDispatchHandler(&m_recorder);
    }

    tvk::input::InputHandler m_system;
    test::RecordingInputHandler m_recorder;
    ClientKeyboardListener m_listener;
};

TEST_F(ClientKeyboardListenerTest, PlatformKeysMapToClientCodes) {
    struct Case {
        int platform;
        int client;
    };
    // Several platform keys may share one client code: both Shift keys give 81, both Control keys
    // 82, both Alt keys 86, both Windows keys 107, and hash and backslash 59. A key without a
    // client code gives -1, as do negative and very large inputs.
    const Case cases[] = {
        {NOWARN_KEY_F1, 1},           {NOWARN_KEY_F12, 12},          {NOWARN_KEY_ESCAPE, 13},
        {NOWARN_KEY_1, 16},           {NOWARN_KEY_0, 25},            {NOWARN_KEY_EQUALS, 27},
        {NOWARN_KEY_Q, 32},           {NOWARN_KEY_RIGHT_BRACKET, 43}, {NOWARN_KEY_A, 48},
        {NOWARN_KEY_APOSTROPHE, 58},  {NOWARN_KEY_Z, 64},            {NOWARN_KEY_C, 66},
        {NOWARN_KEY_SLASH, 73},       {NOWARN_KEY_TAB, 80},          {NOWARN_KEY_SHIFT_LEFT, 81},
        {NOWARN_KEY_SHIFT_RIGHT, 81}, {NOWARN_KEY_CONTROL_LEFT, 82}, {NOWARN_KEY_CONTROL_RIGHT, 82},
        {NOWARN_KEY_SPACE, 83},       {NOWARN_KEY_RETURN, 84},       {NOWARN_KEY_BACKSPACE, 85},
        {NOWARN_KEY_ALT_LEFT, 86},    {NOWARN_KEY_ALT_RIGHT, 86},    {NOWARN_KEY_HASH, 59},
        {NOWARN_KEY_BACKSLASH, 59},   {NOWARN_KEY_NUMPAD_ADD, 87},   {NOWARN_KEY_NUMPAD5, 91},
        {NOWARN_KEY_LEFT, 96},        {NOWARN_KEY_DOWN, 99},         {NOWARN_KEY_PAGE_DOWN, 105},
        {NOWARN_KEY_CONSOLE, 106},    {NOWARN_KEY_WIN_LEFT, 107},    {NOWARN_KEY_WIN_RIGHT, 107},
        {KEY_NUMPAD0, -1},            {KEY_NUMPAD_ENTER, -1},        {-1, -1},
        {123456, -1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ClientKeyboardListener::GetClientKeyCode(c.platform), c.client) << "platform " << c.platform;
    }
}

// The names the client's key handlers compare with are the codes the
// listener makes of those keys.
TEST_F(ClientKeyboardListenerTest, TheNamedClientCodesAreTheListenersCodes) {
    struct Case {
        int platform;
        int32_t named;
    };
    // For codes shared by two keys one side is enough here, Shift by its left key and Control by
    // its right, since the table above already pins both sides to one number.
    const Case cases[] = {
        {NOWARN_KEY_F1, clientkey::F1},         {NOWARN_KEY_ESCAPE, clientkey::ESCAPE},
        {NOWARN_KEY_1, clientkey::DIGIT_1},     {NOWARN_KEY_MINUS, clientkey::MINUS},
        {NOWARN_KEY_EQUALS, clientkey::EQUALS}, {NOWARN_KEY_Q, clientkey::Q},
        {NOWARN_KEY_W, clientkey::W},           {NOWARN_KEY_R, clientkey::R},
        {NOWARN_KEY_P, clientkey::P},           {NOWARN_KEY_A, clientkey::A},
        {NOWARN_KEY_S, clientkey::S},           {NOWARN_KEY_D, clientkey::D},
        {NOWARN_KEY_F, clientkey::F},           {NOWARN_KEY_L, clientkey::L},
        {NOWARN_KEY_HASH, clientkey::HASH},     {NOWARN_KEY_Z, clientkey::Z},
        {NOWARN_KEY_X, clientkey::X},           {NOWARN_KEY_C, clientkey::C},
        {NOWARN_KEY_V, clientkey::V},           {NOWARN_KEY_M, clientkey::M},
        {NOWARN_KEY_SLASH, clientkey::SLASH},   {NOWARN_KEY_TAB, clientkey::TAB},
        {NOWARN_KEY_SHIFT_LEFT, clientkey::SHIFT}, {NOWARN_KEY_CONTROL_RIGHT, clientkey::CONTROL},
        {NOWARN_KEY_SPACE, clientkey::SPACE},   {NOWARN_KEY_RETURN, clientkey::RETURN},
        {NOWARN_KEY_BACKSPACE, clientkey::BACKSPACE}, {NOWARN_KEY_ALT_LEFT, clientkey::ALT},
        {NOWARN_KEY_NUMPAD_ADD, clientkey::NUMPAD_ADD}, {NOWARN_KEY_NUMPAD5, clientkey::NUMPAD_5},
        {NOWARN_KEY_LEFT, clientkey::LEFT},     {NOWARN_KEY_RIGHT, clientkey::RIGHT},
        {NOWARN_KEY_UP, clientkey::UP},         {NOWARN_KEY_DOWN, clientkey::DOWN},
        {NOWARN_KEY_INSERT, clientkey::INSERT}, {NOWARN_KEY_DEL, clientkey::DEL},
        {NOWARN_KEY_HOME, clientkey::HOME},     {NOWARN_KEY_END, clientkey::END},
        {NOWARN_KEY_PAGE_UP, clientkey::PAGE_UP}, {NOWARN_KEY_PAGE_DOWN, clientkey::PAGE_DOWN},
        {NOWARN_KEY_CONSOLE, clientkey::CONSOLE}, {NOWARN_KEY_WIN_LEFT, clientkey::COMMAND},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ClientKeyboardListener::GetClientKeyCode(c.platform), c.named) << "platform " << c.platform;
    }
}

TEST_F(ClientKeyboardListenerTest, ReservedClientCodesAreNeverProduced) {
    // These 24 codes are gaps in the client's numbering. A new mapping that lands on one of them
    // fails here.
    const std::set<int> reserved = {14, 15, 28, 29, 30, 31, 44, 45, 46, 47, 60, 61, 62, 63,
                                    74, 75, 76, 77, 78, 79, 92, 93, 94, 95};
    std::set<int> produced;
    // Starting at -1 puts an input below the valid keys through the lookup too.
    for (int platform = -1; platform <= 0xF800; ++platform) {
        const int code = ClientKeyboardListener::GetClientKeyCode(platform);
        if (code != -1) {
            EXPECT_EQ(reserved.count(code), 0u) << "platform " << platform << " gives " << code;
            EXPECT_LT(code, ClientKeyboardListener::KEY_CODE_COUNT);
            produced.insert(code);
        }
    }
    // Codes 0 to 107 make 108; less code 0 and the 24 reserved ones, 83 remain. The set counts a
    // shared code once, so a lost mapping lowers the number unless another key still gives the
    // same code.
    EXPECT_EQ(produced.size(), 108u - 1 - reserved.size());  // code 0 is not produced either
}

// The platform sends the same key-down event again while a key is held. The listener tells the
// cases apart by its pressed state: the first down is a press, later ones are repeats, and an up
// for a key that is not down is dropped. W is 33, one after Q's 32.
TEST_F(ClientKeyboardListenerTest, HeldKeyRepeatsUntilReleased) {
    m_system.OnKeyDown(KEY_W);
    m_system.OnKeyDown(KEY_W);
    m_system.OnKeyDown(KEY_W);
    m_system.OnKeyUp(KEY_W);
    m_system.OnKeyUp(KEY_W);  // no longer pressed: nothing
    EXPECT_EQ(m_recorder.m_calls, (Calls{"KeyPressed 33", "KeyRepeat 33", "KeyRepeat 33", "KeyReleased 33"}));
}

TEST_F(ClientKeyboardListenerTest, RepeatsBehindTheQueueArriveAsPresses) {
    InputEventQueue queue;
    // The queue takes the recorder's place as receiver, so from here on the recorder hears of keys
    // through the queue alone.
    m_listener.SetDispatchHandler(&queue);
    queue.RegisterDispatchHandler(&m_recorder, 0);
    m_system.OnKeyDown(KEY_W);
    m_system.OnKeyDown(KEY_W);
    queue.Dispatch();
    // The second event left the listener as a repeat, but a handler behind the queue gets two
    // identical presses and cannot tell them apart.
    EXPECT_EQ(m_recorder.m_calls, (Calls{"KeyPressed 33", "KeyPressed 33"}));
}

TEST_F(ClientKeyboardListenerTest, UnmappedKeysAreIgnored) {
    // The call still returns true although the key has no client code and nothing is forwarded.
    EXPECT_TRUE(m_system.OnKeyDown(KEY_NUMPAD0));
    EXPECT_TRUE(m_system.OnKeyUp(KEY_NUMPAD0));
    EXPECT_TRUE(m_recorder.m_calls.empty());
}

// Each pass builds the full combination and then breaks it with a different key, so each of the
// four is tried as the one let go first.
TEST_F(ClientKeyboardListenerTest, ForceCrashNeedsAllFourKeysAndEndsWithAnyOfThem) {
    const int keys[] = {KEY_SHIFT_LEFT, KEY_CONTROL_LEFT, KEY_ALT_LEFT, KEY_C};
    for (int released : keys) {
        for (int key : keys) {
            // Checked before each press, so the flag must be off with none, one, two or three of
            // the keys down and come on with the fourth.
            EXPECT_FALSE(m_listener.IsForceCrashDown());
            m_system.OnKeyDown(key);
        }
        EXPECT_TRUE(m_listener.IsForceCrashDown());
        EXPECT_TRUE(m_listener.IsShiftDown() && m_listener.IsCtrlDown() && m_listener.IsAltDown());
        m_system.OnKeyUp(KEY_A);  // not pressed: changes nothing
        m_system.OnKeyDown(KEY_X);
        m_system.OnKeyUp(KEY_X);  // another key: the flag stays
        EXPECT_TRUE(m_listener.IsForceCrashDown());
        m_system.OnKeyUp(released);
        EXPECT_FALSE(m_listener.IsForceCrashDown()) << "released " << released;
        // Lets go of the three keys still down, so that the next pass starts with nothing pressed.
        m_listener.ReleaseAllKeys();
    }
}

// Neither the order nor the side matters: the right-hand modifiers share the client codes of the
// left ones, and C may come first with Shift completing the set.
TEST_F(ClientKeyboardListenerTest, ForceCrashWithRightHandModifiersAndCFirst) {
    m_system.OnKeyDown(KEY_C);
    m_system.OnKeyDown(NOWARN_KEY_ALT_RIGHT);
    m_system.OnKeyDown(NOWARN_KEY_CONTROL_RIGHT);
    EXPECT_FALSE(m_listener.IsForceCrashDown());
    m_system.OnKeyDown(NOWARN_KEY_SHIFT_RIGHT);
    EXPECT_TRUE(m_listener.IsForceCrashDown());
}

TEST_F(ClientKeyboardListenerTest, ReleaseAllKeysReleasesOnlyPressedOnesInCodeOrder) {
    m_system.OnKeyDown(KEY_SPACE);
    m_system.OnKeyDown(KEY_F1);
    // Forgets the two presses, leaving just the releases to compare.
    m_recorder.m_calls.clear();
    m_listener.ReleaseAllKeys();
    // Space went down first, but the releases follow the client codes: F1 is 1 and Space is 83.
    EXPECT_EQ(m_recorder.m_calls, (Calls{"KeyReleased 1", "KeyReleased 83"}));
    EXPECT_FALSE(m_listener.IsKeyDown(83));
}

TEST_F(ClientKeyboardListenerTest, TypedCharactersMustFitTheCodePage) {
    struct Case {
        int character;
        bool forwarded;
    };
    // This is no plain range check. 0x81 is refused although it is below 0x100, while 0x20AC,
    // 0x2122 and 0x0152 pass although they lie above 0xFF. Zero is refused as well.
    const Case cases[] = {
        {'a', true},    {'?', true},     {1, true},       {127, true},     {0xA0, true},  {0xFF, true},
        {0x20AC, true},  // euro sign
        {0x2122, true},  // trade mark sign
        {0x0152, true},  // OE ligature
        {0, false},     {0x81, false},   {0x0100, false}, {0x4E2D, false}, {0x10000, false},
    };
    for (const Case& c : cases) {
        m_recorder.m_calls.clear();
        // A refused character returns false, unlike an unmapped key, whose events still return
        // true.
        EXPECT_EQ(m_system.OnKeyChar(c.character), c.forwarded) << std::hex << c.character;
        // The character goes on with its original value, not as a code page byte: the euro sign
        // arrives as "KeyTyped 8364", which is 0x20AC.
        const Calls expected = c.forwarded ? Calls{"KeyTyped " + std::to_string(c.character)} : Calls{};
        EXPECT_EQ(m_recorder.m_calls, expected) << std::hex << c.character;
    }
}

TEST_F(ClientKeyboardListenerTest, TextCommandsAreForwarded) {
    EXPECT_TRUE(m_system.OnTextCommand(TEXT_COMMAND_PASTE));
    EXPECT_EQ(m_recorder.m_calls, Calls{"TextCommand 2"});
}

TEST_F(ClientKeyboardListenerTest, EventsCarryTheSystemTimersMilliseconds) {
    // The source counts in nanoseconds, so 1234567890 becomes 1234 whole milliseconds, with the
    // fraction cut off.
    SystemTimer::SetTimeSourceForTesting([]() -> uint64_t { return 1234567890ull; });
    m_system.OnKeyDown(KEY_E);
    m_system.OnKeyChar('e');
    // The time source is static, so the override has to be taken out again or later tests would
    // run with a frozen clock.
    SystemTimer::SetTimeSourceForTesting(nullptr);
    EXPECT_EQ(m_recorder.m_times, (std::vector<uint64_t>{1234, 1234}));
}

TEST_F(ClientKeyboardListenerTest, DestroyStopsKeyEventsAndTextCommands) {
    m_listener.Destroy();
    m_system.OnKeyDown(KEY_E);
    m_system.OnKeyUp(KEY_E);
    // With the listener detached nobody takes the character, so the input system reports false.
    EXPECT_FALSE(m_system.OnKeyChar('e'));
    EXPECT_FALSE(m_system.OnTextCommand(TEXT_COMMAND_COPY));
    EXPECT_TRUE(m_recorder.m_calls.empty());
}

TEST(ClientKeyboardListener, DestroyedListenerMayDieBeforeItsHandler) {
    // The log is captured from before the first Init, since a registration left behind by Destroy
    // would show up only as a message when Init runs again.
    tvk::test::LogCapture log;
    tvk::input::InputHandler system;
    test::RecordingInputHandler recorder;
    {
        ClientKeyboardListener listener;
        listener.Init(&system);
        listener.SetDispatchHandler(&recorder);
        listener.Destroy();
        // Nothing of the first registration is left to collide with.
        listener.Init(&system);
        // The dispatch handler survives Destroy: it is not set again after the second Init, yet
        // the recorder still gets this command.
        system.OnTextCommand(TEXT_COMMAND_CUT);
    }  // the destructor lets go again
    EXPECT_FALSE(log.Contains("Attempting to register the same event listener multiple times"));
    // The listener is gone by now. Any registration its destructor had left behind would be called
    // here on a dead object, so false means that nobody is listening.
    EXPECT_FALSE(system.OnTextCommand(TEXT_COMMAND_PASTE));
    EXPECT_FALSE(system.OnKeyDown(KEY_E));
    EXPECT_EQ(recorder.m_calls, Calls{"TextCommand 0"});
}

TEST(ClientKeyboardListener, EventsBeforeADispatchHandlerAreDropped) {
    tvk::input::InputHandler system;
    ClientKeyboardListener listener;
    listener.Init(&system);
    // Until a handler is set, events go to a shared default, so dispatching never needs a null
    // check in this state.
    EXPECT_EQ(listener.GetDispatchHandler(), &InputListener::s_defaultHandler);
    system.OnKeyDown(KEY_E);
    // The pressed state is kept even though the event itself went nowhere; 34 is the client code
    // of E.
    EXPECT_TRUE(listener.IsKeyDown(34));

    tvk::test::AssertCapture capture;
    test::RecordingInputHandler recorder;
    listener.SetDispatchHandler(&recorder);
    // Null is refused with one assert and the earlier handler stays in place. The capture is
    // created first so that the assert is collected for the checks below.
    listener.SetDispatchHandler(nullptr);
    ASSERT_EQ(capture.Count(), 1u);
    EXPECT_EQ(capture.Asserts()[0].expression, "handler != nullptr");
    EXPECT_EQ(listener.GetDispatchHandler(), &recorder);
}

}  // namespace
}  // namespace tvk::quellmark::input
