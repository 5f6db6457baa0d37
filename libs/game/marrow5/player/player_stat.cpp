/*
 * Clamps a skill's experience, derives the level from it through the skill's table, and lowers
 * both on request for a free account. SetXP clamps first, since the level is read from the stored
 * figure. The capped getters leave the stored values alone.
 */
#include "game/marrow5/player/player_stat.h"

#include <algorithm>

#include "core/assert.h"

namespace tvk::game {

void PlayerStat::Reset() {
    m_xp = 0;
    m_xpLevel = 1;
    m_gameplayLevel = 1;
}

void PlayerStat::SetXP(uint32_t xp) {
    m_xp = std::min(xp, m_fineXp ? MAX_FINE_XP : MAX_XP);
    RecalculateXPLevel();
}

uint32_t PlayerStat::RecalculateXPLevel() {
    // A stat without a skill has no table to read a level from.
    if (!TVK_VERIFY(m_skill)) return m_xpLevel;
    m_xpLevel = m_fineXp ? m_skill->GetLevelFromFineXP(m_xp) : m_skill->GetLevelFromXP(m_xp);
    return m_xpLevel;
}

bool PlayerStat::IsCapped(const ModeAccountType* accountType) const {
    return accountType == &ModeAccountType::FREE && m_skill && m_skill->IsMembersOnly() &&
           m_skill->HasFreeWorldCap();
}

uint32_t PlayerStat::GetCappedXP(const ModeAccountType* accountType) const {
    if (!IsCapped(accountType)) return m_xp;
    // The skill gives its cap in tenths, so a stat in whole points divides it: 1230 becomes 123.
    const uint32_t cap = m_fineXp ? m_skill->GetCappedFreeXP() : m_skill->GetCappedFreeXP() / 10u;
    return std::min(m_xp, cap);
}

uint32_t PlayerStat::GetCappedXPLevel(const ModeAccountType* accountType) const {
    if (!IsCapped(accountType)) return m_xpLevel;
    return std::min(m_xpLevel, m_skill->GetCappedFreeLevel());
}

}  // namespace tvk::game
