/*
 * Sends events into an Input and checks who hears them, in what order, and what InputState holds
 * afterwards. Recorders write into a shared trace, so one comparison covers both the order of
 * handlers and the values they got. The fixture tests cover the path from named handlers to the
 * active handler, the choice of the active handler, touches, gestures and text. The
 * InputHandlerTest cases use a bare InputHandler to check its results, its Reset and the asserts
 * its destructor raises for leftover listeners.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "assert_capture.h"
#include "log_capture.h"
#include "hal/input/gesture/gesture.h"
#include "hal/input/input.h"
#include "hal/input/input_handler.h"
#include "hal/input/input_log_streams.h"
#include "hal/input/input_state.h"
#include "hal/input/key_codes.h"
#include "input_recorder.h"

namespace tvk::input {
namespace {

using Trace = std::vector<std::string>;
using test::Recorder;

// Gives each test an Input whose default handler is a recorder called "client". Named handlers
// that a test adds are locals, which die before the fixture's input does, so tests unregister them
// before returning.
class InputDispatchTest : public ::testing::Test {
protected:
    void SetUp() override {
        // InputState is static and outlives a test, so keys or buttons left down would leak into
        // the next one. Passing null clears them without calling a handler.
        InputState::OnKillFocus(nullptr);
        input.SetDefaultInputHandler(&client.handler);
    }
    void TearDown() override { InputState::OnKillFocus(nullptr); }

    // The order of these members matters: client keeps a reference to trace and its handler is
    // installed in input, so it is built last and destroyed first.
    Trace trace;
    Input input;
    Recorder client{trace, "client"};
};

TEST_F(InputDispatchTest, NamedHandlersSeeEachEventBeforeTheActiveHandler) {
    Recorder tweaky(trace, "tweaky");
    Recorder debugui(trace, "debugui");
    // Registered out of order: the name's leading digit decides.
    input.RegisterInputHandler("1tweaky", &tweaky.handler);
    input.RegisterInputHandler("0debugui", &debugui.handler);

    struct Case {
        const char* kind;
        std::function<void()> send;
        const char* values;
    };
    // The rows run in this order and share one Input: the wheel row expects 5,6 because the move
    // row before it put the mouse there.
    const Case kCases[] = {
        {"keydown", [&] { input.OnKeyDown(KEY_A); }, "0"},
        {"keyup", [&] { input.OnKeyUp(KEY_A); }, "0"},
        {"char", [&] { input.OnKeyChar('a'); }, "97"},
        {"ldown", [&] { input.OnLMouseDown(3, 4); }, "3,4"},
        {"lup", [&] { input.OnLMouseUp(3, 4); }, "3,4"},
        {"move", [&] { input.OnMouseMove(5, 6); }, "5,6"},
        {"wheel", [&] { input.OnMouseWheel(0, -2); }, "5,6 0,-2"},  // at the last move's position
        {"lowlevel", [&] { input.OnLowLevelMouseDown(1, 2, 3, 4); }, "1,2,3,4"},
        {"firsttouch", [&] { input.OnFirstTouchDown(1, 7, 8); }, "1 7,8"},
        {"touchdown", [&] { input.OnTouchDown(1, 7, 8); }, "1 7,8"},
        {"touchmove", [&] { input.OnTouchMove(1, 9, 8); }, "1 9,8"},
        {"touchup", [&] { input.OnTouchUp(1, 9, 8); }, "1 9,8"},
        {"touchcancel", [&] { input.OnTouchCanceled(2, 1, 1); }, "2 1,1"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.kind);
        trace.clear();
        c.send();
        // For the wheel row this is " wheel 5,6 0,-2", so the first expected entry is "debugui
        // wheel 5,6 0,-2", followed by the same for tweaky and client.
        const std::string tail = std::string(" ") + c.kind + " " + c.values;
        EXPECT_EQ(trace, (Trace{"debugui" + tail, "tweaky" + tail, "client" + tail}));
    }

    input.UnregisterInputHandler("0debugui");
    input.UnregisterInputHandler("1tweaky");
    trace.clear();
    // With both names gone, client alone hears the key; KEY_B shows in the trace as 11.
    input.OnKeyDown(KEY_B);
    EXPECT_EQ(trace, (Trace{"client keydown 11"}));
}

// The debugui recorder listens for these kinds too, so its absence from the trace shows that named
// handlers are not offered them. InputState still records the right button.
TEST_F(InputDispatchTest, MiddleRightButtonsAndTextCommandsGoToTheActiveHandlerOnly) {
    Recorder debugui(trace, "debugui");
    input.RegisterInputHandler("0debugui", &debugui.handler);
    input.OnMMouseDown(1, 2);
    input.OnMMouseUp(1, 2);
    input.OnRMouseDown(3, 4);
    EXPECT_TRUE(InputState::IsMouseDown(MOUSE_BUTTON_RIGHT));
    input.OnRMouseUp(3, 4);
    input.OnTextCommand(TEXT_COMMAND_PASTE);
    EXPECT_EQ(trace, (Trace{"client mdown 1,2", "client mup 1,2", "client rdown 3,4", "client rup 3,4",
                            "client textcommand 2"}));
    input.UnregisterInputHandler("0debugui");
}

TEST_F(InputDispatchTest, ConsumedKeyNeverReachesInputStateButItsReleaseClearsIt) {
    // Held before the console opened: recorded as down.
    input.OnKeyDown(KEY_W);
    EXPECT_TRUE(InputState::IsKeyDown(KEY_W));

    Recorder console(trace, "console");
    // The console consumes both directions, which separates the two rules under test: a consumed
    // press is not recorded, while a consumed release still clears the key.
    console.Consume("keydown");
    console.Consume("keyup");
    input.RegisterInputHandler("2console", &console.handler);
    trace.clear();

    input.OnKeyDown(KEY_A);
    // The trace has no client entry, so the dispatch stopped at the console.
    EXPECT_EQ(trace, (Trace{"console keydown 0"}));
    EXPECT_FALSE(InputState::IsKeyDown(KEY_A));

    trace.clear();
    input.OnKeyUp(KEY_W);
    EXPECT_EQ(trace, (Trace{"console keyup 13"}));
    EXPECT_FALSE(InputState::IsKeyDown(KEY_W));
    // The map keeps an entry for KEY_W after its release, so this also checks that IsAnyKeyDown
    // goes by the flag and not by the presence of entries.
    EXPECT_FALSE(InputState::IsAnyKeyDown());
    input.UnregisterInputHandler("2console");
}

// The counterpart of the console test: consuming in the active handler does not keep a key or a
// move out of InputState, whereas consuming in a named handler does.
TEST_F(InputDispatchTest, ConsumptionByTheActiveHandlerStillRecordsState) {
    client.Consume("keydown");
    client.Consume("move");
    input.OnKeyDown(KEY_SPACE);
    EXPECT_TRUE(InputState::IsKeyDown(KEY_SPACE));
    input.OnMouseMove(11, 12);
    float x = 0, y = 0;
    InputState::GetMousePosition(x, y);
    EXPECT_EQ(x, 11.0f);
    EXPECT_EQ(y, 12.0f);
}

TEST_F(InputDispatchTest, MoveConsumedByANamedHandlerLeavesTheStatePosition) {
    // Sets a known state position before debugui starts to consume moves, so that 1,2 below can be
    // told from the initial 0,0.
    input.OnMouseMove(1, 2);
    Recorder debugui(trace, "debugui");
    debugui.Consume("move");
    input.RegisterInputHandler("0debugui", &debugui.handler);
    input.OnMouseMove(30, 40);
    float x = 0, y = 0;
    InputState::GetMousePosition(x, y);
    EXPECT_EQ(x, 1.0f);
    EXPECT_EQ(y, 2.0f);
    // The input system's own position follows every move.
    EXPECT_EQ(input.GetMouseX(), 30.0f);
    EXPECT_EQ(input.GetMouseY(), 40.0f);
    // The last entry is debugui's, so client was not offered the consumed move.
    EXPECT_EQ(trace.back(), "debugui move 30,40");
    input.UnregisterInputHandler("0debugui");
}

TEST_F(InputDispatchTest, ButtonStateIsRecordedBeforeDispatch) {
    bool sawDown = false;
    // The probe looks at InputState from inside the dispatch. Checking only after OnLMouseDown
    // returned would not show whether the state was set before or after the handler ran.
    InputHandler::MouseFn probe = [&](float, float) {
        sawDown = InputState::IsMouseDown(MOUSE_BUTTON_LEFT);
        return false;
    };
    client.handler.RegisterLMouseDown(&probe);
    input.OnLMouseDown(5, 5);
    EXPECT_TRUE(sawDown);
    // The handler was given the probe's address and outlives this local, so the probe has to come
    // off the list before the test returns.
    client.handler.UnregisterLMouseDown(&probe);
    // The release comes at a different point from the press, so 6,7 below proves that a button up
    // also updates the state's position.
    input.OnLMouseUp(6, 7);
    EXPECT_FALSE(InputState::IsMouseDown(MOUSE_BUTTON_LEFT));
    float x = 0, y = 0;
    InputState::GetMousePosition(x, y);
    EXPECT_EQ(x, 6.0f);
    EXPECT_EQ(y, 7.0f);
}

// Each row is a run of selects and deselects, with the handler expected to be active after every
// step. The recorders write to a trace of their own that is not checked, since no events are sent
// here.
TEST_F(InputDispatchTest, SelectionFallsBackAlongTheStack) {
    Trace ignored;
    Recorder a(ignored, "a");
    Recorder b(ignored, "b");
    input.RegisterInputHandler("a", &a.handler);
    input.RegisterInputHandler("b", &b.handler);
    InputHandler* const kDefault = &client.handler;

    struct Step {
        bool select;
        const char* name;
        InputHandler* active;
    };
    struct Case {
        const char* what;
        std::vector<Step> steps;
    };
    // In the third row a and b are selected, then a is deselected: b stays active, and a is gone
    // from the stack, so deselecting b leads to the default and not back to a.
    const Case kCases[] = {
        {"same name twice is pushed once", {{true, "a", &a.handler}, {true, "a", &a.handler}, {false, "a", kDefault}}},
        {"deselecting the last goes back", {{true, "a", &a.handler}, {true, "b", &b.handler}, {false, "b", &a.handler}}},
        {"deselecting an earlier one keeps the last",
         {{true, "a", &a.handler}, {true, "b", &b.handler}, {false, "a", &b.handler}, {false, "b", kDefault}}},
        {"unknown name selects the default", {{true, "a", &a.handler}, {true, "zzz", kDefault}}},
        {"null name selects the default", {{true, "b", &b.handler}, {true, nullptr, kDefault}}},
        {"deselecting with no name selects the default", {{true, "a", &a.handler}, {false, nullptr, kDefault}}},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.what);
        // Start each case from an empty selection stack.
        while (input.GetActiveInputHandler() != kDefault) {
            input.DeselectInputHandler("a");
            input.DeselectInputHandler("b");
        }
        // The loop above ends as soon as the default is active, but a name can remain selected
        // beneath it: the "zzz" row selects a and never deselects it. These extra calls remove
        // such leftovers so that they can't change the next row.
        input.DeselectInputHandler("a");
        input.DeselectInputHandler("a");
        input.DeselectInputHandler("b");
        input.DeselectInputHandler("b");
        for (const Step& s : c.steps) {
            if (s.select) {
                input.SelectInputHandler(s.name);
            } else {
                input.DeselectInputHandler(s.name);
            }
            EXPECT_EQ(input.GetActiveInputHandler(), s.active) << (s.select ? "select " : "deselect ")
                                                                << (s.name ? s.name : "(null)");
        }
    }
    EXPECT_EQ(a.handler.GetOwner(), &input);
    input.UnregisterInputHandler("a");
    input.UnregisterInputHandler("b");
}

// The selection of a lies under that of b when a is unregistered. Deselecting b must pass over the
// name that no longer has a handler and reach the default.
TEST_F(InputDispatchTest, DeselectSkipsANameThatIsNoLongerRegistered) {
    Trace ignored;
    Recorder a(ignored, "a");
    Recorder b(ignored, "b");
    input.RegisterInputHandler("a", &a.handler);
    input.RegisterInputHandler("b", &b.handler);
    input.SelectInputHandler("a");
    input.SelectInputHandler("b");
    // Unregisters a while b is active, so the active handler does not change yet; the missing name
    // only matters at the deselect that follows.
    input.UnregisterInputHandler("a");
    input.DeselectInputHandler("b");
    EXPECT_EQ(input.GetActiveInputHandler(), &client.handler);
    input.UnregisterInputHandler("b");
}

TEST_F(InputDispatchTest, ListenersMayChangeTheHandlersDuringDispatch) {
    Recorder debugui(trace, "debugui");
    Recorder tweaky(trace, "tweaky");
    input.RegisterInputHandler("0debugui", &debugui.handler);
    input.RegisterInputHandler("1tweaky", &tweaky.handler);
    // The first handler unregisters itself and the second while it is offered the key.
    InputHandler::KeyFn leave = [&](int) {
        input.UnregisterInputHandler("0debugui");
        input.UnregisterInputHandler("1tweaky");
        input.OnKeyChar('x');  // re-entrant dispatch on the same thread
        return false;
    };
    debugui.handler.RegisterKeyDown(&leave);
    input.OnKeyDown(KEY_Q);
    // The recorder's own listener was registered first, so debugui's line precedes the changes
    // made by leave. The nested OnKeyChar finds both names gone and reaches client before the
    // outer key does, with 'x' shown as 120. No tweaky line appears, as a handler removed during
    // the dispatch is no longer offered the key.
    EXPECT_EQ(trace, (Trace{"debugui keydown 12", "client char 120", "client keydown 12"}));
    // leave is declared after debugui and so dies before it; it must be off the list by then.
    debugui.handler.UnregisterKeyDown(&leave);
}

// Without an active handler the events must still be accepted. The trace stays empty, yet KEY_A is
// recorded in InputState, and the touch count reads 0.
TEST_F(InputDispatchTest, ShutdownStopsDeliveryToTheActiveHandler) {
    input.Shutdown();
    input.OnKeyDown(KEY_A);
    input.OnMMouseDown(1, 1);
    EXPECT_TRUE(trace.empty());
    EXPECT_TRUE(InputState::IsKeyDown(KEY_A));
    EXPECT_EQ(input.GetNumTouches(), 0);
    // Installing a default again activates it when nothing is active.
    input.SetDefaultInputHandler(&client.handler);
    EXPECT_EQ(input.GetActiveInputHandler(), &client.handler);
}

// Touches are counted in two places: GetNumTouches reflects the active handler's gestures, and
// GetTouch reads InputState. The steps go from two touches to one by a cancel and to none by a
// lift.
TEST_F(InputDispatchTest, TouchesFeedTheActiveHandlersGestureManager) {
    input.OnTouchDown(0, 1, 1);
    input.OnTouchDown(1, 2, 2);
    EXPECT_EQ(input.GetNumTouches(), 2);
    EXPECT_TRUE(InputState::GetTouch(1).down);
    input.OnTouchCanceled(1, 2, 2);  // counts as a lift for the gestures
    EXPECT_EQ(input.GetNumTouches(), 1);
    input.OnTouchUp(0, 1, 1);
    EXPECT_EQ(input.GetNumTouches(), 0);
    EXPECT_FALSE(InputState::GetTouch(0).down);

    input.OnTouchDown(3, 1, 1);
    // Losing focus drops touch 3 from the count although no up or cancel was sent for it.
    client.handler.DeviceLostFocus();
    EXPECT_EQ(input.GetNumTouches(), 0);
}

TEST_F(InputDispatchTest, UpdateRunsTheActiveHandlersGestures) {
    // Counts the OnTouchUpdate calls; the touch overrides do nothing, because the test sends no
    // touches.
    struct CountingGesture : gesture::GestureBase {
        CountingGesture() : GestureBase("Counting") {}
        bool OnTouchDown(gesture::GestureManager*, uint64_t, float, float) override { return false; }
        bool OnTouchUp(gesture::GestureManager*, uint64_t, float, float) override { return false; }
        bool OnTouchMove(gesture::GestureManager*, uint64_t, float, float) override { return false; }
        bool OnTouchUpdate() override {
            ++updates;
            return true;
        }
        int updates = 0;
    } counting;
    client.handler.GetGestureManager().AddGesture(&counting);
    input.Update(0.016f);
    input.Update(0.016f);
    EXPECT_EQ(counting.updates, 2);
    // Takes the gesture out while the local object still exists. The count staying at 2 after a
    // third Update shows that it is no longer called.
    client.handler.GetGestureManager().ResetGestures();
    input.Update(0.016f);
    EXPECT_EQ(counting.updates, 2);
}

// Joins text and number into one string, so a single comparison checks both: "abc" with 3 becomes
// "abc#3".
struct TextSink : InputTextHandler {
    void OnText(const std::string& text, int value) override { received.push_back(text + "#" + std::to_string(value)); }
    std::vector<std::string> received;
};

// The first call fails because no text handler is set, the last because the one that was set has
// died.
TEST_F(InputDispatchTest, TextGoesToTheActiveHandlersTextHandlerWhileItLives) {
    EXPECT_FALSE(input.OnText("abc", 1));
    {
        shared_ptr<TextSink> sink(new TextSink);
        // The handler gets a weak reference, and the temporary shared_ptr to the base type ends
        // with this statement. From then on sink alone keeps the object alive, so leaving the
        // block destroys it.
        client.handler.SetInputTextHandler(weak_ptr<InputTextHandler>(shared_ptr<InputTextHandler>(sink)));
        EXPECT_TRUE(input.OnText("abc", 3));
        EXPECT_EQ(sink->received, (std::vector<std::string>{"abc#3"}));
    }
    EXPECT_FALSE(input.OnText("gone", 0));
}

TEST(InputLogStreamsTest, KeyboardAndMouseStreamsAreRegisteredAtWarn) {
    // The streams are looked up in two steps, first by group name and then by stream name, which
    // leads to the level.
    auto& groups = logger::default_logger().GetLogStreams();
    auto input = groups.find(logger::StreamNameString("Input"));
    // This must be an ASSERT: going on with the end iterator would dereference it below.
    ASSERT_NE(input, groups.end());
    for (const logger::LogStream* stream : {&LOGGER_KEYBOARD, &LOGGER_MOUSE}) {
        auto entry = input->second.find(stream->GetName());
        ASSERT_NE(entry, input->second.end()) << stream->GetName().c_str();
        EXPECT_EQ(entry->second, logger::LOGLEVEL_WARN);
    }
}

// One listener that returns true goes into several lists, to show which events pass that result
// on. Left button down and touch down do; middle button down, right button up and first touch
// return false whatever the listener said.
TEST(InputHandlerTest, HandlerResultsFollowTheirLists) {
    InputHandler handler;
    InputHandler::MouseFn yes = [](float, float) { return true; };
    InputHandler::TouchFn touchYes = [](uint64_t, float, float) { return true; };
    handler.RegisterLMouseDown(&yes);
    handler.RegisterMMouseDown(&yes);
    handler.RegisterRMouseUp(&yes);
    handler.RegisterFirstTouchDown(&touchYes);
    handler.RegisterTouchDown(&touchYes);
    EXPECT_TRUE(handler.OnLMouseDown(0, 0));
    EXPECT_FALSE(handler.OnLMouseUp(0, 0));  // empty list
    EXPECT_FALSE(handler.OnMMouseDown(0, 0));  // never consumes
    EXPECT_FALSE(handler.OnRMouseUp(0, 0));
    EXPECT_FALSE(handler.OnFirstTouchDown(0, 0, 0));
    EXPECT_TRUE(handler.OnTouchDown(0, 0, 0));

    // Reset keeps the first-touch list (and text commands).
    handler.Reset();
    // The same call returned true before Reset, so false now means that the list was emptied.
    EXPECT_FALSE(handler.OnLMouseDown(0, 0));
    EXPECT_FALSE(handler.OnTouchDown(1, 0, 0));
    // Reset has already removed this listener, so this also exercises taking back one that is not
    // in the list.
    handler.UnregisterTouchDown(&touchYes);
}

// Leaves one mouse and one key listener registered when the handler dies, and expects one assert
// for each list that is not empty.
TEST(InputHandlerTest, DestroyingAHandlerWithListenersIsReported) {
    tvk::test::AssertCapture capture;
    InputHandler::MouseFn move = [](float, float) { return false; };
    InputHandler::KeyFn key = [](int) { return false; };
    {
        // The inner block makes the destructor run while capture is still in place; the listeners,
        // declared outside it, outlive the handler.
        InputHandler handler;
        handler.RegisterMouseMove(&move);
        handler.RegisterKeyUp(&key);
    }
    ASSERT_EQ(capture.Count(), 2u);
    EXPECT_EQ(capture.Asserts()[0].expression, "mouseMove.empty()");
    EXPECT_EQ(capture.Asserts()[1].expression, "keyUp.empty()");
}

TEST(InputHandlerTest, GamepadListenersAreTakenBackBeforeTheHandlerDies) {
    tvk::test::AssertCapture capture;
    tvk::test::LogCapture log;
    InputHandler::GamepadButtonFn button = [](unsigned, GamepadButton, bool) { return false; };
    InputHandler::GamepadAxisFn axis = [](unsigned, GamepadAxis, int16_t) { return false; };
    InputHandler::GamepadTriggerFn trigger = [](unsigned, GamepadTrigger, uint8_t) { return false; };
    // Has the same type as the registered button listener but is a different object, so
    // unregistering it must leave the real one in place.
    InputHandler::GamepadButtonFn neverRegistered = [](unsigned, GamepadButton, bool) { return false; };
    {
        InputHandler handler;
        handler.RegisterGamepadButton(&button);
        handler.RegisterGamepadAxis(&axis);
        handler.RegisterGamepadTrigger(&trigger);
        handler.UnregisterGamepadButton(&neverRegistered);  // harmless
        handler.UnregisterGamepadTrigger(&trigger);
        handler.UnregisterGamepadButton(&button);
        handler.UnregisterGamepadAxis(&axis);
        // Gone for good: registering again is not a duplicate.
        handler.RegisterGamepadAxis(&axis);
        handler.UnregisterGamepadAxis(&axis);
    }
    // No asserts means that the destructor found the lists empty, so each Unregister call really
    // removed its listener.
    EXPECT_EQ(capture.Count(), 0u);
    EXPECT_FALSE(log.Contains("Attempting to register the same event listener multiple times"));
}

TEST(InputHandlerTest, GamepadListenersLeftBehindAreReportedPerList) {
    tvk::test::AssertCapture capture;
    InputHandler::GamepadButtonFn button = [](unsigned, GamepadButton, bool) { return false; };
    InputHandler::GamepadAxisFn axis = [](unsigned, GamepadAxis, int16_t) { return false; };
    InputHandler::GamepadTriggerFn trigger = [](unsigned, GamepadTrigger, uint8_t) { return false; };
    {
        InputHandler handler;
        // Registered in the reverse of the order in which the reports are expected. The asserts
        // come out as button, axis, trigger, so their order belongs to the destructor and not to
        // the registration.
        handler.RegisterGamepadTrigger(&trigger);
        handler.RegisterGamepadAxis(&axis);
        handler.RegisterGamepadButton(&button);
    }
    ASSERT_EQ(capture.Count(), 3u);
    EXPECT_EQ(capture.Asserts()[0].expression, "gamePadButton.empty()");
    EXPECT_EQ(capture.Asserts()[1].expression, "gamePadAxis.empty()");
    EXPECT_EQ(capture.Asserts()[2].expression, "gamePadTrigger.empty()");
}

// Calls the handler directly and uses the trace to show which listeners ran before and after some
// are taken back.
TEST(InputHandlerTest, FirstTouchAndTextCommandListenersCanBeTakenBack) {
    Trace trace;
    InputHandler handler;
    InputHandler::TouchFn firstTouch = [&](uint64_t id, float, float) {
        trace.push_back("first " + std::to_string(id));
        return true;
    };
    InputHandler::TextCommandFn command = [&](TextCommand c) {
        trace.push_back("command " + std::to_string(static_cast<int>(c)));
        return true;
    };
    InputHandler::TextCommandFn other = [&](TextCommand) {
        trace.push_back("other");
        return true;
    };
    handler.RegisterFirstTouchDown(&firstTouch);
    handler.RegisterTextCommand(&command);
    handler.RegisterTextCommand(&other);
    handler.OnFirstTouchDown(4, 0, 0);
    // Both command listeners are registered, but the first returns true, so the second isn't
    // called: the trace gets "command 1" and no "other" yet.
    EXPECT_TRUE(handler.OnTextCommand(TEXT_COMMAND_COPY));

    handler.UnregisterFirstTouchDown(&firstTouch);
    handler.UnregisterTextCommand(&command);
    handler.OnFirstTouchDown(5, 0, 0);
    EXPECT_TRUE(handler.OnTextCommand(TEXT_COMMAND_PASTE));  // the other listener stays
    handler.UnregisterTextCommand(&other);
    // With the last listener gone the list is empty, and an empty list consumes nothing.
    EXPECT_FALSE(handler.OnTextCommand(TEXT_COMMAND_CUT));
    EXPECT_EQ(trace, (Trace{"first 4", "command 1", "other"}));
}

TEST_F(InputDispatchTest, FirstTouchAndTextCommandsStopAtAnUnregisteredListener) {
    // Through the input system: a listener taken back hears nothing more,
    // and may then die before the handler does.
    int heard = 0;
    {
        InputHandler::TouchFn firstTouch = [&](uint64_t, float, float) {
            ++heard;
            return false;
        };
        InputHandler::TextCommandFn command = [&](TextCommand) {
            ++heard;
            return false;
        };
        client.handler.RegisterFirstTouchDown(&firstTouch);
        client.handler.RegisterTextCommand(&command);
        // The recorder's own listeners sit in the same lists and return false here, since nothing
        // was asked to be consumed, so the event goes on to the local ones.
        input.OnFirstTouchDown(1, 2, 3);
        input.OnTextCommand(TEXT_COMMAND_SELECT_ALL);
        // Shows that both listeners were reached at all; without it, an unchanged count at the end
        // would prove nothing.
        ASSERT_EQ(heard, 2);
        client.handler.UnregisterFirstTouchDown(&firstTouch);
        client.handler.UnregisterTextCommand(&command);
    }
    trace.clear();
    input.OnFirstTouchDown(1, 2, 3);
    input.OnTextCommand(TEXT_COMMAND_SELECT_ALL);
    EXPECT_EQ(heard, 2);
    // The recorder's listeners still hear both events, so only the two that were taken back fell
    // silent.
    EXPECT_EQ(trace, (Trace{"client firsttouch 1 2,3", "client textcommand 3"}));
}

}  // namespace
}  // namespace tvk::input
