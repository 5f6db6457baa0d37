// The interface walk driven by input as the platform delivers it: pointer
// and key events recorded in the game shell's input queue, dispatched to the
// client's handlers at the start of each tick, then the walk, its queues and
// drags and the minimenu's tick, in the game loop's order. Over a cachegen
// interface group (a root layer holding an inner layer and a graphic), the
// hover, press and key hooks, the tooltip's rest count, the focus a left
// press takes, a content drag that ends in a flick, and a click on
// scrollable contents that stays a click; the minimenu the walk builds from
// the components and the game view under the press, and a click on a
// draggable component that performs the entry kept at the press.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "quellclient/actions/action_dispatch.h"
#include "quellclient/client/client.h"
#include "quellclient/interfaces/input_field_keyboard_handler.h"
#include "quellclient/interfaces/interface_loop.h"
#include "quellclient/interfaces/tests/walk_tree.h"
#include "quellclient/script/tests/script_interface_tree.h"
#include "quellmark/vd2lib/configdecoder/input_field.h"
#include "quellmark/vd2lib/configdecoder/input_field_wrapper.h"
#include "quellclient/minimenu/minimenu.h"
#include "quellclient/camera/camera_state.h"
#include "quellclient/input/client_input_state.h"
#include "quellclient/options/game_options.h"
#include "quellclient/overlays/entity_overlay_draw.h"
#include "quellclient/overlays/entity_overlays.h"
#include "quellclient/scene/scene_draw.h"

