// The animation job on the builder's threads: an animation made empty by its
// requester is constructed from older frames and the model's label centres,
// or from a key-frame set, and comes back to the requester's handle; the
// job keeps nothing of the model, and an empty animation fails the job.
#include "game/marrow5/assetbuilder/jobs/buildanimation/build_animation.h"

#include <gtest/gtest.h>

#include "game/marrow5/assetbuilder/asset_builder.h"
#include "game/marrow5/assetbuilder/build_request.h"
#include "game/marrow5/assetbuilder/tests/scripted_job.h"
#include "graphics/marrow7/animation/tests/keyframe_fixtures.h"
#include "hal/thread/thread_pool.h"
#include "wait_for.h"

namespace tvk::game {
namespace {

using graphics::Animation;
using graphics::Model;
using AnimationRequest = BuildRequest<Animation, BuildAnimationMain>;

// Each test hands the animation job an animation that its requester already owns, runs it through
// a two-thread builder, and looks at what the worker filled in. The older frames, their values and
// the model are the same in every test; a key-frame set is passed only where that path is wanted.
// The owner's side runs in Build, which calls Service until the job ends.
class BuildAnimationTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Both singletons belong to the process, so they are made only when no earlier test has
        // done so, and they are left in place for later ones.
        if (!ThreadPoolSingleton::Exists()) ThreadPoolSingleton::Create(2);  // key-frame sampling
        if (graphics::AnimationManager::InstancePtr() == nullptr) graphics::AnimationManager::Create();
        test::InitialiseWithStandIns(m_builder);
        m_model = make_shared<Model>();
        m_model->SetLabelCentres(tvk::test::MakeLabels(3));
        m_model->SetConstructedState(graphics::ModelConstructedState::DATA_AND_MAT);
        // Two older frames over a skeleton that translates label 1.
        cachegen::SkeletonRecord skeleton;
        skeleton.types = {1};
        skeleton.labels = {{1}};
        m_skeleton = tvk::test::MakeSkeleton(skeleton, 90);
        m_frames = Animation::MW5Frames(2);
        // The two frames hold the single values 5 and 10, so they are distinct frames of the same
        // skeleton.
        for (int i = 0; i < 2; ++i) {
            cachegen::SkeletonFrameRecord f;
            f.flags = {0x01};
            f.values = {5 * (i + 1)};
            m_frames[i] = tvk::test::MakeFrame(m_skeleton, f);
        }
        // One value per frame; their sum, 3 + 4, is the animation length of 7 checked below.
        m_values = Array<uint32_t>{3, 4};
    }

    // The frames and values go in for both kinds of sequence. Only the key-frame set, null by
    // default, decides which source the animation is built from.
    shared_ptr<BuildAnimationMain> Job(const shared_ptr<Animation>& animation,
                                       const shared_ptr<graphics::AnimKeyFrameSet>& keyFrames = nullptr) {
        return bucket_make_shared<BuildAnimationMain>(BuildAnimationMain::PRIORITY, animation, m_frames, m_values,
                                                      m_model, keyFrames);
    }
    // True says only that the job finished in time. A failed job returns true too, so each test
    // checks the result itself.
    bool Build(const shared_ptr<BuildAnimationMain>& job) {
        m_builder.SubmitJob(job);
        return tvk::test::WaitFor([&] {
            m_builder.Service();
            return job->IsFinished();
        });
    }

    AssetBuilder m_builder{2};
    shared_ptr<Model> m_model;
    shared_ptr<graphics::AnimBase> m_skeleton;
    Animation::MW5Frames m_frames;
    Array<uint32_t> m_values;
};

