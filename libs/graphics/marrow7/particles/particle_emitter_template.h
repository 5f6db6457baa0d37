#pragma once
// How a classic emitter spawns and changes its particles, built once from an
// emitter record and read-only afterwards: emission cone and rate, lifetimes,
// speeds with drag, sizes, colours and their targets, spin, the material,
// and the effectors the emitter's particles obey. Values a record leaves
// unset hold NONE.
#include <cstdint>
#include <limits>

#include "tvl/containers/array.h"

namespace tvk::graphics {

struct ParticleEmitterRaw;

class ParticleEmitterTemplate {
public:
    // The smallest normal float: "not set".
    static constexpr float NONE = std::numeric_limits<float>::min();
    static bool IsSet(float value) { return value != NONE; }

    void Initialise(int32_t id, const ParticleEmitterRaw& raw);

    float GetRandomLifetime() const;
    float GetRandomSpeed() const;
    float GetRandomSize() const;
    float GetRandomRotationRate() const;
    float GetRandomEmissionRate() const;
    // Red in the top byte; the channels move together unless each is drawn
    // on its own.
    uint32_t GetRandomRGBA() const;
    float GetRandomRotationSpawn() const;

    int m_id = -1;
    float m_azimuthMin = 0.0f, m_azimuthMax = 0.0f;
    float m_zenithMin = 0.0f, m_zenithMax = 0.0f;
    float m_emissionRateMin = 0.0f, m_emissionRateMax = 0.0f;
    int m_killOnAboveLevel = -2, m_killOnBelowLevel = -2;
    float m_lifetimeMin = 0.0f, m_lifetimeMax = 0.0f;
    float m_speedMin = 0.0f, m_speedMax = 0.0f;
    float m_targetSpeed = NONE;
    float m_speedChangeDuration = NONE;
    int m_dragMode = 0;
    float m_dragCoefficient = 0.0f;
    float m_sizeMin = 0.0f, m_sizeMax = 0.0f;
    float m_targetSize = NONE;
    float m_sizeChangeDuration = NONE;
    uint32_t m_colourMin = 0, m_colourMax = 0;  // RGBA
    bool m_interpolateColour = true;
    uint32_t m_targetColour = 0;
    float m_colourChangeDuration = NONE, m_alphaChangeDuration = NONE;
    int m_materialId = -1;
    bool m_alphaEarly = false;
    float m_rotationRateMin = 0.0f, m_rotationRateMax = 0.0f;
    float m_rotationMin = 0.0f, m_rotationMax = 0.0f;
    int m_rotationSteps = 0;
    int m_redMin = 0, m_redMax = 0, m_redRange = 0;
    int m_greenMin = 0, m_greenMax = 0, m_greenRange = 0;
    int m_blueMin = 0, m_blueMax = 0, m_blueRange = 0;
    int m_alphaMin = 0, m_alphaMax = 0, m_alphaRange = 0;
    // Red, green, blue, alpha per second; NONE where no target applies.
    float m_colourRate[4] = {NONE, NONE, NONE, NONE};
    float m_speedChangeRate = NONE;
    float m_sizeChangeRate = 0.0f;
    Array<int> m_globalEffectors;
    Array<int> m_localEffectors;
    Array<int> m_worldEffectors;
};

}  // namespace tvk::graphics
