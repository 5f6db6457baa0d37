/*
 * Checks the experience thresholds and the level lookup on both sides of a level change.
 */
#include "quellmark/vd2lib/constants/skills.h"

#include <gtest/gtest.h>

namespace tvk::quellmark::constants::skills {
namespace {

TEST(SkillsTest, TableRunsFromTheFirstLevelUpToTheLast) {
    EXPECT_EQ(skillxp[0], 83);
    EXPECT_EQ(skillxp[1], 174);
    EXPECT_EQ(skillxp[97], 13034431);
    EXPECT_EQ(skillxp[98], 14391160);
    for (size_t k = 1; k < skillxp.size(); ++k) EXPECT_GT(skillxp[k], skillxp[k - 1]) << k;
}

TEST(SkillsTest, BaseLevelIsTheHighestThresholdReached) {
    struct Case {
        int32_t experience;
        int32_t level;
    };
    // Entry k is the threshold for level k + 2: skillxp[0] is 83, so 82 gives level 1 and 83 gives
    // level 2. The last entry, 14391160, raises nothing because levels stop at 99.
    const Case cases[] = {{-5, 1}, {0, 1}, {82, 1}, {83, 2}, {173, 2}, {174, 3},
                          {13034430, 98}, {13034431, 99}, {14391160, 99}, {200000000, 99}};
    for (const Case& c : cases) EXPECT_EQ(BaseLevelForExperience(c.experience), c.level) << c.experience;
}

}  // namespace
}  // namespace tvk::quellmark::constants::skills
