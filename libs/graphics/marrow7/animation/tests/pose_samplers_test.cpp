// The pose samplers: pre-sampled poses around the clock, curves evaluated at
// the exact time, animations without key frames, and the walk merge of two
// animations by joint weights.
#include <gtest/gtest.h>

#include "graphics/marrow7/animation/animation_state.h"
#include "graphics/marrow7/animation/asm/layered_animation_state_machine.h"
#include "graphics/primitive/debugbasic/debug_primitive_collector_basic.h"
#include "scoped_debug_collector.h"
#include "graphics/marrow7/animation/realtime_pose_animation_sampler.h"
#include "graphics/marrow7/animation/sampled_pose_animation_sampler.h"
#include "graphics/marrow7/animation/tests/keyframe_fixtures.h"
#include "graphics/marrow7/animation/walk_merge_animation_sampler.h"

namespace tvk::graphics {
namespace {

using Loop = AnimationLoopBehaviour;
using WalkMergeData = LayeredAnimationStateMachine::LayerBlendInfo::LayerWalkMergeData;
const Array<LabelData> kNoLabels;
const math::Matrix44T<float> kModel = math::Matrix44T<float>::IDENTITY;

// The samplers read the time from the shared AnimationManager, so a test sets the clock first and
// then calls Update. SetUp creates the manager, and TearDown puts the clock back to 0 so that one
// test's time doesn't reach the next.
class PoseSamplerTest : public ::testing::Test {
protected:
    void SetUp() override { AnimationManager::Create(); }
    void TearDown() override { test::SetClockNS(0); }

