// A sequence's animations through the builder, their frames served by the
// test world's store: one job per model key, later requests for the key
// from the sequence's cache (and none while the key's job builds), the
// cache cleaned by age, a key-frame set sampled on the shared pool into one
// frame a whole frame, and a sequence of nothing playing the identity.
#include "game/marrow5/assetbuilder/jobs/buildanimation/seq_animation.h"

#include <gtest/gtest.h>

#include "cask/store/cask_archive.h"
#include "game/marrow5/assetbuilder/asset_builder.h"
#include "game/marrow5/assetbuilder/build_request.h"
#include "game/marrow5/assetbuilder/tests/animation_records.h"
#include "game/marrow5/assetbuilder/jobs/buildanimation/build_animation.h"
#include "graphics/marrow5/animation_frame_mw5.h"
#include "hal/thread/thread_pool.h"

namespace tvk::game {
namespace {

using graphics::Animation;
using graphics::Model;
using AnimationRequest = BuildRequest<Animation, BuildAnimationMain>;

class SeqAnimationTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!ThreadPoolSingleton::Exists()) ThreadPoolSingleton::Create(2);
        if (graphics::AnimationManager::InstancePtr() == nullptr) graphics::AnimationManager::Create();
        test::AddAnimationSources(m_store);
        m_store.Start();
        CaskArchive::Initialise(nullptr);
        static char configStandIn;  // animation jobs read no configs
        m_builder.Initialise(&m_store.Provider(), reinterpret_cast<ConfigProvider*>(&configStandIn));
        m_model = make_shared<Model>();
        m_model->SetLabelCentres(tvk::test::MakeLabels(2));
        m_model->SetConstructedState(graphics::ModelConstructedState::DATA_AND_MAT);
    }

    // Asks until the request holds a built animation, the store and the
    // builder serving between; counts the asks.
    shared_ptr<Animation> Poll(const SeqType& seq, AnimationRequest& request, uint32_t key) {
        m_asks = 0;
        const bool done = m_store.Pump([&] {
            ++m_asks;
            const DataStatus* status = seq.GetAnimation(m_builder, request, key, m_model);
            m_builder.Service();
            return status == &DataStatus::READY && request.IsTaskDone();
        });
        EXPECT_TRUE(done);
        return done ? request.GetObj() : nullptr;
    }

    tvk::test::AnimationStore m_store;
    AssetBuilder m_builder{1};
    shared_ptr<Model> m_model;
    int m_asks = 0;
    const DataStatus* m_seqStatus = nullptr;
    // Frames 0 and 1 of frame set 3, of 3 and 4 ticks.
    shared_ptr<SeqType> m_frames = test::Decode<SeqType>({1, 0, 2, 0, 3, 0, 4, 0, 0, 0, 1, 0, 3, 0, 3, 0}, 8);
    shared_ptr<SeqType> m_keyFramed = test::Decode<SeqType>({25, 0, 7, 0}, 7);
};

TEST_F(SeqAnimationTest, AModelKeysAnimationIsBuiltOnceThenComesFromTheCache) {
    const int32_t firstJob = AssetJob::PeekNextID();
    AnimationRequest first;
    ASSERT_TRUE(m_store.Pump([&] {
        m_seqStatus = m_frames->GetAnimation(m_builder, first, 5, m_model);
        return !first.IsEmpty();  // the job is submitted
    }));
    EXPECT_EQ(m_seqStatus, &DataStatus::NOTLOADED);
    EXPECT_EQ(AssetJob::PeekNextID(), firstJob + 1);
    // No Service has run: the key's job cannot have finished, so another
    // request waits for it rather than building again.
    AnimationRequest second;
    EXPECT_EQ(m_frames->GetAnimation(m_builder, second, 5, m_model), &DataStatus::NOTLOADED);
    EXPECT_TRUE(second.IsEmpty());
    EXPECT_EQ(AssetJob::PeekNextID(), firstJob + 1);

    const shared_ptr<Animation> built = Poll(*m_frames, first, 5);
    ASSERT_NE(built, nullptr);
    EXPECT_TRUE(built->IsConstructed());
    EXPECT_EQ(built->GetAnimationLength(), 7);
    EXPECT_EQ(Poll(*m_frames, second, 5), built);
    AnimationRequest third;
    EXPECT_EQ(m_frames->GetAnimation(m_builder, third, 5, m_model), &DataStatus::READY);
    ASSERT_TRUE(third.IsTaskDone());
    EXPECT_EQ(third.GetObj(), built);  // at once, from the cache
    EXPECT_EQ(AssetJob::PeekNextID(), firstJob + 1);

    // Another model key builds its own.
    AnimationRequest other;
    const shared_ptr<Animation> otherBuilt = Poll(*m_frames, other, 6);
    ASSERT_NE(otherBuilt, nullptr);
    EXPECT_NE(otherBuilt, built);
    EXPECT_EQ(AssetJob::PeekNextID(), firstJob + 2);
}

