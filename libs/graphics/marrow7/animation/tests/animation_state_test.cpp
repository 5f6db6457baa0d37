// The two-channel animation state: nothing to read before a sample, the
// cross-fades of channel 1 starting and ending and of a channel changing,
// which sampler plays what cannot blend, pausing, and updates on the pool.
#include "graphics/marrow7/animation/animation_state.h"

#include <gtest/gtest.h>

#include "graphics/marrow7/animation/asm/layered_animation_state_machine.h"
#include "graphics/marrow7/animation/tests/keyframe_fixtures.h"
#include "hal/thread/thread_pool.h"

namespace tvk::graphics {
namespace {

using test::kMsNS;
using WalkMergeData = LayeredAnimationStateMachine::LayerBlendInfo::LayerWalkMergeData;
const Array<LabelData> kNoLabels;
const math::Matrix44T<float> kModel = math::Matrix44T<float>::IDENTITY;

// Runs updates synchronously under a clock the tests set by hand, so each pose follows from exact
// times. TearDown restores both the clock and the static switch, which would otherwise leak into
// later tests.
class AnimationStateTest : public ::testing::Test {
protected:
    void SetUp() override {
        AnimationManager::Create();
        test::SetClockNS(1000 * kMsNS);
        AnimationStateProvider::m_useAsyncAnimUpdate = false;
    }
    void TearDown() override {
        AnimationStateProvider::m_useAsyncAnimUpdate = true;
        test::SetClockNS(0);
    }

    // Plays animation on a channel from the clock's now.
    static void Play(AnimationState& state, const shared_ptr<Animation>& animation, uint32_t channel,
                     bool paused = false, uint64_t lastUpdateNS = 0) {
        // The start time is the clock's now. An animation that is not paused also takes now as its
        // last update, and lastUpdateNS counts only when paused is true.
        state.UpdateState(test::ClockNS(), paused ? lastUpdateNS : test::ClockNS(), paused, animation, false,
                          AnimatedColourType::ALPHA, channel, -1, AnimationLoopBehaviour::Never, false);
    }
    static void Frame(AnimationState& state, uint64_t atNS) {
        // The clock moves first because the update takes no time argument and reads the clock
        // itself.
        test::SetClockNS(atNS);
        state.UpdateFromCurrentTime(kNoLabels, kModel);
    }
    // Reads the x translation of bone 0. It also expects the read to succeed, so it may be called
    // only once a frame has been sampled.
    static float RootX(const AnimationState& state) {
        math::Matrix43T<float> out[1];
        WrapArray<math::Matrix43T<float>> view(out, 1);
        EXPECT_TRUE(state.GetBoneTransforms(view, {{0, 0}}, {{0, 0}}, kModel));
        return out[0].m[3].x;
    }
    static std::string Root(const AnimationState& state) { return state.GetBlendTree().GetBlendTreeAsString(); }

