// An NPC in the village: its type's name, size and fade-in reach it, its
// text form, its draw priority from its size, relation and flags, and the
// list that keeps NPCs by slot.
#include <gtest/gtest.h>

#include "game/marrow5/characters/npc_entity.h"
#include "game/marrow5/characters/tests/character_fixture.h"

namespace tvk::characters_test {
namespace {

class NPCEntityTest : public CharacterFixture {
protected:
    shared_ptr<NPCEntity> Npc(int slot = 9) {
        return NPCEntity::Pool::MakeShared(Params(slot), nullptr, graphics::GraphNode::Create(), m_world,
                                           game::ENTITY_TYPE_NPC, 0);
    }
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

}  // namespace
}  // namespace tvk::characters_test
