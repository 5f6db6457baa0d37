// The entity side's resource manager over sequence and base-animation-set
// records decoded by their own decoders, its animations built by the asset
// builder's threads from the key-frame sets and older frames the test
// world's store serves; and a sequence group merging two channels as a
// walk-merge provider.
#include "game/marrow5/animation/mw5_animation_resource_manager.h"

#include <gtest/gtest.h>

#include "assert_capture.h"
#include "log_capture.h"

#include "cask/store/cask_archive.h"
#include "game/marrow5/assetbuilder/asset_builder.h"
#include "game/marrow5/assetbuilder/tests/animation_records.h"
#include "game/marrow5/config/config_type.h"
#include "graphics/marrow7/animation/animation_state.h"
#include "graphics/marrow7/animation/asm/animation_state_machine.h"
#include "graphics/marrow7/animation/asm/variable_list.h"
#include "graphics/marrow7/animation/seq/seq_group_walk_merge_data_provider.h"
#include "graphics/marrow7/animation/tests/animation_store.h"
#include "graphics/marrow7/animation/tests/keyframe_fixtures.h"
#include "graphics/marrow7/animation/tests/state_machine_fixtures.h"

namespace tvk::graphics {
namespace {

using game::BASType;
using game::MW5AnimationResourceManager;
using game::SeqGroupType;
using game::SeqType;
using graphics::Model;
using graphics::ModelConstructedState;
const Array<LabelData> kNoLabels;
const math::Matrix44T<float> kModel = math::Matrix44T<float>::IDENTITY;

using game::test::Decode;

class ResourceManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        AnimationManager::Create();
        tvk::test::SetClockNS(1000 * tvk::test::kMsNS);
        game::test::AddAnimationSources(m_store);
        m_store.Start();

        // 7: the key-frame set; 8: frames 0 and 1 of frame set 3, 3 and 4 ticks.
        m_seqs[7] = Decode<SeqType>({25, 0, 7, 0}, 7);
        m_seqs[8] = Decode<SeqType>({1, 0, 2, 0, 3, 0, 4, 0, 0, 0, 1, 0, 3, 0, 3, 0}, 8);
        m_seqs[9] = Decode<SeqType>({25, 0, 7, 0}, 9);
        m_bas = Decode<BASType>({1, 0, 7, 0, 8, 0}, 1);  // ready 7, walk forward 8
        // The engine's animation archives are the store's.
        CaskArchive::Initialise(nullptr);
        static char configStandIn;  // the builder hands it on; these jobs read none
        m_builder.Initialise(&m_store.Provider(), reinterpret_cast<game::ConfigProvider*>(&configStandIn));
        m_manager = tvk::make_shared<MW5AnimationResourceManager>(
            m_builder, [this](int32_t id, const DataStatus** status) {
                const bool loading = id == 9 && !m_seq9Here;
                *status = loading ? &DataStatus::NOTLOADED : &DataStatus::READY;
                return loading || m_seqs.count(id) == 0 ? shared_ptr<SeqType>() : m_seqs[id];
            });
        m_model = tvk::make_shared<Model>();
        m_model->SetLabelCentres(tvk::test::MakeLabels(2));
        m_model->SetConstructedState(ModelConstructedState::DATA_AND_MAT);
        m_variables.AddUintVariable("Mode", 0, 10, 0);
    }
    void TearDown() override { tvk::test::SetClockNS(0); }

    AnimationStateMachine Machine() {
        cachegen::StateMachineRecord r;
        r.startState = "Idle";
        cachegen::StateRecord idle = tvk::test::AnimationState("Idle", -1);
        idle.animation.basAnimType = int32_t(BasAnimType::Ready);
        cachegen::StateRecord walk = tvk::test::AnimationState("Walk", -1);
        walk.animation.basAnimType = int32_t(BasAnimType::WalkForward);
        cachegen::StateRecord wave = tvk::test::AnimationState("Wave", 9);
        wave.animation.loopLength = 50;
        r.states = {idle, walk, wave};
        const auto description = tvk::test::Describe(r);
        return static_cast<const AnimationStateMachineDescriptor&>(*description).CreateStateMachine(m_variables,
                                                                                                    m_manager);
    }
    // Ticks the machine and the manager while the store serves.
    bool RunUntilLoaded(AnimationStateMachine& machine, std::chrono::milliseconds limit = std::chrono::seconds(10)) {
        return m_store.Pump(
            [&] {
                machine.Update(m_tick++);
                m_manager->Update();
                m_builder.Service();
                return machine.ResourcesLoaded();
            },
            limit);
    }

