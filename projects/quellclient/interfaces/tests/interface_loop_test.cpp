// The interface layer walk in a real client over a cachegen interface group
// (a root layer holding an inner layer and a graphic): hooks queued and run
// in the tick's order, key-bound options with their repeat timing and
// modifiers, the target option, click-through blockers, change-driven hooks,
// drags with the drop message, the flick of a content drag and a web
// view's open-page action. The engine
// the runner is given records which scripts the tick starts.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "quellclient/client/client.h"
#include "quellclient/interfaces/interface_loop.h"
#include "quellclient/interfaces/tests/walk_tree.h"
#include "quellclient/script/tests/script_interface_tree.h"
#include "quellmark/vd2lib/shared/server_active.h"
#include "recording_context.h"

namespace tvk::quellmark::test {
namespace {

using vd2lib::IfType;
using Tree = ScriptInterfaceTree;

// Drives the interface walk by hand over a small tree: a test puts hooks and flags on root, inner
// or graphic, feeds pointer or key events to the input handler, calls Tick() and compares the
// script ids that were started. Ran() hands those ids back in start order and forgets them, so a
// check covers what ran since the previous call, while m_engine.requests still holds the full
// requests for checks of position, option or drop target. Events have to be fed before the Tick()
// that should see them, with m_time and m_cycle moving forward throughout.
class InterfaceLoopTest : public WalkTreeTest {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(MakeTree(true));
        ASSERT_TRUE(root->m_if3);
        // Parks the pointer at a spot no test aims at, so a later Move() is a real change of
        // position.
        Move(300, 300);
    }
    void Move(int32_t x, int32_t y) { input().MouseMove(x, y, ++m_time); }
    // One tick of the interfaces at the next client cycle; the input's
    // per-tick state is cleared before the events of the tick.
    void Tick() {
        client().GetGameSession().SetLoopCycleForTesting(++m_cycle);
        loop().Tick(800, 600);
        // Comes after the walk because the tests feed their events before calling Tick(): clearing
        // first would wipe the press or key the walk is meant to see.
        input().ServicePreDispatch();
    }
};

TEST_F(InterfaceLoopTest, TimersRunFirstThenLeaveHooksThenTheRestInWalkOrder) {
    inner->m_onMouseOver = Hook(11);
    inner->m_onMouseRepeat = Hook(12);
    inner->m_onMouseLeave = Hook(13);
    graphic->m_onMouseOver = Hook(21);
    graphic->m_onMouseRepeat = Hook(22);
    graphic->m_onTimer = Hook(29);
    Move(50, 50);
    Tick();
    // Entering queues the mouse-over and, in the same tick, the repeat.
    EXPECT_EQ(Ran(), (std::vector<int32_t> {29, 11, 12}));
    // The pointer has not moved, so the mouse-over hook stays quiet and just the timer and the
    // repeat run.
    Tick();
    EXPECT_EQ(Ran(), (std::vector<int32_t> {29, 12}));
    Move(130, 10);  // from the inner layer onto the graphic
    Tick();
    // The leave hook 13 comes ahead of 21 and 22 although both belong to the same pointer move;
    // the timer 29 still precedes it.
    EXPECT_EQ(Ran(), (std::vector<int32_t> {29, 13, 21, 22}));
    EXPECT_FALSE(inner->m_isMouseOver);
    EXPECT_TRUE(graphic->m_isMouseOver);
}

TEST_F(InterfaceLoopTest, APressInAClickThroughBlockerDropsTheMouseRequestsQueuedBeforeIt) {
    // The graphic lies over the inner layer and is walked after it.
    Place(*graphic, 0, 0, 40, 40);
    inner->m_onMouseOver = Hook(11);
    inner->m_onTimer = Hook(19);
    graphic->m_onMouseOver = Hook(21);
    graphic->m_noClickThrough = true;
    Move(10, 10);
    input().PointerPress(0, ClientInputHandler::BUTTON_LEFT, 10, 10, ++m_time);
    Tick();
    // Script 11 was queued by the inner layer and then dropped when the walk reached the blocking
    // graphic. Timer 19 survives, since only mouse requests are dropped, and so does the graphic's
    // own 21.
    EXPECT_EQ(Ran(), (std::vector<int32_t> {19, 21}));
    input().PointerRelease(0, ClientInputHandler::BUTTON_LEFT, 10, 10, ++m_time);
}

TEST_F(InterfaceLoopTest, PressAndHoldQueueClickThenClickRepeatAndReleaseGoesToTheLeaveQueue) {
    graphic->m_onClick = Hook(1);
    graphic->m_onClickRepeat = Hook(2);
    graphic->m_onRelease = Hook(3);
    graphic->m_onTimer = Hook(9);
    Move(130, 10);
    input().PointerPress(0, ClientInputHandler::BUTTON_LEFT, 130, 10, ++m_time);
    Tick();
    // The tick of the press runs both the click and its first repeat; while the button stays down,
    // later ticks run the repeat alone.
    EXPECT_EQ(Ran(), (std::vector<int32_t> {9, 1, 2}));
    Tick();
    EXPECT_EQ(Ran(), (std::vector<int32_t> {9, 2}));
    input().PointerRelease(0, ClientInputHandler::BUTTON_LEFT, 130, 10, ++m_time);
    Tick();
    EXPECT_EQ(Ran(), (std::vector<int32_t> {9, 3}));
    ASSERT_FALSE(m_engine.requests.empty());
    EXPECT_TRUE(m_engine.requests.back().m_mouseEvent);
    // Positions in a request are relative to the component: the pointer at 130 less the graphic's
    // left edge at 120 gives 10.
    EXPECT_EQ(m_engine.requests.back().m_mouseX, 10);
}

TEST_F(InterfaceLoopTest, AHeldKeyFiresAtOnceThenAfterDelayAndIntervalAndAgainAtOnceAfterRelease) {
    graphic->m_onOp = Hook(50);
    graphic->m_serverKeyData = std::make_unique<IfType::ServerKeyData>();
    graphic->m_serverKeyData->m_keys[0] = {35};
    graphic->m_serverKeyData->m_modifiers[0] = {0};
    // The two rates add up for the first repeat: 5 + 10 = 15 ticks after the press. From then on
    // the first rate alone is the interval, which gives 20 and 25; the next would be tick 30, just
    // past the loop.
    graphic->m_serverKeyData->m_firstRate[0] = 5;
    graphic->m_serverKeyData->m_secondRate[0] = 10;
    graphic->m_hasOpKeys = true;
    input().KeyPressed(35, ++m_time);
    std::vector<int32_t> fired;
    for (int32_t tick = 0; tick < 30; ++tick) {
        Tick();
        for (int32_t id : Ran()) {
            EXPECT_EQ(id, 50);
            fired.push_back(tick);
        }
    }
    EXPECT_EQ(fired, (std::vector<int32_t> {0, 15, 20, 25}));
    ASSERT_FALSE(m_engine.requests.empty());
    // Option numbers start at 1 while the key slots start at 0, so slot 0 reports option 1.
    EXPECT_EQ(m_engine.requests.back().m_opIndex, 1);
    input().KeyReleased(35, ++m_time);
    // A tick with the key up is what brings the slot's hold counter back to 0. The press after it
    // then fires at once instead of waiting out the repeat delay.
    Tick();
    EXPECT_EQ(graphic->m_opKeyIgnoreHeld[0], 0);
    input().KeyPressed(35, ++m_time);
    Tick();
    EXPECT_EQ(Ran(), std::vector<int32_t> {50});
    input().KeyReleased(35, ++m_time);
}

TEST_F(InterfaceLoopTest, ModifierFlagsDecideWhetherABoundKeyFires) {
    struct Case {
        const char* what;
        uint8_t flags;
        std::vector<int32_t> held;
        bool fires;
    };
    // Keys 81, 82 and 86 are shift, control and alt. Flags 0 ignore the modifiers, flag 8 demands
    // that none of the three is down, and combined flags demand all of theirs: 5 is 1 + 4 and
    // needs control and shift together.
    const Case cases[] = {
        {"no flags", 0, {81}, true},
        {"flag 8 with nothing else down", 8, {}, true},
        {"flag 8 refuses with shift", 8, {81}, false},
        {"flag 8 refuses with control", 8, {82}, false},
        {"flag 8 refuses with alt", 8, {86}, false},
        {"flags 1 and 4 with control and shift", 5, {82, 81}, true},
        {"flags 1 and 4 with control alone", 5, {82}, false},
        {"flag 2 with alt", 2, {86}, true},
    };
    graphic->m_onOp = Hook(60);
    graphic->m_serverKeyData = std::make_unique<IfType::ServerKeyData>();
    graphic->m_hasOpKeys = true;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        graphic->m_serverKeyData->m_keys[3] = {50};
        graphic->m_serverKeyData->m_modifiers[3] = {c.flags};
        // Starts the slot without any hold time from the case before, which could otherwise keep a
        // case that should fire silent.
        graphic->m_opKeyIgnoreHeld[3] = 0;
        for (int32_t key : c.held) input().KeyPressed(key, ++m_time);
        input().KeyPressed(50, ++m_time);
        Tick();
        EXPECT_EQ(Ran().size(), c.fires ? 1u : 0u);
        for (int32_t key : c.held) input().KeyReleased(key, ++m_time);
        input().KeyReleased(50, ++m_time);
        // Lets the walk see all keys released; the ids are then thrown away so that the next case
        // counts only its own.
        Tick();
        Ran();
    }
}

