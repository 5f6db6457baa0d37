#pragma once
// The player's standing in one skill: the experience gained, the level it
// gives and the level that counts in play at the moment. On a free account a
// members-only skill with a free-world cap answers its capped getters with
// the cap.
#include <cstdint>

#include "game/marrow5/defaults/skill_defaults.h"
#include "game/shared/game_constants.h"

namespace tvk::game {

class PlayerStat {
public:
    // The same 200 million points either way: fine experience is in tenths.
    static constexpr uint32_t MAX_XP = 200000000u;
    static constexpr uint32_t MAX_FINE_XP = 2000000000u;

    // No skill: only for slots that are filled later.
    PlayerStat() = default;
    // The skill is not owned and must outlive the stat.
    PlayerStat(const PlayerSkill& skill, bool fineXp) : m_skill(&skill), m_fineXp(fineXp) {}

    void Reset();
    // Stores the experience, lowered to the ceiling, and derives the level.
    void SetXP(uint32_t xp);
    uint32_t RecalculateXPLevel();

    uint32_t GetCappedXP(const ModeAccountType* accountType) const;
    uint32_t GetCappedXPLevel(const ModeAccountType* accountType) const;
    uint32_t GetActualXP() const { return m_xp; }
    uint32_t GetActualXPLevel() const { return m_xpLevel; }
    uint32_t GetGameplayLevel() const { return m_gameplayLevel; }
    void SetGameplayLevel(uint32_t level) { m_gameplayLevel = level; }

    const PlayerSkill* GetSkill() const { return m_skill; }
    bool IsFineXP() const { return m_fineXp; }

private:
    // The free-world cap applies to this account type.
    bool IsCapped(const ModeAccountType* accountType) const;

    const PlayerSkill* m_skill = nullptr;
    bool m_fineXp = false;
    uint32_t m_xp = 0;
    uint32_t m_xpLevel = 1;
    uint32_t m_gameplayLevel = 1;
};

}  // namespace tvk::game