    const shared_ptr<AnimBase> m_skeleton = test::ChainSkeleton(1);
    // Neither animation moves: one stays at x = 0, the other at x = 10. During a fade between
    // them, x is therefore ten times the weight of m_far.
    const shared_ptr<Animation> m_still = test::SlideAnimation(m_skeleton, 100, 0, 0);
    const shared_ptr<Animation> m_far = test::SlideAnimation(m_skeleton, 100, 10, 10);
};

TEST_F(AnimationStateTest, NothingIsReadBeforeASample) {
    AnimationState state(2);
    state.UpdateFromCurrentTime(kNoLabels, kModel);
    test::ExpectNothingToRead(state, kModel);
    EXPECT_EQ(state.GetAnimatedColourType(), AnimatedColourType::ALPHA);
}

TEST_F(AnimationStateTest, ChannelOneBlendsInOverOneSkeletonAndReplacesAnother) {
    struct Case {
        const char* name;
        bool sameSkeleton;
        std::string rootAt100;
        float xAt100;
    };
    // Over the same skeleton the two channels mix, (0 + 10) / 2 = 5. Over another skeleton no mix
    // is possible, so channel 1 shows its full 10 at once.
    const Case cases[] = {
        // Smooth step of the 200 ms blend-in at half way is one half.
        {"same skeleton", true, "SimpleTwoNode(Anim, Anim)", 5},
        {"other skeleton", false, "Anim", 10},
    };
    for (const Case& c : cases) {
        AnimationState state(2);
        const uint64_t t0 = test::ClockNS();
        Play(state, m_still, 0);
        Frame(state, t0);
        const shared_ptr<Animation> over =
            c.sameSkeleton ? m_far : test::SlideAnimation(test::ChainSkeleton(2), 100, 10, 10);
        Play(state, over, 1);
        // The blend-in counts from this frame, the first to see channel 1, so the frame at 110 ms
        // is 100 ms into it.
        Frame(state, t0 + 10 * kMsNS);
        Frame(state, t0 + 110 * kMsNS);
        EXPECT_EQ(Root(state), c.rootAt100) << c.name;
        EXPECT_NEAR(RootX(state), c.xAt100, 1e-3f) << c.name;
        // 205 ms into the 200 ms blend-in: the fade node is gone and channel 1 plays alone.
        Frame(state, t0 + 215 * kMsNS);
        EXPECT_EQ(Root(state), "Anim") << c.name;
        EXPECT_NEAR(RootX(state), 10, 1e-3f) << c.name;
        // SetUp runs once per test, not per case, so the clock goes back by hand.
        test::SetClockNS(t0);
    }
}

TEST_F(AnimationStateTest, AfterChannelOneEndsItsFrozenPoseFadesOutOverChannelZero) {
    AnimationState state(2);
    const uint64_t t0 = test::ClockNS();
    Play(state, m_still, 0);
    Play(state, m_far, 1);
    Frame(state, t0);
    // Past the 200 ms blend-in, so the pose that gets frozen by the reset is exactly x = 10.
    Frame(state, t0 + 250 * kMsNS);
    EXPECT_NEAR(RootX(state), 10, 1e-3f);
    state.ResetChannel(1);
    // The fade-out is counted from this frame. What channel 1 last showed is now a stored pose,
    // hence Pose and not Anim on the left.
    Frame(state, t0 + 300 * kMsNS);
    EXPECT_EQ(Root(state), "SimpleTwoNode(Pose, Anim)");
    EXPECT_NEAR(RootX(state), 10, 1e-3f);  // weight 0 at the start of the fade
    // 150 ms into a fade of 300 ms is half way, where the easing gives one half: x = 5. At 601 ms
    // the fade is over and channel 0 is alone at 0.
    Frame(state, t0 + 450 * kMsNS);
    EXPECT_NEAR(RootX(state), 5, 1e-3f);
    Frame(state, t0 + 601 * kMsNS);
    EXPECT_EQ(Root(state), "Anim");
    EXPECT_NEAR(RootX(state), 0, 1e-3f);
}

TEST_F(AnimationStateTest, AChangedAnimationCrossFadesOnceAndTheSameAgainDoesNotRestartIt) {
    AnimationState state(2);
    const uint64_t t0 = test::ClockNS();
    Play(state, m_still, 0);
    Frame(state, t0);
    Play(state, m_far, 0);
    Frame(state, t0 + 100 * kMsNS);  // the change is seen here
    EXPECT_EQ(Root(state), "SimpleTwoNode(Anim, Anim)");
    // Half of the 300 ms cross-fade that began at 100 ms, so x is midway between 0 and 10.
    Frame(state, t0 + 250 * kMsNS);
    EXPECT_NEAR(RootX(state), 5, 1e-3f);
    // Playing the same animation again in mid-fade must leave the fade's start at 100 ms. Had it
    // restarted, the frame at 401 ms would still show two nodes.
    Play(state, m_far, 0);
    Frame(state, t0 + 401 * kMsNS);
    EXPECT_EQ(Root(state), "Anim");
    EXPECT_NEAR(RootX(state), 10, 1e-3f);
}

TEST_F(AnimationStateTest, OlderFramesUpToBone20PlayThroughTheOlderSampler) {
    struct Case {
        uint16_t bone;
        bool older;
    };
    // Both sides of the limit: bone 20 is the last that goes to the older sampler, and bone 21 is
    // the first that does not.
    for (const Case& c : {Case{20, true}, Case{21, false}}) {
        AnimationState state(2);
        const shared_ptr<Animation> animation = test::OlderAnimation(c.bone);
        ASSERT_EQ(animation->GetMaximumUsedBoneID(), c.bone);
        Play(state, animation, 0);
        Frame(state, test::ClockNS());
        // The cast gives both arms of the conditional one pointer type, as the two samplers are
        // different classes.
        const AnimationSampler* expected = c.older ? static_cast<const AnimationSampler*>(&state.GetMW5Sampler(0))
                                                   : &state.GetMW7Sampler(0);
        EXPECT_EQ(state.GetCurrentSampler(), expected) << c.bone;
    }
}

TEST_F(AnimationStateTest, AChannelThatCannotBlendPlaysAloneAndBothChannelsWalkMergeWithAProvider) {
    AnimationState state(2);
    Play(state, m_still, 0);
    // The older animation cannot be mixed with channel 0, so the sampler of channel 1 becomes the
    // current one by itself.
    Play(state, test::OlderAnimation(3), 1);
    Frame(state, test::ClockNS());
    EXPECT_EQ(state.GetCurrentSampler(), &state.GetMW5Sampler(1));

    AnimationState merged(2);
    merged.SetAnimationChannelTransformMask(0, tvk::make_shared<WalkMergeData>(Array<bool>(), Array<float>{1, 1}));
    Play(merged, m_still, 0);
    Play(merged, m_far, 1);
    Frame(merged, test::ClockNS());
    EXPECT_NE(merged.GetCurrentSampler(), &merged.GetWalkMergeSampler());  // only channel 1 keeps a mask
    // With the mask on channel 1 the next update switches to the walk-merge sampler. The expected
    // x of 10 is that of channel 1, not a mix with the 0 of channel 0.
    merged.SetAnimationChannelTransformMask(1, tvk::make_shared<WalkMergeData>(Array<bool>(), Array<float>{1, 1}));
    Frame(merged, test::ClockNS() + kMsNS);
    EXPECT_EQ(merged.GetCurrentSampler(), &merged.GetWalkMergeSampler());
    EXPECT_NEAR(RootX(merged), 10, 1e-3f);
}

TEST_F(AnimationStateTest, APausedAnimationKeepsItsTimeAcrossUpdates) {
    // Slides from 0 to 100 over 100 frames, one unit a tick, so x reads as the frame number.
    const shared_ptr<Animation> slide = test::SlideAnimation(m_skeleton, 100, 0, 100);
    AnimationState state(2);
    const uint64_t t0 = test::ClockNS();
    Play(state, slide, 0);
    Frame(state, t0 + 3 * test::kTickNS);
    EXPECT_NEAR(RootX(state), 3, 1e-3f);
    // Paused three ticks in: every later update shows frame 3.
    state.UpdateState(t0, t0 + 3 * test::kTickNS, true, slide, false, AnimatedColourType::ALPHA, 0, -1,
                      AnimationLoopBehaviour::Never, false);
    for (int64_t later : {5, 9, 40}) {
        Frame(state, t0 + uint64_t(later * test::kTickNS));
        EXPECT_NEAR(RootX(state), 3, 1e-3f) << later;
    }
}

TEST_F(AnimationStateTest, ParametersOnAChannelAndAClearedState) {
    AnimationState state(2);
    const AnimationParameters parameters(m_far, AnimationLoopBehaviour::Default, 0, 0, false, -1, 99, false);
    state.SetAnimationOnChannel(parameters, 0);
    // A nonzero time after the start; m_far stands at 10 in every frame, so the exact frame does
    // not matter.
    Frame(state, test::ClockNS() + kMsNS);
    EXPECT_NEAR(RootX(state), 10, 1e-3f);
    // Clearing takes away the sampled pose, so reads fail again, and it also marks the
    // asynchronous update as invalid.
    state.ClearState();
    math::Matrix43T<float> bone;
    EXPECT_FALSE(state.GetBoneTransforms(bone, {{0, 0}}, {}, kModel));
    EXPECT_TRUE(state.IsAsyncUpdateInvalid());
}

// Many states updated on the pool each frame while the owner reads the last
// frame's results only after waiting, and changes channels in between: the
// protocol a ThreadSanitizer build checks.
TEST_F(AnimationStateTest, UpdatesOnThePoolAreReadAfterWaiting) {
    // Undoes the synchronous mode of SetUp for this test only.
    AnimationStateProvider::m_useAsyncAnimUpdate = true;
    ThreadPool& pool = ThreadPoolSingleton::Instance();
    constexpr int kStates = 16;
    std::vector<std::unique_ptr<AnimationState>> states;
    for (int i = 0; i < kStates; ++i) {
        states.push_back(std::make_unique<AnimationState>(2));
        Play(*states.back(), m_still, 0);
    }
    const uint64_t t0 = test::ClockNS();
    for (uint32_t frame = 0; frame < 40; ++frame) {
        // The clock may be moved here because the inner loop has waited for every state, so no
        // task is running.
        test::SetClockNS(t0 + frame * 20 * kMsNS);
        // All states are started before the first is waited for, so the reads and channel changes
        // below overlap with updates of other states.
        for (auto& state : states) state->BeginAsyncTasks(pool, frame, kNoLabels, kModel);
        for (int i = 0; i < kStates; ++i) {
            states[size_t(i)]->WaitForAsyncTasks();
            const float x = RootX(*states[size_t(i)]);
            // Any fade between x = 0 and x = 10 stays within that range; the margins allow for
            // rounding.
            EXPECT_TRUE(x >= -1e-3f && x <= 10.001f) << x;
            // Channel 1 comes and goes under the running updates of the others.
            if (frame % 10 == uint32_t(i % 10)) Play(*states[size_t(i)], m_far, 1);
            // Each reset comes five frames, or 100 ms, after the matching Play, before the 200 ms
            // blend-in can finish. State 3, for example, starts channel 1 in frames 3, 13, 23 and
            // 33 and resets it in frames 8, 18, 28 and 38.
            if (frame % 10 == uint32_t((i + 5) % 10)) states[size_t(i)]->ResetChannel(1);
        }
    }
    for (auto& state : states) state->WaitForAsyncTasks();
}

}  // namespace
}  // namespace tvk::graphics