TEST_F(InterfaceLoopTest, TheTargetOptionEntersTargetModeWithNullForAnEmptyVerb) {
    graphic->m_serverKeyData = std::make_unique<IfType::ServerKeyData>();
    // Slot 10 is the target option. It needs no m_onOp hook: the walk itself puts the minimenu
    // into target mode.
    graphic->m_serverKeyData->m_keys[10] = {51};
    graphic->m_serverKeyData->m_modifiers[10] = {0};
    graphic->m_hasOpKeys = true;
    graphic->m_opBase = "Rune";
    graphic->m_objId = 554;
    input().KeyPressed(51, ++m_time);
    Tick();
    const minimenu::Minimenu& menu = client().GetMinimenu();
    EXPECT_TRUE(menu.GetTargetMode());
    EXPECT_EQ(menu.GetTargetComponent(), Tree::GRAPHIC);
    EXPECT_EQ(menu.GetTargetLinkObject(), 554);
    // No verb was set on the graphic, and the empty verb shows up as the text null. The name is
    // the option base followed by a white colour tag.
    EXPECT_EQ(menu.GetTargetVerb(), "null");
    EXPECT_EQ(menu.GetTargetName(), "Rune<col=ffffff>");
    input().KeyReleased(51, ++m_time);
}

TEST_F(InterfaceLoopTest, KeyOptionsHonourTheKeyOpScope) {
    graphic->m_onOp = Hook(70);
    graphic->m_serverKeyData = std::make_unique<IfType::ServerKeyData>();
    graphic->m_serverKeyData->m_keys[0] = {33};
    graphic->m_hasOpKeys = true;
    // A group scope lets the key through for components of that group, a component scope for that
    // one component, and a scope of another kind such as 1 for none here.
    const std::pair<std::pair<int32_t, int32_t>, bool> scopes[] = {
        {{InterfaceLoop::KEY_SCOPE_GROUP, Tree::GROUP}, true},
        {{InterfaceLoop::KEY_SCOPE_GROUP, 7}, false},
        {{InterfaceLoop::KEY_SCOPE_COMPONENT, Tree::GRAPHIC}, true},
        {{InterfaceLoop::KEY_SCOPE_COMPONENT, Tree::INNER}, false},
        {{1, 0}, false},
    };
    for (const auto& [scope, fires] : scopes) {
        SCOPED_TRACE(scope.first * 1000 + scope.second);
        loop().SetKeyOpScope(scope.first, scope.second);
        input().KeyPressed(33, ++m_time);
        Tick();
        EXPECT_EQ(Ran().size(), fires ? 1u : 0u);
        input().KeyReleased(33, ++m_time);
        // The tick after the release resets the hold, so the next scope's press is judged as a
        // fresh one.
        Tick();
    }
    loop().SetKeyOpScope(InterfaceLoop::KEY_SCOPE_ALL, -1);
}

