#pragma once
// One particle across all eleven arrays of a ParticleData: a value copy, a
// reference that assigns or swaps in every array, an iterator over particle
// indices, and the far-to-near sort of an emitter's particles by view
// distance, which permutes every array alike.
#include <cstdint>

#include "core/assert.h"
#include "graphics/marrow7/particles/particle_data.h"

namespace tvk::graphics::helpers {

struct ParticleDataValueProxy {
    ParticleDataValueProxy(uint32_t index, const ParticleData& data);
    // Greater view distance: the far-first order.
    bool operator>(const ParticleDataValueProxy& other) const { return m_viewDistance > other.m_viewDistance; }

    float m_seed;
    float m_normalisedAge;
    float m_inverseLifetime;
    float m_rotation;
    float m_viewDistance;
    ParticleVertexDataProxy<PositionTimeData> m_positionAndCreationTime;
    ParticleVertexData m_cornerOffsets;
    ParticleVertexDataProxy<math::Vector3T<float>> m_velocity;
    ParticleVertexDataProxy<ParticleData::Colour> m_colour;
    ParticleVertexDataProxy<MaterialSlotRotationData> m_materialSlotAndRotation;
    ParticleVertexDataProxy<UVAnimationData> m_uvAnimation;
};

class ParticleDataRefProxy {
public:
    ParticleDataRefProxy(uint32_t index, ParticleData* data) : m_index(index), m_data(data) {}
    ParticleDataRefProxy(const ParticleDataRefProxy&) = default;
    operator ParticleDataValueProxy() const { return ParticleDataValueProxy(m_index, *m_data); }
    // Writes the value into every array at this index.
    ParticleDataRefProxy& operator=(const ParticleDataValueProxy& value);
    // Swaps the two particles in every array.
    ParticleDataRefProxy& operator=(ParticleDataRefProxy&& other);

private:
    uint32_t m_index;
    ParticleData* m_data;
};

class ParticleSOAIterator {
public:
    ParticleSOAIterator(uint32_t index, ParticleData* data) : m_index(index), m_particleData(data) {}
    ParticleDataRefProxy operator*() const { return ParticleDataRefProxy(m_index, m_particleData); }
    ParticleSOAIterator operator+(int64_t n) const { return {uint32_t(int64_t(m_index) + n), m_particleData}; }
    ParticleSOAIterator operator-(int64_t n) const { return {uint32_t(int64_t(m_index) - n), m_particleData}; }
    ParticleSOAIterator& operator++() {
        ++m_index;
        return *this;
    }
    ParticleSOAIterator& operator--() {
        --m_index;
        return *this;
    }
    int64_t operator-(const ParticleSOAIterator& other) const {
        SameData(other);
        return int64_t(m_index) - int64_t(other.m_index);
    }
    bool operator<(const ParticleSOAIterator& other) const {
        SameData(other);
        return m_index < other.m_index;
    }
    bool operator>=(const ParticleSOAIterator& other) const { return !(*this < other); }
    bool operator!=(const ParticleSOAIterator& other) const {
        SameData(other);
        return m_index != other.m_index;
    }
    uint32_t GetIndex() const { return m_index; }

private:
    void SameData(const ParticleSOAIterator& other) const {
        TVK_ASSERT_MSG(m_particleData == other.m_particleData, "m_particleData == other.m_particleData");
    }

    uint32_t m_index;
    ParticleData* m_particleData;
};

// Largest view distance first; not stable. Data whose simulation streams
// are not filled (classic render data) has no distances and is left as is.
void SortParticleData(ParticleData& data);

}  // namespace tvk::graphics::helpers
