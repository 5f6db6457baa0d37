/*
 * Drives a store of player variables over config records held in memory, with a clock that is
 * moved by hand. Local changes read back at once, while server values wait in a pending map until
 * Service applies one and returns its variable id, or returns -1 when it applied none. Each test
 * sets the frame time with At before it writes or services, because the delays are measured
 * between frames. The last tests check that quest points and quest requirements follow from the
 * same variable values.
 */
#include "game/marrow5/vars/player_var_domain.h"

#include <gtest/gtest.h>

#include "cachegen/engine_record_encoder.h"
#include "game/marrow5/config/tests/config_provider_fixture.h"
#include "game/marrow5/player/player_game_state.h"
#include "game/marrow5/types/quest_type.h"
#include "hal/time/frame_time.h"
#include "hal/time/system_timer.h"
#include "game/marrow5/player/tests/skill_bytes.h"

namespace tvk::game {
namespace {

// In nanoseconds. It is a global because SteppedClock, a plain function, has no object to read it
// from.
uint64_t g_nowNS = 0;
uint64_t SteppedClock() { return g_nowNS; }

// Player variables 0 to 2 are integers; variable bit 1 is bits 4 to 7 of
// player variable 2. Quest 0 is finished at variable 0 = 5 (9 points),
// quest 1 at variable 1 = 1 (1 point); quest 2 needs 10 points and stat 0
// at level 4, quest 3 needs quest 1 finished and variable 1 at 1 or 2.
class PlayerVarDomainTest : public test::ConfigProviderFixture {
protected:
    void SetUp() override {
        SystemTimer::SetTimeSourceForTesting(&SteppedClock);
        At(1000000);  // a first frame far from 0, so that its times are not the immediate time
        using cachegen::EngineVarRecord;
        auto& groups = m_store.layouts[test::kConfig].groups;
        // The n-th record stored below takes the n-th id listed here, so lists and records must be
        // changed together: 35 holds the four quests, 60 the three player variables, 69 the two
        // variable bits.
        groups = {test::IndexGroup(35, {0, 1, 2, 3}), test::IndexGroup(60, {0, 1, 2}), test::IndexGroup(66, {0, 1}),
                  test::IndexGroup(69, {0, 1})};
        EngineVarRecord integer;
        // Type 0 is the plain integer with default 0. Tests that read a variable before anything
        // was applied to it count on that 0.
        integer.dataType = 0;
        const auto intVar = cachegen::EncodeEngineVar(integer);
        m_store.groups[test::kConfig << 24 | 60] = test::StoredGroup({intVar, intVar, intVar});
        // The arguments are domain, base variable, lowest and highest bit. The second record gets
        // id 1 and lies in domain 0, the player's; the first belongs to domain 6, the clan's, and
        // is not used by the tests.
        m_store.groups[test::kConfig << 24 | 69] = test::StoredGroup(
            {cachegen::EncodeEngineVarBit(6, 1, 4, 7), cachegen::EncodeEngineVarBit(0, 2, 4, 7)});
        cachegen::QuestRecord q0, q1, q2, q3;
        q0.name = "First";
        q0.progressVars = {{0, 1, 5}};
        q0.questPoints = 9;
        q1.progressVars = {{1, 1, 1}};
        q1.questPoints = 1;
        q2.preReqStats = {{0, 4}};
        q2.questPointsRequired = 10;
        q3.preReqQuests = {1};
        q3.preReqVars = {{1, 1, 2, "between"}};
        m_store.groups[test::kConfig << 24 | 35] = test::StoredGroup(
            {cachegen::EncodeQuest(q0), cachegen::EncodeQuest(q1), cachegen::EncodeQuest(q2), cachegen::EncodeQuest(q3)});
        for (const CaskConfigGroup* g : {CaskConfigGroup::QUESTTYPE, CaskConfigGroup::VAR_PLAYER,
                                         CaskConfigGroup::VAR_BIT, CaskConfigGroup::VAR_CLAN}) {
            m_strategies[g->GetGroupID()] = configtype::NO_PRELOAD;
        }
        Start();
        ASSERT_TRUE(RunUntilStage(ConfigProvider::STAGE_LOADED));
        // With nothing preloaded, a getter can come back empty at first, so the loop steps the
        // provider and asks again until one record of each kind has arrived.
        ASSERT_TRUE(test::WaitFor([&] {
            Step();
            return m_config->GetVarType(VarDomainType::PLAYER, 2) && m_config->GetVarBitType(1) &&
                   m_config->GetConfig<QuestType>(3);
        }));
        // The store needs the provider to find a variable's record from its id when it services
        // pending entries.
        m_vars.SetConfigProvider(m_config.get());
    }
    void TearDown() override {
        // The time source is shared by the whole process, so it is cleared here rather than left
        // pointing at this file's clock.
        SystemTimer::SetTimeSourceForTesting(nullptr);
    }
    // The frame clock at t milliseconds.
    static void At(uint64_t ms) {
        // The clock has to be set before NewFrame, which starts the frame at that time. For T this
        // is 1,000,000 ms, or 10^12 ns.
        g_nowNS = ms * 1000000ull;
        FrameTime::NewFrame();
    }
    const shared_ptr<VarType>& Var(int32_t id) const { return m_config->GetVarType(VarDomainType::PLAYER, id); }
    int32_t Read(int32_t id) const { return m_vars.GetVarValue(Var(id)).GetInt(); }

