// The interface building blocks the per-tick walk calls, in a real client
// over the cachegen group of ScriptInterfaceTree: the classic scrollbar's
// arrows, track and wheel, the scripts' scroll setter, the drag layer a
// component is dragged within, pick-up and contents drags, model frames and
// turning models, and the held-object overlay a graphic's script declines.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "log_capture.h"
#include "quellclient/client/client.h"
#include "quellclient/interfaces/classic_scrollbar.h"
#include "quellclient/interfaces/interface_animation.h"
#include "quellclient/interfaces/interface_loop.h"
#include "quellclient/interfaces/tests/walk_tree.h"
#include "quellclient/script/client_script.h"
#include "quellclient/script/script_op.h"
#include "quellclient/script/script_trigger_helpers.h"
#include "quellclient/script/tests/script_fixture.h"
#include "quellclient/script/tests/script_interface_tree.h"
#include "quellmark/vd2lib/configdecoder/seq_type.h"
#include "quellmark/vd2lib/shared/server_active.h"

namespace tvk::quellmark::test {
namespace {

using vd2lib::IfType;
using vd2lib::ServerActive;
using Tree = ScriptInterfaceTree;
using H = ClientInputHandler;

// Fixture over the tree's three components, root, inner layer and graphic. Tests call the client's
// scroll, drag and animation entry points directly, one call standing for one tick, and read the
// result from the component or from the state that loop() and input() keep between calls.
class InterfaceDragScrollTest : public WalkTreeTest {
protected:
    // A fatal failure inside MakeTree would only leave that function; the wrapper ends the set-up
    // here as well.
    void SetUp() override { ASSERT_NO_FATAL_FAILURE(MakeTree(false)); }
    // Sub id -1 addresses the component itself. The entry is replaced, so a later call forgets the
    // earlier flags.
    void Flags(int32_t component, int32_t flags) {
        client().GetInterfaceTree().GetServerActive()[ServerActive::Key(component, -1)] = flags;
    }
    // The inner layer as a classic scrolled layer: 200 high, 1000 of content,
    // its bar at (100, 0).
    void ScrolledInner(int32_t height = 200) {
        // The scroll starts at 100, so a move in either direction shows and is not swallowed by
        // the limit at 0.
        inner->m_renderHeight = height;
        inner->m_scrollHeight = 1000;
        inner->m_scrollY = 100;
    }
    // One tick of the scrollbar with the mouse at the given point. The height passed has to match
    // the one given to ScrolledInner.
    void Bar(int32_t mouseX, int32_t mouseY, int32_t height = 200) {
        client().DoScrollbar(inner, 100, 0, height, 1000, mouseX, mouseY);
    }
};

// The bar is 16 wide, columns 100 to 115, with a 16-high arrow at each end. Three ticks on the
// upper one take 100 to 88, and one on the lower gives 92.
TEST_F(InterfaceDragScrollTest, ArrowsMoveFourPixelsATickOnlyWhileTheInputActionHolds) {
    ScrolledInner();
    input().SetCurrentAction(H::ACTION_DRAG_COMPONENT);
    for (int tick = 0; tick < 3; ++tick) Bar(105, 5);
    EXPECT_EQ(inner->m_scrollY, 100 - 12);
    Bar(115, 199);  // the down arrow's last row
    EXPECT_EQ(inner->m_scrollY, 92);
    // The mouse is on the arrow just as before; only the action has changed, so the action alone
    // decides.
    input().SetCurrentAction(H::ACTION_REST);
    Bar(105, 5);
    EXPECT_EQ(inner->m_scrollY, 92) << "no input action 7, no arrows";
}

// Two notches move 2 x 45 = 90 pixels: 100 becomes 190 and then 280. The rotation stays set
// between the calls, so both see the same two notches.
TEST_F(InterfaceDragScrollTest, TheWheelMovesFortyFivePixelsANotchOverTheLayerAndTheBar) {
    ScrolledInner();
    client().GetInputState().SetWheelRotationForTesting(2);
    Bar(0, 100);  // over the layer, which lies left of the bar
    EXPECT_EQ(inner->m_scrollY, 190);
    Bar(115, 200);  // the bar's bottom row counts
    EXPECT_EQ(inner->m_scrollY, 280);
    client().GetInputState().SetWheelRotationForTesting(-1);
    // Column 116 is the first beyond the bar and row 201 the first below the last one that counts.
    // Had either been accepted, the scroll would have fallen by 45.
    Bar(116, 100);  // right of the bar
    Bar(50, 201);
    EXPECT_EQ(inner->m_scrollY, 280);
    // The rotation does not go away by itself in this test, so it is cleared at the end.
    client().GetInputState().ClearWheelRotation();
}

// A grab lasts from call to call, so each step depends on the one before: it starts on the bar,
// survives a mouse within 32 pixels of either side, and ends with the first call that does not
// move the thumb.
TEST_F(InterfaceDragScrollTest, AGrabbedThumbDragsBesideTheBarUntilACallDoesNotMoveIt) {
    ScrolledInner();
    input().SetCurrentAction(H::ACTION_DRAG_COMPONENT);
    // Thumb 200 x 168 / 1000 = 33 long: 135 pixels of travel for 800 of
    // scroll; its centre at the track's top is scroll 0.
    Bar(108, 16 + 16);
    EXPECT_EQ(inner->m_scrollY, 0);
    EXPECT_TRUE(loop().GetScrollbar().IsGrabbed());
    // Column 147 is the last within the margin on the right. The full 135 pixels of travel give
    // the full range, 1000 - 200 = 800.
    Bar(100 + 16 + 31, 32 + 135);  // 31 pixels right of the bar
    EXPECT_EQ(inner->m_scrollY, 800);
    // Column 68 is the last within the margin on the left. 27 of the 135 pixels make 27 x 800 /
    // 135 = 160.
    Bar(100 - 32, 32 + 27);  // 32 pixels left of it
    EXPECT_EQ(inner->m_scrollY, 160);
    // At row 92 the thumb would stand for about 355, so a scroll still at 160 shows that this call
    // moved nothing.
    Bar(100 + 16 + 40, 32 + 60);  // too far: the grab ends
    EXPECT_FALSE(loop().GetScrollbar().IsGrabbed());
    EXPECT_EQ(inner->m_scrollY, 160);
    // The wider margin counts only while the thumb is grabbed; a new grab has to begin on the bar
    // itself.
    Bar(100 + 16 + 20, 32 + 60);  // within the old margin, no grab
    EXPECT_EQ(inner->m_scrollY, 160);
}

// The two arrows take 32 of the 40 rows and leave a track of 8, too short for the thumb to move.
TEST_F(InterfaceDragScrollTest, AFortyPixelBarHasNoTravelAndDoesNotDrag) {
    ScrolledInner(40);
    input().SetCurrentAction(H::ACTION_DRAG_COMPONENT);
    // Row 20 lies inside the short track, rows 16 to 23, so it is the missing travel and not the
    // position that prevents the drag.
    Bar(108, 20, 40);
    EXPECT_EQ(inner->m_scrollY, 100);
    EXPECT_FALSE(loop().GetScrollbar().IsGrabbed());
    Bar(108, 5, 40);
    EXPECT_EQ(inner->m_scrollY, 96) << "its arrows still work";
}

// The limit on each axis is the content less the layer's size: 300 - 100 = 200 across and 250 -
// 100 = 150 down. Values below 0 become 0, and the limits themselves can be reached.
TEST_F(InterfaceDragScrollTest, TheScriptSetterClampsIntoTheScrollableRange) {
    struct Case {
        int32_t x, y, wantX, wantY;
    };
    // 100 x 100 inside 300 x 250 of content.
    inner->m_scrollWidth = 300;
    inner->m_scrollHeight = 250;
    const Case cases[] = {{50, 60, 50, 60}, {-5, -1, 0, 0}, {999, 999, 200, 150}, {200, 150, 200, 150}};
    for (const Case& c : cases) {
        ClassicScrollbar::SetIf3ComponentScrollPos(client(), inner, c.x, c.y);
        EXPECT_EQ(inner->m_scrollX, c.wantX);
        EXPECT_EQ(inner->m_scrollY, c.wantY);
    }
    // The last case left the scroll at 200, so the 0 read below was really written by the call,
    // although content less layer is negative here.
    inner->m_scrollWidth = 0;  // no content beyond the layer: nothing to scroll
    ClassicScrollbar::SetIf3ComponentScrollPos(client(), inner, 40, 40);
    EXPECT_EQ(inner->m_scrollX, 0);
}

// The depth sits in the flags from bit 17 up. 1 names the parent, 2 the parent's parent, and 0 or
// a depth beyond the root names nobody. GetDragLayer prefers the server's answer and falls back to
// m_dragParent.
TEST_F(InterfaceDragScrollTest, TheServersDragDepthCountsLayersUpElseTheScriptSetLayerIsUsed) {
    // The graphic moves into the inner layer: its parent, then the root.
    graphic->m_layer = Tree::INNER;
    graphic->m_dragParent = inner;
    struct Case {
        int32_t depth;
        IfType::Ptr server, layer;
    };
    // Depth 2 shows the preference, as the root wins over the inner layer set by the script.
    // Depths 3 and 0 both end in the fallback.
    const Case cases[] = {{1, inner, inner}, {2, root, root}, {3, nullptr, inner}, {0, nullptr, inner}};
    for (const Case& c : cases) {
        Flags(Tree::GRAPHIC, c.depth << 17);
        EXPECT_EQ(client().ServerDraggable(*graphic), c.server) << c.depth;
        EXPECT_EQ(client().GetDragLayer(*graphic), c.layer) << c.depth;
    }
    // With no script layer and a depth past the root neither source answers, so the result is
    // null.
    graphic->m_dragParent.reset();
    Flags(Tree::GRAPHIC, 3 << 17);
    EXPECT_EQ(client().GetDragLayer(*graphic), nullptr);
    graphic->m_isEntityOverlay = true;
    // Depth 1 gave the inner layer above, so the null comes from the overlay flag alone.
    Flags(Tree::GRAPHIC, 1 << 17);
    EXPECT_EQ(client().ServerDraggable(*graphic), nullptr) << "entity overlays are never server-dragged";
    graphic->m_isEntityOverlay = false;
}

// Three conditions in turn: menu open, nothing dragged, already dragging. Only the second starts a
// drag.
TEST_F(InterfaceDragScrollTest, PickUpIsRefusedWhileTheMenuIsOpenIgnoredWhileDraggingAndStashesTheClick) {
    // Both components get a valid drag layer, so neither refusal below can come from a missing
    // one.
    Flags(Tree::GRAPHIC, 1 << 17);
    Flags(Tree::INNER, 1 << 17);
    minimenu::Minimenu& menu = client().GetMinimenu();
    menu.ResetMinimenu();
    // The menu needs an entry for the stash to have something to keep; its verb is recognised
    // again after the pick-up.
    ASSERT_TRUE(menu.AddEntry("Walk here", minimenu::MinimenuSubject::CreateSubject("", minimenu::MinimenuSubjType::NPC, -1, 0, -1),
                              minimenu::MinimenuOps::OP_WALK, false, 0, 5, 6, 0));
    menu.Open(10, 10);
    ASSERT_TRUE(menu.IsOpen());
    client().DragTryPickup(graphic, 3, 4);
    EXPECT_FALSE(client().DraggingInterface());
    menu.Close();

    client().GetInterfaceTree().SetDebugLogging(true);
    tvk::test::LogCapture log;
    client().DragTryPickup(graphic, 3, 4);
    client().GetInterfaceTree().SetDebugLogging(false);
    ASSERT_TRUE(client().DraggingInterface());
    EXPECT_EQ(loop().GetDragComponent(), graphic);
    // Here the graphic still has the root as its parent, so depth 1 gives the root.
    EXPECT_EQ(loop().GetDragLayerComponent(), root);
    EXPECT_EQ(loop().GetDragStartX(), 3);
    EXPECT_EQ(loop().GetDragTime(), 0);
    EXPECT_TRUE(input().GetComponentPickup());
    // The click's menu entry is set aside at pick-up and remains available while the drag runs.
    ASSERT_NE(menu.GetStashed(), nullptr);
    EXPECT_EQ(menu.GetStashed()->GetVerb(), "Walk here");
    EXPECT_TRUE(log.Contains("setting dragcom - "));

    client().DragTryPickup(inner, 7, 7);
    EXPECT_EQ(loop().GetDragComponent(), graphic) << "a second pick-up while dragging";
    client().CancelDrag();
    // Cancelling leaves the drag marked as not accepted.
    EXPECT_FALSE(loop().IsDragAccepted());
}

// Flags alone are not enough for a pick-up: the depth has to lead to a layer.
TEST_F(InterfaceDragScrollTest, AComponentWithoutDragLayerIsNotPickedUp) {
    // The root's parent is nobody: a drag depth of 1 finds no layer.
    Flags(Tree::ROOT, 1 << 17);
    tvk::test::LogCapture log;
    client().DragTryPickup(root, 1, 1);
    EXPECT_FALSE(client().DraggingInterface());
    EXPECT_FALSE(log.Contains("invalid group")) << "no lookup of the root's parent";
    // A null component is allowed and simply picks nothing up.
    client().DragTryPickup(nullptr, 1, 1);
    EXPECT_FALSE(client().DraggingInterface());
}

// The layer's scroll at the start is kept in the loop, while the input handler holds only a flag
// that a contents drag is on. Starting and resetting have to change both together.
TEST_F(InterfaceDragScrollTest, AContentsDragStartsOnceRecordingTheScrollAndResetClearsTheInputFlag) {
    // Different values on the two axes, so swapping them would be noticed.
    inner->m_scrollX = 7;
    inner->m_scrollY = 9;
    client().TryStartDragContents(inner);
    EXPECT_EQ(loop().GetDragScrollLayer(), inner);
    EXPECT_TRUE(input().GetContentsDrag());
    EXPECT_EQ(loop().GetContentStartX(), 7);
    EXPECT_EQ(loop().GetContentStartY(), 9);
    client().TryStartDragContents(root);
    EXPECT_EQ(loop().GetDragScrollLayer(), inner) << "one contents drag at a time";
    // Needed for the part below too: with a drag still running, the refusal could not be put down
    // to the menu.
    client().ResetDragScrollLayer();
    EXPECT_EQ(loop().GetDragScrollLayer(), nullptr);
    EXPECT_FALSE(input().GetContentsDrag());

    minimenu::Minimenu& menu = client().GetMinimenu();
    menu.ResetMinimenu();
    menu.Open(10, 10);
    ASSERT_TRUE(menu.IsOpen());
    client().TryStartDragContents(root);
    EXPECT_EQ(loop().GetDragScrollLayer(), nullptr) << "not while the menu is open";
    menu.Close();
}

// A frame gives way only when the time is greater than its delay, and the delay is then taken off.
// With delays of 5, five cycles stay on frame 0 and six give frame 1 with 1 left.
TEST(InterfaceAnimationTest, FrameSequencesStepWhenTheTimePassesTheDelayAndLoopBack) {
    configdecoder::SeqType seq;
    seq.m_frames = Array<int32_t>(2);
    seq.m_delays = Array<int32_t>(2);
    seq.m_delays[0] = 5;
    seq.m_delays[1] = 5;
    seq.m_loopOffset = 1;
    struct Case {
        int32_t cycles, frame, time;
    };
    // 12 cycles: 12 - 5 = 7 on frame 1, then 7 - 5 = 2 past the end. The loop-back of 1 leads from
    // 2 to frame 1 with time 2. Likewise 10 just stays on frame 1 at 5, and 11 wraps once and
    // leaves 1.
    const Case cases[] = {{12, 1, 2}, {5, 0, 5}, {6, 1, 1}, {10, 1, 5}, {11, 1, 1}};
    for (const Case& c : cases) {
        // A new component for each case, so every one starts at frame 0 with no time gone.
        IfType component(1);
        InterfaceAnimation::AdvanceSequence(component, seq, c.cycles);
        EXPECT_EQ(component.m_animFrame, c.frame) << c.cycles;
        EXPECT_EQ(component.m_animFrameCycle, c.time) << c.cycles;
    }
    // Without a loop-back count (the default -1) the end goes back to 0.
    seq.m_loopOffset = -1;
    IfType component(1);
    InterfaceAnimation::AdvanceSequence(component, seq, 11);
    EXPECT_EQ(component.m_animFrame, 0);
    // A frame of no delay does not hold the loop.
    seq.m_delays[0] = 0;
    seq.m_delays[1] = 0;
    IfType zero(1);
    InterfaceAnimation::AdvanceSequence(zero, seq, 3);
    // Taking off a delay of 0 would never use up the three cycles, so the time ends at 0 instead
    // of being carried on.
    EXPECT_EQ(zero.m_animFrameCycle, 0);
}

// One number holds both speeds, the x speed in the upper 16 bits and the y speed in the lower.
// Each is multiplied by the cycles and the angle wraps at 2048.
TEST(InterfaceAnimationTest, OlderModelsTurnByTheirSpeedsAndNewerOnesDoNot) {
    IfType older(1);
    older.m_modelRotateSpeed = 10 << 16;
    // 10 x 205 = 2050, and 2050 wraps to 2.
    EXPECT_TRUE(InterfaceAnimation::TurnModel(older, 205));
    EXPECT_EQ(older.m_modelXAngle, 2);
    EXPECT_EQ(older.m_modelYAngle, 0);
    older.m_modelRotateSpeed = int32_t(0xFFFFu);  // the second speed as unsigned
    // The upper half is 0 now, so only the y angle turns: 65535 & 2047 = 2047.
    InterfaceAnimation::TurnModel(older, 1);
    EXPECT_EQ(older.m_modelYAngle, 0xFFFF & 2047);
    IfType newer(1);
    newer.m_if3 = true;
    newer.m_modelRotateSpeed = 10 << 16;
    // The speed is the same as the older model's, so the flag alone makes the difference, and the
    // result says that nothing turned.
    EXPECT_FALSE(InterfaceAnimation::TurnModel(newer, 205));
    EXPECT_EQ(newer.m_modelXAngle, 0);
}

// Follows one walk over the group down into a layer's children, with the layer first hidden and
// then shown.
TEST_F(InterfaceDragScrollTest, AnimationWalksTheGroupAndSkipsHiddenNewerParts) {
    // Two models turning, one of them in a hidden layer.
    graphic->m_type = IfType::MODEL;
    graphic->m_if3 = false;
    graphic->m_modelRotateSpeed = 10 << 16;
    inner->m_type = IfType::LAYER;
    auto child = std::make_shared<IfType>(Tree::INNER);
    child->m_type = IfType::MODEL;
    child->m_layer = Tree::INNER;
    child->m_subId = 0;
    child->m_modelRotateSpeed = 10 << 16;
    // The child hangs in the layer's own list under sub id 0, so the walk reaches it only by going
    // through inner.
    inner->m_children = {child};
    inner->m_hidden = true;
    // 205 cycles at speed 10 turn a model by 2 on each walk, as 2050 wraps at 2048.
    client().GetInterfaceAnimation().SetCycles(205);
    client().GetInterfaceAnimation().AnimateInterface(Tree::GROUP);
    EXPECT_EQ(graphic->m_modelXAngle, 2);
    EXPECT_EQ(child->m_modelXAngle, 0) << "inside a hidden newer layer";
    inner->m_hidden = false;
    client().GetInterfaceAnimation().AnimateInterface(Tree::GROUP);
    // The graphic has been walked twice and the child once: nothing was made up for the time it
    // was hidden.
    EXPECT_EQ(graphic->m_modelXAngle, 4);
    EXPECT_EQ(child->m_modelXAngle, 2);
    inner->m_children.clear();
}

// The value -2 marks a component whose overlay was tried and declined. Later ticks leave such a
// component alone.
TEST_F(InterfaceDragScrollTest, ADeclinedHeldObjectOverlayIsDestroyedAndNeverTriedAgain) {
    // The graphic shows object 995 with the held-overlay bit; no script of
    // the held-object trigger takes it.
    graphic->m_objId = 995;
    graphic->m_objNumMode = 4;
    client().GetInterfaceTree().GetServerActive()[ServerActive::Key(Tree::GRAPHIC, -1)] = 1 << 1;
    // Made and destroyed only to learn an index the list hands out; afterwards that index must be
    // free again.
    const int32_t next = client().GetEntityOverlays().CreateOverlay();
    client().GetEntityOverlays().DestroyOverlay(next);
    loop().Tick(800, 600);
    EXPECT_EQ(graphic->m_overlayId, -2);
    EXPECT_FALSE(client().GetEntityOverlays().OverlayExistsAtIndex(next));
    // The walk passes it by from now on.
    const int32_t again = client().GetEntityOverlays().CreateOverlay();
    loop().Tick(800, 600);
    EXPECT_EQ(graphic->m_overlayId, -2);
    EXPECT_TRUE(client().GetEntityOverlays().OverlayExistsAtIndex(again));
    EXPECT_FALSE(client().GetEntityOverlays().OverlayExistsAtIndex(again + 1));
}

// Accepting means that a script is found for the object and the trigger. The overlay then belongs
// to the component: it takes its size and disappears with it.
TEST_F(InterfaceDragScrollTest, AnAcceptedHeldObjectOverlayIsFittedAndGoesWithItsComponent) {
    // The object's own held-object script (it only returns) takes it.
    ScriptArchive scripts;
    // The script is filed under the hash of object 995 and the held-object trigger, the key by
    // which the overlay's script is found.
    scripts.AddByHash(ScriptTriggerHelpers::GetScriptHash(995, vd2lib::ClientTriggerType::HELD_OBJ_OVERLAY),
                      Script("held", {Op(RETURN)}, 1));
    ASSERT_TRUE(scripts.Build());
    // Its own component rather than the tree's graphic, so that the test holds the reference that
    // matters and can let it go.
    auto shown = std::make_shared<IfType>(Tree::GRAPHIC);
    shown->m_type = IfType::GRAPHIC;
    shown->m_objId = 995;
    shown->m_renderWidth = 36;
    shown->m_renderHeight = 32;
    client().CreateObjOverlay(shown);
    const int32_t index = shown->m_overlayId;
    // Asserted before the index is used, because a declined overlay leaves a negative number.
    ASSERT_GE(index, 0);
    EntityOverlays::Overlay* overlay = client().GetEntityOverlays().GetOverlay(index);
    ASSERT_NE(overlay, nullptr);
    ASSERT_FALSE(overlay->empty());
    EXPECT_EQ(overlay->front()->m_renderWidth, 36) << "the overlay's root takes the graphic's size";
    EXPECT_EQ(overlay->front()->m_renderHeight, 32);
    // The runner keeps its last active component until its next run.
    g_SRStatics.m_activeComponent[0].reset();
    // With the runner's reference gone this is the last one, so the component is destroyed here
    // and takes the overlay along. The overlay pointer above must not be used from this point.
    shown.reset();
    EXPECT_FALSE(client().GetEntityOverlays().OverlayExistsAtIndex(index));
    // The archive is a local object while the script lookup is static, so the lookup is detached
    // and its cache emptied before the test returns.
    ClientScript::SetArchive(nullptr);
    ClientScript::ResetCache();
}

// A key counts as pressed only in the tick of its press. The key is never released here, yet
// ServicePreDispatch already ends it.
TEST_F(InterfaceDragScrollTest, KeyPressedIsTheTicksPressedKeys) {
    input().KeyPressed(35, 10);
    EXPECT_TRUE(client().KeyPressed(35));
    EXPECT_FALSE(client().KeyPressed(36));
    input().ServicePreDispatch();
    EXPECT_FALSE(client().KeyPressed(35));
}

// Two conditions have to hold together: the permission, which is off at the start, and no button
// down. Releasing the button is enough to allow the drag again; the permission itself is kept.
TEST_F(InterfaceDragScrollTest, TheGameScreenDragsOnlyWhenAllowedWithNoButtonHeld) {
    EXPECT_FALSE(input().AllowDragGameScreen());
    input().SetGameScreenDragAllowed(true);
    EXPECT_TRUE(input().AllowDragGameScreen());
    input().PointerPress(0, H::BUTTON_LEFT, 10, 10, 5);
    EXPECT_FALSE(input().AllowDragGameScreen());
    input().PointerRelease(0, H::BUTTON_LEFT, 10, 10, 6);
    EXPECT_TRUE(input().AllowDragGameScreen());
}

}  // namespace
}  // namespace tvk::quellmark::test