    // The root's bone matrix as the sampler hands it out through a joint map.
    static float RootX(const AnimationSampler& sampler) {
        math::Matrix43T<float> out[1];
        // The marker shows a matrix that was left unwritten: -99 lies outside the x values the
        // tests expect, whereas a default of 0 could pass for a real pose.
        out[0].m[3].x = -99;
        sampler.GetMW5BoneTransforms(AnimationSampler::Matrices(out, 1), {}, {{0, 0}}, kModel);
        return out[0].m[3].x;
    }
};

TEST_F(PoseSamplerTest, SampledPosesFollowTheClock) {
    const shared_ptr<Animation> slide = test::SlideAnimation(test::ChainSkeleton(1), 10, 0, 10);
    // Times are in ticks, and the slide moves one unit a tick, so x is also the animation time the
    // sampler settled on. A loopLength of -1 is InfoFrom's default.
    struct Case {
        const char* name;
        double ticks;
        int32_t loopLength;
        Loop loop;
        bool paused;
        float x;
    };
    // At 2.5 ticks the pose lies half way between samples 2 and 3. In the looping case 12.5 is 2.5
    // past the end at 10, and the loop goes back to frame 10 - 5 = 5, giving 7.5.
    const Case cases[] = {
        {"between frames", 2.5, -1, Loop::Never, false, 2.5f},
        {"past the end: the last sample exactly", 30, -1, Loop::Never, false, 10},
        {"looping the last five frames", 12.5, 5, Loop::Default, false, 7.5f},
        {"paused three ticks in", 8, -1, Loop::Never, true, 3},
    };
    for (const Case& c : cases) {
        test::SetClockNS(uint64_t(c.ticks * test::kTickNS));
        AnimationInfo info = test::InfoFrom(slide, 0, c.loopLength, c.loop);
        info.m_paused = c.paused;
        // The last update time is set for each case but decides only the paused one: the clock
        // stands at 8 ticks, yet the pose is taken at 3. The others must ignore it.
        info.m_lastUpdateTimeNS = 3 * test::kTickNS;
        SampledPoseAnimationSampler sampler;
        sampler.SetAnimation(info);
        sampler.Update(kNoLabels, kModel);
        EXPECT_TRUE(sampler.IsUpdated()) << c.name;
        // The pose has one entry for each joint of the skeleton, and ChainSkeleton makes two by
        // default.
        ASSERT_EQ(sampler.GetPose().size(), 2u) << c.name;
        EXPECT_NEAR(sampler.GetPose()[0].m_translation.x, c.x, 1e-4f) << c.name;
        EXPECT_NEAR(RootX(sampler), c.x, 1e-4f) << c.name;
    }
}

TEST_F(PoseSamplerTest, RunTimeCurvesAreEvaluatedAtTheExactTime) {
    // Ten frames cover 20 units, so x is twice the tick count and a mix-up of time and value would
    // show.
    const shared_ptr<Animation> slide = test::SlideAnimation(test::ChainSkeleton(1), 10, 0, 20);
    for (double ticks : {0.0, 2.25, 9.5, 40.0}) {
        test::SetClockNS(uint64_t(ticks * test::kTickNS));
        RealtimePoseAnimationSampler sampler;
        sampler.SetAnimation(test::InfoFrom(slide, 0));
        sampler.Update(kNoLabels, kModel);
        EXPECT_TRUE(sampler.IsUpdated());
        // Time stops at the tenth frame: 2.25 ticks gives 4.5, while 40 ticks gives 10 * 2 = 20.
        const float expected = float(std::min(ticks, 10.0) * 2);
        EXPECT_NEAR(sampler.GetSample().PoseView()[0].m_translation.x, expected, 1e-3f) << ticks;
        math::Matrix43T<float> out[1];
        // This time the first map is filled and the joint map is empty, so the matrix is looked up
        // by bone label 0, which the skeleton's transform carries, and must agree with the joint's
        // pose.
        sampler.GetMW5BoneTransforms(AnimationSampler::Matrices(out, 1), {{0, 0}}, {}, kModel);
        EXPECT_NEAR(out[0].m[3].x, expected, 1e-3f) << ticks;
    }
    // Another animation starts again from fresh caches and no sample.
    RealtimePoseAnimationSampler sampler;
    sampler.SetAnimation(test::InfoFrom(slide, 0));
    sampler.Update(kNoLabels, kModel);
    // Only SetAnimation is called, with no Update after it, so a sample left from the first
    // animation would still be visible here.
    sampler.SetAnimation(test::InfoFrom(test::SlideAnimation(test::ChainSkeleton(1), 4, 0, 1), 0));
    EXPECT_FALSE(sampler.GetSample().HasSampleData());
}

TEST_F(PoseSamplerTest, WithoutKeyFramesLabelsAreTheIdentityAndNothingUpdates) {
    // This animation has frames but a null key-frame set, so both samplers must cope without
    // curves or poses.
    const shared_ptr<Animation> older = test::OlderAnimation(3);
    RealtimePoseAnimationSampler realtime;
    SampledPoseAnimationSampler sampled;
    realtime.SetAnimation(test::InfoFrom(older, 0));
    sampled.SetAnimation(test::InfoFrom(older, 0));
    // Going through base pointers puts both samplers under the same expectations, so they have to
    // agree on the fallback values.
    for (AnimationSampler* sampler : std::initializer_list<AnimationSampler*>{&realtime, &sampled}) {
        sampler->Update(kNoLabels, kModel);
        EXPECT_FALSE(sampler->IsUpdated());
        for (AnimationLabelType type : {AnimationLabelType::COLOUR_DELTA, AnimationLabelType::BILLBOARD_TRANSFORM}) {
            // Filling with 7 shows up each float that the sampler fails to write, since the
            // identities hold only 0 and 1. The 24 floats make three billboard transforms of
            // eight.
            std::vector<float> out(24, 7.0f);
            // The map names slots 1 and 2 only, yet the loop below also checks slot 0: the whole
            // output is set to the identity, not just the mapped labels.
            sampler->GetLabelData(WrapArray<float>(out.data(), out.size()), {{1, 1}, {2, 2}}, type);
            const bool billboard = type == AnimationLabelType::BILLBOARD_TRANSFORM;
            for (size_t k = 0; k < out.size(); ++k) {
                // A billboard identity has ones at its third and fourth floats, so here at 2, 3,
                // 10, 11, 18 and 19. Colour deltas are zero throughout.
                const float identity = billboard && (k % 8 == 2 || k % 8 == 3) ? 1.0f : 0.0f;
                EXPECT_EQ(out[k], identity) << k;
            }
        }
    }
}

TEST_F(PoseSamplerTest, WalkMergeWeightsChooseBetweenTheTwoAnimations) {
    const shared_ptr<AnimBase> skeleton = test::ChainSkeleton(1);
    const shared_ptr<Animation> first = test::SlideAnimation(skeleton, 10, 0, 10);
    // The second slide runs 100 units above the first, so the merged x tells how much of each
    // animation went in.
    const shared_ptr<Animation> second = test::SlideAnimation(skeleton, 10, 100, 110);
    test::SetClockNS(4 * test::kTickNS);
    struct Case {
        float weight;
        float x;
    };
    // At 4 ticks the two animations give 4 and 104. Weight 0 keeps the first, 1 takes the second,
    // and 0.25 gives 4 * 0.75 + 104 * 0.25 = 29.
    for (const Case& c : {Case{0, 4}, Case{1, 104}, Case{0.25f, 29}}) {
        // There is one weight for each of the skeleton's two joints. The transform mask stays
        // empty, as key-frame animations are merged by joint.
        const auto weights = tvk::make_shared<WalkMergeData>(Array<bool>(), Array<float>{c.weight, c.weight});
        WalkMergeAnimationSampler sampler;
        sampler.SetAnimations(test::InfoFrom(first, 0), test::InfoFrom(second, 0), weights);
        sampler.Update(kNoLabels, kModel);
        EXPECT_NEAR(RootX(sampler), c.x, 1e-3f) << c.weight;
        // A copy points its pose samplers at itself, not at the original.
        WalkMergeAnimationSampler copy(sampler);
        // The copy is updated itself before it is read, so its result comes from its own samplers,
        // not from the matrices it was copied with.
        copy.Update(kNoLabels, kModel);
        EXPECT_NEAR(RootX(copy), c.x, 1e-3f) << c.weight;
    }
}

TEST_F(PoseSamplerTest, OlderFramesWalkMergeByTheTransformMask) {
    // Transforms 0 and 1 move bones 1 and 2.
    cachegen::SkeletonRecord r;
    r.types = {1, 1};
    r.labels = {{1}, {2}};
    const shared_ptr<AnimBase> base = test::MakeSkeleton(r, 6);
    // Builds a one-frame animation without key frames. Each transform has the flag 0x01 and one
    // value, which becomes the x translation of its bone.
    const auto older = [&](int first, int second) {
        cachegen::SkeletonFrameRecord f;
        f.flags = {0x01, 0x01};
        f.values = {first, second};
        Animation::MW5Frames frames(1);
        frames[0] = test::MakeFrame(base, f);
        return Animation::Pool::MakeShared(frames, Array<uint32_t>{4}, test::MakeLabels(3), nullptr);
    };
    // The mask is indexed by transform, not by bone: entry 0 stands for bone 1 and entry 1 for
    // bone 2. The joint weights are empty because these frames have no joint poses.
    const auto mask = tvk::make_shared<WalkMergeData>(Array<bool>{true, false}, Array<float>());
    WalkMergeAnimationSampler sampler;
    sampler.SetAnimations(test::InfoFrom(older(10, 20), 0), test::InfoFrom(older(30, 40), 0), mask);
    // Three labels are passed because the highest bone in use is 2.
    sampler.Update(test::MakeLabels(3), kModel);
    math::Matrix43T<float> out[2];
    // Each pair gives a bone and its output slot, so bones 1 and 2 land in slots 0 and 1.
    sampler.GetMW5BoneTransforms(AnimationSampler::Matrices(out, 2), {{1, 0}, {2, 1}}, {}, kModel);
    EXPECT_FLOAT_EQ(out[0].m[3].x, 10.0f);  // the first animation plays what the mask marks
    EXPECT_FLOAT_EQ(out[1].m[3].x, 40.0f);  // the second the rest
}

TEST_F(PoseSamplerTest, BindJointsBecomeJointPosesInTheEnginesConvention) {
    const shared_ptr<AnimBase> skeleton = test::ChainSkeleton(1, 3);
    const Array<Joint>& bind = skeleton->GetBindPose(0);
    // The output is one shorter than the three bind joints, so the conversion has to stop at the
    // output's size or it would write past the end.
    std::vector<JointPose> poses(2);
    WalkMergeAnimationSampler().GetJointPosesFromJoints(bind, WrapArray<JointPose>(poses.data(), poses.size()));
    // Only as many as the output holds; translations with z mirrored.
    EXPECT_FLOAT_EQ(poses[1].m_translation.y, bind[1].GetLocalBindTranslate().y);
    EXPECT_FLOAT_EQ(poses[1].m_translation.z, -bind[1].GetLocalBindTranslate().z);
    EXPECT_FLOAT_EQ(poses[1].m_translation.w, 1.0f);
    EXPECT_FLOAT_EQ(poses[1].m_scale.w, 1.0f);
    // A quaternion and its negation are the same rotation, so either sign of w is accepted for the
    // unrotated root.
    EXPECT_FLOAT_EQ(std::abs(poses[0].m_rotation.w), 1.0f);
}

TEST_F(PoseSamplerTest, PosesBecomeTheBoneMatricesOfTheLabelsAfterEachJointsOrigin) {
    cachegen::SkeletonRecord r;
    r.types = {0, 1};
    // The first transform marks the joint's origin, and the second carries three labels that have
    // to take over the matrix of that joint.
    r.labels = {{0}, {3, 5, 9}};
    r.joints = {{-1, {cachegen::TranslatedBind(0, 0, 0)}}};
    r.originJoints = {0};
    const shared_ptr<AnimBase> skeleton = test::MakeSkeleton(r, 4);
    // The slide starts and ends at 7, so the expected matrix doesn't depend on the clock, which
    // this test leaves alone.
    const shared_ptr<Animation> slide = test::SlideAnimation(skeleton, 10, 7, 7);
    SampledPoseAnimationSampler sampler;
    sampler.SetAnimation(test::InfoFrom(slide, 0));
    sampler.Update(kNoLabels, kModel);
    VertexTransformData target;
    // Six bones cover labels 0 to 5, so label 9 has to be skipped and not written out of range.
    target.SetMaxSize(6, 0, 0);  // label 9 lies beyond it
    sampler.CopyBoneMatricesToMW5VertexTransformData(sampler.GetPose(), skeleton->GetBindPose(0),
                                                     *slide->GetAnimKeyFrameSet(), target);
    EXPECT_FLOAT_EQ(target.GetBoneTransform(3).m[3].x, 7.0f);
    EXPECT_FLOAT_EQ(target.GetBoneTransform(5).m[3].x, 7.0f);
    // No transform names label 4, so it keeps the identity it was cleared to, even though its
    // neighbours 3 and 5 are written.
    EXPECT_FLOAT_EQ(target.GetBoneTransform(4).m[3].x, 0.0f);
}

TEST_F(PoseSamplerTest, TheSkeletonIsDrawnWhenAskedAndUpdatesRunHere) {
    const shared_ptr<Animation> slide = test::SlideAnimation(test::ChainSkeleton(1, 3), 10, 0, 10);
    tvk::test::ScopedDebugCollector scopedCollector;
    DebugPrimitiveCollectorBasic& collector = *scopedCollector;
    // Both this static switch and the sampler's own flag are needed to draw: the first Update
    // below runs with only the switch on and must draw nothing.
    AnimationState::m_drawDebugSkeleton = true;
    // With asynchronous updates off, the drawing is done by the time Update returns and can be
    // counted at once.
    AnimationStateProvider::m_useAsyncAnimUpdate = false;
    test::SetClockNS(2 * test::kTickNS);
    SampledPoseAnimationSampler sampler;
    sampler.SetAnimation(test::InfoFrom(slide, 0));
    sampler.Update(kNoLabels, kModel);  // its own flag is off
    EXPECT_TRUE(collector.GetEllipsoids().empty());
    sampler.SetDrawDebugSkeleton(true);
    sampler.Update(kNoLabels, kModel);
    // The statics are restored before the assertions, because a failing ASSERT leaves the test at
    // once and would carry the changed values into later tests.
    AnimationState::m_drawDebugSkeleton = false;
    AnimationStateProvider::m_useAsyncAnimUpdate = true;
    // Each of the three joints gets an ellipsoid, while lines join a child to its parent, so the
    // root adds none and there are two.
    ASSERT_EQ(collector.GetEllipsoids().size(), 3u);
    EXPECT_EQ(collector.GetEllipsoids()[0].m_Data.m_Colour, 0xFF0000FFu);  // the root
    EXPECT_EQ(collector.GetEllipsoids()[0].m_Centre.x, 2.0f);
    EXPECT_EQ(collector.GetEllipsoids()[0].m_Radii, math::Vector3T<float>(4.0f, 4.0f, 4.0f));
    ASSERT_EQ(collector.GetLines().size(), 2u);
    // Level 1 takes the root end's colour (0.9, 0, 0.9); the deepest level (1, 0.1, 1)
    // is never reached, as levels count from 1.
    EXPECT_EQ(collector.GetLines()[0].m_Data.m_Colour, 0xFFE500E5u);
    // Half way between the two colours is (0.95, 0.05, 0.95); times 255 and cut to whole numbers
    // that gives 242, 12 and 242, or F2, 0C and F2.
    EXPECT_EQ(collector.GetLines()[1].m_Data.m_Colour, 0xFFF20CF2u);  // level 2 of 2: half way
}

}  // namespace
}  // namespace tvk::graphics
