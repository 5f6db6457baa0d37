// The animation manager over components of the toolkit: timing of plays and
// the gaps between them, restarts and kills, on-finish hooks, temporary
// animations, scheduled plays.
#include "graphics/marrow7/gui/animations/gui_animation_manager.h"

#include <gtest/gtest.h>

#include <vector>

#include "log_capture.h"
#include "ui/tests/test_components.h"

namespace tvk::graphics {
namespace {

using Target = GUIAnimationTarget;
using Mode = GUIAnimationTargetMode;
using ui::test::TestLeaf;

// A game layer that records the hooks it is asked to run.
class HookRecordingManager : public GUIAnimationManager {
public:
    // Keeps the script id and the raw address of the component. A stored shared_ptr would count as
    // another holder of the component and so change when its instances finish.
    void ExecuteOnFinish(const game::Hook& hook, const shared_ptr<ui::Component>& component) override {
        ran.push_back({hook.GetScriptID(), component.get()});
        // Empty unless a test sets it, and calling an empty std::function throws, hence the check.
        if (onHook) onHook();
    }
    std::vector<std::pair<int32_t, const ui::Component*>> ran;
    std::function<void()> onHook;
};

// x from 0 to 100 over one play.
shared_ptr<GUIAnimation> LinearX() {
    // Each call makes a new animation. That matters because playing the same animation object
    // again on a component restarts or resets the instance already there, so tests of that
    // behaviour keep one pointer and pass it twice.
    auto a = make_shared<GUIAnimation>(math::EasingType::LINEAR, false, Target::POSITION_X, Mode::ABSOLUTE);
    a->AddOutput(0);
    a->AddOutput(100);
    return a;
}

TEST(GUIAnimationManager, TemporaryIdsStartAboveTheConfiguredTable) {
    GUIAnimationManager manager;
    EXPECT_FALSE(manager.GetAnimation(16777217));
    // The id counter is a static member, not one per manager, so the exact ids expected here hold
    // when nothing earlier in the process has drawn from it. The first id handed out is 0x1000000
    // + 1 = 16777217.
    auto& data = manager.CreateTemporaryAnimation(math::EasingType::LINEAR, false, Target::ALPHA, Mode::ABSOLUTE);
    EXPECT_EQ(data.m_id, 16777217u);
    EXPECT_TRUE(GUIAnimationManager::IsTemporaryAnimation(data.m_id));
    EXPECT_FALSE(GUIAnimationManager::IsTemporaryAnimation(16777215));
    const uint32_t second =
        manager.CreateTemporaryAnimation(math::EasingType::LINEAR, false, Target::ALPHA, Mode::ABSOLUTE).m_id;
    EXPECT_EQ(second, 16777218u);
    EXPECT_TRUE(manager.GetAnimation(second));
    // This copy is the second holder besides the manager's own table, and it alone lets the
    // animation survive the MainDraw below.
    const shared_ptr<GUIAnimation> held = manager.GetAnimation(second);
    manager.MainDraw(0.0f);  // the first is held by nobody else: dropped
    EXPECT_FALSE(manager.GetAnimation(16777217));
    EXPECT_TRUE(manager.GetAnimation(second));
}

TEST(GUIAnimationManager, DelaysAndPlaysFollowTheFrameSteps) {
    GUIAnimationManager manager;
    auto leaf = make_shared<TestLeaf>();
    // The steps add up to 0.5 delay + 1 play + 0.25 gap + 1 play = 2.75 seconds. The first frame
    // only brings the time to 0, where nothing is written yet. The fourth spends 0.25 of its 0.5
    // in the gap and the rest in the second play, giving 25.
    GUIAnimationInstance* i = manager.Play(LinearX(), leaf, 1.0f, 0.5f, 2, 0.25f, false);
    ASSERT_NE(i, nullptr);
    leaf->SetCurrentX(-1);
    // Frames and the x written after each (-1: nothing applied yet).
    const std::pair<float, int32_t> frames[] = {{0.5f, -1}, {0.5f, 50}, {0.5f, 100}, {0.5f, 25},
                                                {0.5f, 75}, {0.25f, 100}, {0.1f, 100}};
    for (size_t f = 0; f < std::size(frames); ++f) {
        manager.MainDraw(frames[f].first);
        EXPECT_EQ(leaf->GetCurrentX(), frames[f].second) << "frame " << f;
        // The sixth frame lands exactly on the end of the last play and still counts as playing.
        // Only the seventh, which goes past it, uses the play up.
        if (f + 1 < std::size(frames)) {
            EXPECT_GT(i->GetPlaysRemaining(), 0u) << "frame " << f;
        }
    }
    // Read before the next MainDraw, which retires the instance to the pool; the pointer must not
    // be used after that.
    EXPECT_EQ(i->GetPlaysRemaining(), 0u);
    manager.MainDraw(0.0f);
    EXPECT_EQ(manager.GetActiveCount(), 0u);
}

TEST(GUIAnimationManager, TheGapShowsTheEndAndLongStepsSkipPlays) {
    GUIAnimationManager manager;
    auto leaf = make_shared<TestLeaf>();
    GUIAnimationInstance* gap = manager.Play(LinearX(), leaf, 1.0f, 0.0f, 2, 0.5f, false);
    // Advance is called directly so that the time can be checked between steps. 0.9 + 0.3 is 0.2
    // past the end, and 0.2 into a gap of 0.5 leaves a time of -0.3, with x held at the last
    // keyframe.
    ASSERT_TRUE(gap->Advance(0.9f));
    ASSERT_TRUE(gap->Advance(0.3f));
    EXPECT_NEAR(gap->GetTime(), -0.3f, 1e-5f);
    EXPECT_EQ(gap->GetPlaysRemaining(), 1u);
    EXPECT_EQ(leaf->GetCurrentX(), 100);

    auto other = make_shared<TestLeaf>();
    GUIAnimationInstance* skip = manager.Play(LinearX(), other, 1.0f, 0.0f, 5, 0.0f, false);
    // With no gap, 3.5 seconds use up three whole plays of the five and leave 0.5 in the fourth,
    // so x is 50.
    ASSERT_TRUE(skip->Advance(3.5f));
    EXPECT_EQ(skip->GetPlaysRemaining(), 2u);
    EXPECT_NEAR(skip->GetTime(), 0.5f, 1e-5f);
    EXPECT_EQ(other->GetCurrentX(), 50);
}

TEST(GUIAnimationManager, PlayingAgainRestartsOrResetsAndAddsOne) {
    GUIAnimationManager manager;
    auto leaf = make_shared<TestLeaf>();
    const shared_ptr<GUIAnimation> a = LinearX();
    GUIAnimationInstance* first = manager.Play(a, leaf, 1.0f, 0.0f, 1, 0.0f, false);
    manager.MainDraw(0.5f);
    EXPECT_EQ(leaf->GetCurrentX(), 50);
    // Restarting keeps the fraction played, not the seconds: 0.5 of 1 second becomes 1.0 of 2
    // seconds. The play count is replaced by the new one.
    EXPECT_EQ(manager.Play(a, leaf, 2.0f, 0.0f, 3, 0.0f, true), first);
    EXPECT_NEAR(first->GetTime(), 1.0f, 1e-5f);  // the half already played stays
    EXPECT_EQ(first->GetPlaysRemaining(), 3u);

    // Without restartIfPlaying the old instance loses its remaining plays but stays listed until
    // the next MainDraw, so the component briefly has two.
    GUIAnimationInstance* second = manager.Play(a, leaf, 1.0f, 0.0f, 1, 0.0f, false);
    EXPECT_NE(second, first);
    EXPECT_EQ(first->GetPlaysRemaining(), 0u);
    EXPECT_EQ(leaf->GetCurrentX(), 0);  // reset to the start
    EXPECT_EQ(manager.GetInstances(leaf.get()).size(), 2u);
    manager.MainDraw(0.25f);
    EXPECT_EQ(manager.GetInstances(leaf.get()).size(), 1u);
    EXPECT_EQ(leaf->GetCurrentX(), 25);
}

TEST(GUIAnimationManager, KillFreezesOrJumps) {
    GUIAnimationManager manager;
    auto leaf = make_shared<TestLeaf>();
    const shared_ptr<GUIAnimation> a = LinearX();
    manager.Play(a, leaf, 1.0f, 0.0f, 1, 0.0f, false);
    manager.MainDraw(0.3f);
    // A kill ends the instance at once, yet it leaves the active list only in the next MainDraw.
    manager.Kill(leaf, a, GUIAnimationKillBehaviour::FREEZE);
    EXPECT_EQ(leaf->GetCurrentX(), 30);
    manager.MainDraw(0.3f);
    EXPECT_EQ(leaf->GetCurrentX(), 30);
    EXPECT_EQ(manager.GetActiveCount(), 0u);

    // Ping-pong once: the end of the play is back at the first keyframe.
    auto pingPong = make_shared<GUIAnimation>(math::EasingType::LINEAR, true, Target::POSITION_X, Mode::ABSOLUTE);
    pingPong->AddOutput(0);
    pingPong->AddOutput(100);
    manager.Play(a, leaf, 1.0f, 0.0f, 1, 0.0f, false);
    manager.MainDraw(0.3f);
    // The end value is written by the kill itself; no frame runs before the check.
    manager.KillAll(leaf, GUIAnimationKillBehaviour::JUMP_TO_END);
    EXPECT_EQ(leaf->GetCurrentX(), 100);
    manager.Play(pingPong, leaf, 1.0f, 0.0f, 1, 0.0f, false);
    // Retires the instance killed above and takes the ping-pong to 60, as 0.3 of its play is 0.6
    // of the way out. The jump then gives 0, not 100.
    manager.MainDraw(0.3f);
    manager.KillAll(GUIAnimationKillBehaviour::JUMP_TO_END);
    EXPECT_EQ(leaf->GetCurrentX(), 0);
}

// Restarting or killing one animation on a component touches that
// animation's instance only, not another playing on the same component.
TEST(GUIAnimationManager, RestartAndKillByAnimationTouchOnlyItsInstance) {
    GUIAnimationManager manager;
    auto leaf = make_shared<TestLeaf>();
    const shared_ptr<GUIAnimation> moves = LinearX();
    auto fades = make_shared<GUIAnimation>(math::EasingType::LINEAR, false, Target::ALPHA, Mode::ABSOLUTE);
    fades->AddOutput(0);
    fades->AddOutput(100);
    GUIAnimationInstance* moving = manager.Play(moves, leaf, 1.0f, 0.0f, 1, 0.0f, false);
    GUIAnimationInstance* fading = manager.Play(fades, leaf, 1.0f, 0.0f, 1, 0.0f, false);
    ASSERT_TRUE(moving && fading && moving != fading);
    // The count given replaces the plays left: 4, not 1 + 4.
    manager.Restart(leaf, fades, 4);
    EXPECT_EQ(fading->GetPlaysRemaining(), 4u);
    EXPECT_EQ(moving->GetPlaysRemaining(), 1u);
    manager.Kill(leaf, fades, GUIAnimationKillBehaviour::FREEZE);
    manager.MainDraw(0.1f);
    EXPECT_EQ(manager.GetActiveCount(), 1u);
    EXPECT_EQ(leaf->GetCurrentX(), 10);
}

TEST(GUIAnimationManager, FinishedInstancesRunTheirHooksOnce) {
    HookRecordingManager manager;
    auto leaf = make_shared<TestLeaf>();
    // A default hook has script id -2 and is not initialised, which is how having no hook is told
    // from a real one.
    game::Hook none;
    EXPECT_EQ(none.GetScriptID(), -2);
    EXPECT_FALSE(none.IsInit());
    GUIAnimationInstance* plain = manager.Play(LinearX(), leaf, 1.0f, 0.0f, 1, 0.0f, false);
    EXPECT_FALSE(plain->HasOnFinishHook());
    GUIAnimationInstance* hooked = manager.Play(LinearX(), leaf, 1.0f, 0.0f, 1, 0.0f, false, game::Hook(77, {}));
    EXPECT_TRUE(hooked->HasOnFinishHook());
    // Both plays pass their end here, but finished instances are collected at the start of a
    // frame, before the advance. The hook therefore runs in the next MainDraw, even one with a
    // step of 0.
    manager.MainDraw(1.5f);
    EXPECT_TRUE(manager.ran.empty());
    manager.MainDraw(0.0f);
    ASSERT_EQ(manager.ran.size(), 1u);
    EXPECT_EQ(manager.ran[0].first, 77);
    EXPECT_EQ(manager.ran[0].second, leaf.get());
    manager.MainDraw(0.0f);
    EXPECT_EQ(manager.ran.size(), 1u);
}

TEST(GUIAnimationManager, ReleasingTheComponentFinishesItsInstances) {
    HookRecordingManager manager;
    auto leaf = make_shared<TestLeaf>();
    // A raw address, because a second shared_ptr would keep the component held and the ten plays
    // running.
    const ui::Component* address = leaf.get();
    manager.Play(LinearX(), leaf, 1.0f, 0.0f, 10, 0.0f, false, game::Hook(5, {}));
    leaf.reset();
    // The instance is retired with nearly all its plays left, since nobody outside the manager
    // holds the component. The hook still receives the component, so it is released only
    // afterwards.
    manager.MainDraw(0.1f);
    ASSERT_EQ(manager.ran.size(), 1u);
    EXPECT_EQ(manager.ran[0].second, address);
    EXPECT_EQ(manager.GetActiveCount(), 0u);
}

TEST(GUIAnimationManager, AnInstanceStartedFromAHookWaitsForTheNextFrame) {
    HookRecordingManager manager;
    auto leaf = make_shared<TestLeaf>();
    GUIAnimationInstance* started = nullptr;
    // The play started here carries no hook, so the callback is not run again when that play ends.
    manager.onHook = [&] { started = manager.Play(LinearX(), leaf, 1.0f, 0.0f, 1, 0.0f, false); };
    manager.Play(LinearX(), leaf, 1.0f, 0.0f, 1, 0.0f, false, game::Hook(1, {}));
    manager.MainDraw(2.0f);
    manager.MainDraw(0.5f);  // retires the first; its hook starts the second
    ASSERT_NE(started, nullptr);
    // A play started while finished instances are processed goes to the pending list, so this
    // frame's 0.5 does not move it and x keeps the 100 of the first play.
    EXPECT_EQ(manager.GetPendingCount(), 1u);
    EXPECT_EQ(leaf->GetCurrentX(), 100);
    manager.MainDraw(0.5f);
    EXPECT_EQ(manager.GetPendingCount(), 0u);
    EXPECT_EQ(leaf->GetCurrentX(), 50);
}

TEST(GUIAnimationManager, AScheduledPlayStartsWhenItsDelayRunsOut) {
    GUIAnimationManager manager;
    auto leaf = make_shared<TestLeaf>();
    // Only the manager holds this animation until SchedulePlay stores a second pointer in the
    // scheduled entry. That pointer keeps MainDraw from dropping the animation during the delay.
    auto& data = manager.CreateTemporaryAnimation(math::EasingType::LINEAR, false, Target::POSITION_X, Mode::ABSOLUTE);
    data.m_animation->AddOutput(0);
    data.m_animation->AddOutput(100);
    int played = 0;
    // The callback only counts. The manager starts the play itself, as the instance checked below
    // shows.
    manager.SchedulePlay(data, leaf, 1.0f, 0.3f, [&](const shared_ptr<GUIAnimation>&, const shared_ptr<ui::Component>&) {
        ++played;
    });
    manager.MainDraw(0.2f);
    EXPECT_EQ(played, 0);
    EXPECT_EQ(manager.GetScheduledCount(), 1u);
    manager.MainDraw(0.2f);
    EXPECT_EQ(played, 1);
    EXPECT_EQ(manager.GetScheduledCount(), 0u);
    // Advanced at once by the 0.1 after its delay (0.0999999 in floats).
    ASSERT_EQ(manager.GetInstances(leaf.get()).size(), 1u);
    EXPECT_NEAR(manager.GetInstances(leaf.get())[0]->GetTime(), 0.1f, 1e-5f);
    // The tolerance of 1 allows for 9, should 9.99999 be cut to a whole number.
    EXPECT_NEAR(leaf->GetCurrentX(), 10, 1);
}

TEST(GUIAnimationManager, TheBaseLogsHooksAndHasEmptyTables) {
    GUIAnimationManager manager;
    // Must exist before the call whose message it is to catch.
    test::LogCapture log;
    manager.ExecuteOnFinish(game::Hook(3, {}), {});
    EXPECT_TRUE(
        log.Contains("Attempting to trigger a hook without specialising GUIAnimationManager for this functionality."));
    EXPECT_EQ(manager.GetConfigAnimations().size(), 0u);
    EXPECT_EQ(manager.GetConfigAnimationCurves().size(), 0u);
}

}  // namespace
}  // namespace tvk::graphics
