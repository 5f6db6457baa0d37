#pragma once
// Modules that change how particles look: colour and alpha over life and
// by seed, rotation, size, the flip-book frame rate and the lighting mode
// of new particles.
#include "graphics/marrow7/particles/modules/module_property_curve.h"
#include "graphics/marrow7/particles/modules/particle_module.h"
#include "math/vector/vector2.h"

namespace tvk::graphics::particlemodules {

class Colour : public Module {
public:
    bool LoadFromPacket(uint8_t templateVersion, PacketView& packet) override;
    void ProcessTick(float step, const ParticleModuleUpdateParams& params, ParticleModuleUpdateState& state,
                     ParticleData& data) const override;

private:
    Vector3Curve m_colourOverLife;
    FloatCurve m_alphaOverLife;
    Vector3Curve m_colourBySeed;
    FloatCurve m_alphaBySeed;
};

class Rotation : public Module {
public:
    bool LoadFromPacket(uint8_t templateVersion, PacketView& packet) override;
    void ProcessTick(float step, const ParticleModuleUpdateParams& params, ParticleModuleUpdateState& state,
                     ParticleData& data) const override;

private:
    // The shader turns the particles; nothing is computed here.
    bool m_shaderRotation = false;
    float m_rotationOffsetMin = 0.0f;
    float m_rotationOffsetMax = 0.0f;
    FloatCurve m_rotationMin;
    FloatCurve m_rotationMax;
};

class Scale : public Module {
public:
    bool LoadFromPacket(uint8_t templateVersion, PacketView& packet) override;
    void ProcessTick(float step, const ParticleModuleUpdateParams& params, ParticleModuleUpdateState& state,
                     ParticleData& data) const override;
    void RenderDebug(const math::Matrix44T<float>& world, float normalisedTime) const override;

private:
    // Both axes take the x values.
    bool m_uniform = false;
    math::Vector2T<float> m_startSizeMin{0.0f, 0.0f};
    math::Vector2T<float> m_startSizeMax{0.0f, 0.0f};
    FloatCurve m_scaleXMin;
    FloatCurve m_scaleYMin;
    FloatCurve m_scaleXMax;
    FloatCurve m_scaleYMax;
};

// Acts on the particles added earlier in the same module pass.
class Flipbook : public Module {
public:
    // Refuses (logged) a frame rate of 0.
    bool LoadFromPacket(uint8_t templateVersion, PacketView& packet) override;
    void ProcessTick(float step, const ParticleModuleUpdateParams& params, ParticleModuleUpdateState& state,
                     ParticleData& data) const override;

private:
    uint8_t m_framerate = 0;
};

// Acts on the particles added earlier in the same module pass, and is not
// switched off by the developer switches.
class Lighting : public Module {
public:
    static constexpr uint8_t MODE_PARTICLE_DATA_FLAGS[3] = {3, 4, 5};

    // Refuses (logged) a mode above 2.
    bool LoadFromPacket(uint8_t templateVersion, PacketView& packet) override;
    void ProcessTick(float step, const ParticleModuleUpdateParams& params, ParticleModuleUpdateState& state,
                     ParticleData& data) const override;

private:
    int32_t m_mode = 1;
    uint8_t m_lightingA = 255;
    uint8_t m_lightingB = 255;
};

}  // namespace tvk::graphics::particlemodules
