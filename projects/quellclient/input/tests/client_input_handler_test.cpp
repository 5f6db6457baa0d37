// The client's input handler inside a real client object: input actions for
// presses, releases and drags, the drag dead zone, flick averages, the key
// tables and the click and movement records.
#include "clipboard_lock.h"
#include "quellclient/input/client_input_handler.h"

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "dummy_video.h"
#include "hal/clipboard/clipboard.h"
#include "quellclient/chat/chat_history.h"
#include "quellclient/client/client.h"
#include "quellclient/quell_client.h"

namespace tvk::quellmark {
namespace {

using H = ClientInputHandler;

// Every test gets its own client, so handler state and input state start fresh. Tests play the
// queue's part themselves: they call the event methods directly and ServicePreDispatch where a new
// tick should begin.
class ClientInputHandlerTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_app = std::make_unique<QuellClient>();
        handler().Init();
    }
    Client& client() { return m_app->GetClient(); }
    ClientInputHandler& handler() { return client().GetInputHandler(); }

    std::unique_ptr<QuellClient> m_app;
};

// Each axis is measured by itself and the limit is inclusive: (12, -12) stays inside although it
// lies about 17 pixels away, while 13 on one axis leaves.
TEST_F(ClientInputHandlerTest, DeadZoneIsTwelveInterfacePixelsAroundThePress) {
    struct Case {
        int dx, dy;
        bool leaves;
    };
    const Case cases[] = {{12, 0, false}, {-12, 0, false}, {0, 12, false}, {12, -12, false},
                          {13, 0, true},  {-13, 0, true},  {0, 13, true},  {0, -13, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.dx << "," << c.dy);
        // The cases share one handler, so the drag flag and action of the previous case have to be
        // cleared before the next press.
        handler().ResetState();
        handler().ServicePreDispatch();
        EXPECT_EQ(handler().GetDragDeadZone(), 12);
        handler().PointerPress(0, H::BUTTON_LEFT, 200, 150, 1);
        ASSERT_EQ(handler().GetCurrentAction(), H::ACTION_PRESSED);
        // A new tick clears the focus flag of the left press, so a drag may start.
        handler().ServicePreDispatch();
        handler().SetGameScreenDragAllowed(true);
        handler().PointerDrag(0, 200 + c.dx, 150 + c.dy, 2);
        EXPECT_EQ(handler().IsDragDeadZoneExceeded(200 + c.dx, 150 + c.dy), c.leaves);
        EXPECT_EQ(handler().GetDragDetected(), c.leaves);
        EXPECT_EQ(handler().GetCurrentAction(), c.leaves ? H::ACTION_DRAG_SCREEN : H::ACTION_PRESSED);
        if (c.leaves) {
            // The anchor is where the pointer was when the drag began, not where it was pressed,
            // so the dead zone's width does not count as camera movement.
            EXPECT_EQ(client().GetInputState().GetGameScreenDragAnchor().x, 200 + c.dx);
            EXPECT_EQ(client().GetInputState().GetGameScreenDragAnchor().y, 150 + c.dy);
            EXPECT_TRUE(handler().IsDragging());
        }
        handler().PointerRelease(0, H::BUTTON_LEFT, 0, 0, 3);
    }
}

// At 200 dpi the zone is 25 pixels, not twice the 12 of the default 100 dpi, so the size has to be
// worked out from the dpi and not by scaling the default zone.
TEST_F(ClientInputHandlerTest, DeadZoneFollowsTheScreenDpi) {
    handler().SetScreenDPI(200);
    handler().PointerPress(0, H::BUTTON_LEFT, 0, 0, 1);
    EXPECT_FALSE(handler().IsDragDeadZoneExceeded(25, 0));
    EXPECT_TRUE(handler().IsDragDeadZoneExceeded(26, 0));
}

// Unlike the dead zone test, no tick passes between press and drag. The focus flag is therefore
// still set: the movement is noted as a drag, but the action must not change yet.
TEST_F(ClientInputHandlerTest, LeftDragWithFocusClearPendingStaysAPress) {
    handler().PointerPress(0, H::BUTTON_LEFT, 0, 0, 1);
    EXPECT_TRUE(handler().GetClearFocus());
    handler().SetGameScreenDragAllowed(true);
    handler().PointerDrag(0, 50, 0, 2);
    EXPECT_TRUE(handler().GetDragDetected());
    EXPECT_EQ(handler().GetCurrentAction(), H::ACTION_PRESSED);
}

