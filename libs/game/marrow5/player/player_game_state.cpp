/*
 * Builds one PlayerStat per skill and answers each query by passing it to the stat at that index,
 * which holds the capped, stored and in-play values.
 */
#include "game/marrow5/player/player_game_state.h"

namespace tvk::game {

PlayerGameState::PlayerGameState(const SkillDefaults& skills) : m_stats(uint64_t(skills.GetSkillCount())) {
    // Stat i belongs to skill i, so callers use the skill's index in the defaults.
    for (int i = 0; i < skills.GetSkillCount(); ++i) m_stats[uint64_t(i)] = PlayerStat(skills.GetSkill(i), false);
}

// The account type is passed on as given; the stat applies the cap.
uint32_t PlayerGameState::GetStatXP(int index, const ModeAccountType* accountType) const {
    return GetStat(index).GetCappedXP(accountType);
}

uint32_t PlayerGameState::GetStatLevelMax(int index, const ModeAccountType* accountType) const {
    return GetStat(index).GetCappedXPLevel(accountType);
}

uint32_t PlayerGameState::GetStatXPActual(int index) const { return GetStat(index).GetActualXP(); }

uint32_t PlayerGameState::GetStatLevelMaxActual(int index) const { return GetStat(index).GetActualXPLevel(); }

uint32_t PlayerGameState::GetStatLevel(int index) const { return GetStat(index).GetGameplayLevel(); }

void PlayerGameState::ResetStats() {
    for (PlayerStat& stat : m_stats) stat.Reset();
}

}  // namespace tvk::game
