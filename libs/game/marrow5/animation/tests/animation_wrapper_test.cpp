// The animation wrapper over a sequence decoded by its own decoder, its
// animation built by the asset builder's threads from older frames the test
// world's store serves: polling until ready, the frame sounds (skipped
// frames each once, in order), movement that freezes or ends a sequence,
// and the movement rules.
#include "game/marrow5/animation/animation_wrapper.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "cask/store/cask_archive.h"
#include "game/marrow5/assetbuilder/asset_builder.h"
#include "game/marrow5/animation/tests/six_frames.h"

namespace tvk::game {
namespace {

using graphics::AnimationLoopBehaviour;
using graphics::Model;
using Sound = std::array<int, 6>;
constexpr int kFrames = test::kSixFrames;

// Six frames, a tick each, then the given opcodes.
shared_ptr<SeqType> DecodeSeq(const std::vector<uint8_t>& more, int32_t id) { return test::SeqOfSixFrames(id, more); }

class AnimationWrapperTest : public ::testing::Test {
protected:
    void SetUp() override {
        test::ServeSixFrames(m_store, m_builder);

        m_model = test::AnimatableModel();
        // Frame i sounds 100 + i, with 2 in bits 5 to 7 and 7 in bits 0 to 4.
        m_seqs[1] = DecodeSeq({}, 1);
        SeqTypeSounds& sounds = m_seqs[1]->GetSeqSounds();
        for (int i = 0; i < kFrames; ++i) sounds.frameSounds.push_back({uint32_t(100 + i) << 8 | 2u << 5 | 7u});
        m_seqs[2] = DecodeSeq({9, 1}, 2);  // waits while moving
        m_seqs[3] = DecodeSeq({9, 3}, 3);  // moving ends it
    }

    shared_ptr<AnimationWrapper> Wrapper(int32_t seq) {
        auto wrapper = AnimationWrapper::Pool::MakeShared(
            m_builder,
            [this](int32_t id, const DataStatus** status) {
                *status = m_here ? &DataStatus::READY : &DataStatus::NOTLOADED;
                return m_here && m_seqs.count(id) != 0 ? m_seqs[id] : shared_ptr<SeqType>();
            },
            seq, 0, AnimationLoopBehaviour::Always, false, false);
        wrapper->SetAudioTrigger([this](int a, int b, int c, int d, int e, int f) {
            m_sounds.push_back({a, b, c, d, e, f});
        });
        return wrapper;
    }
    // Polls Build as the owner does, the builder and the store serving.
    bool BuildUntilReady(AnimationWrapper& wrapper, std::chrono::milliseconds limit = std::chrono::seconds(10)) {
        return m_store.Pump(
            [&] {
                m_builder.Service();
                return wrapper.Build(uint32_t(m_model->GetModelRawUniqueID()), m_model, 0);
            },
            limit);
    }
    std::vector<int> SoundIDs() const {
        std::vector<int> ids;
        for (const Sound& s : m_sounds) ids.push_back(s[0]);
        return ids;
    }

