// What the server's variable and stat messages change on the client object:
// the side effects of a changed player variable and the stats with their
// base levels. Logic thread only.
#include "quellclient/client/client.h"
#include "quellmark/vd2lib/constants/skills.h"

namespace tvk::quellmark {

void Client::ClientVar(int32_t) { LegacyUpdated(); }

void Client::SetStat(int32_t stat, int32_t experience, int32_t level) {
    if (!StatIndex(stat)) return;
    m_statExperience[size_t(stat)] = experience;
    m_statLevel[size_t(stat)] = level;
    m_statBaseLevel[size_t(stat)] = constants::skills::BaseLevelForExperience(experience);
}

}  // namespace tvk::quellmark
