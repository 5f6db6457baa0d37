/*
 * Experience, level and base level share one index and change together, the base level derived
 * here; the clan container is created here because make_shared needs its complete type.
 */
#include "quellclient/clientvars/server_values.h"

#include "game/marrow5/vars/var_domain_type.h"
#include "quellmark/vd2lib/constants/skills.h"

namespace tvk::quellmark {

void ServerValues::EnableClanVarValues() {
    if (!m_clanVarValues) m_clanVarValues = std::make_shared<game::VarContainerSparse>();
}

void ServerValues::SetStat(int32_t stat, int32_t experience, int32_t level) {
    if (!StatIndex(stat)) return;
    m_statExperience[size_t(stat)] = experience;
    m_statLevel[size_t(stat)] = level;
    m_statBaseLevel[size_t(stat)] = constants::skills::BaseLevelForExperience(experience);
}

}  // namespace tvk::quellmark