// Averages of up to 4 either way read as 0, and 5 is the first to count. A single move of 40 reads
// as 40, so the sum is divided by the moves recorded and not by the five slots.
TEST_F(ClientInputHandlerTest, SmallFlickAveragesReadAsNoneAndReadingResets) {
    struct Case {
        int move;
        int reads;
    };
    const Case cases[] = {{4, 0}, {-4, 0}, {5, 5}, {-5, -5}, {0, 0}, {40, 40}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.move);
        handler().ResetState();
        handler().PointerPress(0, H::BUTTON_LEFT, 100, 100, 1);
        // The axes move in opposite directions, so a mix-up of horizontal and vertical would show
        // in the sign.
        handler().PointerDrag(0, 100 + c.move, 100 - c.move, 2);
        EXPECT_EQ(handler().GetFlickHorizontalVelocity(), c.reads);
        EXPECT_EQ(handler().GetFlickVerticalVelocity(), -c.reads);
        // The first read of each axis emptied its average; without that, one flick would be
        // applied again on the next read.
        EXPECT_EQ(handler().GetFlickHorizontalVelocity(), 0);
        EXPECT_EQ(handler().GetFlickVerticalVelocity(), 0);
        handler().PointerRelease(0, H::BUTTON_LEFT, 0, 0, 3);
    }
}

TEST_F(ClientInputHandlerTest, FlickAveragesTheLastFiveMovesAndIgnoresMultiTouch) {
    handler().PointerPress(0, H::BUTTON_LEFT, 0, 0, 1);
    // Moves of 1, 1, 1, 1, 1, then 20, 20: the last five are 1, 1, 1, 20, 20.
    int x = 0;
    for (int step : {1, 1, 1, 1, 1, 20, 20}) handler().PointerDrag(0, x += step, 0, 2);
    // 43 / 5 is 8 in whole numbers. An average over all seven moves would give 45 / 7, which is 6,
    // so the result shows that the two oldest moves were dropped.
    EXPECT_EQ(handler().GetFlickHorizontalVelocity(), 43 / 5);
    handler().PointerPress(1, H::BUTTON_LEFT, 10, 10, 3);
    // The read above left the average empty, so the 0 below shows that this move of 100 was not
    // recorded while a second pointer is down.
    handler().PointerDrag(0, x + 100, 0, 4);
    EXPECT_EQ(handler().GetFlickHorizontalVelocity(), 0);
}

// Covers the two ways a left press turns into the primary operation: by the release, or by the
// minimenu pass while the button is still held.
TEST_F(ClientInputHandlerTest, LeftPressBecomesPrimaryOperationAtReleaseOrMinimenuPass) {
    handler().PointerPress(0, H::BUTTON_LEFT, 30, 40, 77);
    EXPECT_EQ(handler().GetCurrentAction(), H::ACTION_PRESSED);
    EXPECT_EQ(handler().GetMinimenuBuildPosition().x, 30);
    EXPECT_EQ(handler().GetClickPosition().x, 30);
    EXPECT_EQ(handler().GetClickPosition().y, 40);
    EXPECT_EQ(handler().GetClickTime(), 77u);
    EXPECT_FALSE(handler().GetClickRightButton());
    EXPECT_TRUE(handler().IsMouseButtonPressed(H::BUTTON_LEFT));
    EXPECT_EQ(client().GetInputState().GetPressPosition().x, 30);
    handler().PointerRelease(0, H::BUTTON_LEFT, 31, 41, 78);
    EXPECT_EQ(handler().GetCurrentAction(), H::ACTION_PRIMARY_OP);
    EXPECT_EQ(handler().GetButtonMask(), 0);
    EXPECT_EQ(client().GetInputState().GetReleasePosition().y, 41);

    // Second way: no release follows, so the pass itself has to change the action, and the pointer
    // still counts as down.
    handler().ResetState();
    handler().PointerPress(0, H::BUTTON_LEFT, 30, 40, 79);
    handler().AdvanceBuildingMinimenuState();
    EXPECT_EQ(handler().GetCurrentAction(), H::ACTION_PRIMARY_OP);
    EXPECT_EQ(handler().GetPreviousAction(), H::ACTION_TO_REST);
    EXPECT_EQ(handler().GetPointersDown(), 1);
}