TEST_F(SeqAnimationTest, AnAnimationNobodyUsesLeavesTheCacheWithAge) {
    const auto built = [&] {
        AnimationRequest request;
        return Poll(*m_frames, request, 5) != nullptr;
    };
    ASSERT_TRUE(built());
    const int32_t next = AssetJob::PeekNextID();
    for (uint64_t i = 0; i < SeqType::AnimationBuild::CLEAN_AGE - 1; ++i) m_frames->CleanCache();
    ASSERT_TRUE(built());
    EXPECT_EQ(AssetJob::PeekNextID(), next);  // still cached, and used again now
    for (uint64_t i = 0; i <= SeqType::AnimationBuild::CLEAN_AGE; ++i) m_frames->CleanCache();
    ASSERT_TRUE(built());
    EXPECT_EQ(AssetJob::PeekNextID(), next + 1);  // built anew
}

TEST_F(SeqAnimationTest, AKeyFrameSetIsSampledOnThePoolIntoOneFrameAWholeFrame) {
    const int32_t firstJob = AssetJob::PeekNextID();
    SeqType::AnimationBuild& build = m_keyFramed->GetAnimationBuild();
    AnimationRequest request;
    bool sampling = false;
    ASSERT_TRUE(m_store.Pump([&] {
        m_seqStatus = m_keyFramed->GetAnimation(m_builder, request, 5, m_model);
        sampling = !build.m_animationSampleTasks.empty();
        return sampling || !request.IsEmpty();
    }));
    // Samples run before any job is made.
    ASSERT_TRUE(sampling);
    EXPECT_EQ(m_seqStatus, &DataStatus::NOTLOADED);
    EXPECT_TRUE(request.IsEmpty());
    EXPECT_EQ(AssetJob::PeekNextID(), firstJob);
    EXPECT_EQ(build.m_frameObjects.size(), 10u);
    const shared_ptr<Animation> built = Poll(*m_keyFramed, request, 5);
    ASSERT_NE(built, nullptr);
    EXPECT_EQ(AssetJob::PeekNextID(), firstJob + 1);
    EXPECT_NE(built->GetAnimKeyFrameSet(), nullptr);
    ASSERT_EQ(built->GetMW5FrameCount(), 10u);
    for (size_t i = 0; i < 10; ++i) {
        ASSERT_NE(built->GetMW5Frames()[i], nullptr) << i;
        EXPECT_TRUE(built->GetMW5Frames()[i]->IsValid()) << i;
    }
    // The frames went to the job; the next key samples anew.
    EXPECT_TRUE(build.m_animationSampleTasks.empty());
    EXPECT_EQ(build.m_frameObjects.size(), 0u);
    EXPECT_EQ(build.m_frameLengths.size(), 10u);
    for (uint32_t length : build.m_frameLengths) EXPECT_EQ(length, 1u);
}

TEST_F(SeqAnimationTest, ASequenceOfNothingPlaysTheIdentityWithoutAJob) {
    const shared_ptr<SeqType> empty = test::Decode<SeqType>({0}, 9);
    const int32_t next = AssetJob::PeekNextID();
    AnimationRequest request;
    EXPECT_EQ(Poll(*empty, request, 5), graphics::AnimationManager::GetIdentityAnimation());
    EXPECT_EQ(m_asks, 1);
    EXPECT_EQ(AssetJob::PeekNextID(), next);
}

}  // namespace
}  // namespace tvk::game
