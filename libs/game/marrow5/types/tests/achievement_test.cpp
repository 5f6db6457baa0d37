/*
 * Checks how achievement records decode and how a player's progress on them is worked out. The
 * first tests encode a record, decode it again and compare the group counts, texts and tally
 * target that result. The later ones run on a fixture that stores a small set of achievements,
 * loads them through the config provider and sets two skill levels. Progress, single items, the
 * memo and the total score are then derived from those levels and from one player variable, so the
 * expected numbers depend on the fixture's values.
 */
#include <gtest/gtest.h>

#include "cachegen/engine_record_encoder.h"
#include "game/marrow5/config/tests/config_provider_fixture.h"
#include "game/marrow5/config/tests/decode_record.h"
#include "game/marrow5/player/player_game_state.h"
#include "game/marrow5/player/tests/skill_bytes.h"
#include "game/marrow5/types/achievement_type.h"
#include "log_capture.h"

namespace tvk::game {
namespace {

using Record = cachegen::AchievementRecord;
using Item = cachegen::AchievementRecord::Item;

// Makes an item whose ids are added up against the target: Stat(0, 30, {1, 1, 1}) with skill 1 at
// level 10 stands at 30 of 30.
Item Stat(uint8_t group, int32_t target, std::vector<uint16_t> ids) { return Item{group, target, "", std::move(ids), 0}; }
// Makes an item that names another achievement by id. It has no target of its own, as progress
// comes from the achievement named.
Item Id(uint8_t group, uint16_t id) { return Item{group, 0, "", {id}, 0}; }

// Goes through the encoder, so a failure here can lie in the encoder or in the decoder.
shared_ptr<AchievementType> Decode(const Record& record, int32_t id = 3) {
    return DecodeRecord<AchievementType>(cachegen::EncodeAchievement(record), id);
}

// Copies into a vector, so that the expected values can be written and printed as one.
std::vector<int32_t> Values(const Array<int32_t>& a) { return std::vector<int32_t>(a.begin(), a.end()); }

TEST(AchievementRecordTest, GroupCountsAfterDecoding) {
    const shared_ptr<AchievementType> none = Decode(Record{});
    EXPECT_TRUE(none->GetPrereqGroupItemsToComplete().empty());
    EXPECT_EQ(none->GetNumPrereqGroupsToComplete(), 0);
    // A record without requirements still gets one requirement group, which asks for 0 items,
    // while the prerequisite side stays empty.
    EXPECT_EQ(Values(none->GetReqGroupItemsToComplete()), std::vector<int32_t>{0});
    EXPECT_EQ(none->GetNumReqGroupsToComplete(), 1);
    EXPECT_EQ(Values(none->GetReqGroupItemCount()), std::vector<int32_t>{0});

    Record prereqs;
    // Two items of group 0 and one of group 1. With no counts in the record, the default is a
    // single entry of the total, 3, and not 2 and 1 by group.
    prereqs.lists[8] = {Stat(0, 1, {1}), Stat(0, 1, {1}), Stat(1, 1, {1})};
    const shared_ptr<AchievementType> p = Decode(prereqs);
    EXPECT_EQ(p->GetTotalPrereqCount(), 3);
    EXPECT_EQ(Values(p->GetPrereqGroupItemsToComplete()), std::vector<int32_t>{3});
    EXPECT_EQ(p->GetNumPrereqGroupsToComplete(), 1);
    EXPECT_EQ(p->GetNumPrereqGroups(), 2);

    // Varp prerequisites are grouped by their group numbers, as stat ones
    // are: three items of group 0 make one group.
    Record varps;
    varps.lists[9] = {Stat(0, 1, {1}), Stat(0, 1, {1}), Stat(0, 1, {1})};
    const shared_ptr<AchievementType> v = Decode(varps);
    ASSERT_EQ(v->GetVarpPrereqs().size(), 1u);
    EXPECT_EQ(v->GetVarpPrereqs()[0].size(), 3u);

    Record groups;
    // Stat and varp items share the group numbers: group 0 has two stats and one varp, so 3 items,
    // and group 1 has 1. The 0 in the counts stands for the whole group and becomes 3; the 2 is
    // kept as written, although group 1 has one item.
    groups.lists[12] = {Stat(0, 1, {1}), Stat(0, 1, {1}), Stat(1, 1, {1})};
    groups.lists[13] = {Stat(0, 1, {1})};
    groups.reqGroupItems = std::vector<uint16_t>{0, 2};
    const shared_ptr<AchievementType> g = Decode(groups);
    EXPECT_EQ(Values(g->GetReqGroupItemsToComplete()), (std::vector<int32_t>{3, 2}));
    EXPECT_EQ(Values(g->GetReqGroupItemCount()), (std::vector<int32_t>{3, 1}));
    EXPECT_EQ(g->GetNumReqGroupsToComplete(), 2);

    // With a single count the items are taken as one group whatever their numbers, which gives 4,
    // and the 0 is left as it is.
    groups.reqGroupItems = std::vector<uint16_t>{0};
    const shared_ptr<AchievementType> single = Decode(groups);
    EXPECT_EQ(Values(single->GetReqGroupItemsToComplete()), std::vector<int32_t>{0});
    EXPECT_EQ(Values(single->GetReqGroupItemCount()), std::vector<int32_t>{4});
}

TEST(AchievementRecordTest, TextsTallyAndUnknownOpcodes) {
    Record texts;
    texts.name = "Name";
    // Opcode 2: key 5 twice, the first text stays.
    texts.raw = {2, 2, 5, 0, 'a', 0, 5, 0, 'b', 0};
    texts.lists[13] = {Stat(0, 1, {1}), Stat(1, 1, {1}), Stat(0, 7, {1}), Stat(0, 9, {1})};
    // The bytes choose a kind of requirement, a group and a position in that group. Group 0 has
    // the targets 1, 7 and 9, as the item of group 1 is passed over, so position 2 gives 9.
    texts.tally = std::array<uint8_t, 3>{1, 0, 2};
    const shared_ptr<AchievementType> t = Decode(texts);
    EXPECT_EQ(t->GetName(), "Name");
    EXPECT_EQ(t->GetKeyedTexts().at(5), "a");
    EXPECT_EQ(t->GetTallyTarget(), 9);  // the third varp requirement of group 0
    Record otherKind;
    // Kind 3 has no target to offer, which is told as -1.
    otherKind.tally = std::array<uint8_t, 3>{3, 0, 0};
    EXPECT_EQ(Decode(otherKind)->GetTallyTarget(), -1);

    test::LogCapture log;
    Record odd;
    odd.raw = {33, 5, 2};
    const shared_ptr<AchievementType> o = Decode(odd, 12);
    EXPECT_TRUE(log.Contains("Unrecognised .ach config code: 33 in achievement 12"));
    EXPECT_FALSE(o->IsValid());
    EXPECT_EQ(o->GetVoskScore(), 0);  // the 5 after it is not read as an opcode
}

TEST(AchievementRecordTest, GroupCompletionCounts) {
    struct Case {
        std::vector<bool> flags;
        int n;
        bool done;
    };
    // An empty list is not complete even when 0 groups are needed. One complete group against a
    // need of 0 is not complete either, so a plain "at least n" test would fail here.
    const Case cases[] = {
        {{}, 0, false}, {{}, 1, false},           {{false}, 0, true},       {{true}, 0, false},
        {{true}, 1, true}, {{false, true}, 1, true}, {{true, false, true}, 2, true}, {{true, false}, 2, false},
    };
    for (const Case& c : cases) EXPECT_EQ(AchievementType::AreGroupsCompleted(c.flags, c.n), c.done) << c.n;
}

// Skills 1 and 2 of the skill record are at levels 10 and 5; player
// variable 0 is the fixture's boolean (legacy default -1).
class AchievementProgressTest : public test::ConfigProviderFixture {
protected:
    // The values are the achievement ids and the places in the record list, so COUNT must stay
    // last. NEEDS_FIRST needs a lower id and NEEDS_LAST a higher one, so a pass in id order meets
    // a requirement both before and after the record that needs it.
    enum : uint16_t {
        TWO_OF_THREE, ALL_THREE, GRACE, DISABLED, TWO_GROUPS, NEEDS_GRACE, PREREQS, CYCLE_A, CYCLE_B, TESTBIT,
        NEEDS_FIRST, NEEDS_LAST, LAST, COUNT
    };
    void SetUp() override {
        std::vector<Record> records(COUNT);
        // With skill 1 at level 10 and skill 2 at 5, the items stand at 10 of 10, 5 of 20 and 30
        // of 30: two are met and the middle one is a quarter done.
        const std::vector<Item> threeStats = {Stat(0, 10, {1}), Stat(0, 20, {2}), Stat(0, 30, {1, 1, 1})};
        records[TWO_OF_THREE].lists[12] = threeStats;
        records[TWO_OF_THREE].reqGroupItems = std::vector<uint16_t>{2};
        records[TWO_OF_THREE].voskScore = 5;
        records[TWO_OF_THREE].tally = std::array<uint8_t, 3>{0, 0, 2};
        records[ALL_THREE].lists[12] = threeStats;
        records[GRACE].lists[12] = {Stat(0, 99, {1})};
        records[GRACE].graceLimit = 100;
        records[DISABLED].disabled = true;
        records[DISABLED].voskScore = 7;
        records[TWO_GROUPS].lists[12] = {Stat(0, 40, {2}), Stat(1, 25, {1})};
        records[TWO_GROUPS].reqGroupItems = std::vector<uint16_t>{1, 1};
        // One item from either group is enough, so progress follows the group that is further on.
        records[TWO_GROUPS].numReqGroups = 1;
        records[NEEDS_GRACE].lists[15] = {Id(0, GRACE)};
        records[NEEDS_GRACE].voskScore = 2;
        records[PREREQS].lists[8] = {Stat(0, 50, {1})};
        records[PREREQS].lists[12] = {Stat(0, 99, {1})};
        // These two need each other, so a walk through the requirements must notice that it has
        // come back to one it is still working on.
        records[CYCLE_A].lists[15] = {Id(0, CYCLE_B)};
        records[CYCLE_B].lists[15] = {Id(0, CYCLE_A)};
        // Bit index 33 is beyond the 32 bits of a value and comes down to 33 - 32 = 1.
        records[TESTBIT].lists[23] = {Item{0, 1, "", {0}, 33}};
        records[NEEDS_FIRST].lists[15] = {Id(0, TWO_OF_THREE)};
        records[NEEDS_FIRST].voskScore = 3;
        records[NEEDS_LAST].lists[15] = {Id(0, LAST)};
        records[NEEDS_LAST].voskScore = 4;
        records[LAST].voskScore = 6;
        std::vector<cachegen::Bytes> files;
        std::vector<uint32_t> ids;
        for (uint32_t i = 0; i < COUNT; ++i) {
            files.push_back(cachegen::EncodeAchievement(records[i]));
            ids.push_back(i);
        }
        const uint32_t archive = CaskArchive::CASK_CONFIG_ACHIEVEMENT->GetArchiveID();
        m_store.layouts[archive].groups = {test::IndexGroup(0, ids)};
        // The store's key holds the archive in the top byte and the group, here 0, below it. The
        // achievements are files of that one group.
        m_store.groups[archive << 24 | 0] = test::StoredGroup(files);
        // The strategies have to be in place before Start. Without preloading, records arrive when
        // they are asked for, which is why the loop below keeps asking.
        m_strategies[CaskConfigGroup::ACHIEVEMENTTYPE->GetGroupID()] = configtype::NO_PRELOAD;
        m_strategies[CaskConfigGroup::VAR_PLAYER->GetGroupID()] = configtype::NO_PRELOAD;
        Start();
        ASSERT_TRUE(RunUntilStage(ConfigProvider::STAGE_LOADED));
        ASSERT_TRUE(test::WaitFor([&] {
            Step();
            bool all = m_config->GetVarType(VarDomainType::PLAYER, 0) != nullptr;
            // The && stops asking at the first record that is not there yet, so those after it are
            // requested in a later step.
            for (int32_t i = 0; i < COUNT; ++i) all = all && m_config->GetConfig<AchievementType>(i);
            return all;
        }));
        // Experience is set through the skill's own table, so the levels hold whatever curve the
        // table has.
        m_state.GetStat(1).SetXP(m_skills.GetSkill(1).GetXPFromLevel(10));
        m_state.GetStat(2).SetXP(m_skills.GetSkill(2).GetXPFromLevel(5));
    }
    const shared_ptr<AchievementType>& Get(int32_t id) const { return m_config->GetConfig<AchievementType>(id); }
    AchievementTypeList& List() const {
        return *static_cast<AchievementTypeList*>(m_config->GetList(CaskConfigGroup::ACHIEVEMENTTYPE));
    }