// With the button still held after a drag, the pass must not run the primary operation. It ends
// the press, or starts the screen drag that the pending focus clear held back.
TEST_F(ClientInputHandlerTest, MinimenuPassAfterADragEndsAtRestOrAsScreenDrag) {
    for (bool allowed : {false, true}) {
        handler().ResetState();
        handler().PointerPress(0, H::BUTTON_LEFT, 0, 0, 1);
        handler().PointerDrag(0, 30, 0, 2);  // focus clear pending: no switch yet
        ASSERT_TRUE(handler().GetDragDetected());
        // Set after the drag event, so the pass is the one that has to read the permission.
        handler().SetGameScreenDragAllowed(allowed);
        handler().AdvanceBuildingMinimenuState();
        EXPECT_EQ(handler().GetCurrentAction(), allowed ? H::ACTION_DRAG_SCREEN : H::ACTION_TO_REST);
        // The build position is cleared in both cases, so no menu is built at the place where the
        // drag began.
        EXPECT_EQ(handler().GetMinimenuBuildPosition().x, -1);
    }
}

// The pickup flag is set between press and pass, and the pass then starts the component drag
// without any pointer movement, which is why the drag flag is set too.
TEST_F(ClientInputHandlerTest, PickedUpComponentDragsDropsAndReturnsToRest) {
    handler().PointerPress(0, H::BUTTON_LEFT, 0, 0, 1);
    handler().SetComponentPickup(true);
    handler().AdvanceBuildingMinimenuState();
    EXPECT_EQ(handler().GetCurrentAction(), H::ACTION_DRAG_COMPONENT);
    EXPECT_TRUE(handler().GetDragDetected());
    EXPECT_TRUE(handler().IsDragging());
    handler().PointerRelease(0, H::BUTTON_LEFT, 5, 5, 2);
    // The drop lasts until the next tick begins, which gives code running later in this tick the
    // chance to see it.
    EXPECT_EQ(handler().GetCurrentAction(), H::ACTION_COMPONENT_DROPPED);
    handler().ServicePreDispatch();
    EXPECT_EQ(handler().GetCurrentAction(), H::ACTION_REST);
    // Going to rest leaves ACTION_TO_REST as the previous action, so the change can still be told
    // from a tick that was at rest all along.
    EXPECT_EQ(handler().GetPreviousAction(), H::ACTION_TO_REST);
    EXPECT_FALSE(handler().GetDragDetected());
}

// A right press skips ACTION_PRESSED and leaves the focus flag unset, unlike a left press.
TEST_F(ClientInputHandlerTest, RightPressOpensTheMinimenuAtOnce) {
    handler().PointerPress(0, H::BUTTON_RIGHT, 12, 34, 5);
    EXPECT_EQ(handler().GetCurrentAction(), H::ACTION_MINIMENU_OPEN);
    EXPECT_TRUE(client().GetMinimenu().GetRightClickBuild());
    EXPECT_TRUE(handler().GetClickRightButton());
    EXPECT_FALSE(handler().GetClearFocus());
    // A left press while it is open chooses.
    handler().PointerRelease(0, H::BUTTON_RIGHT, 12, 34, 6);
    EXPECT_EQ(handler().GetCurrentAction(), H::ACTION_MINIMENU_OPEN);
    // With the menu open the press itself is the choice; the action changes without waiting for
    // the release or the minimenu pass.
    handler().PointerPress(0, H::BUTTON_LEFT, 20, 40, 7);
    EXPECT_EQ(handler().GetCurrentAction(), H::ACTION_PRIMARY_OP);
}

