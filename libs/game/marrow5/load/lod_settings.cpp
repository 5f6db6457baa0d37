/*
 * Picks levels and view ranges from a table of exclusive upper distances: by default 4095 is level
 * 0 and 4096 level 1.
 */
#include "game/marrow5/load/lod_settings.h"

#include <algorithm>

namespace tvk::game {

uint8_t LODSettings::m_defaultLOD = 1;

uint8_t LODSettings::GetLOD(uint32_t distance) const {
    if (m_forcedLOD < NO_FORCED_LOD) return m_forcedLOD;
    for (uint8_t level = 0; level < m_distances.size(); ++level) {
        if (distance < m_distances[level]) return level;
    }
    return 5;
}

uint32_t LODSettings::GetFarPlane() const {
    const uint32_t distance = m_lowestUsableLOD <= 3 ? m_distances[m_lowestUsableLOD] : m_distances[4];
    return distance + 256;
}

std::pair<float, float> LODSettings::GetFogRange(uint32_t distance, float, float fogEnd) const {
    // The sum is made in 64 bits so that a distance near the 32-bit limit can't wrap.
    const float start = fogEnd + float(uint64_t(distance) + 256) * -0.00026946914f * fogEnd;
    return {std::max(0.0f, start), fogEnd};
}

}  // namespace tvk::game