    // The order of these members matters: the skills are read from the packet and the state is
    // built on the skills, and members are initialised in the order they are declared.
    Packet m_skillPacket{test::kSkills.data(), test::kSkills.size()};
    SkillDefaults m_skills{m_skillPacket};
    PlayerGameState m_state{m_skills};
    VarContainerSparse m_vars;
};

TEST_F(AchievementProgressTest, ProgressOutOfTenThousandOrAStatus) {
    // The expected numbers below derive from these two levels, so the test stops here if they are
    // wrong.
    ASSERT_EQ(m_state.GetStatLevelMaxActual(1), 10u);
    ASSERT_EQ(m_state.GetStatLevelMaxActual(2), 5u);
    struct Case {
        const char* what;
        int32_t id;
        int grace;
        int32_t progress;
    };
    // Divisions drop the remainder: a third of 10000 is 3333, so the three items come to 7499 and
    // not 7500. Level 10 of 99 gives 1010, and the two groups give 1250 and 4000.
    const Case cases[] = {
        // Two of three stat items: 3333, then 5 * 3333 / 20 = 833, then the
        // third completes the group.
        {"two of three", TWO_OF_THREE, 0, AchievementType::COMPLETE},
        {"all of three", ALL_THREE, 0, 3333 + 833 + 3333},
        {"inside the grace period", GRACE, 99, AchievementType::PENDING},
        {"at the grace limit", GRACE, 100, 10 * 10000 / 99},
        {"disabled", DISABLED, 0, AchievementType::DISABLED},
        // Groups of 5 * 10000 / 40 and 10 * 10000 / 25 points; one needed.
        {"the better of two groups", TWO_GROUPS, 0, 4000},
        {"an achievement pending", NEEDS_GRACE, 99, AchievementType::PENDING},
        {"an achievement with progress", NEEDS_GRACE, 100, 10 * 10000 / 99},
        {"prerequisites not met", PREREQS, 0, AchievementType::PREREQS_NOT_COMPLETE},
        {"no requirements", LAST, 0, AchievementType::COMPLETE},
        {"a cycle is not done", CYCLE_A, 0, 0},
    };
    for (const Case& c : cases) EXPECT_EQ(Get(c.id)->GetProgress(m_state, m_vars, c.grace), c.progress) << c.what;

    AchievementType::Memo memo;
    // Unmet prerequisites are noted in the memo under the achievement's own id, unlike the
    // top-level result further down.
    EXPECT_EQ(Get(PREREQS)->GetProgress(m_state, m_vars, 0, memo), AchievementType::PREREQS_NOT_COMPLETE);
    EXPECT_EQ(memo.at(PREREQS), AchievementType::PREREQS_NOT_COMPLETE);
    // Emptied so that what is found next comes from the following call alone.
    memo.clear();
    Get(NEEDS_LAST)->GetProgress(m_state, m_vars, 0, memo);
    EXPECT_EQ(memo.at(LAST), AchievementType::COMPLETE);
    EXPECT_EQ(memo.count(NEEDS_LAST), 0u);  // a top-level result is the caller's to keep

    // The tally follows the third stat item, which counts skill 1 three times: 3 * 10 = 30.
    EXPECT_EQ(Get(TWO_OF_THREE)->GetTallyProgress(m_state, m_vars), 30);
    EXPECT_EQ(Get(TWO_OF_THREE)->GetTallyTarget(), 30);
    EXPECT_EQ(Get(DISABLED)->GetTallyProgress(m_state, m_vars), -1);
}

TEST_F(AchievementProgressTest, PrerequisitesAndSingleItems) {
    EXPECT_FALSE(Get(PREREQS)->PrereqsAreComplete(m_state, m_vars, 0));
    EXPECT_FALSE(Get(PREREQS)->IsPrereqGroupComplete(m_state, m_vars, 0, 0));
    EXPECT_FALSE(Get(PREREQS)->IsStatPrereqMet(m_state, 0, 0));
    // Level 50 is just the target. The same objects then answer differently, since the state is
    // handed in with each call.
    m_state.GetStat(1).SetXP(m_skills.GetSkill(1).GetXPFromLevel(50));
    EXPECT_TRUE(Get(PREREQS)->PrereqsAreComplete(m_state, m_vars, 0));
    EXPECT_TRUE(Get(PREREQS)->IsPrereqGroupComplete(m_state, m_vars, 0, 0));
    EXPECT_TRUE(Get(PREREQS)->IsStatPrereqMet(m_state, 0, 0));
    // A disabled achievement fails this even though it has no prerequisites, while LAST, which has
    // none either, passes.
    EXPECT_FALSE(Get(DISABLED)->PrereqsAreComplete(m_state, m_vars, 0));
    EXPECT_FALSE(Get(DISABLED)->IsPrereqGroupComplete(m_state, m_vars, 0, 0));
    EXPECT_TRUE(Get(LAST)->PrereqsAreComplete(m_state, m_vars, 0));

    // Item 0 is met at 10 of 10; item 1 is not, at 5 of 20.
    EXPECT_TRUE(Get(TWO_OF_THREE)->IsStatReqMet(m_state, 0));
    EXPECT_FALSE(Get(TWO_OF_THREE)->IsStatReqMet(m_state, 1));
    EXPECT_TRUE(Get(NEEDS_FIRST)->IsAchievementReqMet(m_state, m_vars, 0, 0));
    EXPECT_FALSE(Get(NEEDS_GRACE)->IsAchievementReqMet(m_state, m_vars, 100, 0));
    // A requirement still pending counts as met at 99. At 100 its grace is over, and 1010 points
    // are not enough.
    EXPECT_TRUE(Get(NEEDS_GRACE)->IsAchievementReqMet(m_state, m_vars, 99, 0));

    // Bit index 33 tests bit 1 of player variable 0.
    struct Case {
        int32_t value;
        bool met;
    };
    // This has to come before the loop, since the default shows only while the variable has not
    // been set. -1 has its bits all set, bit 1 included.
    EXPECT_TRUE(Get(TESTBIT)->IsVarpTestbitReqMet(m_vars, 0));  // the boolean's legacy default is -1
    // 2 and 3 have bit 1 set; 0 and 1 do not, so a test for a value other than 0 would fail on 1.
    for (const Case& c : {Case{0, false}, Case{2, true}, Case{1, false}, Case{3, true}}) {
        m_vars.SetVarValueByID(0, VarValue(c.value));
        EXPECT_EQ(Get(TESTBIT)->IsVarpTestbitReqMet(m_vars, 0), c.met) << c.value;
        EXPECT_EQ(Get(TESTBIT)->GetProgress(m_state, m_vars, 0), c.met ? AchievementType::COMPLETE : 0) << c.value;
    }
}

TEST_F(AchievementProgressTest, VoskScoreCountsEveryCompleteAchievement) {
    // Two of three (5), the one needing it (3), the one needing the last
    // (4) and the last (6); the disabled one's 7 never counts.
    EXPECT_EQ(AchievementType::CalculateVoskScore(m_state, m_vars, List()), 5 + 3 + 4 + 6);
}

}  // namespace
}  // namespace tvk::game