TEST_F(InterfaceLoopTest, VariableHooksFireForTheirIdsOrWhenTooFarBehind) {
    graphic->m_onVarTransmit = Hook(80);
    graphic->m_varTransmitList = {100, 200};
    TransmitRing& ring = client().GetServerValues().GetVarpChanges();
    // Brings the graphic up to date with the ring before the first change is pushed; whatever this
    // tick starts is not under test.
    Tick();
    Ran();
    ring.Push(7);
    Tick();
    EXPECT_TRUE(Ran().empty()) << "none of its variables";
    ring.Push(200);
    Tick();
    EXPECT_EQ(Ran(), std::vector<int32_t> {80});
    // None of these 40 changes is to variable 100 or 200, yet the hook runs once: a component this
    // far behind is no longer matched by id. The tick after finds it caught up.
    for (int i = 0; i < 40; ++i) ring.Push(7);
    Tick();
    EXPECT_EQ(Ran(), std::vector<int32_t> {80}) << "40 changes behind";
    Tick();
    EXPECT_TRUE(Ran().empty());
}

TEST_F(InterfaceLoopTest, CounterHooksFireOnceInTheWalkAfterTheirEvent) {
    graphic->m_onCounter1418 = Hook(90);
    Tick();
    Ran();  // a new component has seen nothing
    client().GetInterfaceTree().TriggerOnChatTransmitHook();
    Tick();
    EXPECT_EQ(Ran(), std::vector<int32_t> {90});
    Tick();
    EXPECT_TRUE(Ran().empty());
    // An event a hook's script causes is seen by the next walk.
    graphic->m_onTimer = Hook(91);
    Tick();
    client().GetInterfaceTree().TriggerOnChatTransmitHook();
    // Drops script 91 from the tick above, so the last check sees one tick only: timer 91, then
    // counter hook 90 for the event raised between the two walks.
    Ran();
    Tick();
    EXPECT_EQ(Ran(), (std::vector<int32_t> {91, 90}));
}