namespace tvk::quellmark::test {
namespace {

using vd2lib::IfType;
using Tree = ScriptInterfaceTree;
using H = ClientInputHandler;

class InterfaceWalkInput : public WalkTreeTest {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(MakeTree(true));
        // As the client's start-up does: the handler in its slot.
        client().RegisterInputHandler(&input(), ClientInputHandler::INPUT_SLOT);
        client().GetInputFieldKeyboardHandler();
        events().MouseMove(300, 300, ++m_time);
        Tick();
        Ran();
    }
    void TearDown() override {
        client().UnregisterInputHandler(ClientInputHandler::INPUT_SLOT);
        WalkTreeTest::TearDown();
    }
    input::InputEventQueue& events() { return client().GetInputEventQueue(); }
    // One tick as the game loop runs it: the queued events, the interfaces,
    // then the minimenu's step over what the walk left.
    void Tick() {
        client().DispatchInput();
        client().GetGameSession().SetLoopCycleForTesting(++m_cycle);
        loop().Tick(800, 600);
        client().GetMinimenu().GameLoop();
    }
    void Move(int32_t x, int32_t y) { events().MouseMove(x, y, ++m_time); }
    void Press(int32_t x, int32_t y) { events().PointerPress(0, H::BUTTON_LEFT, x, y, ++m_time); }
    void Release(int32_t x, int32_t y) { events().PointerRelease(0, H::BUTTON_LEFT, x, y, ++m_time); }
    // The menu opens only inside the safe area of the screen.
    void SafeScreen() {
        javapal::RadiZeved::m_sWid = 800;
        javapal::RadiZeved::m_sHei = 600;
        client().SetSafeArea(0, 0, 0, 0);
    }
    // A move with the button held, as the mouse listener reports it.
    void Drag(int32_t x, int32_t y) { events().PointerDrag(0, x, y, ++m_time); }
};

TEST_F(InterfaceWalkInput, HoverPressAndReleaseFromQueuedEventsQueueTheirHooksInTickOrder) {
    inner->m_onMouseOver = Hook(11);
    inner->m_onMouseRepeat = Hook(12);
    inner->m_onMouseLeave = Hook(13);
    inner->m_onClick = Hook(14);
    inner->m_onClickRepeat = Hook(15);
    inner->m_onRelease = Hook(16);
    graphic->m_onMouseOver = Hook(21);
    enum Event { NONE, MOVE, PRESS, RELEASE };
    struct Step {
        const char* what;
        Event event;
        int32_t x, y;
        std::vector<int32_t> ran;
    };
    const Step steps[] = {
        {"entering", MOVE, 50, 50, {11, 12}},
        {"resting", NONE, 0, 0, {12}},
        {"pressing", PRESS, 50, 50, {14, 15, 12}},
        {"holding", NONE, 0, 0, {15, 12}},
        // The release goes to the leave queue, which runs before the rest.
        {"releasing", RELEASE, 50, 50, {16, 12}},
        {"onto the graphic", MOVE, 130, 10, {13, 21}},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        if (step.event == MOVE) Move(step.x, step.y);
        if (step.event == PRESS) Press(step.x, step.y);
        if (step.event == RELEASE) Release(step.x, step.y);
        Tick();
        EXPECT_EQ(Ran(), step.ran);
    }
    // The press hooks carry the pointer relative to the component.
    ASSERT_GE(m_engine.requests.size(), 4u);
    EXPECT_TRUE(m_engine.requests[3].m_mouseEvent);
    EXPECT_EQ(m_engine.requests[3].m_mouseX, 50);
}

TEST_F(InterfaceWalkInput, QueuedKeysFireKeyHooksAndBoundOptions) {
    graphic->m_onKeyDown = Hook(31);
    graphic->m_onKeyUp = Hook(32);
    graphic->m_onOp = Hook(33);
    graphic->m_serverKeyData = std::make_unique<IfType::ServerKeyData>();
    graphic->m_serverKeyData->m_keys[2] = {40};
    graphic->m_serverKeyData->m_modifiers[2] = {0};
    graphic->m_hasOpKeys = true;
    events().KeyPressed(40, ++m_time);
    Tick();
    // The component's key options come before its hooks in the walk, so
    // the option's op hook runs before the key-down hook.
    EXPECT_EQ(Ran(), (std::vector<int32_t> {33, 31}));
    ASSERT_GE(m_engine.requests.size(), 2u);
    EXPECT_EQ(m_engine.requests[m_engine.requests.size() - 2].m_opIndex, 3);
    EXPECT_EQ(m_engine.requests.back().m_keyCode, 40);
    events().KeyReleased(40, ++m_time);
    Tick();
    EXPECT_EQ(Ran(), std::vector<int32_t> {32});
}

TEST_F(InterfaceWalkInput, DraggingScrollableContentsScrollsThemAndTheReleaseFlicksThem) {
    inner->m_scrollHeight = 1000;
    Move(50, 90);
    Press(50, 90);
    Tick();
    EXPECT_EQ(loop().GetDragScrollLayer(), inner);
    EXPECT_EQ(input().GetCurrentAction(), H::ACTION_PRESSED) << "inside the dead zone the press is undecided";
    Drag(50, 80);  // 10 pixels: still inside the dead zone of 12
    Tick();
    EXPECT_EQ(input().GetCurrentAction(), H::ACTION_PRESSED);
    EXPECT_EQ(inner->m_scrollY, 0);
    Drag(50, 60);
    Tick();
    EXPECT_EQ(input().GetCurrentAction(), H::ACTION_DRAG_CONTENTS);
    EXPECT_EQ(inner->m_scrollY, 60) << "twice the pointer's way up since the press";
    Drag(50, 40);
    Tick();
    EXPECT_EQ(inner->m_scrollY, 100);
    // Motion samples -10, -20 and -20 average to -16 per event.
    Release(50, 40);
    Tick();
    EXPECT_EQ(input().GetCurrentAction(), H::ACTION_FLICK);
    EXPECT_EQ(loop().GetFlickVelocityY(), -16);
    EXPECT_EQ(inner->m_scrollY, 100);
    Tick();
    EXPECT_EQ(input().GetCurrentAction(), H::ACTION_REST);
    EXPECT_EQ(inner->m_scrollY, 100 + 32);
    EXPECT_EQ(loop().GetFlickVelocityY(), -15);
    Tick();
    EXPECT_EQ(inner->m_scrollY, 132 + 30);
    // It coasts until the velocity dies away or the contents end.
    for (int i = 0; i < 200 && loop().GetDragScrollLayer(); ++i) Tick();
    EXPECT_FALSE(loop().GetDragScrollLayer());
    EXPECT_GT(inner->m_scrollY, 162);
    EXPECT_LE(inner->m_scrollY, 900);
}

TEST_F(InterfaceWalkInput, AFlickStopsAtTheEndOfTheContents) {
    inner->m_scrollHeight = 160;  // 60 pixels to scroll
    Move(50, 90);
    Press(50, 90);
    Tick();
    for (int32_t y : {70, 60, 55}) {
        Drag(50, y);
        Tick();
    }
    EXPECT_EQ(inner->m_scrollY, 60) << "clamped to the scrollable extent";
    Release(50, 55);
    Tick();
    Tick();
    EXPECT_EQ(inner->m_scrollY, 60);
    EXPECT_FALSE(loop().GetDragScrollLayer());
    EXPECT_EQ(loop().GetFlickVelocityY(), 0);
}

TEST_F(InterfaceWalkInput, AClickOnScrollableContentsStaysAClick) {
    inner->m_scrollHeight = 1000;
    inner->m_onClick = Hook(41);
    Move(50, 50);
    Press(50, 50);
    Tick();
    EXPECT_EQ(Ran(), std::vector<int32_t> {41});
    Release(50, 50);
    Tick();
    EXPECT_NE(input().GetCurrentAction(), H::ACTION_FLICK);
    EXPECT_NE(input().GetCurrentAction(), H::ACTION_DRAG_CONTENTS);
    EXPECT_EQ(inner->m_scrollY, 0);
    EXPECT_FALSE(loop().GetDragScrollLayer());
}

TEST_F(InterfaceWalkInput, ALeftPressTakesTheKeyboardFromTheFocusedField) {
    auto field = std::make_shared<IfType>((Tree::GROUP << 16) | 9);
    field->m_if3 = true;
    field->m_type = IfType::INPUTFIELD;
    field->InitialiseInputField();
    ASSERT_NE(field->GetInputFieldWrapper(), nullptr);
    field->GetInputFieldWrapper()->m_onInputHook1436 = {HookArg(51)};
    InputFieldKeyboardHandler& keys = client().GetInputFieldKeyboardHandler();
    struct Case {
        const char* what;
        int32_t button;
        bool keepsFocus;
    };
    for (const Case& c : {Case {"right press", H::BUTTON_RIGHT, true}, Case {"left press", H::BUTTON_LEFT, false}}) {
        SCOPED_TRACE(c.what);
        keys.SetFocusedComponent(field);
        client().GetInterfaceTree().GetHookQueue().clear();
        events().PointerPress(0, c.button, 300, 300, ++m_time);
        Tick();
        EXPECT_EQ(keys.GetFocusedComponent() == field, c.keepsFocus);
        EXPECT_EQ(field->GetInputFieldWrapper()->m_inputField.HasFocus(), c.keepsFocus);
        // Losing the focus runs the field's focus-change hook.
        EXPECT_EQ(Ran(), c.keepsFocus ? std::vector<int32_t> {} : std::vector<int32_t> {51});
        events().PointerRelease(0, c.button, 300, 300, ++m_time);
        Tick();
        client().GetMinimenu().Close();
        Tick();
        Ran();
    }
}

TEST_F(InterfaceWalkInput, ATooltipCountsThePointersRestUpToItsLimitAndDownAfterwards) {
    graphic->m_if3 = false;  // tooltips are an older-format kind
    graphic->m_type = IfType::HOVER_TEXT;
    const int32_t limit = loop().GetHoverDelayLimit();
    ASSERT_GT(limit, 2);
    Move(130, 10);
    Tick();
    EXPECT_EQ(loop().GetTooltip(), graphic);
    EXPECT_EQ(loop().GetHoverDelayTicks(), 1);
    for (int32_t i = 0; i < limit + 5; ++i) Tick();
    EXPECT_EQ(loop().GetHoverDelayTicks(), limit) << "never past the limit";
    Move(300, 300);
    Tick();
    Tick();
    EXPECT_FALSE(loop().GetTooltip());
    EXPECT_EQ(loop().GetHoverDelayTicks(), limit - 2);
    for (int32_t i = 0; i < limit; ++i) Tick();
    EXPECT_EQ(loop().GetHoverDelayTicks(), 0);
}

TEST_F(InterfaceWalkInput, ARightPressOverAComponentWithOpsOpensTheMenuListingThemAboveCancel) {
    graphic->m_ops = {"Wield", "", "Drop"};
    graphic->m_onOp = Hook(61);
    graphic->m_opBase = "Sword";
    SafeScreen();
    Move(130, 10);
    events().PointerPress(0, H::BUTTON_RIGHT, 130, 10, ++m_time);
    Tick();
    const minimenu::Minimenu& menu = client().GetMinimenu();
    ASSERT_TRUE(menu.IsOpen());
    // Bottom entry first: the top row is the default, op 1.
    ASSERT_EQ(menu.GetNumEntries(), 3);
    EXPECT_EQ(menu.GetLine(0), "Cancel");
    EXPECT_EQ(menu.GetLine(1), "Drop Sword");
    EXPECT_EQ(menu.GetLine(2), "Wield Sword");
    EXPECT_EQ(menu.GetEntry(1).R(), minimenu::MinimenuOps::OP_IF_OP);
    EXPECT_EQ(menu.GetEntry(1).T(), 3);
    EXPECT_EQ(menu.GetEntry(1).GetComponent(), graphic);
    // The press position stays pending while the menu is up: the next
    // walks must neither rebuild nor close it.
    events().PointerRelease(0, H::BUTTON_RIGHT, 130, 10, ++m_time);
    Tick();
    Tick();
    EXPECT_TRUE(menu.IsOpen());
    EXPECT_EQ(menu.GetNumEntries(), 3);
}

TEST_F(InterfaceWalkInput, ARightPressOnTheGameScreenBuildsTheWorldEntriesAtThePress) {
    inner->m_contentType = InterfaceLoop::CONTENT_GAME_SCREEN;
    Move(50, 60);
    events().PointerPress(0, H::BUTTON_RIGHT, 50, 60, ++m_time);
    Tick();
    const minimenu::Minimenu& menu = client().GetMinimenu();
    ASSERT_EQ(menu.GetNumEntries(), 2);
    EXPECT_EQ(menu.GetLine(1), "Walk here");
    EXPECT_EQ(menu.GetEntry(1).X(), 50);
    EXPECT_EQ(menu.GetEntry(1).Z(), 60);
    // Nothing has been drawn, so picking has not seen the point: the menu
    // waits for the frame that has, instead of opening without entities.
    EXPECT_TRUE(menu.IsBuildingPending());
    EXPECT_FALSE(menu.IsOpen());
}

TEST_F(InterfaceWalkInput, WhileTheLoadingMessageShowsARightPressOnTheGameScreenOpensNoMenu) {
    inner->m_contentType = InterfaceLoop::CONTENT_GAME_SCREEN;
    client().GetSceneDraw().BlockForUrgentDownloads();
    Move(50, 60);
    events().PointerPress(0, H::BUTTON_RIGHT, 50, 60, ++m_time);
    Tick();
    const minimenu::Minimenu& menu = client().GetMinimenu();
    EXPECT_FALSE(menu.IsBuildingPending());
    EXPECT_FALSE(menu.IsOpen());
    for (int32_t i = 0; i < menu.GetNumEntries(); ++i) EXPECT_NE(menu.GetLine(i), "Walk here");
}

TEST_F(InterfaceWalkInput, AClickOnADraggableComponentPerformsTheEntryKeptAtThePress) {
    std::vector<actions::ActionRequest> done;
    actions::ActionDispatch::SetWatcher([&done](const actions::ActionRequest& r) { done.push_back(r); });
    struct Unwatch {
        ~Unwatch() { actions::ActionDispatch::SetWatcher({}); }
    } unwatch;
    struct Case {
        const char* what;
        std::vector<std::string> ops;
        bool opens;  // the menu opens at the press instead
    };
    const Case cases[] = {
        {"plain op", {"Wield"}, false},
        // An op listed only in the menu cannot be the click's action.
        {"menu-only op", {"", "", "", "", "", "Inspect"}, true},
    };
    SafeScreen();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        graphic->m_ops = c.ops;
        graphic->m_onOp = Hook(61);
        graphic->m_onDrag = Hook(62);
        graphic->m_dragParent = root;  // what makes it draggable: a layer to drag it in
        done.clear();
        Move(130, 10);
        Press(130, 10);
        Tick();
        EXPECT_EQ(loop().GetDragComponent(), graphic);
        ASSERT_NE(client().GetMinimenu().GetStashed(), nullptr);
        Release(130, 10);
        Tick();
        EXPECT_FALSE(loop().GetDragComponent());
        EXPECT_EQ(client().GetMinimenu().GetStashed(), nullptr);
        EXPECT_EQ(client().GetMinimenu().IsOpen(), c.opens);
        if (c.opens) {
            EXPECT_TRUE(done.empty());
            client().GetMinimenu().Close();
        } else {
            ASSERT_EQ(done.size(), 1u) << "the stash performs it, not the minimenu's own click as well";
            EXPECT_EQ(done[0].r, minimenu::MinimenuOps::OP_IF_OP);
            EXPECT_EQ(done[0].t, 1);
            EXPECT_EQ(done[0].component, graphic);
            EXPECT_EQ(done[0].mouseX, 130);
            EXPECT_EQ(done[0].mouseY, 10);
        }
        Tick();
        Ran();
    }
}


