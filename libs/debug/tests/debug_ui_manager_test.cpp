// The debug UI manager without a render device: its input callbacks and
// their registration, the frame cycle on the logic thread with its
// elements, ownership, and the hand-over of frames to the render thread.
#include <gtest/gtest.h>

#include <imgui.h>

#include <memory>
#include <string>
#include <vector>

#include "assert_capture.h"
#include "debug/debug_ui_demo.h"
#include "debug/debug_ui_element.h"
#include "debug/debug_ui_manager.h"
#include "hal/input/input.h"

namespace tvk::debug {
namespace {

// Counts the manager's callbacks. It also opens a window, so a frame drawn with it registered has
// at least one draw list to hand over.
class CountingElement : public DebugUIElement {
public:
    void DrawDebugMainMenu() override { ++menus; }
    void DrawDebug() override {
        ++draws;
        ImGui::Begin("Counting");
        ImGui::Text("draw %d", draws);
        ImGui::End();
    }
    // Counts true flags alone, which lets a test tell that the flag's value arrives and not merely
    // the call.
    void LogicDebug(bool flag) override { logic += flag ? 1 : 0; }
    int menus = 0, draws = 0, logic = 0;
};

class DebugUIManagerTest : public ::testing::Test {
protected:
    // The manager is a singleton, so it is destroyed after each test to keep queued input and
    // registered elements from reaching the next one.
    void TearDown() override { DebugUIManager::Destroy(); }
    DebugUIManager& manager() { return DebugUIManager::Instance(); }
    // One whole cycle. The start must come first, since it applies the queued input and opens the
    // frame that MainDraw closes.
    void Frame() {
        manager().NotifyFrameStart(1.0f / 60.0f, 320, 240, math::Rect<int>());
        manager().MainDraw(nullptr, 320, 240);
    }
};

TEST_F(DebugUIManagerTest, RegisteringTwiceWithOneServiceKeepsOneHandler) {
    input::Input input;
    manager().RegisterInputHandler(&input);
    manager().RegisterInputHandler(&input);
    // Code 0 is the A key in the key table, so it does get queued; a handler registered twice
    // would leave two events.
    input.OnKeyDown(0);
    EXPECT_EQ(manager().GetInputQueue().GetPendingCount(), 1u) << "the key reached the handler once";
    manager().UnregisterInputHandler();
    input.OnKeyDown(0);
    EXPECT_EQ(manager().GetInputQueue().GetPendingCount(), 1u);
    manager().UnregisterInputHandler();  // a second time: nothing
}

TEST_F(DebugUIManagerTest, OnlyTheFirstTouchStandsForTheMouseAndCancelActsAsUp) {
    input::InputHandler& handler = manager().GetInputHandler();
    handler.OnTouchDown(1, 5, 5);
    handler.OnTouchMove(1, 6, 6);
    // Finger 1 queues nothing, neither a button nor a pointer move.
    EXPECT_EQ(manager().GetInputQueue().GetPendingCount(), 0u);
    handler.OnTouchDown(0, 7, 8);
    Frame();
    EXPECT_TRUE(ImGui::GetIO().MouseDown[0]);
    // Position and press show up in the same frame because the pointer is queued ahead of the
    // button. In the other order the move would wait a frame.
    EXPECT_EQ(ImGui::GetIO().MousePos.x, 7);
    handler.OnTouchCanceled(0, 7, 8);
    Frame();
    EXPECT_FALSE(ImGui::GetIO().MouseDown[0]);
}

TEST_F(DebugUIManagerTest, CallbacksQueueAndTheFrameAppliesThem) {
    input::InputHandler& handler = manager().GetInputHandler();
    handler.OnKeyDown(7331);
    handler.OnKeyDown(24);
    handler.OnKeyChar('x');
    handler.OnMouseWheel(3, 4, 0.0f, 1.0f);
    handler.OnRMouseDown(3, 4);
    // Two keys and one character make three, and the wheel and the right button bring a pointer
    // move each: 3 + 2 + 2 = 7.
    EXPECT_EQ(manager().GetInputQueue().GetPendingCount(), 7u) << "the pointer comes with the wheel and the button";
    // Starts the frame without Frame() so that the io can be read before drawing, and to pass a
    // rectangle whose second value, 20, is expected as the vertical safe-area padding.
    manager().NotifyFrameStart(0.016f, 320, 240, math::Rect<int>(10, 20, 0, 0));
    const ImGuiIO& io = ImGui::GetIO();
    EXPECT_TRUE(io.KeysDown[int(DebugUIKey::GraveAccent)]);
    EXPECT_TRUE(io.KeysDown[int(DebugUIKey::Equal)]);
    EXPECT_TRUE(io.MouseDown[1]);
    EXPECT_EQ(io.DisplaySize.x, 320);
    EXPECT_EQ(ImGui::GetStyle().DisplaySafeAreaPadding.y, 20);
    // Closes the frame opened above.
    manager().MainDraw(nullptr, 320, 240);
}

TEST_F(DebugUIManagerTest, TheFrameCycleDrawsEveryElementWithoutTheMainMenu) {
    CountingElement element;
    EXPECT_TRUE(element.IsRegistered());
    manager().MainLogic(true);
    manager().MainLogic(false);
    Frame();
    Frame();
    // Two logic calls, but just the first passed true.
    EXPECT_EQ(element.logic, 1);
    EXPECT_EQ(element.draws, 2);
    EXPECT_EQ(element.menus, 0);
    EXPECT_EQ(manager().GetMainMenuHeight(), 0);
    EXPECT_FALSE(manager().IsFrameStarted());
    // The copy handed over holds the element's window.
    EXPECT_GE(manager().GetPendingListCount(), 1);
    // Unregisters while the element is still alive, so the unchanged draw count below comes from
    // the registration and not from destruction.
    element.UnregisterDebug();
    EXPECT_FALSE(element.IsRegistered());
    Frame();
    EXPECT_EQ(element.draws, 2);
}

TEST_F(DebugUIManagerTest, DrawingAFrameThatWasNotStartedIsAnAssertion) {
    test::AssertCapture asserts;
    manager().MainDraw(nullptr, 320, 240);
    ASSERT_EQ(asserts.Count(), 1u);
    // The captured message is the text of the asserted expression, so renaming that member means
    // changing this string.
    EXPECT_EQ(asserts.Asserts()[0].message, "m_frameStarted");
}

TEST_F(DebugUIManagerTest, OwnedElementsGoWithTheManagerWithoutDeadlock) {
    DebugUIDemo::Show();
    // The second call comes while a demo is already showing.
    DebugUIDemo::Show();
    ASSERT_NE(DebugUIDemo::Current(), nullptr);
    EXPECT_TRUE(DebugUIDemo::Current()->IsShowingDemo());
    Frame();
    EXPECT_GE(manager().GetPendingListCount(), 1) << "the demo window is drawn";
    // The manager destroys an element it owns here, and that element's own unregistering must not
    // block on the manager. A deadlock would show as a hang, not a failed expectation.
    DebugUIManager::Destroy();
    EXPECT_EQ(DebugUIDemo::Current(), nullptr);
    // A new manager shows a new demo.
    DebugUIDemo::Show();
    EXPECT_NE(DebugUIDemo::Current(), nullptr);
}

TEST_F(DebugUIManagerTest, AFrameWithNoWindowIsHandedOverEmpty) {
    Frame();
    // Zero means that a frame without lists is waiting, while -1 means that there is no frame.
    // Nothing has been rendered yet, so the render side still reports -1.
    EXPECT_EQ(manager().GetPendingListCount(), 0) << "an empty record, not nothing";
    EXPECT_EQ(manager().GetRenderListCount(), -1);
}

}  // namespace
}  // namespace tvk::debug
