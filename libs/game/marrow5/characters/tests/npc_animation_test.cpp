// An NPC's animations as its records arrive and its actions end: walking
// before anything of its look has loaded, and what an action leaves on the
// body once it has played to its end.
#include <gtest/gtest.h>

#include "game/marrow5/characters/npc_entity.h"
#include "game/marrow5/characters/tests/character_fixture.h"

namespace tvk::characters_test {
namespace {

class NPCAnimationTest : public CharacterFixture {
protected:
    shared_ptr<NPCEntity> Npc(int slot = 21) { return KeptNpc(slot); }
};

// Walking from the first tick, before the type, its set, its sequences or
// its body have arrived: the NPC still ends in its body, playing the walk.
// The route is refilled whenever it runs out, as the game feeds steps.
TEST_F(NPCAnimationTest, AnNpcWalkingFromItsFirstTickGetsItsBodyAndWalks) {
    shared_ptr<NPCEntity> npc = Npc();
    npc->SetAppearanceNPC(WANDERER_NPC);
    ASSERT_TRUE(npc->IsAppearanceChangePending()) << "the type is still on its way";
    npc->TeleportFine(Tile(-12, 6), true);
    int leg = 0;
    const auto refill = [&] {
        if (npc->GetRoute().HasMovement()) return;
        // Back and forth over four tiles, a tile a waypoint.
        const int from = (leg++ & 1) == 0 ? -12 : -8;
        const int step = from == -12 ? 1 : -1;
        for (int i = 1; i <= 4; ++i) npc->AddRouteWaypointFine(Tile(from + i * step, 6), &MoveSpeed::WALK, false);
    };
    refill();
    const PathingEntityAnimatedModel& animated = npc->GetAnimatedModelConst();
    const bool walking = Tick(*npc, [&] {
        refill();
        return animated.GetCurrentModel() != nullptr && animated.GetDefaultAnimation() != nullptr &&
               animated.GetDefaultAnimationSeqID() == WALK_SEQ;
    });
    EXPECT_TRUE(walking) << "model " << (animated.GetCurrentModel() != nullptr) << ", default "
                         << animated.GetDefaultAnimationSeqID() << ", requested "
                         << animated.HasRequestedDefaultAnimation();
    ASSERT_NE(npc->GetResolvedType(), nullptr);
    ASSERT_NE(npc->GetBASType(), nullptr);
    ASSERT_NE(animated.GetCurrentModel(), nullptr);
    EXPECT_EQ(animated.GetCurrentModel(), animated.GetDefaultAnimationModel()) << "the walk's body is shown";
    EXPECT_TRUE(animated.GetDefaultAnimation()->IsReady());
    EXPECT_FALSE(animated.GetDefaultAnimation()->IsReadyAnim()) << "walking, not standing";
    EXPECT_TRUE(npc->GetRoute().HasMovement()) << "still on its way";
}

// A sequence the store has no frames for is played as holding the pose, so
// an action of one, asked for while walking from the first tick, does not
// keep the walk, and with it the body, from ever being shown.
TEST_F(NPCAnimationTest, AnActionWithNothingToPlayLetsAWalkingNpcGetItsBody) {
    constexpr int NOTHING_TO_PLAY_SEQ = 2;  // no record of the store's sequences
    shared_ptr<NPCEntity> npc = Npc();
    npc->SetAppearanceNPC(WANDERER_NPC);
    npc->TeleportFine(Tile(-12, 7), true);
    for (int i = 1; i <= 8; ++i) npc->AddRouteWaypointFine(Tile(-12 + i, 7), &MoveSpeed::WALK, false);
    npc->RequestAnimationInner({NOTHING_TO_PLAY_SEQ, -1, NOTHING_TO_PLAY_SEQ, -1}, 0, false, m_tick, 0);
    const PathingEntityAnimatedModel& animated = npc->GetAnimatedModelConst();
    ASSERT_EQ(npc->GetRequestedAnimations().size(), 4u);
    const bool walking = Tick(*npc, [&] {
        return animated.GetCurrentModel() != nullptr && animated.GetDefaultAnimationSeqID() == WALK_SEQ;
    });
    EXPECT_TRUE(walking) << "model " << (animated.GetCurrentModel() != nullptr) << ", default "
                         << animated.GetDefaultAnimationSeqID() << ", action requested "
                         << animated.GetOverrideAnimationRequestedSeqID();
    // Holding the pose takes no time: the action has played and let go.
    EXPECT_TRUE(npc->GetRequestedAnimations().empty());
    EXPECT_EQ(animated.GetOverrideAnimationRequestedSeqID(), -1);
    EXPECT_EQ(animated.GetOverrideAnimationSeqID(), -1);
    ASSERT_NE(animated.GetCurrentModel(), nullptr);
    EXPECT_NE(animated.GetDefaultAnimation(), nullptr);
}

// An action plays to its end on the wanderer. Played as it is, it lets go
// and the standing animation shows again. Played while the NPC changes to
// a type whose body cannot be had yet (its own model list names a model
// the store lacks), the action's last frame stays on the old body: the
// models shown are not the new type's and the new look is still asked for.
TEST_F(NPCAnimationTest, AFinishedActionKeepsItsLastFrameOnlyWhileANewTypesBodyIsOnItsWay) {
    struct Case {
        const char* name;
        bool changeType;
    };
    const Case cases[] = {{"played as it is", false}, {"new type on its way", true}};
    constexpr int ABSENT_MODEL = 999;
    int slot = 30;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        shared_ptr<NPCEntity> npc = Npc(slot++);
        npc->SetAppearanceNPC(WANDERER_NPC);
        npc->TeleportFine(Tile(-6, -6 + slot), true);
        const PathingEntityAnimatedModel& animated = npc->GetAnimatedModelConst();
        ASSERT_TRUE(Tick(*npc, [&] {
            return animated.GetCurrentModel() != nullptr && animated.GetDefaultAnimationSeqID() == STAND_SEQ;
        }));
        npc->RequestAnimationInner({PRIORITY_9_SEQ, PRIORITY_9_SEQ, PRIORITY_9_SEQ, PRIORITY_9_SEQ}, 0, false, m_tick,
                                   0);
        // The request kept fresh while its animation builds: on a loaded
        // machine the build can take more ticks than the action lasts, and
        // an action promoted later than its length ends as it starts.
        ASSERT_TRUE(Tick(*npc, [&] {
            if (animated.HasRequestedOverrideAnimation()) npc->GetAnimatedModel().SetOverrideSourceTicks(m_tick, 0);
            return animated.GetOverrideAnimationSeqID() == PRIORITY_9_SEQ;
        }));
        const shared_ptr<game::AnimationWrapper> action = animated.GetOverrideAnimation();
        ASSERT_NE(action, nullptr);
        const shared_ptr<graphics::Model> actingBody = animated.GetOverrideAnimationModel();
        ASSERT_NE(actingBody, nullptr);
        EXPECT_EQ(actingBody->GetExternalID(), WANDERER_NPC) << "the body is the type's build";
        if (c.changeType) {
            npc->SetBodyCustomisation({ABSENT_MODEL}, {1.0f}, {math::Vector3(0.0f)}, {math::Vector3(0.0f)}, {{}}, {{}},
                                      {}, {}, false, {});
            npc->SetAppearanceNPC(FADING_NPC);
        }
        // To its end, and some ticks beyond.
        ASSERT_TRUE(Tick(*npc, [&] { return action->IsFinished(); }));
        for (int i = 0; i < 5; ++i) ASSERT_TRUE(Tick(*npc, [] { return true; }));

        const shared_ptr<game::AnimationWrapper>& shown = animated.GetCurrentAnimation();
        ASSERT_NE(shown, nullptr);
        if (c.changeType) {
            EXPECT_EQ(animated.GetOverrideAnimationSeqID(), PRIORITY_9_SEQ) << "the action stays";
            EXPECT_EQ(shown, action);
            const graphics::AnimationParameters& frame = *shown->GetAnimationParameters();
            // Run out and held where it ended: nothing restarts it.
            EXPECT_TRUE(frame.IsFinished());
            EXPECT_GE(frame.GetCurrentIndex(), frame.GetFrameCount() - 1) << "at its last frame";
            EXPECT_EQ(animated.GetCurrentModel(), actingBody) << "on the old body";
            EXPECT_EQ(npc->GetRequestedAnimations().size(), 4u) << "not reported finished";
            EXPECT_TRUE(animated.HasRequestedDefaultAnimation()) << "the new look is still asked for";
        } else {
            EXPECT_EQ(animated.GetOverrideAnimationSeqID(), -1) << "the action let go";
            EXPECT_TRUE(npc->GetRequestedAnimations().empty()) << "reported finished";
            EXPECT_EQ(shown->GetSourceID(), STAND_SEQ) << "standing again";
            EXPECT_EQ(shown, animated.GetDefaultAnimation());
            EXPECT_EQ(animated.GetCurrentModel(), animated.GetDefaultAnimationModel());
        }
        npc->Destruct();
    }
}

}  // namespace
}  // namespace tvk::characters_test