TEST_F(InterfaceLoopTest, HiddenComponentsAndTheirChildrenAreNotWalked) {
    inner->m_onTimer = Hook(5);
    inner->m_hidden = true;
    Tick();
    EXPECT_TRUE(Ran().empty());
    inner->m_hidden = false;
    Tick();
    EXPECT_EQ(Ran(), std::vector<int32_t> {5});
    // Stamped with the cycle of the walk, which advances after it.
    EXPECT_EQ(inner->m_lastLoopCycle, client().GetInterfaceTree().GetInterfaceLoopCycle() - 1);
}

TEST_F(InterfaceLoopTest, ADropOnATargetRunsTheDragCompleteHookAndSendsTheDrop) {
    graphic->m_onDragComplete = Hook(95);
    graphic->m_objId = 1001;
    // Bit 17 lets the graphic be dragged and bit 20 lets the inner layer take a drop. Both are
    // stored under sub-id -1, the one for static components.
    client().GetInterfaceTree().GetServerActive()[vd2lib::ServerActive::Key(Tree::GRAPHIC, -1)] = 1 << 17;
    client().GetInterfaceTree().GetServerActive()[vd2lib::ServerActive::Key(Tree::INNER, -1)] = 1 << 20;
    inner->m_objId = 2002;
    graphic->m_dragParent = root;
    Move(130, 10);
    input().PointerPress(0, ClientInputHandler::BUTTON_LEFT, 130, 10, ++m_time);
    Tick();
    ASSERT_EQ(loop().GetDragComponent(), graphic);
    // Dragging onto the inner layer.
    for (int32_t x : {110, 90, 50}) {
        // The drag and the move are both fed for each step; by x 50 the pointer is over the inner
        // layer.
        input().PointerDrag(0, x, 20, ++m_time);
        input().MouseMove(x, 20, ++m_time);
        Tick();
    }
    EXPECT_TRUE(loop().IsDragAccepted());
    EXPECT_EQ(loop().GetDragTarget(), inner);
    input().PointerRelease(0, ClientInputHandler::BUTTON_LEFT, 50, 20, ++m_time);
    ASSERT_EQ(input().GetCurrentAction(), ClientInputHandler::ACTION_COMPONENT_DROPPED);
    // The steps of Tick() without its closing ServicePreDispatch(), run once to carry out the drop
    // that the release has just set as the current action.
    client().GetGameSession().SetLoopCycleForTesting(++m_cycle);
    loop().Tick(800, 600);
    EXPECT_EQ(Ran(), std::vector<int32_t> {95});
    ASSERT_FALSE(m_engine.requests.empty());
    EXPECT_EQ(m_engine.requests.back().m_drop, inner);
    EXPECT_FALSE(loop().GetDragComponent());
}