    tvk::test::AnimationStore m_store;
    AssetBuilder m_builder{2};
    shared_ptr<Model> m_model;
    std::map<int32_t, shared_ptr<SeqType>> m_seqs;
    bool m_here = true;
    std::vector<Sound> m_sounds;
};

TEST_F(AnimationWrapperTest, BuildIsPolledUntilTheSequenceAndItsAnimationAreHere) {
    m_here = false;
    auto wrapper = Wrapper(1);
    EXPECT_FALSE(BuildUntilReady(*wrapper, std::chrono::milliseconds(100)));
    EXPECT_EQ(wrapper->GetSource(), nullptr);
    EXPECT_FALSE(wrapper->IsReady());
    m_here = true;
    ASSERT_TRUE(BuildUntilReady(*wrapper));
    EXPECT_TRUE(wrapper->HasFinishedBuilding());
    const graphics::AnimationParameters& parameters = *wrapper->GetAnimationParameters();
    EXPECT_EQ(parameters.GetAnimation()->GetMW5FrameCount(), uint32_t(kFrames));
    EXPECT_EQ(parameters.GetLoopBehaviour(), AnimationLoopBehaviour::Always);
    EXPECT_EQ(wrapper->GetSourceID(), 1);
}

// A sequence with no frames holds the model's pose: the builder hands its
// wrapper a complete animation of nothing, so it gets ready like any other
// (an owner waiting for it would otherwise wait for ever), goes on a
// channel and ends at once.
TEST_F(AnimationWrapperTest, ASequenceOfNoFramesIsReadyAndEndsAtOnce) {
    const std::vector<uint8_t> end = {0};
    shared_ptr<SeqType> none = MakeRecord<SeqType>(nullptr, 4);
    Packet packet(end.data(), end.size());
    ASSERT_EQ(none->Decode(packet), &DataStatus::READY);
    m_seqs[4] = none;
    auto wrapper = Wrapper(4);
    ASSERT_TRUE(BuildUntilReady(*wrapper, std::chrono::seconds(1)));
    const graphics::AnimationParameters& parameters = *wrapper->GetAnimationParameters();
    EXPECT_TRUE(parameters.GetAnimation()->IsConstructed());
    EXPECT_EQ(parameters.GetAnimation()->GetFrameCount(), 0u);
    const shared_ptr<graphics::AnimationState> state =
        graphics::AnimationState::Pool::MakeShared(graphics::AnimationState::NUM_ANIMATION_CHANNELS);
    wrapper->ApplyToAnimationState(0, *state, false);
    EXPECT_FALSE(wrapper->IsFinished());
    wrapper->Update(5, 0);
    EXPECT_TRUE(wrapper->IsFinished());
    EXPECT_TRUE(m_sounds.empty());
}

TEST_F(AnimationWrapperTest, FramesSkippedInOneTickEachSoundOnceInOrder) {
    auto wrapper = Wrapper(1);
    ASSERT_TRUE(BuildUntilReady(*wrapper));
    const auto index = [&] { return int(wrapper->GetAnimationParameters()->GetCurrentIndex()); };
    // Frame i sounds as 100 + i; every frame up to the current one, once.
    const auto sounded = [](int upTo) {
        std::vector<int> ids;
        for (int i = 0; i <= upTo; ++i) ids.push_back(100 + i);
        return ids;
    };
    wrapper->Update(0, 0);
    ASSERT_EQ(index(), 0);
    EXPECT_EQ(SoundIDs(), sounded(0));  // frame 0 as it starts
    ASSERT_EQ(m_sounds.size(), 1u);
    EXPECT_EQ(m_sounds[0], (Sound{100, 2, 255, -1, 7, 256}));
    uint32_t tick = 0;
    while (index() == 0 && tick < 10) wrapper->Update(++tick, 0);
    ASSERT_EQ(index(), 1);
    EXPECT_EQ(SoundIDs(), sounded(1));
    tick += 3;
    wrapper->Update(tick, 0);  // three frames in one tick
    ASSERT_EQ(index(), 4);
    EXPECT_EQ(SoundIDs(), sounded(4));
    wrapper->Update(tick, 0);  // no new frame, no sound
    EXPECT_EQ(m_sounds.size(), 5u);
    // Restarted at frame 0: it sounds again.
    wrapper->Reset(tick + 10, 0);
    wrapper->Update(tick + 10, 0);
    ASSERT_EQ(index(), 0);
    EXPECT_EQ(SoundIDs().back(), 100);
    EXPECT_EQ(m_sounds.size(), 6u);
}

TEST_F(AnimationWrapperTest, MovementFreezesOrEndsASequenceThatSaysSo) {
    auto waits = Wrapper(2);
    m_seqs[2]->GetSeqSounds().frameSounds.assign(kFrames, {uint32_t(50) << 8});
    ASSERT_TRUE(BuildUntilReady(*waits));
    const auto index = [&] { return waits->GetAnimationParameters()->GetCurrentIndex(); };
    waits->Update(0, 0);
    EXPECT_EQ(m_sounds.size(), 1u);  // frame 0
    // Moving: the animation waits where it is, silent.
    for (uint32_t tick = 1; tick <= 5; ++tick) waits->Update(tick, 1);
    EXPECT_EQ(index(), 0u);
    EXPECT_EQ(m_sounds.size(), 1u);
    // Standing again, it goes on.
    for (uint32_t tick = 6; tick <= 8; ++tick) waits->Update(tick, 0);
    EXPECT_GT(index(), 0u);
    EXPECT_EQ(m_sounds.size(), size_t(index()) + 1);
    EXPECT_FALSE(waits->IsFinished());

    auto ends = Wrapper(3);
    ASSERT_TRUE(BuildUntilReady(*ends));
    ends->Update(0, 0);
    EXPECT_FALSE(ends->IsFinished());
    ends->Update(1, 1);
    EXPECT_TRUE(ends->IsFinished());
}

TEST_F(AnimationWrapperTest, TheMovementRulesFollowTheSequencesMoves) {
    struct Case {
        std::vector<uint8_t> moves;  // opcodes 9 and 10
        bool mayMoveStanding, mayMoveMoving, abortOnMove, delayedMoving;
    } const cases[] = {
        {{9, 0, 10, 0}, false, false, false, false},
        {{9, 1, 10, 1}, true, true, true, true},
        {{9, 2, 10, 0}, false, true, false, false},
        {{9, 0, 10, 2}, true, false, false, false},
    };
    int32_t id = 20;
    for (const Case& c : cases) {
        m_seqs[id] = DecodeSeq(c.moves, id);
        auto wrapper = Wrapper(id);
        EXPECT_EQ(wrapper->MayMove(0), c.mayMoveStanding) << id;
        EXPECT_EQ(wrapper->MayMove(1), c.mayMoveMoving) << id;
        EXPECT_EQ(wrapper->AbortOnMove(), c.abortOnMove) << id;
        EXPECT_EQ(wrapper->IsDelayedAnimation(1), c.delayedMoving) << id;
        EXPECT_FALSE(wrapper->IsDelayedAnimation(0)) << id;
        ++id;
    }
    m_here = false;
    auto none = Wrapper(99);  // no record: moving is never held back
    EXPECT_TRUE(none->MayMove(0));
    EXPECT_TRUE(none->MayMove(1));
    EXPECT_FALSE(none->AbortOnMove());
    EXPECT_FALSE(none->IsFinished());
}

TEST_F(AnimationWrapperTest, AnotherModelStartsTheBuildAfresh) {
    auto wrapper = Wrapper(1);
    // A first build for one model, dropped before it is done.
    EXPECT_FALSE(wrapper->Build(1, m_model, 0));
    auto other = test::AnimatableModel();
    ASSERT_TRUE(m_store.Pump([&] {
        m_builder.Service();
        return wrapper->Build(2, other, 0);
    }));
    EXPECT_TRUE(wrapper->IsReady());
}

}  // namespace
}  // namespace tvk::game
