#pragma once
// Modules that act on particles from a place of the emitter: a plane that
// bounces or kills the particles behind it, and an attractor that pulls
// them towards a point (or pushes them away with a negative strength).
#include "graphics/marrow7/particles/modules/module_property_curve.h"
#include "graphics/marrow7/particles/modules/particle_module.h"

namespace tvk::graphics::particlemodules {

class TriggerPlane : public Module {
public:
    enum Mode : uint8_t { BOUNCE = 1, KILL = 2, BOUNCE_AND_KILL = 3 };

    // Refuses (logged) a mode other than bounce, kill or both.
    bool LoadFromPacket(uint8_t templateVersion, PacketView& packet) override;
    void ProcessTick(float step, const ParticleModuleUpdateParams& params, ParticleModuleUpdateState& state,
                     ParticleData& data) const override;
    void RenderDebug(const math::Matrix44T<float>& world, float normalisedTime) const override;

private:
    Vector3Curve m_planePoint;
    Vector3Curve m_planeNormal;
    uint8_t m_mode = BOUNCE;
    FloatCurve m_factor;
};

class Attractor : public Module {
public:
    bool LoadFromPacket(uint8_t templateVersion, PacketView& packet) override;
    void ProcessTick(float step, const ParticleModuleUpdateParams& params, ParticleModuleUpdateState& state,
                     ParticleData& data) const override;
    void RenderDebug(const math::Matrix44T<float>& world, float normalisedTime) const override;

private:
    Vector3Curve m_attractorPosition;
    FloatCurve m_strength;
};

}  // namespace tvk::graphics::particlemodules
