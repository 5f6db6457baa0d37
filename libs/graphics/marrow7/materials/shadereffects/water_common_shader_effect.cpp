/*
 * Takes the values shared by the water shaders from a water's parameters and hands them to the
 * bound program. SetParameters must run before SetShaderConstants for each water, because the
 * const draw step only reads the copies held in the members. The static builders supply source
 * text and use none of that state.
 */
#include "graphics/marrow7/materials/shadereffects/water_common_shader_effect.h"

#include "graphics/marrow7/materials/shadereffects/effect_manager.h"
#include "graphics/marrow7/materials/shaders/shader.h"
#include "graphics/marrow7/materials/shaders/shader_variables.h"
#include "graphics/marrow7/water/config/water_parameters.h"
#include "hal/render/shaders/shader_program.h"
#include "hal/time/frame_time.h"
#include "tvl/string/hashed_string.h"

namespace tvk::graphics {

void WaterCommonShaderEffect::SetParameters(const WaterParameters& water) {
    m_textureScales = water.GetWaterNormalMapTextureScalesFlowNoiseScale();
    m_featureFlags = WaterParameters::GetFeatureFlags();
    m_specularShininess = water.GetWaterSpecularShininess();
    m_specularPower = water.GetWaterSpecularPower();
    m_fresnelBias = water.GetFresnelBias();
    // Without an effect manager, or with TRANSITIONS off, the fade is 0 whatever the water holds.
    // The null test comes first, so a default-constructed effect is never dereferenced here.
    m_fade = m_effects != nullptr && m_effects->IsEnabled(TRANSITIONS) ? water.GetFade() : 0.0f;
}

void WaterCommonShaderEffect::SetShaderConstants(render::DrawCallState&, render::RenderContext&, Shader& shader) const {
    render::ShaderProgram& program = shader.GetProgram();
    program.SetShaderConstFloat4((*SV_U_WATER_FEATURE_FLAGS).m_name, m_featureFlags.x, m_featureFlags.y,
                                 m_featureFlags.z, m_featureFlags.w);
    program.SetShaderConstFloat2((*SV_U_WATER_TICK_FADE).m_name, FrameTime::GetSecondsSinceProgramStart(), m_fade);
    program.SetShaderConstFloat4((*SV_U_WATER_NORMAL_MAP_TEXTURE_SCALES_FLOW_NOISE_SCALE).m_name, m_textureScales.x,
                                 m_textureScales.y, m_textureScales.z, m_textureScales.w);
    // The order is bias, an unused 0, power, then shininess, so a shader reading this vector must
    // take power from z and shininess from w.
    program.SetShaderConstFloat4((*SV_U_WATER_NORMAL_BRDFPARAMS).m_name, m_fresnelBias, 0.0f, m_specularPower,
                                 m_specularShininess);
}

std::string WaterCommonShaderEffect::BuildDefines() { return std::string(); }

std::string WaterCommonShaderEffect::BuildUniforms() {
    return "uniform lowp vec4 uWaterFeatureFlags;\n"
           "uniform highp vec4 uWaterNormalMapTextureScales_FlowNoiseScale;\n"
           "uniform highp vec2 uWaterTickFade;\n";
}

bool WaterCommonShaderEffect::UseGLES2CompatMode() { return false; }

}  // namespace tvk::graphics
