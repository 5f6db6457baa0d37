#pragma once
// The experience table of the player's skills: entry k is the experience that
// reaches level k + 2, so a skill's base level follows from its experience
// alone. Built once, before any caller reads it.
#include <array>
#include <cstdint>

namespace tvk::quellmark::constants::skills {

constexpr int32_t LEVEL_COUNT = 99;
constexpr int32_t MAX_LEVEL = 99;

// Entry k is floor(P(k + 1) / 4), P(n) the sum over i = 1..n of
// floor(i + 300 * 2^(i / 7)): 83 first, 14391160 last.
extern const std::array<int32_t, LEVEL_COUNT> skillxp;

// 1 below entry 0, else k + 2 for the highest entry k of 0 to 97 the
// experience reaches (99 at most: the last entry is not a threshold).
int32_t BaseLevelForExperience(int32_t experience);

}  // namespace tvk::quellmark::constants::skills
