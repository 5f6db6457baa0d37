#pragma once
// Modules that move particles by their own motion: gravity along +y, an
// acceleration along each particle's direction of motion, and noise that
// turns the direction of motion towards random ones, sampled from a table
// of summed gradient noise made once.
#include <vector>

#include "graphics/marrow7/particles/modules/module_property_curve.h"
#include "graphics/marrow7/particles/modules/particle_module.h"

namespace tvk::graphics::particlemodules {

class Gravity : public Module {
public:
    bool LoadFromPacket(uint8_t templateVersion, PacketView& packet) override;
    void ProcessTick(float step, const ParticleModuleUpdateParams& params, ParticleModuleUpdateState& state,
                     ParticleData& data) const override;

private:
    FloatCurve m_gravityMin;
    FloatCurve m_gravityMax;
};

// Acts only on the particles that existed when the tick's module pass
// began.
class Acceleration : public Module {
public:
    bool LoadFromPacket(uint8_t templateVersion, PacketView& packet) override;
    void ProcessTick(float step, const ParticleModuleUpdateParams& params, ParticleModuleUpdateState& state,
                     ParticleData& data) const override;
    void RenderDebug(const math::Matrix44T<float>& world, float normalisedTime) const override;

private:
    float m_offsetMin = 0.0f;
    float m_offsetMax = 0.0f;
    FloatCurve m_accelerationMin;
    FloatCurve m_accelerationMax;
};

class Noise : public Module {
public:
    static constexpr size_t NOISE_CELLS = 64;

    bool LoadFromPacket(uint8_t templateVersion, PacketView& packet) override;
    void ProcessTick(float step, const ParticleModuleUpdateParams& params, ParticleModuleUpdateState& state,
                     ParticleData& data) const override;

    // Fills the table; once, before any tick.
    static void PrecalculateNoise();
    // The table at position x scale, each cell coordinate wrapped into
    // -31..31 and centred on cell 32.
    static float GetNoise(float scale, const math::Vector3T<float>& position);
    // A random unit vector.
    static math::Vector3T<float> GetTargetVector();
    static const std::vector<double>& GetNoiseTable() { return s_noiseTable; }

private:
    static inline std::vector<double> s_noiseTable;
    FloatCurve m_strengthMin;
    FloatCurve m_strengthMax;
};

}  // namespace tvk::graphics::particlemodules