// Where the walk builds the game view's menu it allows the screen drag, so
// the tick's menu pass takes a left press through the screen-drag action
// (which anchors the drag at the pointer) on its way to the primary
// operation; a press elsewhere goes to rest instead and anchors nothing.
TEST_F(InterfaceWalkInput, ALeftPressOnTheGameViewIsAllowedToDragTheScreen) {
    inner->m_contentType = InterfaceLoop::CONTENT_GAME_SCREEN;
    struct Case {
        const char* where;
        int32_t x, y;
        bool anchored;
    };
    const Case cases[] = {{"the game view", 50, 60, true}, {"the graphic beside it", 130, 10, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.where);
        client().GetInputState().SetGameScreenDragAnchor(-1, -1);
        Move(c.x, c.y);
        Press(c.x, c.y);
        Tick();
        const H::Position anchor = client().GetInputState().GetGameScreenDragAnchor();
        EXPECT_EQ(anchor.x, c.anchored ? c.x : -1);
        EXPECT_EQ(anchor.y, c.anchored ? c.y : -1);
        EXPECT_NE(input().GetCurrentAction(), H::ACTION_DRAG_SCREEN) << "a mouse press still clicks";
        Release(c.x, c.y);
        Tick();
        Tick();
        Ran();
    }
}

// While the screen is dragged the follow camera turns with the pointer,
// scaled by the sensitivity option and rounded half away from zero.
TEST_F(InterfaceWalkInput, DraggingTheScreenTurnsTheCameraBySensitivityTimesTheMovement) {
    inner->m_contentType = InterfaceLoop::CONTENT_GAME_SCREEN;
    client().GetGameOptions().SetCameraSensitivity(1.5f);
    client().GetInputState().SetMiddleButtonCamera(true);
    CameraState& camera = client().GetCameraState();
    Move(50, 60);
    Tick();
    camera.Tick();
    events().PointerPress(0, H::BUTTON_MIDDLE, 50, 60, ++m_time);
    Tick();
    ASSERT_EQ(input().GetCurrentAction(), H::ACTION_DRAG_SCREEN);
    camera.Tick();
    Drag(70, 67);  // 20 right, 7 down
    Tick();
    ASSERT_EQ(input().GetCurrentAction(), H::ACTION_DRAG_SCREEN);
    camera.Tick();
    EXPECT_EQ(camera.GetOrbitPitchSpeed(), 11) << "1.5 x 7 = 10.5";
    EXPECT_EQ(camera.GetOrbitYawSpeed(), -30) << "a drag to the right turns the other way";
    events().PointerRelease(0, H::BUTTON_MIDDLE, 70, 67, ++m_time);
    Tick();
    EXPECT_NE(input().GetCurrentAction(), H::ACTION_DRAG_SCREEN);
    client().GetInputState().SetMiddleButtonCamera(false);
}