TEST_F(InterfaceLoopTest, AFlickCoastsAtNinetySevenHundredthsAndStopsAtTheEnd) {
    root->m_scrollHeight = 1000;
    root->m_scrollY = 0;
    // Starts the content drag directly and sets its speed by hand, so no pointer events take part.
    loop().TryStartDragContents(root);
    loop().SetFlickVelocity(0, -40);  // content moves down by twice the delta
    std::vector<int32_t> velocities;
    std::vector<int32_t> scrolls;
    // The bound of 40 only keeps a flick that never ends from hanging the test.
    for (int i = 0; i < 40 && loop().GetDragScrollLayer(); ++i) {
        Tick();
        velocities.push_back(loop().GetFlickVelocityY());
        scrolls.push_back(root->m_scrollY);
    }
    ASSERT_GE(velocities.size(), 3u);
    EXPECT_EQ(velocities[0], -38);  // -40 * 97 / 100, truncated
    EXPECT_EQ(velocities[1], -36);
    EXPECT_EQ(scrolls[0], 80);
    EXPECT_EQ(scrolls[1], 80 + 76);
    // At the end of the content nothing moves, and the drag ends.
    EXPECT_EQ(scrolls.back(), 800);
    EXPECT_FALSE(loop().GetDragScrollLayer());
    EXPECT_EQ(loop().GetFlickVelocityY(), 0);
}

TEST_F(InterfaceLoopTest, AWebViewPressOpensOnlyASecurePageOnATrustedHost) {
    std::unique_ptr<Steam> steam;
    auto context = tvk::make_shared<tvk::test::RecordingContext>(steam);
    shared_ptr<ApplicationContext> saved = client().GetApplicationContext();
    // The recording context notes the pages the client asks to open instead of showing them; the
    // client's own is put back at the end.
    client().SetApplicationContext(context);
    struct Case {
        std::string endpoint;
        bool opened;
    };
    const Case cases[] = {
        {"https://127.0.0.1/shop", true},
        {"http://127.0.0.1/shop", false},     // not encrypted
        {"https://example.com/shop", false},  // not one of our hosts
    };
    graphic->m_type = IfType::CRMVIEW;
    for (const Case& c : cases) {
        context->m_opened.clear();
        // Action 0 is the open-page action, and the click bounds from 0 to 1 cover the whole view.
        graphic->InitialiseCRMFromJSON("{\"message\":{\"meta\":{\"action\":0},\"behaviour\":{\"endpoint\":\"" +
                                       c.endpoint + "\",\"clickbounds\":[0,0,1,1]}}}");
        ASSERT_NE(graphic->GetCRMViewHandler(), nullptr);
        Move(130, 10);
        input().PointerPress(0, ClientInputHandler::BUTTON_LEFT, 130, 10, ++m_time);
        Tick();
        input().PointerRelease(0, ClientInputHandler::BUTTON_LEFT, 130, 10, ++m_time);
        // The check waits until both the press and the release have been through a walk.
        Tick();
        if (c.opened) {
            EXPECT_EQ(context->m_opened, (std::vector<std::string> {c.endpoint})) << c.endpoint;
            EXPECT_EQ(context->m_externals, (std::vector<bool> {true}));
        } else {
            EXPECT_TRUE(context->m_opened.empty()) << c.endpoint;
        }
        context->m_externals.clear();
    }
    client().SetApplicationContext(saved);
}

}  // namespace
}  // namespace tvk::quellmark::test
