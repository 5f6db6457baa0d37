#pragma once
// The distances at which scene objects drop to a coarser level of detail, and
// the far plane and fog range that follow from them. Level 5 is the coarsest;
// a forced level below 5 overrides every distance.
#include <array>
#include <cstddef>
#include <cstdint>
#include <utility>

namespace tvk::game {

class LODSettings {
public:
    static constexpr uint8_t NO_FORCED_LOD = 5;
    // The lowest usable level a new settings record starts with.
    static uint8_t m_defaultLOD;

    uint8_t GetLOD(uint32_t distance) const;
    uint8_t GetLowestUsableLOD() const { return m_lowestUsableLOD; }
    void SetLowestUsableLOD(uint8_t level) { m_lowestUsableLOD = level; }
    void SetForcedLOD(uint8_t level) { m_forcedLOD = level; }
    void SetDistance(int level, uint32_t distance) { m_distances.at(size_t(level)) = distance; }
    // How far the level reaches; levels past the coarsest drawn one reach
    // as far as it.
    uint32_t GetLODDistance(uint8_t level) const {
        return m_distances[level < m_distances.size() ? level : m_distances.size() - 1];
    }
    uint32_t GetFarPlane() const;
    // (fog start, fog end) for the view distance; the float is not used.
    std::pair<float, float> GetFogRange(uint32_t distance, float, float fogEnd) const;

private:
    std::array<uint32_t, 5> m_distances{4096, 8192, 12288, 16384, 16384};
    uint8_t m_lowestUsableLOD = m_defaultLOD;
    uint8_t m_forcedLOD = NO_FORCED_LOD;
};

}  // namespace tvk::game