// The scripted overlays over entities get their interface logic from the
// game view's walk: the one the frame drew over an entity, and one whose
// entity is out of view (never drawn), each once a tick; the drawn one
// also takes the pointer's hooks where it was placed.
TEST_F(InterfaceWalkInput, ScriptedOverlaysRunTheirHooksOnceATickDrawnOrNot) {
    inner->m_contentType = InterfaceLoop::CONTENT_GAME_SCREEN;
    EntityOverlays& overlays = client().GetEntityOverlays();
    const int32_t shown = overlays.CreateOverlay();
    const int32_t hidden = overlays.CreateOverlay();
    IfType& over = *(*overlays.GetOverlay(shown))[0];
    over.m_width = 20;
    over.m_height = 10;
    over.m_overlayType = EntityOverlayDraw::ANCHOR_MIDDLE;
    over.m_hasHooks = true;
    over.m_onTimer = Hook(41);
    over.m_onMouseOver = Hook(43);
    IfType& away = *(*overlays.GetOverlay(hidden))[0];
    away.m_hasHooks = true;
    away.m_onTimer = Hook(42);
    // The frame's overlay pass places the first at its entity's middle
    // anchor (50, 50) of the 100 x 100 view: 40..60 by 45..55.
    EntityOverlayDraw& draw = client().GetSceneDraw().GetEntityOverlayDraw();
    draw.BeginPass(0);
    OverlayPos anchors {50, 40, 50, 50, 50, 60, true};
    draw.GdmEntityOverlayScripted({shown}, anchors, EntityOverlayDraw::ANCHOR_MIDDLE, 0, 0, 100, 100, 0);
    ASSERT_EQ(draw.GetDrawnOverlays(), std::vector<int64_t> {shown});
    ASSERT_EQ(over.m_renderX, 40);
    ASSERT_EQ(over.m_renderY, 45);
    for (int tick = 0; tick < 3; ++tick) {
        SCOPED_TRACE(tick);
        Tick();
        EXPECT_EQ(Ran(), (std::vector<int32_t> {41, 42})) << "the drawn one first, each once";
    }
    Move(45, 50);
    Tick();
    EXPECT_EQ(Ran(), (std::vector<int32_t> {41, 42, 43}));
    Move(30, 50);  // off the overlay, still on the view
    Tick();
    EXPECT_EQ(Ran(), (std::vector<int32_t> {41, 42}));
    // Without the game view on screen no overlay has logic.
    inner->m_contentType = 0;
    Tick();
    EXPECT_EQ(Ran(), std::vector<int32_t> {});
}

}  // namespace
}  // namespace tvk::quellmark::test
