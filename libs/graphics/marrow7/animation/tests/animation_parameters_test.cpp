// Playback in ticks: frame walks with delays, loops and their limits, the
// fast forward, initial delays, key-frame timing, resets and frame delays of 0.
#include "graphics/marrow7/animation/animation_parameters.h"

#include <gtest/gtest.h>

#include "graphics/marrow7/animation/animation_manager.h"
#include "graphics/marrow7/animation/tests/animation_fixtures.h"

namespace tvk::graphics {
namespace {

using Loop = AnimationLoopBehaviour;

// Makes an animation of the older kind: one frame per delay over a skeleton with a single
// transform, and no key-frame set. Frame i carries the value i, and the delays are in ticks, so
// {4, 4, 4} lasts 12 ticks.
shared_ptr<Animation> Older(std::vector<uint32_t> delays) {
    cachegen::SkeletonRecord r;
    r.types = {1};
    r.labels = {{0}};
    const shared_ptr<AnimBase> base = test::MakeSkeleton(r);
    Animation::MW5Frames frames(delays.size());
    for (size_t i = 0; i < delays.size(); ++i) {
        cachegen::SkeletonFrameRecord f;
        f.flags = {0x01};
        f.values = {int(i)};
        frames[i] = test::MakeFrame(base, f);
    }
    return Animation::Pool::MakeShared(frames, Array<uint32_t>(delays.begin(), delays.end()), test::MakeLabels(1),
                                       nullptr);
}

// The counterpart of Older: frames, delays and labels are empty, and the length comes only from
// the end of the key-frame record.
shared_ptr<Animation> KeyFramed(uint16_t end) {
    cachegen::SkeletonRecord r;
    r.types = {1};
    r.labels = {{0}};
    cachegen::KeyFrameRecord k;
    k.end = end;
    return Animation::Pool::MakeShared(Animation::MW5Frames(), Array<uint32_t>(), Array<LabelData>(),
                                       test::MakeKeyFrameSet(k, test::MakeSkeleton(r)));
}

class AnimationParametersTest : public ::testing::Test {
protected:
    // Tests that move the clock reach it through Instance(), so the manager has to exist first. A
    // new one per test also puts the clock back to 0, which the start times expected below count
    // on.
    void SetUp() override { AnimationManager::Create(); }
    void TearDown() override { AnimationManager::Destroy(); }
};

TEST_F(AnimationParametersTest, AFrameIsLeftOnlyOnceMoreTicksThanItsDelayHavePassed) {
    // After the animation and loop behaviour, the third argument is the initial delay, the fifth
    // asks for a random start, the sixth is the loop length in frames (-1 for none), the seventh
    // the loop limit and the last the tween from the last frame to the first.
    AnimationParameters p(Older({4, 4, 4}), Loop::Never, 0, 0, false, -1, 0, false);
    for (uint32_t tick = 1; tick <= 4; ++tick) {
        p.Update(tick);
        EXPECT_EQ(p.GetCurrentIndex(), 0u) << tick;
        EXPECT_EQ(p.GetTicksThroughFrame(), tick);
    }
    // The fifth tick is the first beyond the delay of 4. The surplus carries over, so frame 1
    // begins with 5 - 4 = 1 tick already spent.
    p.Update(5);
    EXPECT_EQ(p.GetCurrentIndex(), 1u);
    EXPECT_EQ(p.GetTicksThroughFrame(), 1u);
    EXPECT_EQ(p.GetNextIndex(), 2u);
    EXPECT_EQ(p.GetTicksThroughAnimation(), 5u);
    // Frame 1 is left at tick 9 and frame 2 at tick 13, one tick after the 12 ticks of delays have
    // been used up.
    p.Update(13);
    EXPECT_TRUE(p.IsFinished());  // past the end of a non-looping animation
}

TEST_F(AnimationParametersTest, LoopsCountTowardsTheirLimit) {
    // The same 13 ticks run under both limits. At tick 13 the last frame is left and the loop of 3
    // leads back to frame 0, which completes one loop: below a limit of 10, but enough to finish
    // under a limit of 1.
    for (uint32_t limit : {10u, 1u}) {
        int finished = 0;
        AnimationParameters p(Older({4, 4, 4}), Loop::Default, 0, 0, false, 3, limit, false);
        p.SetOnFinishedCallback([&finished] { ++finished; });
        for (uint32_t tick = 1; tick <= 13; ++tick) p.Update(tick);
        if (limit == 10) {
            EXPECT_FALSE(p.IsFinished());
            EXPECT_EQ(p.GetCurrentIndex(), 0u);
            EXPECT_EQ(p.GetLoopsCompleted(), 1u);
            EXPECT_EQ(finished, 0);
        } else {
            EXPECT_TRUE(p.IsFinished());
            EXPECT_EQ(finished, 1);
            // Updates after the end must neither restart the walk nor call the callback again.
            p.Update(14);
            p.Update(40);
            EXPECT_EQ(finished, 1);  // finished stays finished
        }
    }
}

TEST_F(AnimationParametersTest, ALongGapFastForwardsWholeLoops) {
    AnimationParameters p(Older({2, 2}), Loop::Default, 0, 0, false, 2, 1000, false);
    // One loop takes 2 + 2 = 4 ticks, and 1001 = 250 * 4 + 1, which leaves one tick spent in frame
    // 0. The limit of 1000 stays well above the 250 loops, so the limit plays no part.
    p.Update(1001);
    EXPECT_EQ(p.GetLoopsCompleted(), 250u);
    EXPECT_EQ(p.GetCurrentIndex(), 0u);
    EXPECT_EQ(p.GetTicksThroughFrame(), 1u);
    EXPECT_FALSE(p.IsFinished());
}

TEST_F(AnimationParametersTest, AnInitialDelayHoldsTheFirstFrame) {
    AnimationParameters p(Older({2, 2, 2}), Loop::Never, 5, 0, false, -1, 0, false);
    EXPECT_TRUE(p.IsDelayed());
    for (uint32_t tick = 1; tick <= 5; ++tick) {
        p.Update(tick);
        EXPECT_EQ(p.GetCurrentIndex(), 0u);
        // Ticks taken by the delay do not count towards the frame, not even the fifth, after which
        // the delay is over.
        EXPECT_EQ(p.GetTicksThroughFrame(), 0u) << tick;
    }
    EXPECT_FALSE(p.IsDelayed());
    // 7 - 5 = 2 ticks of frame 0, still within its delay of 2. Tick 8 makes it 3 and moves on to
    // frame 1.
    p.Update(7);
    EXPECT_EQ(p.GetTicksThroughFrame(), 2u);
    p.Update(8);
    EXPECT_EQ(p.GetCurrentIndex(), 1u);
}

TEST_F(AnimationParametersTest, KeyFrameAnimationsMoveAFrameATick) {
    AnimationParameters p(KeyFramed(10), Loop::Never, 0, 0, false, -1, 0, false);
    for (uint32_t tick = 1; tick <= 9; ++tick) p.Update(tick);
    EXPECT_EQ(p.GetCurrentIndex(), 9u);
    EXPECT_FALSE(p.IsFinished());
    // With an end of 10 the frames are 0 to 9, so the tick that would reach frame 10 finishes the
    // animation.
    p.Update(10);
    EXPECT_TRUE(p.IsFinished());
    AnimationParameters looped(KeyFramed(10), Loop::Default, 0, 0, false, 4, 0, false);
    looped.Update(12);  // 9 frames forward, then wraps back by 4: 10 -> 6, 7, 8
    EXPECT_EQ(looped.GetCurrentIndex(), 8u);
    EXPECT_EQ(looped.GetLoopsCompleted(), 1u);
    EXPECT_FALSE(looped.IsFinished());  // the loop limit is not asked
}

TEST_F(AnimationParametersTest, NextFramesAtTheEnd) {
    // On the last of three frames, the next one is frame 0 when tweening to the first, the same
    // frame 2 when there is neither tween nor loop, and 3 - 2 = 1, the loop's first frame, for a
    // loop length of 2.
    const struct {
        int32_t loopLength;
        bool tween;
        uint32_t next;
    } cases[] = {{-1, true, 0}, {-1, false, 2}, {2, false, 1}};
    for (const auto& c : cases) {
        AnimationParameters p(Older({1, 1, 1}), Loop::Never, 0, 0, false, c.loopLength, 0, c.tween);
        // With delays of 1, frame 0 is left at tick 2 and frame 1 at tick 3, so this single update
        // walks two frames.
        p.Update(3);
        ASSERT_EQ(p.GetCurrentIndex(), 2u);
        p.SetNextFrame();
        EXPECT_EQ(p.GetNextIndex(), c.next) << c.loopLength << c.tween;
    }
}

TEST_F(AnimationParametersTest, ResetKeepsARandomStartOnceThenStartsOver) {
    AnimationParameters p(Older({3, 3, 3, 3, 3}), Loop::Always, 0, 100, true, 5, 0, false);
    const uint32_t randomFrame = p.GetCurrentIndex();
    // The random start stays below 4, so the last of the five frames is not chosen.
    EXPECT_LT(randomFrame, 4u);
    p.Reset(200, 0);
    EXPECT_EQ(p.GetCurrentIndex(), randomFrame);
    // Only the first reset keeps the random frame. The second goes back to frame 0 and takes a
    // delay of 2 ticks, which puts the start 2 ticks after a clock that still reads 0.
    p.Reset(300, 2);
    EXPECT_EQ(p.GetCurrentIndex(), 0u);
    EXPECT_EQ(p.GetNextIndex(), 1u);
    EXPECT_EQ(p.GetDelay(), 2u);
    EXPECT_EQ(p.GetStartTimeNS(), 2 * AnimationParameters::TICK_NS);
}

TEST_F(AnimationParametersTest, ResetToTimeJoinsAnotherPosition) {
    AnimationParameters p(Older({4, 2, 5}), Loop::Default, 0, 0, false, 3, 10, false);
    *AnimationManager::Instance().GetTimeNSPtr() = 1000 * AnimationParameters::TICK_NS;
    p.ResetToTime(50, 7, 0, 0);  // 4 ticks of frame 0, 2 of frame 1, 1 into frame 2
    EXPECT_EQ(p.GetCurrentIndex(), 2u);
    EXPECT_EQ(p.GetTicksThroughFrame(), 0u);
    EXPECT_EQ(p.GetStartTimeNS(), (1000 - 7) * AnimationParameters::TICK_NS);
    // One tick after joining at 7 the total is 8: the position joined to carries on and does not
    // count from the reset.
    p.Update(51);
    EXPECT_EQ(p.GetTicksThroughAnimation(), 8u);
    AnimationParameters keyed(KeyFramed(10), Loop::Default, 0, 0, false, 4, 10, false);
    keyed.ResetToTime(5, 14, 0, 2);  // 12 played: 6 before the loop, then 6 into a loop of 4
    // The loop covers frames 6 to 9. Six ticks into it are one whole loop of 4 and 2 more, hence
    // frame 6 + 2 = 8 and one loop completed.
    EXPECT_EQ(keyed.GetCurrentIndex(), 8u);
    EXPECT_EQ(keyed.GetLoopsCompleted(), 1u);
}

TEST_F(AnimationParametersTest, PausingHoldsThePositionAndShiftsTheStart) {
    // A reference to the manager's own time, so adding to it below moves the clock for everything
    // that reads it.
    uint64_t& clock = *AnimationManager::Instance().GetTimeNSPtr();
    AnimationParameters p(Older({4, 4}), Loop::Default, 0, 0, false, 2, 10, true);
    const int64_t start = p.GetStartTimeNS();
    p.Update(2);
    p.SetPaused(true);
    clock += 3 * AnimationParameters::TICK_NS;
    // An update while paused keeps the frame but clears the ticks spent in it. It also moves the
    // start on by the 3 ticks that passed, so the pause does not count as playing time.
    p.Update(5);
    EXPECT_EQ(p.GetTicksThroughFrame(), 0u);
    EXPECT_EQ(p.GetCurrentIndex(), 0u);
    EXPECT_EQ(p.GetStartTimeNS(), start + 3 * AnimationParameters::TICK_NS);
    p.SetPaused(false);
    // 9 - 5 = 4 ticks since the last paused update, not more than the delay of 4. Tick 10 makes it
    // 5 and leaves the frame.
    p.Update(9);
    EXPECT_EQ(p.GetCurrentIndex(), 0u);  // counted from the tick of the last paused update
    p.Update(10);
    EXPECT_EQ(p.GetCurrentIndex(), 1u);
    const AnimationInfo info(p);
    EXPECT_TRUE(info.IsLooping());
    EXPECT_EQ(info.m_startTimeNS, p.GetStartTimeNS());
    EXPECT_EQ(info.m_lastUpdateTimeNS, 0);
    EXPECT_TRUE(info.m_tweenLastFrameToFirst);
    EXPECT_FALSE(info.HasAnimKeyFrameSet());
    p.SetDelayResumeAtTime(12);
    // The delay is counted from tick 9, where the four ticks of frame 0 ran out, and not from the
    // last update at 10. The start time then lies those 3 ticks ahead of the clock.
    EXPECT_EQ(p.GetDelay(), 12u - 9u);
    EXPECT_EQ(p.GetStartTimeNS(), int64_t(clock) + 3 * AnimationParameters::TICK_NS);
}

TEST_F(AnimationParametersTest, FramesOfDelayZeroLastOneTick) {
    // Looping frames of delay 0 would never let the walk end, and their loop
    // section would sum to 0 in the fast forward.
    for (Loop behaviour : {Loop::Default, Loop::Always}) {
        // The loop covers all three frames and the limit is far out of reach, so neither a frame
        // with a delay nor the limit can end the walk. Frame 1 at tick 2 shows each frame lasting
        // one tick.
        AnimationParameters p(Older({0, 0, 0}), behaviour, 0, 0, false, 3, 1u << 30, false);
        p.Update(2);
        EXPECT_EQ(p.GetCurrentIndex(), 1u);
        p.Update(5000);
        EXPECT_FALSE(p.IsFinished());
        EXPECT_LT(p.GetCurrentIndex(), 3u);
        // Joining at a distant time works out its place in the loop as well, so it has to cope
        // with delays of 0 too.
        p.ResetToTime(6000, 100000, 0, 0);
        EXPECT_LT(p.GetCurrentIndex(), 3u);
    }
}

}  // namespace
}  // namespace tvk::graphics
