#pragma once
// The engine's model of a player's skills: one stat per skill that the skill
// defaults list, in skill order, read by quest and achievement requirements.
// Every stat index is bounds-checked.
#include <cstdint>

#include "game/marrow5/defaults/skill_defaults.h"
#include "game/marrow5/player/player_stat.h"
#include "game/shared/game_constants.h"
#include "tvl/array.h"

namespace tvk::game {

class PlayerGameState {
public:
    // The stats point at the defaults' skills, which must outlive this state.
    explicit PlayerGameState(const SkillDefaults& skills);

    int GetStatCount() const { return int(m_stats.size()); }
    // Experience and its level as the account type sees them.
    uint32_t GetStatXP(int index, const ModeAccountType* accountType) const;
    uint32_t GetStatLevelMax(int index, const ModeAccountType* accountType) const;
    // Experience and its level as stored.
    uint32_t GetStatXPActual(int index) const;
    uint32_t GetStatLevelMaxActual(int index) const;
    // The level that counts in play, kept apart from the experience level.
    uint32_t GetStatLevel(int index) const;

    PlayerStat& GetStat(int index) { return m_stats[uint64_t(index)]; }
    const PlayerStat& GetStat(int index) const { return m_stats[uint64_t(index)]; }

    void ResetStats();

private:
    Array<PlayerStat> m_stats;
};

}  // namespace tvk::game