    // Ticks the manager and the builder while the store serves.
    bool UpdateUntil(const std::function<bool()>& done) {
        return m_store.Pump([&] {
            m_manager->Update();
            m_builder.Service();
            return done();
        });
    }

    tvk::test::AnimationStore m_store;
    game::AssetBuilder m_builder{2};
    shared_ptr<Model> m_model;
    std::map<int32_t, shared_ptr<SeqType>> m_seqs;
    shared_ptr<BASType> m_bas;
    bool m_seq9Here = false;
    shared_ptr<MW5AnimationResourceManager> m_manager;
    VariableList m_variables;
    unsigned m_tick = 0;
};

TEST_F(ResourceManagerTest, SequencesAndBaseSlotsBecomeReadyParametersOnceTheirDataIsHere) {
    AnimationStateMachine machine = Machine();
    // Without a model nothing is built.
    EXPECT_FALSE(RunUntilLoaded(machine, std::chrono::milliseconds(200)));
    m_manager->SetModel(m_model);
    m_manager->SetBASType(m_bas);
    // Sequence 9's record is still loading: asked again on every update.
    EXPECT_FALSE(RunUntilLoaded(machine, std::chrono::milliseconds(300)));
    EXPECT_TRUE(machine.GetState(0).HasAnimation());
    EXPECT_TRUE(machine.GetState(1).HasAnimation());
    EXPECT_FALSE(machine.GetState(2).HasAnimation());
    m_seq9Here = true;
    ASSERT_TRUE(RunUntilLoaded(machine));

    const AnimationParameters& idle = *machine.GetState(0).GetSingleAnimation();
    ASSERT_NE(idle.GetAnimation()->GetAnimKeyFrameSet(), nullptr);
    EXPECT_EQ(idle.GetLoopLength(), -1);
    const AnimationParameters& walk = *machine.GetState(1).GetSingleAnimation();
    EXPECT_EQ(walk.GetAnimation()->GetAnimKeyFrameSet(), nullptr);
    EXPECT_EQ(walk.GetAnimation()->GetMW5FrameCount(), 2u);
    EXPECT_EQ(walk.GetAnimation()->GetAnimationLength(), 7);
    EXPECT_EQ(walk.GetLoopLength(), -1);
    // A loop longer than the animation is cut to its frames.
    EXPECT_EQ(machine.GetState(2).GetSingleAnimation()->GetLoopLength(), 10);

    tvk::test::SetClockNS(uint64_t(idle.GetStartTimeNS()) + uint64_t(2.5 * tvk::test::kTickNS));
    machine.UpdateFromCurrentTime(kNoLabels, kModel);
    math::Matrix43T<float> bone;
    ASSERT_TRUE(machine.GetBoneTransforms(bone, {}, {{0, 0}}, kModel));
    EXPECT_NEAR(bone.m[3].x, 2.5f, 1e-3f);
}

TEST_F(ResourceManagerTest, BaseSlotsResolveThroughTheSet) {
    struct Case {
        BasAnimType slot;
        int32_t seq;
    };
    for (const Case& c : {Case{BasAnimType::Ready, 7}, Case{BasAnimType::WalkForward, 8},
                          Case{BasAnimType::RunForward, -1}, Case{BasAnimType::None, -1}}) {
        EXPECT_EQ(MW5AnimationResourceManager::SeqIDForSlot(*m_bas, c.slot), c.seq) << int(c.slot);
    }
}