TEST_F(BuildAnimationTest, AFrameSequenceBuildsFromItsFramesAndTheModelsLabelCentres) {
    const shared_ptr<Animation> animation = Animation::Pool::MakeShared();
    auto job = Job(animation);
    EXPECT_EQ(job->GetType(), ASSET_JOB_ANIMATION);
    EXPECT_EQ(job->GetPriority(), 512);
    AnimationRequest request(shared_ptr<Animation>(), job);
    ASSERT_TRUE(Build(job));
    ASSERT_TRUE(job->IsSuccessful());
    EXPECT_TRUE(animation->IsConstructed());
    EXPECT_EQ(animation->GetAnimKeyFrameSet(), nullptr);
    // The older frames stay stored beside the two converted ones, so both counts are 2 on this
    // path.
    EXPECT_EQ(animation->GetMW5FrameCount(), 2u);
    EXPECT_EQ(animation->GetMW7Frames().size(), 2u);
    EXPECT_EQ(animation->GetAnimationLength(), 7);
    // The highest bone used is the translated label.
    EXPECT_EQ(animation->GetMaximumUsedBoneID(), 1);
    EXPECT_TRUE(request.IsTaskDone());
    EXPECT_EQ(request.GetObj(), animation);  // the requester's own object
}

TEST_F(BuildAnimationTest, AKeyFramedSequenceKeepsItsFramesAndBuildsFromTheSet) {
    const shared_ptr<graphics::AnimBase> chain = tvk::test::ChainSkeleton(7);
    // The set and its skeleton use 7 for their ids, apart from the 90 of the older frames'
    // skeleton.
    const shared_ptr<graphics::AnimKeyFrameSet> set = tvk::test::MakeKeyFrameSet(tvk::test::TenFrameSlide(7), chain);
    const shared_ptr<Animation> animation = Animation::Pool::MakeShared();
    auto job = Job(animation, set);
    ASSERT_TRUE(Build(job));
    ASSERT_TRUE(job->IsSuccessful());
    EXPECT_TRUE(animation->IsConstructed());
    EXPECT_EQ(animation->GetAnimKeyFrameSet(), set);
    EXPECT_EQ(animation->GetMW5FrameCount(), 2u);  // stored, not converted
    // No converted frames at all: with a set present, the older frames are kept but take no part
    // in the build.
    EXPECT_EQ(animation->GetMW7Frames().size(), 0u);
    EXPECT_EQ(job->GetConstructedAsset(), animation);
}

TEST_F(BuildAnimationTest, AnEmptyAnimationFailsTheJobRatherThanMissingData) {
    auto job = Job(shared_ptr<Animation>());
    // The request holds a real animation while the job was given none. The failure comes from the
    // job's null one, and it empties the request of its own object as well.
    AnimationRequest request(Animation::Pool::MakeShared(), job);
    ASSERT_TRUE(Build(job));
    EXPECT_EQ(job->GetResult(), ASSET_JOB_RESULT_FAILED);
    // Callers that treat missing data as a reason to try again must not do so here, so the failure
    // is kept apart from it.
    EXPECT_FALSE(job->IsMissingData());
    EXPECT_FALSE(job->IsAssetConstructed());
    EXPECT_FALSE(request.IsTaskDone());
    EXPECT_TRUE(request.IsEmpty());
}

TEST_F(BuildAnimationTest, TheJobCopiesTheLabelCentresAndKeepsNoModel) {
    const int modelUsers = m_model.use_count();
    auto job = Job(Animation::Pool::MakeShared());
    // An unchanged use count shows that the job took no share of the model, which can therefore be
    // released while the job waits.
    EXPECT_EQ(m_model.use_count(), modelUsers);
    // The change comes before the job is submitted. A job that read the model on the worker would
    // see nine centres; the three found below were copied when the job was made.
    m_model->SetLabelCentres(tvk::test::MakeLabels(9));  // after the job was made
    ASSERT_TRUE(Build(job));
    EXPECT_EQ(job->GetRequest()->m_labelCentres.size(), 3u);
    EXPECT_EQ(job->GetRequest()->m_frameValues.size(), 2u);
    EXPECT_EQ(job->GetRequest()->m_frameValues[1], 4u);
}

}  // namespace
}  // namespace tvk::game
