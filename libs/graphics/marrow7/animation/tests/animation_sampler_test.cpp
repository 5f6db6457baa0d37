// The frame samplers: where the clock falls among the frames, the bone
// matrices and label data they hand out through the caller's maps, and the
// reserved label slot.
#include "graphics/marrow7/animation/animation_sampler.h"

#include <gtest/gtest.h>

#include <cmath>

#include "assert_capture.h"
#include "graphics/marrow7/animation/animation_constants.h"
#include "graphics/marrow7/animation/animation_manager.h"
#include "graphics/marrow7/animation/animation_state.h"
#include "hal/time/frame_time.h"
#include "graphics/marrow7/animation/tests/animation_fixtures.h"
#include "graphics/marrow7/animation/tests/keyframe_fixtures.h"

namespace tvk::graphics {
namespace {

using Loop = AnimationLoopBehaviour;
using math::Matrix43T;
// One animation tick in nanoseconds. The tests write times in ticks and multiply by this, and
// halves such as 8.5 are allowed because the tick count is a double.
constexpr int64_t kTick = Animation::GetAnimationSampleIntervalNS();

// Transforms: 0 TRANSLATE {1}, 1 COLOUR {2}; frame i moves bone 1 by 10 i
// and adds 64 i to label 2's red.
shared_ptr<Animation> Older(std::vector<uint32_t> delays) {
    cachegen::SkeletonRecord r;
    r.types = {1, 7};
    r.labels = {{1}, {2}};
    const shared_ptr<AnimBase> base = test::MakeSkeleton(r);
    Animation::MW5Frames frames(delays.size());
    for (size_t i = 0; i < delays.size(); ++i) {
        cachegen::SkeletonFrameRecord f;
        f.flags = {0x01, 0x01};
        f.values = {int(10 * i), int(64 * i)};
        frames[i] = test::MakeFrame(base, f);
    }
    // Three labels are made so that label 2 has data. Label 7, asked for further down, lies past
    // them.
    return Animation::Pool::MakeShared(frames, Array<uint32_t>(delays.begin(), delays.end()), test::MakeLabels(3),
                                       nullptr);
}

class AnimationSamplerTest : public ::testing::Test {
protected:
    void SetUp() override { AnimationManager::Create(); }
    void TearDown() override { AnimationManager::Destroy(); }
    // Sets the clock to an absolute time instead of advancing it, cutting off fractions of a
    // nanosecond. The manager has to exist, which SetUp sees to.
    static void SetClockTicks(double ticks) { *AnimationManager::Instance().GetTimeNSPtr() = uint64_t(ticks * kTick); }
};

TEST_F(AnimationSamplerTest, TheClockFallsBetweenTwoFrames) {
    const shared_ptr<Animation> animation = Older({4, 2, 5});  // starts 0, 4, 6; length 11
    // Frames start at ticks 0, 4 and 6 and the length is 11. At 8.5 the last frame is (8.5 - 6) /
    // 5 = 0.5 through. A loop of 2 covers frames 1 and 2, 7 ticks, so 12 wraps to 5, which is (5 -
    // 4) / 2 = 0.5 into frame 1. A next frame of -1 means there is none to blend towards.
    const struct {
        const char* name;
        double ticks;
        int32_t loopLength;
        Loop behaviour;
        bool tween;
        uint32_t frame;
        int32_t next;
        float interp;
    } cases[] = {
        {"inside frame 0", 1, -1, Loop::Never, false, 0, 1, 0.25f},
        {"start of frame 1", 4, -1, Loop::Never, false, 1, 2, 0.0f},
        {"inside the last frame", 8.5, -1, Loop::Never, false, 2, -1, 0.5f},
        {"at the end", 11, -1, Loop::Never, false, 2, -1, 1.0f},
        {"at the end, tweening to the first", 11, -1, Loop::Never, true, 2, 0, 1.0f},
        {"past the end", 30, -1, Loop::Never, false, 2, -1, 1.0f},
        {"looped: last towards the loop start", 8.5, 2, Loop::Default, false, 2, 1, 0.5f},
        {"looped: wrapped into the loop", 12, 2, Loop::Default, false, 1, 2, 0.5f},
    };
    for (const auto& c : cases) {
        // The starting values are ones no case expects, so an output that was never written shows
        // up as a failure.
        uint32_t frame = 99;
        int32_t next = 99;
        float interp = -1;
        MW5AnimationSampler::GetFramesBeforeAndAfter(frame, next, interp, *animation, uint64_t(c.ticks * kTick),
                                                     c.loopLength, c.behaviour, c.tween);
        EXPECT_EQ(frame, c.frame) << c.name;
        EXPECT_EQ(next, c.next) << c.name;
        EXPECT_FLOAT_EQ(interp, c.interp) << c.name;
    }
}

TEST_F(AnimationSamplerTest, OlderFramesAreInterpolatedIntoBonesAndLabels) {
    const shared_ptr<Animation> animation = Older({4, 4});
    SetClockTicks(3);  // frame 0 towards frame 1, three quarters
    MW5AnimationSampler sampler;
    sampler.SetAnimation(test::InfoFrom(animation, 0));
    sampler.Update(test::MakeLabels(3), math::Matrix44T<float>::IDENTITY);
    EXPECT_TRUE(sampler.IsUpdated());
    Matrix43T<float> bones[2];
    // The map leads from the animation's bone to a slot in the caller's array. Slot 0 is not asked
    // for, so only slot 1 is checked.
    sampler.GetMW5BoneTransforms(WrapArray<Matrix43T<float>>(bones), BoneMap{{1, 1}}, BoneMap(),
                                 math::Matrix44T<float>::IDENTITY);
    // Bone 1 goes from 0 in frame 0 to 10 in frame 1, and three quarters of the way is 7.5.
    EXPECT_FLOAT_EQ(bones[1].m[3].x, 7.5f);
    // A colour delta takes four floats per slot, so slot 1 starts at index 4. Slot 0 is filled
    // without appearing in the map.
    float labels[8];
    sampler.GetLabelData(WrapArray<float>(labels), LabelMap{{2, 1}}, AnimationLabelType::COLOUR_DELTA);
    EXPECT_FLOAT_EQ(labels[4], 0.75f);  // 48 / 64
    for (int k = 0; k < 4; ++k) EXPECT_EQ(labels[k], 0.0f);  // slot 0: the identity

    math::Vector3T<float> point(0, 0, 0);
    // Here the animated bone is found through the first map and the point moves with it.
    sampler.ApplyBoneTransforms(point, BoneMap{{1, 0}}, BoneMap(), math::Matrix44T<float>::IDENTITY);
    EXPECT_FLOAT_EQ(point.x, 7.5f);
    math::Vector3T<float> still(1, 2, 3);
    // With an empty first map, and bone 0 only in the second, the point has to come back as it
    // went in.
    sampler.ApplyBoneTransforms(still, BoneMap(), BoneMap{{0, 0}}, math::Matrix44T<float>::IDENTITY);
    EXPECT_EQ(still, math::Vector3T<float>(1, 2, 3));
}

TEST_F(AnimationSamplerTest, TheHighlightBobLiftsEveryBoneByTheFrameClock) {
    // The expected height is 100 * cos(3 * seconds), with the seconds first wrapped at 6.2831855.
    // 523 ms gives cos(1.569), near 0, and 6284 ms wraps to under a millisecond, near the full 100
    // again.
    const struct {
        uint64_t ms;
        float bob;
    } cases[] = {{0, 100.0f}, {523, 100.0f * std::cos(1.569f)}, {1047, 100.0f * std::cos(3.141f)},
                 {6284, 100.0f * std::cos(3.0f * float(std::fmod(6.284, 6.2831855)))}};
    for (const auto& c : cases) EXPECT_NEAR(MW5AnimationSampler::HighlightBob(c.ms), c.bob, 1e-3f) << c.ms;

    const shared_ptr<Animation> animation = Older({4, 4});
    SetClockTicks(3);
    MW5AnimationSampler sampler;
    sampler.SetAnimation(test::InfoFrom(animation, 0));
    FrameTime::NewFrame();
    // Read once after NewFrame and compared with both passes below, which holds because no further
    // frame begins before the end of the test.
    const float bob = MW5AnimationSampler::HighlightBob(FrameTime::GetCurrentTimeMS());
    for (bool highlighted : {false, true}) {
        // The switch is static and outlives the sampler, so it goes back to false straight after
        // Update. Reading the bones with it already off also shows that the lift goes in during
        // Update and not when the matrices are handed out.
        AnimationState::m_highlightMW5Transforms = highlighted;
        sampler.Update(test::MakeLabels(3), math::Matrix44T<float>::IDENTITY);
        AnimationState::m_highlightMW5Transforms = false;
        Matrix43T<float> bones[2];
        sampler.GetMW5BoneTransforms(WrapArray<Matrix43T<float>>(bones), BoneMap{{0, 0}, {1, 1}}, BoneMap(),
                                     math::Matrix44T<float>::IDENTITY);
        const float lift = highlighted ? bob : 0.0f;
        EXPECT_FLOAT_EQ(bones[0].m[3].y, lift) << highlighted;  // unanimated bones move too
        EXPECT_FLOAT_EQ(bones[1].m[3].y, lift) << highlighted;
        EXPECT_FLOAT_EQ(bones[1].m[3].x, 7.5f) << highlighted;
    }
}

TEST_F(AnimationSamplerTest, BeforeTheStartOlderOutputStaysAndConvertedOutputIsIdentity) {
    const shared_ptr<Animation> animation = Older({2, 2});
    SetClockTicks(1);
    MW5AnimationSampler older;
    older.SetAnimation(test::InfoFrom(animation, 0));
    older.Update(test::MakeLabels(3), math::Matrix44T<float>::IDENTITY);
    Matrix43T<float> before[2];
    older.GetMW5BoneTransforms(WrapArray<Matrix43T<float>>(before), BoneMap{{1, 1}}, BoneMap(),
                               math::Matrix44T<float>::IDENTITY);
    // Half way through a delay of 2, bone 1 is at 0.5 * 10 = 5. The value is not 0, so it can be
    // told apart from an identity later on.
    ASSERT_FLOAT_EQ(before[1].m[3].x, 5.0f);
    SetClockTicks(3);
    older.SetAnimation(test::InfoFrom(animation, -1));
    older.Update(test::MakeLabels(3), math::Matrix44T<float>::IDENTITY);
    // A new array, so the 5 found in it has to come from the pose the sampler kept from its first
    // Update, not from the caller's memory.
    Matrix43T<float> after[2];
    older.GetMW5BoneTransforms(WrapArray<Matrix43T<float>>(after), BoneMap{{1, 1}}, BoneMap(),
                               math::Matrix44T<float>::IDENTITY);
    EXPECT_EQ(after[1], before[1]);  // untouched

    for (bool optimised : {false, true}) {
        MW7AnimationSampler converted;
        converted.SetUseAsyncOptimisedPath(optimised);
        converted.SetAnimation(test::InfoFrom(animation, -1));
        converted.Update(test::MakeLabels(3), math::Matrix44T<float>::IDENTITY);
        Matrix43T<float> out[2];
        // Filled with 9s to prove that the identity is really written. A skipped slot would still
        // hold them.
        out[1].m[3] = {9, 9, 9};
        converted.GetMW5BoneTransforms(WrapArray<Matrix43T<float>>(out), BoneMap{{1, 1}}, BoneMap(),
                                       math::Matrix44T<float>::IDENTITY);
        EXPECT_EQ(out[1], Matrix43T<float>::IDENTITY) << optimised;
    }
}

TEST_F(AnimationSamplerTest, ConvertedFramesInterpolateAlikeOnBothPaths) {
    const shared_ptr<Animation> animation = Older({4, 4, 4});
    // Frame 1 starts at tick 4, so the fraction is (5 - 4) / 4 = 0.25. Bone 1 is then at 10 + 0.25
    // * 10 = 12.5, and label 2's red at 64 + 0.25 * 64 = 80, which over 64 is 1.25.
    SetClockTicks(5);  // frame 1 towards frame 2, a quarter
    // Both paths must meet the same expectations. The message carries the flag, so a failure tells
    // which one went wrong.
    for (bool optimised : {false, true}) {
        MW7AnimationSampler sampler;
        sampler.SetUseAsyncOptimisedPath(optimised);
        sampler.SetAnimation(test::InfoFrom(animation, 0));
        sampler.Update(test::MakeLabels(3), math::Matrix44T<float>::IDENTITY);
        Matrix43T<float> bones[3];
        sampler.GetMW5BoneTransforms(WrapArray<Matrix43T<float>>(bones), BoneMap{{1, 2}}, BoneMap(),
                                     math::Matrix44T<float>::IDENTITY);
        EXPECT_FLOAT_EQ(bones[2].m[3].x, 12.5f) << optimised;
        float labels[12];
        sampler.GetLabelData(WrapArray<float>(labels), LabelMap{{2, 1}, {7, 2}}, AnimationLabelType::COLOUR_DELTA);
        EXPECT_FLOAT_EQ(labels[4], 1.25f) << optimised;  // 64 towards 128, over 64
        for (int k = 8; k < 12; ++k) EXPECT_EQ(labels[k], 0.0f);  // label 7: past the frames, the identity
        // Billboard data takes eight floats per slot instead of four. These frames animate none of
        // it, so slot 1 gets the identity just as the reserved slot 0 does, hence k % 8.
        float billboards[16];
        sampler.GetLabelData(WrapArray<float>(billboards), LabelMap{{0, 1}}, AnimationLabelType::BILLBOARD_TRANSFORM);
        for (int k = 0; k < 16; ++k) EXPECT_EQ(billboards[k], AnimationConstants::IDENTITY_BILLBOARDTRANSFORM[k % 8]);
    }
}

TEST_F(AnimationSamplerTest, LabelSlotZeroIsReserved) {
    const shared_ptr<Animation> animation = Older({4, 4});
    SetClockTicks(2);
    MW7AnimationSampler converted;
    // This sampler is read without a call to Update, unlike the older one, and has to report the
    // slot all the same.
    converted.SetAnimation(test::InfoFrom(animation, 0));
    MW5AnimationSampler older;
    older.SetAnimation(test::InfoFrom(animation, 0));
    older.Update(test::MakeLabels(3), math::Matrix44T<float>::IDENTITY);
    for (const AnimationSampler* sampler : std::initializer_list<const AnimationSampler*>{&converted, &older}) {
        // A new capture for each sampler, so the second cannot pass on the message left by the
        // first.
        test::AssertCapture capture;
        float out[8] = {5, 5, 5, 5, 5, 5, 5, 5};
        sampler->GetLabelData(WrapArray<float>(out), LabelMap{{2, 0}}, AnimationLabelType::COLOUR_DELTA);
        EXPECT_EQ(capture.LastMessage(), "AnimationState: Label data requested with a label slot of 0 - this is reserved!");
        // The request is reported and not obeyed: slot 0 ends up with the identity, neither label
        // 2's data nor the 5s put there beforehand.
        for (int k = 0; k < 4; ++k) EXPECT_EQ(out[k], 0.0f);
    }
    float out[8];
    // Three labels of four floats each. Label 2 starts at index 8, where the 3s are, and slot 1
    // starts at index 4 of the output.
    const float source[12] = {1, 1, 1, 1, 2, 2, 2, 2, 3, 3, 3, 3};
    AnimationSampler::ConcatenateArrays(WrapArray<float>(out), WrapArray<const float>(source), LabelMap{{2, 1}},
                                        WrapArray<const float>(AnimationConstants::IDENTITY_DELTA.data(), 4));
    EXPECT_EQ(out[4], 3.0f);
}

}  // namespace
}  // namespace tvk::graphics