// The same press is made twice, first with the camera switch at its default of off. When it is on,
// the drag starts at once, with no dead zone to leave, and the anchor is the press position.
TEST_F(ClientInputHandlerTest, MiddlePressDragsTheScreenOnlyWithTheCameraSetting) {
    handler().PointerPress(0, H::BUTTON_MIDDLE, 60, 70, 1);
    EXPECT_EQ(handler().GetCurrentAction(), H::ACTION_PRESSED);
    handler().ResetState();
    handler().ServicePreDispatch();

    client().GetInputState().SetMiddleButtonCamera(true);
    handler().PointerPress(0, H::BUTTON_MIDDLE, 60, 70, 2);
    EXPECT_EQ(handler().GetCurrentAction(), H::ACTION_DRAG_SCREEN);
    EXPECT_EQ(client().GetInputState().GetGameScreenDragAnchor().x, 60);
    EXPECT_EQ(client().GetInputState().GetGameScreenDragAnchor().y, 70);
    EXPECT_EQ(handler().GetClickPosition().x, -1);  // no click report for a camera drag
    handler().PointerDrag(0, 90, 95, 3);
    // The build position follows the pointer during the camera drag.
    EXPECT_EQ(handler().GetMinimenuBuildPosition().x, 90);
    handler().PointerRelease(0, H::BUTTON_MIDDLE, 90, 95, 4);
    // A screen drag ends at its release, without the extra tick a dropped component gets.
    EXPECT_EQ(handler().GetCurrentAction(), H::ACTION_REST);
    EXPECT_EQ(handler().GetPreviousAction(), H::ACTION_TO_REST);
    EXPECT_EQ(handler().GetPointersPressed(), 0);
}

// Positions and the pointer count have to stay current while frozen, but the action, the click
// record and the build position are left at their initial values, so the press has no effect in
// the game.
TEST_F(ClientInputHandlerTest, FrozenClientOnlyTracksThePointer) {
    client().GetGameSession().SetFrozen(true);
    handler().PointerPress(0, H::BUTTON_LEFT, 15, 25, 1);
    EXPECT_EQ(handler().GetCurrentAction(), H::ACTION_REST);
    EXPECT_EQ(handler().GetPointersDown(), 1);
    EXPECT_EQ(handler().GetPressPosition(0).x, 15);
    EXPECT_EQ(handler().GetCurrentPosition(0).y, 25);
    EXPECT_EQ(client().GetInputState().GetPressPosition().x, 15);
    EXPECT_EQ(handler().GetClickPosition().x, -1);
    EXPECT_EQ(handler().GetMinimenuBuildPosition().x, -1);
}

// A pointer is accepted when those before it are already down, and its index must fit the four
// position slots. Refused events leave the counts as they were; the stray release does not take
// the count below 0.
TEST_F(ClientInputHandlerTest, PointersOutOfOrderOrAboveThreeAreIgnored) {
    handler().PointerPress(1, H::BUTTON_LEFT, 1, 1, 1);  // pointer 0 has not been pressed
    handler().PointerPress(4, H::BUTTON_LEFT, 1, 1, 1);
    handler().PointerPress(-1, H::BUTTON_LEFT, 1, 1, 1);
    handler().PointerRelease(0, H::BUTTON_LEFT, 1, 1, 1);  // nothing is down
    handler().PointerDrag(7, 1, 1, 1);
    EXPECT_EQ(handler().GetPointersPressed(), 0);
    EXPECT_EQ(handler().GetPointersDown(), 0);
    EXPECT_EQ(handler().GetCurrentAction(), H::ACTION_REST);
    // In order, pointers 0 to 3 are all taken. Button 0 sets no bit of the mask, so the loop is
    // about the pointer count alone.
    for (int p = 0; p < 4; ++p) handler().PointerPress(p, 0, p * 10, p * 10, 2);
    handler().PointerPress(4, 0, 1, 1, 2);
    EXPECT_EQ(handler().GetPointersPressed(), 4);
    EXPECT_EQ(handler().GetPressPosition(3).x, 30);
}

