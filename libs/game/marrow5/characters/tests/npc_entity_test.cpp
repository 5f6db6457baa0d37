// An NPC in the village: its type's name, size and fade-in reach it, its
// text form, its draw priority from its size, relation and flags, and the
// list that keeps NPCs by slot.
#include "game/marrow5/characters/npc_entity.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "game/marrow5/characters/tests/character_fixture.h"
#include "game/marrow5/characters/tests/entity_drawable.h"
#include "game/marrow5/defaults/game_defaults.h"
#include "game/marrow5/engineworld/world/map_square.h"
#include "game/marrow5/types/headbar_type.h"
#include "game/marrow5/vars/player_var_domain.h"
#include "game/marrow5/vars/var_domain_type.h"
#include "golden_image.h"
#include "graphics/marrow7/batchrender/tests/renderer_fixture.h"
#include "hal/render/targets/render_targets.h"

namespace tvk::characters_test {
namespace {

class NPCEntityTest : public CharacterFixture {
protected:
    shared_ptr<NPCEntity> Npc(int slot = 9) { return MakeNpc(slot); }
    // Until the type is in.
    bool Load(NPCEntity& npc, int type) {
        npc.SetAppearanceNPC(type);
        return Serve([&] { return npc.LoadNPCType(); });
    }
};

TEST_F(NPCEntityTest, TheTypeNamesTheNpcAndItsTextFormShowsSlotTypeNameAndPlace) {
    shared_ptr<NPCEntity> npc = Npc(12);
    EXPECT_TRUE(npc->IsAppearanceChangePending() == false) << "no type asked for yet";
    npc->SetAppearanceNPC(WANDERER_NPC);
    EXPECT_TRUE(npc->IsAppearanceChangePending());
    ASSERT_TRUE(Load(*npc, WANDERER_NPC));
    EXPECT_FALSE(npc->IsAppearanceChangePending());
    EXPECT_STREQ(npc->GetDisplayName(), "Wanderer");
    EXPECT_EQ(npc->GetBasID(), WANDERER_BAS);
    const CoordFine at = Tile(-3, 2);
    npc->TeleportFine(at, true);
    CoordFine placed;
    npc->GetPositionFine(placed);
    const std::string expected = "{ NPC: slot=12, type=3, name=Wanderer, coord=" + placed.ToString() + " }";
    EXPECT_EQ(npc->ToString(), expected);
    EXPECT_TRUE(npc->AllowAudio()) << "not a multi-NPC";
    npc->Destruct();
}

// A two-tile type that loads before the game first places the NPC keeps
// its size for that placement.
TEST_F(NPCEntityTest, ASizeFromATypeLoadedBeforeThePlacementWaitsForIt) {
    shared_ptr<NPCEntity> npc = Npc();
    ASSERT_TRUE(Load(*npc, WIDE_NPC));
    for (int tick = 0; tick < 3; ++tick) npc->LoadNPCType();
    EXPECT_EQ(npc->GetGridSize(), 1);
    const CoordFine at = Tile(-8, -8);
    npc->TeleportFine(at, true);
    EXPECT_EQ(npc->GetGridSize(), 2);
    EXPECT_FLOAT_EQ(npc->GetTranslation().x, at.position.x + 64.0f);
    npc->LoadNPCType();
    EXPECT_FLOAT_EQ(npc->GetTranslation().x, at.position.x + 64.0f) << "the size is applied once";
    npc->Destruct();
}

TEST_F(NPCEntityTest, TheFadeInTimeIsTheTypesOr300) {
    struct Case {
        int type;
        int ms;
    };
    for (const Case& c : {Case{WANDERER_NPC, 300}, Case{FADING_NPC, 800}}) {
        shared_ptr<NPCEntity> npc = Npc();
        ASSERT_TRUE(Load(*npc, c.type));
        npc->SetFadeInTime(1);
        npc->SetFadeInFlag(true);
        npc->MainLogic(*m_core, 0, math::Matrix44T<float>::IDENTITY);
        EXPECT_EQ(npc->GetFadeInTime(), c.ms) << c.type;
        npc->Destruct();
    }
}

TEST_F(NPCEntityTest, TheWorldPriorityWeighsSizeRelationAndFlags) {
    struct Case {
        int type;
        bool hidden;
        PathingEntityPriorityData data;
        int priority;
    };
    const Case cases[] = {
        {WANDERER_NPC, false, {0, false, false}, 402},  // (1 - 4 + 20) + 128 + 256 + 1
        {WANDERER_NPC, true, {0, false, false}, 401},
        {WIDE_NPC, false, {0, false, false}, 398},      // 1 - 8 + 20
        {WANDERER_NPC, false, {1, false, false}, 338},  // relation 1: 64
        {WANDERER_NPC, false, {2, false, false}, 274},  // other relations add nothing
        {WANDERER_NPC, false, {0, true, false}, 2450},  // flag A ORs 2048
        {WANDERER_NPC, false, {0, false, true}, 2449},  // flag B adds 2047
    };
    for (const Case& c : cases) {
        shared_ptr<NPCEntity> npc = Npc();
        ASSERT_TRUE(Load(*npc, c.type));
        npc->TeleportFine(Tile(0, 0), true);
        npc->SetHiddenByOtherEntity(c.hidden);
        EXPECT_EQ(npc->CalculateWorldPriority(0, c.data), c.priority) << c.type << " " << c.data.relation;
        npc->Destruct();
    }
    EXPECT_EQ(Npc()->CalculateWorldPriority(0, {}), -1) << "no type, no model";
}

// A head bar showing at the tick asked about raises the NPC by 2; a bar
// does not count before its start.
TEST_F(NPCEntityTest, AHeadBarShowingAtTheTickRaisesTheWorldPriority) {
    shared_ptr<NPCEntity> npc = Npc();
    ASSERT_TRUE(Load(*npc, WANDERER_NPC));
    npc->TeleportFine(Tile(0, 0), true);
    npc->SetHiddenByOtherEntity(false);
    EXPECT_EQ(npc->CalculateWorldPriority(100, {}), 402) << "no hits record yet";
    ASSERT_TRUE(Serve([&] { return m_config->GetConfig<game::HeadbarType>(HEADBAR) != nullptr; }));
    npc->ResetHitmarksAndHeadbars();
    npc->AddHeadbar(HEADBAR, -1, 100, 10, 20, 30, 40, 50);
    ASSERT_NE(npc->GetHitmarksAndHeadbars(), nullptr);
    ASSERT_TRUE(npc->GetHitmarksAndHeadbars()->HasHeadbars(100));
    struct Case {
        unsigned tick;
        bool hidden;
        int priority;
    };
    const Case cases[] = {
        {99, false, 402},   // the bar has not started
        {100, false, 404},  // (1 | 2) - 4 + 20 + 128 + 256 + 1
        {120, false, 404},
        {100, true, 403},   // (0 | 2) - 4 + 20 + 128 + 256 + 1
    };
    for (const Case& c : cases) {
        npc->SetHiddenByOtherEntity(c.hidden);
        EXPECT_EQ(npc->CalculateWorldPriority(c.tick, {}), c.priority) << c.tick << " hidden " << c.hidden;
    }
    npc->Destruct();
}

// What the camera, the variables and the entity look-ups know the NPC by,
// with or without its type.
TEST_F(NPCEntityTest, AnNpcIsKnownByItsKindAndSlot) {
    struct Case {
        int slot;
        int type;
    };
    for (const Case& c : {Case{0, -1}, Case{9, WANDERER_NPC}, Case{1023, SHIFTER_NPC}}) {
        shared_ptr<NPCEntity> npc = Npc(c.slot);
        if (c.type != -1) {
            ASSERT_TRUE(Load(*npc, c.type));
        }
        const game::Entity& entity = *npc;
        EXPECT_EQ(entity.GetTrackableType(), game::CAMERA_TRACKABLE_NPC) << c.slot;
        EXPECT_EQ(entity.GetTrackableID(), c.slot);
        ASSERT_NE(game::VarDomainType::NPC, nullptr) << "made with the config provider";
        EXPECT_EQ(entity.GetVarDomainType(), game::VarDomainType::NPC);
        const game::EntityCombinedID id = entity.GetCombinedID();
        EXPECT_EQ(id.GetEntityType(), game::ENTITY_TYPE_NPC);
        EXPECT_EQ(id.GetEntityID(), uint32_t(c.slot));
        EXPECT_FALSE(id == game::NO_ENTITY);
        npc->Destruct();
    }
}

// A line said by an NPC stays for the game's NPC chat timeout, then the
// next logic tick drops it.
TEST_F(NPCEntityTest, AnNpcsChatLineLastsTheNpcChatTimeout) {
    shared_ptr<NPCEntity> npc = Npc();
    ASSERT_TRUE(Load(*npc, WANDERER_NPC));
    const game::GraphicsDefaults* defaults = m_config->GetGraphicsDefaults();
    const int seconds = defaults != nullptr ? defaults->GetNpcChatTimeout() : game::GraphicsDefaults::NPC_CHAT_TIMEOUT;
    ASSERT_GT(seconds, 0);
    FrameTime::NewFrame();
    const uint64_t now = FrameTime::GetCurrentTimeMS();
    PathingEntity& pathing = *npc;
    pathing.SetChatLine("Hello there", EntityChatLine::YELLOW, EntityChatLine::WAVE);
    const EntityChatLine* line = npc->GetChatLine();
    ASSERT_NE(line, nullptr);
    EXPECT_GE(line->GetTimeOut(), now + uint64_t(seconds) * 1000u);
    EXPECT_LE(line->GetTimeOut(), FrameTime::GetCurrentTimeMS() + uint64_t(seconds) * 1000u);
    npc->MainLogic(*m_core, 1, math::Matrix44T<float>::IDENTITY);
    EXPECT_NE(npc->GetChatLine(), nullptr) << "still within its time";
    npc->Destruct();
}

TEST_F(NPCEntityTest, TheListKeepsNpcsBySlotAndClearsToEmpty) {
    NPCList list;
    list.ClearNPCList();
    for (int32_t slot : list.GetSlotTable()) ASSERT_EQ(slot, -1);
    shared_ptr<NPCEntity> npc = Npc(40);
    npc->TeleportFine(Tile(1, 1), true);
    npc->UpdateEntity(1);
    ASSERT_TRUE(npc->GetNode()->IsAttached()) << "joined the world";
    list.Add(40, npc);
    list.Add(40, npc);
    EXPECT_EQ(list.GetCount(), 1);
    EXPECT_EQ(list.Get(40), npc);
    EXPECT_EQ(list.Get(41), nullptr);
    EXPECT_EQ(list.GetSlotTable()[40], 0);
    list.ClearNPCList();
    EXPECT_EQ(list.GetCount(), 0);
    EXPECT_EQ(list.GetSlotTable()[40], -1);
    EXPECT_FALSE(npc->GetNode()->IsAttached());
    EXPECT_EQ(npc->GetWorld(), nullptr);
}

// The shifter is the wanderer while player variable 0 is 0 and no NPC at
// 1: hidden, it neither renders nor sounds and stays where it stood; when
// the variable selects the variant it takes that type's name, set and model.
TEST_F(NPCEntityTest, AMultiNpcWhoseVariableSelectsNoVariantStaysHiddenUntilOneIs) {
    game::PlayerVarDomain vars;
    vars.SetConfigProvider(m_config.get());
    ASSERT_TRUE(Serve([&] { return m_config->GetVarType(game::VarDomainType::PLAYER, SHIFT_VAR) != nullptr; }));
    const shared_ptr<game::VarType> var = m_config->GetVarType(game::VarDomainType::PLAYER, SHIFT_VAR);
    vars.SetVarValue(var, game::VarValue(1));
    shared_ptr<NPCEntity> npc = NPCEntity::Pool::MakeShared(Params(21), &vars, graphics::GraphNode::Create(), m_world,
                                                            game::ENTITY_TYPE_NPC, 0);
    npc->SetAppearanceNPC(SHIFTER_NPC);
    ASSERT_TRUE(Serve([&] {
        npc->LoadNPCType();
        return npc->GetParentType() != nullptr;
    }));
    EXPECT_FALSE(npc->IsAppearanceChangePending());
    EXPECT_EQ(npc->GetResolvedType(), nullptr);
    EXPECT_EQ(npc->GetShownTypeID(), -1);
    const CoordFine at = Tile(-6, 4);
    npc->TeleportFine(at, true);
    for (int i = 0; i < 3; ++i) ASSERT_TRUE(Tick(*npc, [] { return true; }));
    EXPECT_EQ(npc->GetResolvedType(), nullptr);
    EXPECT_FALSE(npc->CanRender());
    EXPECT_FALSE(npc->AllowAudio());
    EXPECT_EQ(npc->GetAnimatedModel().GetCurrentModel(), nullptr);
    EXPECT_FLOAT_EQ(npc->GetNode()->GetTranslation().x, at.position.x) << "kept at its smoothed position";
    EXPECT_FLOAT_EQ(npc->GetNode()->GetTranslation().z, at.position.z);

    vars.SetVarValue(var, game::VarValue(0));
    ASSERT_TRUE(Tick(*npc, [&] { return npc->GetAnimatedModel().GetCurrentModel() != nullptr; }));
    ASSERT_NE(npc->GetResolvedType(), nullptr);
    EXPECT_EQ(npc->GetShownTypeID(), WANDERER_NPC);
    EXPECT_STREQ(npc->GetDisplayName(), "Wanderer");
    EXPECT_EQ(npc->GetBasID(), WANDERER_BAS);
    EXPECT_TRUE(npc->AllowAudio());
    EXPECT_EQ(std::string(npc->ToString()).find("type=3,"), std::string(npc->ToString()).find("type="));

    vars.SetVarValue(var, game::VarValue(1));
    ASSERT_TRUE(Tick(*npc, [] { return true; }));
    EXPECT_EQ(npc->GetResolvedType(), nullptr) << "switched off again";
    EXPECT_EQ(npc->GetAnimatedModel().GetCurrentModel(), nullptr) << "its models dropped";
    npc->Destruct();
}

// The wanderer with its talk option is interactive (3); a forced highlight
// only counts once the 250 ticks of the worked-out answer have passed.
TEST_F(NPCEntityTest, TheHighlightTypeIsReusedFor250Ticks) {
    shared_ptr<NPCEntity> npc = Npc();
    npc->SetAppearanceNPC(WANDERER_NPC);
    npc->TeleportFine(Tile(2, 2), true);
    EXPECT_FALSE(npc->RefreshCachedHighlightType(5)) << "no model yet: nothing cached";
    ASSERT_TRUE(Tick(*npc, [&] { return npc->GetAnimatedModel().GetCurrentModel() != nullptr; }));
    EXPECT_TRUE(npc->RefreshCachedHighlightType(1000));
    EXPECT_EQ(npc->GetCachedHighlightType(), 3);
    npc->m_forcedHighlight = true;
    struct Case {
        uint32_t tick;
        int32_t type;
    };
    for (const Case& c : {Case{1001, 3}, Case{1249, 3}, Case{1250, 7}, Case{1300, 7}}) {
        EXPECT_TRUE(npc->RefreshCachedHighlightType(c.tick));
        EXPECT_EQ(npc->GetCachedHighlightType(), c.type) << c.tick;
    }
    npc->Destruct();
}

// The wanderer's model is built through the asset builder, copied for the
// entity and drawn at its smoothed position once it has a world priority
// and nothing hides it; its box is the model's.
TEST_F(NPCEntityTest, TheWanderersBodyIsBuiltAndGathered) {
    shared_ptr<NPCEntity> npc = Npc();
    npc->SetAppearanceNPC(WANDERER_NPC);
    const CoordFine at = Tile(-2, -2);
    npc->TeleportFine(at, true);
    ASSERT_TRUE(Tick(*npc, [&] { return npc->GetAnimatedModel().GetCurrentModel() != nullptr; }));
    const shared_ptr<graphics::Model>& model = npc->GetAnimatedModel().GetCurrentModel();
    EXPECT_EQ(npc->GetAnimatedModel().GetDefaultAnimationSeqID(), STAND_SEQ) << "standing";
    EXPECT_EQ(npc->GetWorldPriority(), 401) << "hidden by another entity until its owner says not";
    EXPECT_TRUE(npc->CanRender());
    EXPECT_FLOAT_EQ(npc->GetAABB().GetMax().y, model->GetAABB().GetMax().y);
    EXPECT_EQ(npc->GetOverlayHeight(), int(model->GetAABB().GetMax().y));
    graphics::test::GatherView hiddenView(*m_core, {graphics::RenderPassType::FORWARD_LIGHTING});
    npc->GatherDrawableElements(*hiddenView.queue, *m_core, math::Matrix44T<float>::IDENTITY, hiddenView.view,
                                m_core->GetEffectManager());
    EXPECT_EQ(hiddenView.Total(), 0u) << "hidden by another entity";
    npc->SetHiddenByOtherEntity(false);
    ASSERT_TRUE(Tick(*npc, [] { return true; }));
    EXPECT_EQ(npc->GetWorldPriority(), 402);
    graphics::test::GatherView view(*m_core, {graphics::RenderPassType::FORWARD_LIGHTING});
    npc->GatherDrawableElements(*view.queue, *m_core, math::Matrix44T<float>::IDENTITY, view.view,
                                m_core->GetEffectManager());
    EXPECT_GT(view.Total(), 0u);
    view.queue->ClearAllGroupsInAllPasses();
    npc->m_showNPCEntity = false;
    EXPECT_FALSE(npc->CanRender());
    npc->Destruct();
}

// The set's animation follows the speed the route moves at: ready standing,
// walk forward walking, run forward running (a set without one walks).
TEST_F(NPCEntityTest, TheBaseAnimationFollowsTheSpeedOfTheRoute) {
    struct Case {
        int type;
        const MoveSpeed* speed;
        int seq;
    };
    const Case cases[] = {{RUNNER_NPC, &MoveSpeed::STATIONARY, STAND_SEQ},
                          {RUNNER_NPC, &MoveSpeed::WALK, WALK_SEQ},
                          {RUNNER_NPC, &MoveSpeed::RUN, PRIORITY_3_SEQ},
                          {WANDERER_NPC, &MoveSpeed::RUN, WALK_SEQ}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        SCOPED_TRACE(c.speed->id);
        shared_ptr<NPCEntity> npc = Npc();
        npc->SetAppearanceNPC(c.type);
        npc->TeleportFine(Tile(-12, 0), true);
        ASSERT_TRUE(Tick(*npc, [&] { return npc->GetAnimatedModel().GetDefaultAnimationSeqID() == STAND_SEQ; }));
        // Waypoints a tile apart: one farther than two tiles would be jumped to.
        if (c.speed != &MoveSpeed::STATIONARY) {
            for (int i = 1; i <= 8; ++i) npc->AddRouteWaypointFine(Tile(-12 + i, 0), c.speed, false);
        }
        EXPECT_TRUE(Tick(*npc, [&] { return npc->GetAnimatedModel().GetDefaultAnimationSeqID() == c.seq; }));
        npc->Destruct();
    }
}

// The fade flag gives the next built model the type's fade-in time and
// clears itself; while there is no model it stays set.
TEST_F(NPCEntityTest, TheFadeFlagGivesTheNextModelItsFadeTime) {
    shared_ptr<NPCEntity> npc = Npc();
    npc->SetFadeInFlag(true);
    npc->SetAppearanceNPC(FADING_NPC);
    npc->TeleportFine(Tile(1, -4), true);
    npc->Build(int(m_tick), false, {});
    EXPECT_TRUE(npc->GetFadeInFlag()) << "no model yet";
    ASSERT_TRUE(Tick(*npc, [&] { return npc->GetAnimatedModel().GetCurrentModel() != nullptr; }));
    EXPECT_FALSE(npc->GetFadeInFlag());
    EXPECT_EQ(npc->GetAnimatedModel().GetCurrentModel()->GetFadeTime(), 800u);
    npc->Destruct();
}

// A type with an animation state machine gets a state system over the
// variable "AnimMode", which the movement sets (1 walking, 0 standing);
// the id -1 releases it and gives the model its own animations back.
TEST_F(NPCEntityTest, AStateMachineDrivesTheModelUntilItsIdIsCleared) {
    game::AnimationStateMachineMap machines;
    machines[PUPPET_MACHINE] = tvk::make_shared<graphics::AnimationStateMachineDescriptor>();
    m_config->SetDownloadedAnimationStateMachines(machines);
    shared_ptr<NPCEntity> npc = Npc();
    npc->SetAppearanceNPC(PUPPET_NPC);
    npc->TeleportFine(Tile(-12, 3), true);
    ASSERT_TRUE(Tick(*npc, [&] { return npc->GetAnimationStateSystem() != nullptr; }));
    ASSERT_TRUE(npc->GetAnimationVariables().HasUintVariable("AnimMode"));
    EXPECT_EQ(*npc->GetAnimationVariables().GetUintVariable("AnimMode"), 0u);
    for (int i = 1; i <= 4; ++i) npc->AddRouteWaypointFine(Tile(-12 + i, 3), &MoveSpeed::WALK, false);
    EXPECT_TRUE(Tick(*npc, [&] { return *npc->GetAnimationVariables().GetUintVariable("AnimMode") == 1u; }));
    npc->SetAnimationStateMachineID(-1);
    ASSERT_TRUE(Tick(*npc, [] { return true; }));
    EXPECT_EQ(npc->GetAnimationStateSystem(), nullptr);
    npc->Destruct();
}

// An NPC drawn through the renderer as the scene would.
using NpcDrawable = game::EntityDrawable;

// The wanderer standing on the village's ground, seen from its front and
// above: its cone body, head box and hat cone, as the golden picture shows.
TEST_F(NPCEntityTest, TheWandererStandsOnTheVillageGroundAsThePictureShows) {
    shared_ptr<NPCEntity> npc = Npc();
    npc->SetAppearanceNPC(WANDERER_NPC);
    const CoordFine at = Tile(-3, 5);
    npc->TeleportFine(at, true);
    npc->SetHiddenByOtherEntity(false);
    ASSERT_TRUE(Tick(*npc, [&] { return npc->GetAnimatedModel().GetCurrentModel() != nullptr; }));
    // The square's light blends in over time: the picture takes its end.
    const shared_ptr<game::MapSquare> square =
        m_world->GetMapSquareEntity(int32_t(at.position.x) / 8192, int32_t(at.position.z) / 8192);
    ASSERT_NE(square, nullptr);
    square->SkipIrradianceSHConstTransition();
    for (int i = 0; i < 3; ++i) ASSERT_TRUE(Tick(*npc, [] { return true; }));
    ASSERT_TRUE(npc->CanRender());
    const V3 feet = npc->GetNode()->GetTranslation();
    EXPECT_FLOAT_EQ(feet.x, at.position.x);
    EXPECT_FLOAT_EQ(feet.z, at.position.z);
    EXPECT_FLOAT_EQ(feet.y, Floor(at.position) + 5.0f) << "on the village's floor";

    NpcDrawable drawable(*npc);
    constexpr int SIDE = 96;
    shared_ptr<render::RenderTargets> targets = SquareTargets("Wanderer", SIDE);
    ASSERT_NE(targets, nullptr);
    const V3 centre = feet + V3(0.0f, 120.0f, 0.0f);
    const auto draw = [&] {
        std::vector<uint8_t> rows;
        DrawForwardFrom(targets.get(), SIDE, math::Vector4T<float>(0.0f, 0.0f, 0.25f, 1.0f), {&drawable}, rows,
                        centre + V3(0.0f, 60.0f, -330.0f), centre);
        return TopRowFirst(rows, SIDE);
    };
    // The programs compile on the pool and the model fades in over time:
    // frames until the picture shows and holds still.
    std::vector<uint8_t> picture, previous;
    ASSERT_TRUE(FramesUntil([&] {
        FrameTime::NewFrame();
        m_core->MainLogic();
        npc->MainLogic(*m_core, m_tick, npc->GetNode()->GetWorldTransformationMatrix());
        previous = std::move(picture);
        picture = draw();
        // Two frames alike are not yet the end: inside one millisecond of
        // the frame clock the fade stands still, and under load the
        // textures may still be on their way; both must be done too.
        const shared_ptr<graphics::Model>& model = npc->GetAnimatedModel().GetCurrentModel();
        const bool faded = model != nullptr && model->GetCurrentFade() >= 0.0f && model->TexturesReady();
        return faded && CountDrawnPixels(picture) > 0 && picture == previous;
    }));
    tvk::test::GoldenTolerance tolerance;
    tolerance.channelTolerance = 2;
    const std::string failure = tvk::test::CompareWithGoldenWithin(
        picture, SIDE, SIDE, std::string(TVK_CHARACTERS_GOLDEN_DIR) + "/npc_wanderer.png", tolerance);
    EXPECT_TRUE(failure.empty()) << failure;
    // A material at rest keeps its texture still whatever the clock says:
    // two seconds on, the same picture.
    const float shown = FrameTime::GetSecondsSinceProgramStart();
    while (FrameTime::GetSecondsSinceProgramStart() < shown + 2.0f) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        FrameTime::NewFrame();
    }
    EXPECT_TRUE(draw() == picture) << "the texture moved with the clock";
    npc->m_showNPCEntity = false;
    EXPECT_EQ(CountDrawnPixels(draw()), 0u);
    render::RenderTargets::SafeReset(targets);
    npc->Destruct();
}

}  // namespace
}  // namespace tvk::characters_test