// Stored descriptions that name nothing the manager can play (a slot the set
// lacks, no slot at all, a sequence that is not there, a sequence whose
// frames are not there) settle without parameters: each is reported once,
// none traps, and the list is not taken for all constructed.
TEST_F(ResourceManagerTest, AResourceThatCanNeverBeBuiltIsReportedOnceAndHoldsTheListBack) {
    m_seqs[10] = Decode<SeqType>({1, 0, 1, 0, 3, 0, 9, 0, 3, 0}, 10);  // frame 9 of frame set 3: not there
    struct Case {
        BasAnimType slot;
        int32_t seq;
    };
    const Case cases[] = {{BasAnimType::RunForward, -1}, {BasAnimType::None, -1}, {BasAnimType::None, 42},
                          {BasAnimType::None, 10}};
    tvk::test::AssertCapture asserts;
    tvk::test::LogCapture log;
    AnimationStateResourceList list;
    int built = 0;
    for (const Case& c : cases) {
        AnimationDescriptor description;
        description.SetBasAnimType(c.slot);
        description.SetSeqID(c.seq);
        list.AddAnimationResource(description, [&](AnimationParameters::Pool::unique_ptr&&) { ++built; });
    }
    // One that can: the lists's other resources still get theirs.
    AnimationDescriptor ready;
    ready.SetSeqID(7);
    list.AddAnimationResource(ready, [&](AnimationParameters::Pool::unique_ptr&&) { ++built; });
    m_manager->RequestResources(list);
    m_manager->SetModel(m_model);
    m_manager->SetBASType(m_bas);
    ASSERT_TRUE(UpdateUntil([&] { return list.GetResources().back().Constructed(); }));
    for (int i = 0; i < 5; ++i) m_manager->Update();
    EXPECT_FALSE(list.GetAllConstructed());
    EXPECT_EQ(built, 1);
    for (size_t i = 0; i < std::size(cases); ++i) EXPECT_FALSE(list.GetResources()[i].Constructed()) << i;
    EXPECT_EQ(log.Count("animation resource left unconstructed: base animation slot"), 2u);
    EXPECT_EQ(log.Count("animation resource left unconstructed: sequence 42 is not there"), 1u);
    EXPECT_EQ(log.Count("animation resource left unconstructed: sequence 10 gave no animation"), 1u);
    EXPECT_EQ(asserts.Count(), 0u);
}

TEST_F(ResourceManagerTest, AListIsAllConstructedOnceEachOfItsResourcesIs) {
    AnimationStateResourceList list;
    for (int32_t seq : {7, 8}) {
        AnimationDescriptor description;
        description.SetSeqID(seq);
        list.AddAnimationResource(description, [](AnimationParameters::Pool::unique_ptr&&) {});
    }
    m_manager->RequestResources(list);
    m_manager->SetModel(m_model);
    m_manager->Update();
    EXPECT_FALSE(list.GetAllConstructed());  // the store has served nothing yet
    ASSERT_TRUE(UpdateUntil([&] { return list.GetAllConstructed(); }));
    for (const AnimationResource& r : list.GetResources()) EXPECT_TRUE(r.Constructed());
}

TEST_F(ResourceManagerTest, ASequenceGroupMergesChannelOneByItsJointWeights) {
    // Weights 0 by default, joint 0 fully channel 1's; transform 7 masked.
    const shared_ptr<SeqGroupType> group = Decode<SeqGroupType>({4, 0, 1, 0, 255, 2, 1, 7, 0}, 2);
    const auto provider = tvk::make_shared<SeqGroupWalkMergeDataProvider>(group);
    ASSERT_EQ(provider->GetJointWeights().size(), 256u);
    EXPECT_EQ(provider->GetJointWeights()[0], 1.0f);
    EXPECT_EQ(provider->GetJointWeights()[1], 0.0f);
    ASSERT_EQ(provider->GetTransformMask().size(), 800u);
    EXPECT_TRUE(provider->GetTransformMask()[7]);
    EXPECT_FALSE(provider->GetTransformMask()[6]);

    AnimationStateProvider::m_useAsyncAnimUpdate = false;
    const shared_ptr<AnimBase> skeleton = tvk::test::ChainSkeleton(1);
    AnimationState state(2);
    const uint64_t now = tvk::test::ClockNS();
    for (uint32_t channel : {0u, 1u}) {
        state.UpdateState(now, now, false, tvk::test::SlideAnimation(skeleton, 10, channel * 10.0f, channel * 10.0f), false,
                          AnimatedColourType::ALPHA, channel, -1, AnimationLoopBehaviour::Never, false);
    }
    state.SetAnimationChannelTransformMask(1, provider);
    state.UpdateFromCurrentTime(kNoLabels, kModel);
    AnimationStateProvider::m_useAsyncAnimUpdate = true;
    math::Matrix43T<float> bone;
    ASSERT_TRUE(state.GetBoneTransforms(bone, {}, {{0, 0}}, kModel));
    EXPECT_NEAR(bone.m[3].x, 10, 1e-3f);
}

}  // namespace
}  // namespace tvk::graphics