TEST_F(ClientInputHandlerTest, MovementSamplesShareFiftyMillisecondWindowsAndStopAtFiveHundred) {
    handler().MouseMove(1, 1, 100);
    // 130 falls in the same 50 ms window as 100, so it overwrites the first sample's position and
    // time and adds none.
    handler().MouseMove(2, 2, 130);
    ASSERT_EQ(handler().GetMovementSampleCount(), 1);
    EXPECT_EQ(handler().GetMovementSample(0).x, 2);
    EXPECT_EQ(handler().GetMovementSample(0).time, 130u);
    EXPECT_EQ(handler().GetHoverPosition().x, 2);
    EXPECT_EQ(handler().GetMinimenuBuildPosition().x, 2);

    // The first move here comes at 150, just 20 ms after the stored 130, and still gets its own
    // sample: overwriting does not restart the window. With one sample per step, sample i holds x
    // = i and the 499 moves fill the array to 500.
    for (int i = 1; i < 500; ++i) handler().MouseMove(i, i, 100 + 50 * uint64_t(i));
    ASSERT_EQ(handler().GetMovementSampleCount(), 500);
    // A full array drops the new sample and keeps the older ones, so the last entry still reads
    // 499.
    handler().MouseMove(-5, -5, 100 + 50 * 600);
    EXPECT_EQ(handler().GetMovementSampleCount(), 500);
    EXPECT_EQ(handler().GetMovementSample(499).x, 499);

    // Samples are dropped from the front and the rest move up, so old index 498 becomes index 0.
    // The movement report relies on this to keep its unsent samples.
    handler().DropMovementSamples(498);
    ASSERT_EQ(handler().GetMovementSampleCount(), 2);
    EXPECT_EQ(handler().GetMovementSample(0).x, 498);
    handler().ResetOnLogin();
    EXPECT_EQ(handler().GetMovementSampleCount(), 0);
}

// Three lifetimes are checked together: the event queue and the pressed and released lists last
// one tick, while the held table lasts until the release.
TEST_F(ClientInputHandlerTest, KeyTablesAndEventsLastOneTick) {
    handler().KeyPressed(10, 1);
    handler().KeyRepeat(10, 2);
    handler().KeyPressed(10, 3);  // still held: an event, not a second press
    handler().KeyTyped(u'é', 4);
    // Key 11 was not pressed before, yet its release is recorded. A release adds no key event, so
    // the count below is 4: press, repeat, second press and typed character.
    handler().KeyReleased(11, 5);
    ASSERT_EQ(handler().GetKeyEventCount(), 4u);
    EXPECT_EQ(handler().GetKeyEventCode(0), 10);
    EXPECT_EQ(handler().GetKeyEventCharacter(0), 0);
    // Key events carry character 0 and typed characters carry code -1, so a reader can tell the
    // two kinds apart in the one queue.
    EXPECT_EQ(handler().GetKeyEventCode(3), -1);
    EXPECT_EQ(handler().GetKeyEventCharacter(3), u'é');
    ASSERT_EQ(handler().GetPressedKeys().size(), 1u);
    EXPECT_EQ(handler().GetReleasedKeys().size(), 1u);
    EXPECT_TRUE(handler().KeyHeld(10));
    EXPECT_TRUE(handler().KeyPressedThisTick(10));
    EXPECT_TRUE(handler().KeyReleasedThisTick(11));

    handler().ServicePreDispatch();
    EXPECT_EQ(handler().GetKeyEventCount(), 0u);
    EXPECT_TRUE(handler().GetPressedKeys().empty());
    EXPECT_TRUE(handler().KeyHeld(10));
    EXPECT_FALSE(handler().KeyPressedThisTick(10));
    EXPECT_FALSE(handler().KeyReleasedThisTick(11));

    handler().KeyReleased(10, 6);
    EXPECT_FALSE(handler().KeyHeld(10));
    EXPECT_FALSE(handler().KeyHeld(500));  // outside the table reads as not held
    // The tables have 108 entries; a code beyond them must be turned away before it is used as an
    // index.
    handler().KeyPressed(500, 7);
    EXPECT_TRUE(handler().GetPressedKeys().empty());
}

// The earliest 128 are kept and the last two are lost. Index 127 holds 'x', as 127 % 26 is 23.
TEST_F(ClientInputHandlerTest, KeyEventsBeyondOneHundredTwentyEightATickAreDropped) {
    for (int i = 0; i < 130; ++i) handler().KeyTyped(char16_t('a' + i % 26), uint64_t(i));
    EXPECT_EQ(handler().GetKeyEventCount(), 128u);
    EXPECT_EQ(handler().GetKeyEventCharacter(127), char16_t('a' + 127 % 26));
}

