/*
 * Checks how NPC records decode, how an NPC list localises and filters their options, and how a
 * variable picks one NPC out of several. The plain decoding tests turn bytes straight into a type.
 * The list tests serve a single record from a scripted store and poll the list frame by frame
 * until it arrives, with the archives initialised before the store is made and destroyed after it
 * is gone. The variant tests run on a full config provider, and the last test sends a filled-in
 * record through the encoder and back.
 */
#include "game/marrow5/types/npc_type.h"

#include <gtest/gtest.h>

#include "cachegen/engine_npc_encoder.h"
#include "cachegen/engine_record_encoder.h"
#include "cask/store/cask_archive.h"
#include "game/marrow5/config/config_provider.h"
#include "game/marrow5/config/tests/config_provider_fixture.h"
#include "game/marrow5/config/tests/decode_record.h"
#include "game/marrow5/config/tests/scripted_store.h"
#include "game/marrow5/vars/player_var_domain.h"
#include "log_capture.h"

namespace tvk::game {
namespace {

shared_ptr<NPCType> Decode(std::vector<uint8_t> bytes) {
    return DecodeRecord<NPCType>(std::move(bytes), 4);
}

// With nothing but the closing 0 these are the defaults, plus the "Examine" put in slot 5 after
// decoding, which is the only option and makes the NPC examine-only.
TEST(NPCTypeTest, AnEmptyRecordIsExamineOnly) {
    const shared_ptr<NPCType> n = Decode({0});
    EXPECT_EQ(n->GetGridSize(), 1);
    EXPECT_EQ(n->GetTurnSpeed(), 32);
    EXPECT_EQ(n->GetBackgroundSoundVolume(), 255);
    EXPECT_EQ(n->GetAmbientAdjustment(), 64);
    EXPECT_EQ(n->GetResize().y, 1.0f);
    EXPECT_FALSE(n->HasHighlightOverride());
    EXPECT_EQ(n->GetOpNames()[5], "Examine");
    EXPECT_EQ(n->GetExamineOpIndex(), 5);
    EXPECT_EQ(n->GetAttackOpIndex(), NPCType::NO_OP);
    EXPECT_TRUE(n->IsExamineOnly());
    EXPECT_EQ(n->GetReprioritiseAttackOp(), 0);
}

TEST(NPCTypeTest, OptionsAndTheirIndices) {
    const shared_ptr<NPCType> n = Decode({2, 'G', 'u', 'a', 'r', 'd', 0, 30, 'T', 'a', 'l', 'k', 0, 31, 'A', 't', 't',
                                          'a', 'c', 'k', 0, 95, 0, 21, 12, 2, 0});
    EXPECT_EQ(n->GetName(), "Guard");
    // Opcodes 30 and 31 fill slots 0 and 1. The attack option is found by its text, so "Attack" in
    // slot 1 gives index 1, and "Talk" in slot 0 is the first unique option.
    EXPECT_EQ(n->GetAttackOpIndex(), 1);
    EXPECT_EQ(n->GetFirstUniqueOpIndex(), 0);
    EXPECT_FALSE(n->IsExamineOnly());
    EXPECT_EQ(n->GetVisibleCombatLevel(), 21);
    EXPECT_EQ(n->GetGridSize(), 2);
    // Members-only options need a members server, which a record without a
    // list has not.
    EXPECT_EQ(Decode({150, 'P', 'a', 'y', 0, 0})->GetOpNames()[0], "");
}

TEST(NPCTypeTest, StructuredOpcodes) {
    const shared_ptr<NPCType> n = Decode({
        137, 0, 7, 172, 0, 9,                                  // per-op values
        44, 0, 0b1010,                                         // recolour slots
        102, 0b100, 0, 5, 3,                                   // head icon in slot 2
        127, 0xFF, 0xFF,                                       // BAS 65535 stays
        106, 0xFF, 0xFF, 0, 1, 1, 0, 8, 0xFF, 0xFF,             // multi: var 1, children 8, -1
        179, 64, 74, 64, 69, 84, 69,                           // box (0,10,0)-(5,20,5)
        1, 2, 0, 3, 0, 4, 121, 1, 1, 1, 0xFF, 2,               // two body models, offset of the second
        134, 0xFF, 0xFF, 0, 9, 0xFF, 0xFF, 0xFF, 0xFF, 6,      // background sound: crawl only
        0});
    // Opcode 137 writes slot 1 and opcode 172 slot 2; slots without a value hold -1.
    EXPECT_EQ(n->GetPerOpValues(), (std::vector<int32_t>{-1, 7, 9, -1, -1, -1}));
    // The mask 1010 has bits 1 and 3 set, which get 0 and 1 in order, while the clear bits 0 and 2
    // get -1.
    EXPECT_EQ(n->GetRecolourSlots(), (std::vector<int32_t>{-1, 0, -1, 1}));
    // Slots are counted up to the highest set bit, so 100 makes three of them although only slot 2
    // carries an icon; the two below it hold -1.
    ASSERT_EQ(n->GetHeadIconCount(), 3u);
    EXPECT_EQ(n->GetHeadIconGraphic(0), -1);
    EXPECT_EQ(n->GetHeadIconGraphic(2), 5);
    EXPECT_EQ(n->GetHeadIconIndex(2), 2);
    EXPECT_EQ(n->GetBaseAnimationSet(), 65535);
    // The count byte 1 stands for two ids, 8 and 65535, the latter read as -1. The last -1 is the
    // default, which this opcode does not carry.
    EXPECT_EQ(n->GetMultiChildren(), (std::vector<int32_t>{8, -1, -1}));
    ASSERT_NE(n->GetCustomBounding(), nullptr);
    // The bytes are stored with 64 added, so y runs from 10 to 20; negating it swaps the ends and
    // gives -20 to -10.
    EXPECT_EQ(n->GetCustomBounding()->min.y, -20.0f);
    EXPECT_EQ(n->GetCustomBounding()->max.y, -10.0f);
    EXPECT_EQ(n->GetCustomBounding()->max.x, 5.0f);
    // Opcode 121 holds one offset, for model 1, but the list has an entry for each body model. The
    // three offset bytes are signed, so 0xFF is -1.
    ASSERT_EQ(n->GetBodyModelOffsets().size(), 2u);
    EXPECT_EQ(n->GetBodyModelOffsets()[1].x, 1.0f);
    EXPECT_EQ(n->GetBodyModelOffsets()[1].y, -1.0f);
    // One sound is enough to count as having movement sounds; the other three are 65535.
    EXPECT_TRUE(n->HasBackgroundMovementSound());
    EXPECT_EQ(n->GetBackgroundSoundCrawl(), 9);
    EXPECT_EQ(n->GetBackgroundSoundRange(), 6);
    test::LogCapture log;
    // Less 64, the minimum x is 5 and the maximum 0, so the box is dropped, and decoding carries
    // on to report opcode 3.
    const shared_ptr<NPCType> bad = Decode({179, 69, 64, 64, 64, 64, 64, 3, 0});
    EXPECT_EQ(bad->GetCustomBounding(), nullptr);
    EXPECT_TRUE(log.Contains("invalid custom bounding box"));
    EXPECT_TRUE(log.Contains("Unrecognised .npc config code: 3"));
}

// Serves NPC 0 as the record given, and waits for the NPC archive's index.
bool ServeOneNpc(test::ScriptedStore& store, cachegen::Bytes record) {
    store.highestArchive = CaskConstants::NUM_FIXED_ARCHIVES - 1;
    const uint32_t npcs = CaskArchive::CASK_CONFIG_NPC->GetArchiveID();
    store.layouts[npcs].groups = {test::IndexGroup(0, {0})};
    store.groups[npcs << 24 | 0] = std::move(record);
    store.Start(*CaskArchive::CASK_ARCHIVESET);
    return store.WaitForIndex(*CaskArchive::CASK_CONFIG_NPC);
}

// A free world drops the members-only options; a members world keeps them.
TEST(NPCTypeListTest, MembersOnlyOptionsFollowTheServer) {
    CaskArchive::Initialise(nullptr);
    {
        test::ScriptedStore store;
        ASSERT_TRUE(ServeOneNpc(store, {150, 'P', 'a', 'y', 0, 31, 'A', 't', 't', 'a', 'c', 'k', 0, 0}));
        // Both lists read the same stored bytes, so the members flag alone makes the difference in
        // slot 0.
        for (bool members : {false, true}) {
            NPCTypeList list(configtype::NO_PRELOAD, &ModeGame::QUELLMARK, &Language::DE, *store.provider, members);
            shared_ptr<NPCType> npc;
            // The list gives null until the record has arrived, and each Frame call moves the
            // store on, so the lookup is repeated.
            ASSERT_TRUE(test::WaitFor([&] {
                store.Frame();
                npc = list.List(0);
                return npc != nullptr;
            }));
            EXPECT_EQ(npc->GetOpNames()[0], members ? "Pay" : "") << members;
            // The default option follows the language given to the list, while the record's own
            // options keep their stored text.
            EXPECT_EQ(npc->GetOpNames()[5], "Untersuchen");
            EXPECT_EQ(npc->GetAttackOpIndex(), NPCType::NO_OP);  // "Attack" is not the German text
        }
    }
    CaskArchive::Destroy();
}

// Turning the members world on reaches records looked up afterwards: the
// list decodes them again rather than handing out the free world's.
TEST(NPCTypeListTest, SwitchingToAMembersWorldDecodesTheRecordsAgain) {
    CaskArchive::Initialise(nullptr);
    {
        test::ScriptedStore store;
        ASSERT_TRUE(ServeOneNpc(store, {150, 'P', 'a', 'y', 0, 0}));
        NPCTypeList list(configtype::NO_PRELOAD, &ModeGame::QUELLMARK, &Language::EN, *store.provider, false);
        // Uses EXPECT because gtest's ASSERT macros cannot be used in a function that returns a
        // value. On a timeout it returns null, so each caller asserts the pointer before using it.
        const auto look = [&] {
            shared_ptr<NPCType> npc;
            EXPECT_TRUE(test::WaitFor([&] {
                store.Frame();
                npc = list.List(0);
                return npc != nullptr;
            }));
            return npc;
        };
        // Held on to past the switch, so that the old record can be compared with the new one at
        // the end.
        const shared_ptr<NPCType> free = look();
        ASSERT_NE(free, nullptr);
        EXPECT_EQ(free->GetOpNames()[0], "");
        list.SetMembersServer(true);
        const shared_ptr<NPCType> members = look();
        ASSERT_NE(members, nullptr);
        EXPECT_EQ(members->GetOpNames()[0], "Pay");
        EXPECT_EQ(free->GetOpNames()[0], "") << "a record held elsewhere keeps what it was decoded with";
    }
    CaskArchive::Destroy();
}

// NPC 3 switches by player variable 0 between NPCs 0, 1 and 2, its
// default child -1; NPC 0 has no switch.
class MultiNPCTest : public test::ConfigProviderFixture {
protected:
    // All five records are loaded before a test starts, because GetMultiNPC hands back an NPC
    // directly, with no status to say that a child is still on its way.
    void SetUp() override {
        cachegen::EngineVarRecord integer;
        integer.dataType = 0;
        m_store.groups[test::kConfig << 24 | 60] = cachegen::EncodeEngineVar(integer);  // player variable 0
        const uint32_t npcs = CaskArchive::CASK_CONFIG_NPC->GetArchiveID();
        m_store.layouts[npcs].groups = {test::IndexGroup(0, {0, 1, 2, 3})};
        const std::vector<uint8_t> plain = {0};
        const std::vector<uint8_t> multi = {106, 0xFF, 0xFF, 0, 0, 2, 0, 0, 0, 1, 0, 2, 0};  // count 2: three ids
        // A file's position is its NPC id, so the switch, placed last, is NPC 3.
        m_store.groups[npcs << 24 | 0] = test::StoredGroup({plain, plain, plain, multi});
        m_strategies[CaskConfigGroup::NPCTYPE->GetGroupID()] = configtype::NO_PRELOAD;
        m_strategies[CaskConfigGroup::VAR_PLAYER->GetGroupID()] = configtype::NO_PRELOAD;
        Start();
        ASSERT_TRUE(RunUntilStage(ConfigProvider::STAGE_LOADED));
        ASSERT_TRUE(test::WaitFor([&] {
            Step();
            return m_config->GetVarType(VarDomainType::PLAYER, 0) && Npc(3) && Npc(0) && Npc(1) && Npc(2);
        }));
        m_vars.SetConfigProvider(m_config.get());
    }
    shared_ptr<NPCType> Npc(int32_t id) { return m_config->GetConfig<NPCType>(id); }