    // Declared in the derived class, so it is destroyed before the inherited provider whose raw
    // pointer it was given.
    PlayerVarDomain m_vars;
};

constexpr uint64_t T = 1000000;

TEST_F(PlayerVarDomainTest, ALocalChangeHidesTheServerValueForTheDelay) {
    struct Step {
        uint64_t at;
        int32_t local, server;  // -1: none at this step
        int32_t serviced;       // what Service returns
        int32_t read;
    };
    // A local 5 at t and a server 7 at t + 100: the server's value waits
    // 500 ms from its arrival, and is applied only strictly after.
    const Step steps[] = {
        {T, 5, -1, -1, 5},
        {T + 100, -1, 7, -1, 5},
        {T + 400, -1, 8, -1, 5},  // a later server value only replaces the one waiting
        {T + 600, -1, -1, -1, 5},
        {T + 601, -1, -1, 0, 8},
        {T + 602, -1, -1, -1, 8},
    };
    // Within a step the order is local write, server write, Service, read. The 7 arrives at T +
    // 100 and the 8 at T + 400, yet the wait still ends at T + 600; had the 8 restarted it,
    // nothing would be applied until after T + 900.
    for (const Step& s : steps) {
        SCOPED_TRACE(s.at - T);
        At(s.at);
        if (s.local != -1) m_vars.SetVarValue(Var(0), VarValue(s.local));
        if (s.server != -1) m_vars.SetVarValueFromServer(Var(0), VarValue(s.server));
        EXPECT_EQ(m_vars.Service(), s.serviced);
        EXPECT_EQ(Read(0), s.read);
    }
    EXPECT_FALSE(m_vars.IsPending(0));
}

TEST_F(PlayerVarDomainTest, ServerValuesWithNothingPendingApplyAtTheNextService) {
    At(T);
    EXPECT_EQ(Read(1), 0);  // an integer's own default
    m_vars.SetVarValueFromServer(Var(1), VarValue(int32_t(3)));
    m_vars.SetVarValueFromServer(Var(2), VarValue(int32_t(4)));
    EXPECT_EQ(Read(1), 0);
    // One per call, until none is left.
    const int32_t first = m_vars.Service();
    const int32_t second = m_vars.Service();
    // The order in which pending variables are serviced is left open: 1 then 2 and 2 then 1 both
    // give the sum 3.
    EXPECT_EQ(first + second, 3);
    EXPECT_NE(first, second);
    EXPECT_EQ(m_vars.Service(), -1);
    EXPECT_EQ(Read(1), 3);
    EXPECT_EQ(Read(2), 4);
}

TEST_F(PlayerVarDomainTest, ALocalChangeAloneLeavesThePendingMapAndKeepsItsValue) {
    At(T);
    m_vars.SetVarValue(Var(1), VarValue(int32_t(6)));
    At(T + 500);
    EXPECT_EQ(m_vars.Service(), -1);
    EXPECT_TRUE(m_vars.IsPending(1));
    At(T + 501);
    // The entry is dropped in this call, but the result is still -1, because only an applied
    // server value is reported by id.
    EXPECT_EQ(m_vars.Service(), -1);
    EXPECT_FALSE(m_vars.IsPending(1));
    EXPECT_EQ(Read(1), 6);
}

TEST_F(PlayerVarDomainTest, ARefusedVariableBitWriteStillRestartsTheDelay) {
    At(T);
    m_vars.SetVarValue(Var(2), VarValue(int32_t(0x30)));
    At(T + 400);
    bool ok = true;
    // The refused write stores the unchanged 0x30 again as a local change at T + 400. The delay
    // therefore runs to T + 900: the entry is still there at T + 501 and gone at T + 901.
    m_vars.SetVarBitValue(m_config->GetVarBitType(1), 16, &ok);  // four bits hold 0 to 15
    EXPECT_FALSE(ok);
    EXPECT_EQ(m_vars.GetVarBitValue(m_config->GetVarBitType(1)), 3);
    At(T + 501);
    m_vars.Service();
    EXPECT_TRUE(m_vars.IsPending(2));
    At(T + 901);
    m_vars.Service();
    EXPECT_FALSE(m_vars.IsPending(2));
    EXPECT_EQ(Read(2), 0x30);
}

TEST_F(PlayerVarDomainTest, ServerVariableBitsBuildOnTheServerValue) {
    At(T);
    m_vars.SetVarValueFromServer(Var(2), VarValue(int32_t(0x101)));
    // The field goes into the server's waiting 0x101, not into the 0 that the game still reads:
    // 0x101 with 0xA in bits 4 to 7 is 0x1A1. Built on the local value it would have been 0xA0.
    m_vars.SetVarBitValueFromServer(m_config->GetVarBitType(1), 0xA);
    EXPECT_EQ(m_vars.Service(), 2);
    EXPECT_EQ(Read(2), 0x1A1);
    // A variable with no value from the server starts from its default.
    m_vars.Reset();
    m_vars.SetVarBitValueFromServer(m_config->GetVarBitType(1), 1);
    EXPECT_EQ(m_vars.Service(), 2);
    EXPECT_EQ(Read(2), 0x10);
}

TEST_F(PlayerVarDomainTest, WithoutVariableRecordsEverythingStaysPending) {
    At(T);
    PlayerVarDomain unowned;  // no config provider: no variable has a record
    unowned.SetVarValueFromServer(Var(1), VarValue(int32_t(1)));
    At(T + 1000);
    EXPECT_EQ(unowned.Service(), -1);
    EXPECT_TRUE(unowned.IsPending(1));
    // Reading still works without a provider, because the caller passes the record itself, and its
    // default is returned.
    EXPECT_EQ(unowned.GetVarValue(Var(1)).GetInt(), 0);
    unowned.Reset();
    EXPECT_EQ(unowned.GetPendingCount(), 0u);
}

TEST_F(PlayerVarDomainTest, TotalQuestPointsFollowTheVariables) {
    At(T);
    EXPECT_EQ(m_vars.GetTotalQuestPoints(), 0);
    m_vars.SetVarValue(Var(0), VarValue(int32_t(5)));
    EXPECT_EQ(m_vars.GetTotalQuestPoints(), 9);
    m_vars.SetVarValueFromServer(Var(1), VarValue(int32_t(1)));
    EXPECT_EQ(m_vars.GetTotalQuestPoints(), 9);  // not applied yet
    At(T + 600);
    // The local change to variable 0 has also outlived its delay by now, but its removal is not
    // reported, so the id returned is that of variable 1.
    EXPECT_EQ(m_vars.Service(), 1);
    EXPECT_EQ(m_vars.GetTotalQuestPoints(), 10);
    m_vars.Reset();
    EXPECT_EQ(m_vars.GetTotalQuestPoints(), 0);
}

TEST_F(PlayerVarDomainTest, QuestsCanStartOnceEveryRequirementIsMet) {
    Packet skillPacket(test::kSkills.data(), test::kSkills.size());
    const SkillDefaults skills(skillPacket);
    PlayerGameState state(skills);
    state.GetStat(0).SetXP(1000);  // level 4, capped at 3 for free accounts
    const shared_ptr<QuestType> needsPoints = m_config->GetConfig<QuestType>(2);
    const shared_ptr<QuestType> needsQuest = m_config->GetConfig<QuestType>(3);
    At(T);
    struct Case {
        int32_t var0, var1;
        const ModeAccountType* account;
        bool points, stat, pointsQuest, questQuest;
    };
    const Case cases[] = {
        // 9 of 10 points: no start, whatever the stat.
        {5, 0, &ModeAccountType::MEMBERS, false, true, false, false},
        {5, 1, &ModeAccountType::MEMBERS, true, true, true, true},
        // The stat is compared at its capped level.
        {5, 1, &ModeAccountType::FREE, true, false, false, true},
        {5, 3, &ModeAccountType::MEMBERS, true, true, true, false},
    };
    // The store is not reset between cases, so each one writes both variables. In the last case
    // variable 1 = 3 still counts quest 1 as finished, for 9 + 1 = 10 points, but lies outside the
    // range 1 to 2 that quest 3 asks for.
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.var0 << "," << c.var1 << "," << c.account->name);
        m_vars.SetVarValue(Var(0), VarValue(c.var0));
        m_vars.SetVarValue(Var(1), VarValue(c.var1));
        EXPECT_EQ(needsPoints->CheckPreReqQuestPoints(m_vars), c.points);
        EXPECT_EQ(needsPoints->CheckPreReqStat(state, 0, c.account), c.stat);
        // Quest 2 has a single stat requirement, so asking for 1 must answer false and not read
        // past the list.
        EXPECT_FALSE(needsPoints->CheckPreReqStat(state, 1, c.account));
        EXPECT_EQ(needsPoints->CanStartQuest(m_vars, state, c.account), c.pointsQuest);
        EXPECT_EQ(needsQuest->CanStartQuest(m_vars, state, c.account), c.questQuest);
    }
}

}  // namespace
}  // namespace tvk::game
