/*
 * Checks the per-skill stats of a player game state built from the three skills in kSkills: fresh
 * values, free-account caps, experience in tenths, the ceilings, reset and bad indices. GoogleTest
 * builds a new fixture for each test, so experience set in one test does not reach the next.
 */
#include <gtest/gtest.h>

#include <vector>

#include "assert_capture.h"
#include "game/marrow5/defaults/skill_defaults.h"
#include "game/marrow5/player/player_game_state.h"
#include "game/marrow5/player/player_stat.h"
#include "skill_bytes.h"

namespace tvk::game {
namespace {

class PlayerGameStateTest : public ::testing::Test {
protected:
    static Packet SkillPacket() { return Packet(test::kSkills.data(), test::kSkills.size()); }
    // Members are initialised in the order they are declared, so the packet must stay before the
    // skills that read it, and the skills before the state built on them.
    Packet m_packet = SkillPacket();
    SkillDefaults m_skills{m_packet};
    PlayerGameState m_state{m_skills};
};

TEST_F(PlayerGameStateTest, OneFreshStatPerSkillInSkillOrder) {
    ASSERT_EQ(m_skills.GetSkillCount(), 3);
    ASSERT_EQ(m_state.GetStatCount(), 3);
    for (int i = 0; i < 3; ++i) {
        // Addresses are compared, not contents: the stat must point at the very skill that
        // m_skills holds.
        EXPECT_EQ(m_state.GetStat(i).GetSkill(), &m_skills.GetSkill(i));
        EXPECT_FALSE(m_state.GetStat(i).IsFineXP());
        EXPECT_EQ(m_state.GetStatXPActual(i), 0u);
        EXPECT_EQ(m_state.GetStatLevelMaxActual(i), 1u);
        EXPECT_EQ(m_state.GetStatLevel(i), 1u);
    }
}

TEST_F(PlayerGameStateTest, FreeAccountsSeeMembersSkillsCapped) {
    m_state.GetStat(0).SetXP(1000);  // past the table's last entry: level 4
    m_state.GetStat(1).SetXP(1000);
    m_state.GetStat(2).SetXP(200000000);
    const uint32_t level20 = m_skills.GetSkill(2).GetXPFromLevel(20);
    struct Case {
        int stat;
        const ModeAccountType* account;
        uint32_t xp, level;
    };
    // Skill 0 is capped at level 3, which its table puts at 123 points. A null account is not the
    // FREE one, so it sees the stored 1000. Skill 1 is open to all and keeps its level 9 on a free
    // account.
    const Case cases[] = {
        {0, &ModeAccountType::FREE, 123, 3},      {0, &ModeAccountType::MEMBERS, 1000, 4},
        {0, nullptr, 1000, 4},                    {1, &ModeAccountType::FREE, 1000, 9},
        {2, &ModeAccountType::FREE, level20, 20}, {2, &ModeAccountType::MEMBERS, 200000000, 99},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(m_state.GetStatXP(c.stat, c.account), c.xp) << c.stat;
        EXPECT_EQ(m_state.GetStatLevelMax(c.stat, c.account), c.level) << c.stat;
    }
    // The stored values are never capped.
    EXPECT_EQ(m_state.GetStatXPActual(0), 1000u);
    EXPECT_EQ(m_state.GetStatLevelMaxActual(0), 4u);
    // Below the cap the free account sees what is stored.
    m_state.GetStat(0).SetXP(60);
    // 60 lies between the entries 50 and 123, so the level is 2 and the cap changes nothing.
    EXPECT_EQ(m_state.GetStatXP(0, &ModeAccountType::FREE), 60u);
    EXPECT_EQ(m_state.GetStatLevelMax(0, &ModeAccountType::FREE), 2u);
}

TEST_F(PlayerGameStateTest, FineStatsCountTenthsAndCapInTenths) {
    PlayerStat fine(m_skills.GetSkill(0), true);
    fine.SetXP(5000);  // 500 points: level 4
    EXPECT_EQ(fine.GetActualXPLevel(), 4u);
    // The cap of 123 points reads as 1230 in tenths.
    EXPECT_EQ(fine.GetCappedXP(&ModeAccountType::FREE), 1230u);
    EXPECT_EQ(fine.GetCappedXPLevel(&ModeAccountType::FREE), 3u);
    // 122.9 points, one tenth short of level 3 at 123.
    fine.SetXP(1229);
    EXPECT_EQ(fine.GetActualXPLevel(), 2u);
}

TEST_F(PlayerGameStateTest, ExperienceStopsAtTheCeiling) {
    struct Case {
        bool fine;
        uint32_t set, stored;
    };
    // 200000001 is lowered in whole points but kept in tenths, where the ceiling is ten times
    // higher.
    const Case cases[] = {{false, 200000000u, 200000000u}, {false, 200000001u, 200000000u},
                          {false, 0xFFFFFFFFu, 200000000u}, {true, 200000001u, 200000001u},
                          {true, 2000000001u, 2000000000u}, {true, 0xFFFFFFFFu, 2000000000u}};
    for (const Case& c : cases) {
        PlayerStat stat(m_skills.GetSkill(1), c.fine);
        stat.SetXP(c.set);
        EXPECT_EQ(stat.GetActualXP(), c.stored) << c.set;
        EXPECT_EQ(stat.GetActualXPLevel(), 99u) << c.set;
    }
}

TEST_F(PlayerGameStateTest, GameplayLevelIsKeptApartUntilReset) {
    m_state.GetStat(1).SetXP(83);
    // 50 differs from the level 2 that 83 points give, so a mix-up of the two levels would show.
    m_state.GetStat(1).SetGameplayLevel(50);
    EXPECT_EQ(m_state.GetStatLevel(1), 50u);
    EXPECT_EQ(m_state.GetStatLevelMaxActual(1), 2u);
    m_state.ResetStats();
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(m_state.GetStatXPActual(i), 0u);
        EXPECT_EQ(m_state.GetStatLevelMaxActual(i), 1u);
        EXPECT_EQ(m_state.GetStatLevel(i), 1u);
        // Reset clears the figures but leaves each stat tied to its skill.
        EXPECT_EQ(m_state.GetStat(i).GetSkill(), &m_skills.GetSkill(i));
    }
}

TEST_F(PlayerGameStateTest, AnIndexOutsideTheStatsIsCaughtNotRead) {
    // The capture must exist before the two bad reads, one just past the last stat and one
    // negative, for both to be counted.
    test::AssertCapture capture;
    EXPECT_EQ(m_state.GetStatXPActual(3), 0u);
    EXPECT_EQ(m_state.GetStatLevel(-1), 0u);
    EXPECT_EQ(capture.Count(), 2u);
}

}  // namespace
}  // namespace tvk::game