    PlayerVarDomain m_vars;
};

TEST_F(MultiNPCTest, ThePlayersVariableChoosesTheChildAndNoChildIsTheNullType) {
    const shared_ptr<NPCType> multi = Npc(3);
    // The three stored ids are followed by -1, the default of a switch that carries none.
    ASSERT_EQ(multi->GetMultiChildren(), (std::vector<int32_t>{0, 1, 2, -1}));
    struct Case {
        int32_t value;
        int32_t chosen;  // -1: the null type
    } const cases[] = {{0, 0}, {1, 1}, {2, 2}, {3, -1}, {-1, -1}, {1000, -1}};
    // Value 3 lands on that closing -1, while -1 and 1000 are outside the list; all three end at
    // the null type.
    for (const Case& c : cases) {
        m_vars.SetVarValue(m_config->GetVarType(VarDomainType::PLAYER, 0), VarValue(c.value));
        // Starts true, so for a child that exists the call has to write false.
        bool isNull = true;
        const shared_ptr<NPCType> npc = multi->GetMultiNPC(isNull, &m_vars, *m_config);
        EXPECT_EQ(isNull, c.chosen == -1) << c.value;
        if (c.chosen == -1) {
            EXPECT_EQ(npc, NPCType::NullNpcType) << c.value;
        } else {
            // The child is the very object the provider hands out, as this compares pointers.
            EXPECT_EQ(npc, Npc(c.chosen)) << c.value;
        }
    }
    // Without variables, and for an NPC without a switch: the record itself.
    bool isNull = true;
    // Without variables the switch cannot be run, and the NPC stands for itself instead of
    // becoming the null type.
    EXPECT_EQ(multi->GetMultiNPC(isNull, nullptr, *m_config), multi);
    EXPECT_FALSE(isNull);
    EXPECT_EQ(Npc(0)->GetMultiNPC(isNull, &m_vars, *m_config), Npc(0));
}

// Every language has a text for each default option; one without its own
// shows the English, and an NPC with no options has no attack option in any.
TEST(LocalisedTextTest, EveryLanguageHasATextAndAnEmptyOptionIsNeverAttack) {
    for (uint32_t id = 0; id < 7; ++id) {
        const Language* language = &Language::GetByID(id);
        for (const auto* table : {&LocalisedText::ATTACK, &LocalisedText::EXAMINE, &LocalisedText::TAKE,
                                  &LocalisedText::DROP, &LocalisedText::SHARD_COMBINE_OP}) {
            // An empty text would equal an empty option slot, and an NPC without options would
            // then seem to have an attack option.
            EXPECT_STRNE(LocalisedText::For(*table, language), "") << id;
        }
    }
    // Language 4 has no attack text of its own and so gets the English one.
    EXPECT_STREQ(LocalisedText::For(LocalisedText::ATTACK, &Language::GetByID(4)), "Attack");
    EXPECT_STREQ(LocalisedText::For(LocalisedText::ATTACK, &Language::DE), "Angreifen");

    CaskArchive::Initialise(nullptr);
    {
        test::ScriptedStore store;
        ASSERT_TRUE(ServeOneNpc(store, {0}));  // no options at all
        NPCTypeList list(configtype::NO_PRELOAD, &ModeGame::QUELLMARK, &Language::GetByID(4), *store.provider, false);
        shared_ptr<NPCType> npc;
        ASSERT_TRUE(test::WaitFor([&] {
            store.Frame();
            npc = list.List(0);
            return npc != nullptr;
        }));
        // The five empty slots must match neither the attack text nor count as a unique option,
        // which leaves only "Examine".
        EXPECT_EQ(npc->GetAttackOpIndex(), NPCType::NO_OP);
        EXPECT_EQ(npc->GetFirstUniqueOpIndex(), NPCType::NO_OP);
        EXPECT_EQ(npc->GetOpNames()[5], "Examine");
        EXPECT_TRUE(npc->IsExamineOnly());
    }
    CaskArchive::Destroy();
}

// What the fixtures' encoder writes is what the decoder reads back, the
// long model id and the unset head-icon slot included.
TEST(NPCTypeTest, TheEncodersRecordsReadBack) {
    // Most fields get a value that differs from the default, so a field that was not written or
    // was read at the wrong place shows up below.
    cachegen::EngineNpcRecord r;
    // A short and a long id side by side: reading either with the wrong width would also spoil
    // what follows.
    r.models = {30, 40000};
    r.name = "Wanderer";
    r.size = 2;
    r.ops[0] = "Talk-to";
    r.combatLevel = 2;
    // Each pair is a graphic and its index; the unset first slot keeps the second at position 1.
    r.headIcons = {{-1, 0}, {7, 3}};
    r.turnSpeed = 64;
    // A switch names either a variable bit or a variable, with -1 for the one not used.
    r.variants = cachegen::EngineNpcRecord::Variants{.varBit = -1, .varp = 12, .ids = {3, -1}, .fallback = 4};
    r.noWalkSmoothing = true;
    r.overlayHeight = 180;
    r.bas = 6;
    // The four sounds are read back as ready first, crawl second and run last; the 5 after them is
    // the range. The -1 checks that a missing sound keeps its place.
    r.backgroundSounds = {{{1, -1, 2, 3}, 5}};
    r.mapIcon = 9;
    r.familiar = true;
    r.alwaysOnBottom = true;
    r.noShadow = true;
    r.fadeInSteps = 40;
    r.highlightOverride = 4;
    r.animationStateMachine = 11;
    const shared_ptr<NPCType> n = Decode(cachegen::EncodeEngineNpc(r));
    EXPECT_EQ(n->GetBodyList(), (std::vector<int32_t>{30, 40000}));
    EXPECT_EQ(n->GetName(), "Wanderer");
    EXPECT_EQ(n->GetGridSize(), 2);
    EXPECT_EQ(n->GetOpNames()[0], "Talk-to");
    EXPECT_EQ(n->GetVisibleCombatLevel(), 2);
    ASSERT_EQ(n->GetHeadIconCount(), 2u);
    EXPECT_EQ(n->GetHeadIconGraphic(0), -1);
    EXPECT_EQ(n->GetHeadIconGraphic(1), 7);
    EXPECT_EQ(n->GetHeadIconIndex(1), 3);
    EXPECT_EQ(n->GetTurnSpeed(), 64);
    // The fallback 4 comes after the listed ids, and the -1 among them stays as an entry that
    // selects no NPC.
    EXPECT_EQ(n->GetMultiChildren(), (std::vector<int32_t>{3, -1, 4}));
    // The encoder's field says no smoothing and the getter says smoothing, so the value is turned
    // round; the shadow flag below works the same way.
    EXPECT_FALSE(n->GetWalkSmoothing());
    EXPECT_EQ(n->GetOverlayHeight(), 180);
    EXPECT_EQ(n->GetBaseAnimationSet(), 6);
    EXPECT_EQ(n->GetBackgroundSoundReady(), 1);
    EXPECT_EQ(n->GetBackgroundSoundCrawl(), -1);
    EXPECT_EQ(n->GetBackgroundSoundRun(), 3);
    EXPECT_EQ(n->GetBackgroundSoundRange(), 5);
    EXPECT_EQ(n->GetIcon(), 9);
    EXPECT_TRUE(n->IsFamiliar());
    EXPECT_TRUE(n->IsAlwaysOnBottom());
    EXPECT_FALSE(n->CastsShadows());
    // One fade-in step counts for 20, so 40 steps give 800.
    EXPECT_EQ(n->GetFadeInDuration(), 800);
    EXPECT_EQ(n->GetHighlightOverride(), 4);
    EXPECT_EQ(n->GetAnimationStateMachineID(), 11);
    // Without a fallback the value past the list selects no NPC.
    r = {};
    // This time the variable bit is used and the variable left out, with no fallback at all, so
    // the decoded list closes with -1.
    r.variants = cachegen::EngineNpcRecord::Variants{.varBit = 5, .varp = -1, .ids = {3}, .fallback = std::nullopt};
    EXPECT_EQ(Decode(cachegen::EncodeEngineNpc(r))->GetMultiChildren(), (std::vector<int32_t>{3, -1}));
}

}  // namespace
}  // namespace tvk::game
