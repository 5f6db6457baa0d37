/*
 * Builds the experience table at start-up and derives a level by comparing experience with its
 * entries.
 */
#include "quellmark/vd2lib/constants/skills.h"

#include <cmath>

namespace tvk::quellmark::constants::skills {

namespace {

std::array<int32_t, LEVEL_COUNT> MakeTable() {
    std::array<int32_t, LEVEL_COUNT> table {};
    int64_t points = 0;
    for (int32_t i = 1; i <= LEVEL_COUNT; ++i) {
        // The sum stays undivided so that remainders carry into later levels. For i = 1 it adds
        // 332, and 332 / 4 gives the first entry, 83.
        points += static_cast<int64_t>(std::floor(double(i) + 300.0 * std::pow(2.0, double(i) / 7.0)));
        table[size_t(i - 1)] = static_cast<int32_t>(points / 4);
    }
    return table;
}

}  // namespace

const std::array<int32_t, LEVEL_COUNT> skillxp = MakeTable();

int32_t BaseLevelForExperience(int32_t experience) {
    int32_t level = 1;
    for (int32_t k = 0; k < LEVEL_COUNT - 1; ++k) {
        // Entries rise, so the last match is the highest: 83 gives level 2, 82 stays at 1.
        if (experience >= skillxp[size_t(k)]) level = k + 2;
    }
    return level;
}

}  // namespace tvk::quellmark::constants::skills
