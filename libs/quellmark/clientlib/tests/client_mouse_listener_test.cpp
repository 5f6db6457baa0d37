/*
 * Sends mouse, wheel and touch events through an InputHandler and checks what ClientMouseListener
 * makes of them. Buttons become the bits 1, 2 and 4, with Alt and Control looked up in the
 * keyboard listener at the press; the bit is remembered until the release, and the held bits
 * decide whether a movement is a move or a drag. Touches and low-level presses are passed on to
 * the dispatch handler as well. Wheel movement takes another path: it is added up inside the
 * listener and fetched with GetAndResetWheelRotation.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "hal/input/input_handler.h"
#include "hal/input/key_codes.h"
#include "quellmark/clientlib/input/client_keyboard_listener.h"
#include "quellmark/clientlib/input/client_mouse_listener.h"
#include "log_capture.h"
#include "recording_input_handler.h"

namespace tvk::quellmark::input {
namespace {

using Calls = std::vector<std::string>;
using namespace tvk::input;

// Both listeners report to one recorder, so the order of key and mouse events shows in a single
// list. The mouse listener is given a pointer to the keyboard listener and is declared after it,
// so it is destroyed first.
class ClientMouseListenerTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_keyboard.Init(&m_system);
        m_mouse.Init(&m_system, &m_keyboard);
        m_keyboard.SetDispatchHandler(&m_recorder);
        m_mouse.SetDispatchHandler(&m_recorder);
    }

    tvk::input::InputHandler m_system;
    test::RecordingInputHandler m_recorder;
    ClientKeyboardListener m_keyboard;
    ClientMouseListener m_mouse;
};

TEST_F(ClientMouseListenerTest, ButtonsTranslateWithModifiers) {
    struct Case {
        int index;
        bool alt, ctrl;
        int bit;
    };
    // Without modifiers the indices 0, 1 and 2 give the bits 1, 4 and 2. Alt turns a button into 4
    // and wins over Control; Control turns index 0 into 2 and leaves index 1 at 4.
    const Case cases[] = {
        {0, false, false, 1}, {1, false, false, 4}, {2, false, false, 2}, {0, true, false, 4},
        {0, false, true, 2},  {2, true, false, 4},  {0, true, true, 4},   {1, false, true, 4},
    };
    for (const Case& c : cases) {
        if (c.alt) m_system.OnKeyDown(KEY_ALT_LEFT);
        if (c.ctrl) m_system.OnKeyDown(KEY_CONTROL_LEFT);
        EXPECT_EQ(m_mouse.GetTranslatedButton(c.index), c.bit) << c.index << c.alt << c.ctrl;
        m_keyboard.ReleaseAllKeys();
    }
    // A listener without a keyboard listener ignores modifiers: Alt is down in the input system,
    // yet index 0 still gives 1.
    ClientMouseListener alone;
    alone.Init(nullptr, nullptr);
    m_system.OnKeyDown(KEY_ALT_LEFT);
    EXPECT_EQ(alone.GetTranslatedButton(0), 1);
    EXPECT_EQ(alone.GetTranslatedButton(2), 2);
}

TEST_F(ClientMouseListenerTest, ControlClickIsReleasedAsTheSameButton) {
    m_system.OnKeyDown(KEY_CONTROL_LEFT);
    m_system.OnLMouseDown(10.9f, 20.2f);
    m_system.OnKeyUp(KEY_CONTROL_LEFT);
    // Control is already up, so translating the button afresh would give 1. The release must use
    // the remembered 2, or the handler would never see the end of the press it was told about.
    m_system.OnLMouseUp(11.5f, 21.0f);
    EXPECT_EQ(m_recorder.m_calls, (Calls{"KeyPressed 82", "PointerPress 0 2 10 20", "KeyReleased 82",
                                         "PointerRelease 0 2 11 21"}));
    EXPECT_EQ(m_mouse.GetHeldButtons(), 0);
}

TEST_F(ClientMouseListenerTest, SecondPressWithoutReleaseIsIgnored) {
    m_system.OnLMouseDown(1, 1);
    // The second press is dropped together with its position; the release that follows ends the
    // first press.
    m_system.OnLMouseDown(2, 2);
    m_system.OnLMouseUp(3, 3);
    m_system.OnLMouseUp(4, 4);  // nothing remembered any more
    EXPECT_EQ(m_recorder.m_calls, (Calls{"PointerPress 0 1 1 1", "PointerRelease 0 1 3 3"}));
}

TEST_F(ClientMouseListenerTest, MovesDragOnlyWithLeftOrMiddleHeld) {
    m_system.OnMouseMove(-3.7f, 4.9f);  // truncated toward zero
    m_system.OnRMouseDown(0, 0);
    // Holding the right button, bit 2, does not make this a drag, so it is still reported as a
    // plain move.
    m_system.OnMouseMove(5, 5);
    m_system.OnRMouseUp(0, 0);
    m_system.OnMMouseDown(0, 0);
    m_system.OnMouseMove(6, 6);
    m_system.OnMMouseUp(0, 0);
    m_system.OnLMouseDown(0, 0);
    m_system.OnMouseMove(7, 7);
    EXPECT_EQ(m_recorder.m_calls,
              (Calls{"MouseMove -3 4", "PointerPress 0 2 0 0", "MouseMove 5 5", "PointerRelease 0 2 0 0",
                     "PointerPress 0 4 0 0", "PointerDrag 0 6 6", "PointerRelease 0 4 0 0", "PointerPress 0 1 0 0",
                     "PointerDrag 0 7 7"}));
}

TEST_F(ClientMouseListenerTest, WheelIsCollectedInRoundedNotches) {
    struct Case {
        std::vector<float> dys;
        int notches;
    };
    // The sign is turned round and halves round away from zero: 0.5 gives -1 and -1.5 gives 2.
    // Movements before one read are summed, so 3.0 and -1.0 give -2.
    const Case cases[] = {
        {{}, 0},         {{1.0f}, -1},   {{-1.0f}, 1},          {{-1.5f}, 2},          {{-0.49f}, 0},
        {{0.49f}, 0},    {{0.5f}, -1},   {{-0.5f}, 1},          {{-0.75f, -0.75f}, 2}, {{3.0f, -1.0f}, -2},
        {{2.4f}, -2},    {{-2.6f}, 3},
    };
    for (const Case& c : cases) {
        for (float dy : c.dys) {
            EXPECT_TRUE(m_system.OnMouseWheel(0, 0, 0, dy));
        }
        EXPECT_EQ(m_mouse.GetAndResetWheelRotation(), c.notches) << c.dys.size();
        // A read empties the counter, and no fraction stays behind: after -1.5 has been read as 2,
        // the next read is 0.
        EXPECT_EQ(m_mouse.GetAndResetWheelRotation(), 0);
    }
    EXPECT_TRUE(m_recorder.m_calls.empty());  // the wheel is never forwarded
}

TEST_F(ClientMouseListenerTest, WheelMovementCrossesThreadsWithoutLoss) {
    constexpr int kThreads = 4;
    constexpr int kNotches = 5000;
    std::atomic<bool> done{false};
    long collected = 0;
    // Reads compete with the writers on purpose: a movement that arrives between fetching the
    // total and resetting it must not disappear.
    std::thread reader([&] {
        while (!done.load()) {
            collected += m_mouse.GetAndResetWheelRotation();
        }
    });
    std::vector<std::thread> writers;
    for (int t = 0; t < kThreads; ++t) {
        writers.emplace_back([&] {
            for (int i = 0; i < kNotches; ++i) {
                m_system.OnMouseWheel(0, 0, 0, -1.0f);
            }
        });
    }
    for (std::thread& w : writers) w.join();
    // Set after the writers have been joined, so the reader keeps collecting for as long as
    // movement can arrive.
    done = true;
    reader.join();
    // Picks up what came in after the reader's last look. The join before it matters, because
    // collected is a plain long that the reader was changing. The total must be 4 * 5000 = 20000.
    collected += m_mouse.GetAndResetWheelRotation();
    EXPECT_EQ(collected, kThreads * kNotches);
}

TEST_F(ClientMouseListenerTest, LowLevelDownAndTouchesAreForwarded) {
    m_system.OnLowLevelMouseDown(1, 2, 3, 4);
    // The first-touch event returns false and records nothing; the press comes from OnTouchDown.
    // Touches carry their own id, here 9, and button 0 instead of a mouse bit.
    EXPECT_FALSE(m_system.OnFirstTouchDown(9, 1, 1));
    m_system.OnTouchDown(9, 10.5f, 20.5f);
    m_system.OnTouchMove(9, 11, 21);
    m_system.OnTouchUp(9, 12, 22);
    EXPECT_EQ(m_recorder.m_calls, (Calls{"LowLevelMouseDown 1 2 3 4", "PointerPress 9 0 10 20", "PointerDrag 9 11 21",
                                         "PointerRelease 9 0 12 22"}));
}

TEST_F(ClientMouseListenerTest, DestroyUnregistersFromTheInputSystem) {
    m_mouse.Destroy();
    m_system.OnLMouseDown(1, 1);
    m_system.OnMouseMove(1, 1);
    m_system.OnMouseWheel(0, 0, 0, -1.0f);
    m_system.OnTouchDown(1, 1, 1);
    m_system.OnLowLevelMouseDown(1, 2, 3, 4);
    EXPECT_TRUE(m_recorder.m_calls.empty());
    // The wheel has to be asked for separately, since its movement would never show in the
    // recorder.
    EXPECT_EQ(m_mouse.GetAndResetWheelRotation(), 0);
}

TEST(ClientMouseListener, DestroyedListenerMayDieBeforeItsHandler) {
    tvk::test::LogCapture log;
    tvk::input::InputHandler system;
    test::RecordingInputHandler recorder;
    {
        ClientMouseListener mouse;
        // A null keyboard listener is accepted here too.
        mouse.Init(&system, nullptr);
        mouse.SetDispatchHandler(&recorder);
        mouse.Destroy();
        // Every list, first touch included, let go: a second Init registers
        // the same callables without colliding with the first.
        mouse.Init(&system, nullptr);
        system.OnTouchDown(3, 1, 1);
    }  // the destructor lets go again
    EXPECT_FALSE(log.Contains("Attempting to register the same event listener multiple times"));
    EXPECT_FALSE(system.OnFirstTouchDown(3, 1, 1));
    EXPECT_FALSE(system.OnTouchDown(3, 1, 1));
    EXPECT_FALSE(system.OnLMouseDown(1, 1));
    // The single press shows that the second Init took effect and that the handler set before
    // Destroy was kept.
    EXPECT_EQ(recorder.m_calls, Calls{"PointerPress 3 0 1 1"});
}

}  // namespace
}  // namespace tvk::quellmark::input