TEST_F(ClientInputHandlerTest, LowLevelMouseValuesAndClickClearEachTick) {
    // Of the four values the last two are kept, in that order.
    handler().OnLowLevelMouseDown(1, 2, 3, 4);
    EXPECT_EQ(handler().GetLowLevelMouseValue(0), 3);
    EXPECT_EQ(handler().GetLowLevelMouseValue(1), 4);
    handler().PointerPress(0, H::BUTTON_LEFT, 8, 9, 1);
    handler().ServicePreDispatch();
    // Back at -1, the value by which the click report knows that there is no low-level press to
    // send.
    EXPECT_EQ(handler().GetLowLevelMouseValue(0), -1);
    EXPECT_EQ(handler().GetClickPosition().x, -1);
    EXPECT_FALSE(handler().GetClearFocus());
}

// Two pointers and two buttons are down, so the cancel has to clear all of them at once, without a
// release for each.
TEST_F(ClientInputHandlerTest, CancelForgetsThePointersAndRests) {
    handler().PointerPress(0, H::BUTTON_LEFT, 8, 9, 1);
    handler().PointerPress(1, H::BUTTON_RIGHT, 8, 9, 1);
    handler().PointerCancel(0, 0, 2);
    EXPECT_EQ(handler().GetCurrentAction(), H::ACTION_REST);
    EXPECT_EQ(handler().GetPointersDown(), 0);
    EXPECT_EQ(handler().GetButtonMask(), 0);
    EXPECT_EQ(handler().GetPressPosition(0).x, -1);
    EXPECT_EQ(handler().GetCurrentPosition(0).x, 8);  // kept
}

// The clipboard needs the video layer; the dummy driver keeps its text in
// the process, so parallel test processes do not share it.
class ClientInputHandlerClipboardTest : public ClientInputHandlerTest {
protected:
    void SetUp() override {
        // This comes before the base SetUp because a skip returns from here, and then no client is
        // made. TearDown still runs after a skip, so it must not touch the client.
        if (!m_video.Start()) GTEST_SKIP() << "no video layer: " << SDL_GetError();
        ClientInputHandlerTest::SetUp();
        // The chat history is static and outlives the client, so it is emptied before and after
        // each test; otherwise lines from other tests would end up in the copied text.
        ChatHistory::ResetHistory();
        ChatHistory::AddChat(0, "Ann", "hello", "");
    }
    void TearDown() override { ChatHistory::ResetHistory(); }
    static std::string ClipboardText() { return tvk::test::DummyVideo::ClipboardText(); }
    tvk::test::DummyVideo m_video;
};

TEST_F(ClientInputHandlerClipboardTest, CtrlCCopiesTheChatHistoryOnlyForAdministrators) {
    const ::tvk::test::ClipboardLock clipboardLock;
    struct Case {
        bool admin;
        bool ctrl;
        int key;
        bool copies;
    };
    // The first case has everything needed; each of the others takes away one condition: the staff
    // level, the held control key, or the right key.
    const Case cases[] = {{true, true, H::KEY_C, true},
                          {false, true, H::KEY_C, false},
                          {true, false, H::KEY_C, false},
                          {true, true, H::KEY_C + 1, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.admin << c.ctrl << c.key);
        // A known text is put in before every case, so a case that must not copy can be told from
        // one that copied.
        ASSERT_TRUE(Clipboard::SetText("kept", 4));
        client().GetLoginAttempt().SetStaffModLevel(c.admin ? 2 : 1);
        // Control goes down first, since the copy is decided when the second key is pressed.
        if (c.ctrl) handler().KeyPressed(H::KEY_CTRL, 1);
        handler().KeyPressed(c.key, 2);
        EXPECT_EQ(ClipboardText(), c.copies ? ChatHistory::GetCopyBuffer() : "kept");
        handler().KeyReleased(c.key, 3);
        // The handler is shared by the cases, so a control key left held would make the case
        // without it copy. Releasing it where it was not pressed just leaves it not held.
        handler().KeyReleased(H::KEY_CTRL, 3);
    }
    // If the history's text were itself "kept", the first case would pass without any copy being
    // made.
    EXPECT_NE(ChatHistory::GetCopyBuffer(), "kept");
}

}  // namespace
}  // namespace tvk::quellmark
