#pragma once
// The sun as the shaders see it: the module of SUNLIGHT_DIRECT_LIGHTING
// owns the directional light and hands every shader that lists the effect
// the "Sunlight" block (inverse sun direction, ambient colour, sun colour),
// as a uniform buffer where the device has them, else as plain uniforms.
// While TRANSITIONS is on the constants follow the light's transitions at
// the frame time; otherwise every transition reads its target.
#include <cstdint>

#include "graphics/marrow7/lighting/directional_light.h"
#include "graphics/marrow7/materials/shadereffects/uniform_block_effect.h"

namespace tvk::tweak {
class Container;
}

namespace tvk::graphics {

class EffectManager;
class MW7Core;

class SunlightDirectLighting final : public UniformBlockEffect<DirectionalLight::ShaderConsts> {
public:
    static constexpr int CONST_BUFFER_SLOT = 4;
    // A global multiplier of the ambient colour.
    static inline float m_ambientScale = 1.0f;

    SunlightDirectLighting(MW7Core& core, int slot);
    ~SunlightDirectLighting() override;

    bool Initialise() override;
    void SetShaderConstants(render::DrawCallState& state, render::RenderContext& context,
                            Shader& shader) const override;
    void SetShaderConstantsDirect(render::DrawCallState& state, render::ShaderProgram& program) const;
    // The buffer, then the constants at the frame time into it.
    bool CreateRenderingResources() override;

    // Each set is followed by Update; a duration below 1 ms jumps.
    void SetDirection(const math::Vector3T<float>& direction, int64_t durationMs, uint64_t nowMs);
    void SetColour(const math::Vector3T<float>& colour, int64_t durationMs, uint64_t nowMs);
    void SetAmbientColour(const math::Vector3T<float>& colour, int64_t durationMs, uint64_t nowMs);
    // Kept in the light; no shader reads it here.
    void SetAntiColour(const math::Vector3T<float>& colour, int64_t durationMs, uint64_t nowMs);
    void SetSunlight(const DirectionalLight& light);
    const DirectionalLight& GetSunlight() const { return m_directionalLight; }
    math::Vector3T<float> GetDirection(uint64_t timeMs) const { return m_directionalLight.GetDirection(timeMs); }
    math::Vector3T<float> GetColour(uint64_t timeMs) const { return m_directionalLight.GetColour(timeMs); }
    math::Vector3T<float> GetAmbientColour(uint64_t timeMs) const {
        return m_directionalLight.GetAmbientColour(timeMs);
    }

    // The values the tweak controls start from; the light is not changed.
    void SetTweakValues(const math::Vector3T<float>& direction, const math::Vector3T<float>& colour,
                        float sunIntensity, float ambientIntensity, float brightnessOffset, bool useGammaCorrection);
    void UseGammaCorrection(bool on) { m_useGammaCorrection = on; }
    void SetBrightnessOffset(float offset) { m_brightnessOffset = offset; }
    // The "Sunlight" panel: the sun's position, colour and ambient level.
    // The module's controls as a group on the page "Effects".
    void InitialiseTweakVars(tweak::ContainerGroup& group, EffectManager& effects) override;
    void InitialiseTweakVars(tweak::Container& group, EffectManager& effects);
    void CreateTweakDirectionSlider(tweak::Container& container, const char* name, float* component);
    // The tweaks' colour in linear light.
    math::Vector3T<float> GetTweakLinearColour() const;

    // Recomputes the constants and uploads them. Runs after every set, and
    // once a frame while a transition runs.
    void Update();
    const DirectionalLight::ShaderConsts& GetShaderConsts() const { return m_shaderConsts; }

private:
    DirectionalLight::ShaderConsts PackBlock() const override { return m_shaderConsts; }

    MW7Core& m_core;
    DirectionalLight m_directionalLight;
    DirectionalLight::ShaderConsts m_shaderConsts;
    math::Vector3T<float> m_tweakColour{0.0f, 0.0f, 0.0f};
    math::Vector3T<float> m_tweakDirection{0.0f, 0.0f, 0.0f};
    float m_sunIntensity = 1.0f;
    float m_ambientIntensity = 1.0f;
    float m_brightnessOffset = 0.0f;
    bool m_useGammaCorrection = true;
};

// Keeps the sun's light (direction, colours and any running transition)
// while someone lights a picture of their own, and puts it back on leaving.
class SunlightEffectSaveRestore {
public:
    explicit SunlightEffectSaveRestore(SunlightDirectLighting& sunlight)
        : m_sunlight(sunlight), m_saved(sunlight.GetSunlight()) {}
    ~SunlightEffectSaveRestore() { m_sunlight.SetSunlight(m_saved); }
    SunlightEffectSaveRestore(const SunlightEffectSaveRestore&) = delete;
    SunlightEffectSaveRestore& operator=(const SunlightEffectSaveRestore&) = delete;
    SunlightDirectLighting& Sunlight() { return m_sunlight; }

private:
    SunlightDirectLighting& m_sunlight;
    DirectionalLight m_saved;
};

}  // namespace tvk::graphics
