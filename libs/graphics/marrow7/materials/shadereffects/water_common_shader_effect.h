#pragma once
// The constants every water shader reads: the water's fade, the global
// water feature switches, the normal-map texture scales with the flow-noise
// scale and the specular terms. Set from a water's parameters before it is
// drawn; the shader sources also take their common declarations from here.
#include <string>

#include "graphics/marrow7/materials/shadereffects/effect.h"
#include "math/vector/vector4.h"

namespace tvk::graphics {

class EffectManager;
class WaterParameters;

class WaterCommonShaderEffect final : public ShaderEffect {
public:
    WaterCommonShaderEffect() = default;
    explicit WaterCommonShaderEffect(const EffectManager* effects) : m_effects(effects) {}

    // The fade counts only while transitions are on.
    void SetParameters(const WaterParameters& water);
    void SetShaderConstants(render::DrawCallState& state, render::RenderContext& context,
                            Shader& shader) const override;

    float GetFade() const { return m_fade; }
    const math::Vector4T<float>& GetFeatureFlags() const { return m_featureFlags; }
    const math::Vector4T<float>& GetTextureScales() const { return m_textureScales; }

    static std::string BuildDefines();
    static std::string BuildUniforms();
    // Whether the water shaders use the smaller set of varyings.
    static bool UseGLES2CompatMode();

private:
    const EffectManager* m_effects = nullptr;
    float m_fade = -1.0f;
    math::Vector4T<float> m_featureFlags{0.0f, 0.0f, 0.0f, 0.0f};
    math::Vector4T<float> m_textureScales{0.0f, 0.0f, 0.0f, 0.0f};
    float m_specularShininess = 0.0f;
    float m_specularPower = 0.0f;
    float m_fresnelBias = 0.0f;
};

}  // namespace tvk::graphics
