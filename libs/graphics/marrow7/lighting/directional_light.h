#pragma once
// The sun: the way its light travels and its colour, anti-colour and ambient
// colour, each gliding to a new value over a given time so that changes of
// the time of day do not pop. Times are milliseconds of the engine clock.
#include <cstdint>

#include "math/easing/transitionable.h"
#include "math/vector/vector3.h"
#include "math/vector/vector4.h"

namespace tvk::graphics {

class DirectionalLight {
public:
    // The "Sunlight" uniform block, 48 bytes.
    struct ShaderConsts {
        math::Vector4T<float> m_invDirection{0.0f, 0.0f, 0.0f, 0.0f};
        math::Vector4T<float> m_ambientColour{0.0f, 0.0f, 0.0f, 0.0f};
        math::Vector4T<float> m_colour{0.0f, 0.0f, 0.0f, 0.0f};
    };
    static_assert(sizeof(ShaderConsts) == 48);

    DirectionalLight();

    // Every setter: a duration below 1 ms applies the value at once.
    // The direction is normalised first.
    void SetDirection(const math::Vector3T<float>& direction, int64_t durationMs, uint64_t nowMs);
    void SetColour(const math::Vector3T<float>& colour, int64_t durationMs, uint64_t nowMs);
    void SetAntiColour(const math::Vector3T<float>& colour, int64_t durationMs, uint64_t nowMs);
    void SetAmbientColour(const math::Vector3T<float>& colour, int64_t durationMs, uint64_t nowMs);

    // Turned along the great circle and normalised.
    math::Vector3T<float> GetDirection(uint64_t timeMs) const;
    math::Vector3T<float> GetColour(uint64_t timeMs) const { return m_colour.GetValue(timeMs); }
    math::Vector3T<float> GetAmbientColour(uint64_t timeMs) const { return m_ambientColour.GetValue(timeMs); }

private:
    math::Transitionable<math::Vector3T<float>> m_direction;
    math::Transitionable<math::Vector3T<float>> m_colour;
    math::Transitionable<math::Vector3T<float>> m_antiColour;
    math::Transitionable<math::Vector3T<float>> m_ambientColour;
};

}  // namespace tvk::graphics
