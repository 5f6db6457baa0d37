/*
 * Sends the developer views' static values to the draw's shader as plain uniforms, with no uniform
 * block and no upload step. The values are read at each call, so a change reaches the next draw
 * that sets its constants.
 */
#include "graphics/marrow7/materials/shadereffects/debug_effects.h"

#include "graphics/marrow7/materials/shaders/shader.h"
#include "graphics/marrow7/materials/shaders/shader_variables.h"
#include "hal/render/shaders/shader_program.h"
#include "tvl/string/hashed_string.h"

namespace tvk::graphics {

void DebugEmissiveEffect::SetShaderConstants(render::DrawCallState&, render::RenderContext&, Shader& shader) const {
    shader.GetProgram().SetShaderConstFloat1((*SV_U_DEBUG_EMISSIVE_SCALE).m_name, m_emissiveScale);
    shader.GetProgram().SetShaderConstFloat1((*SV_U_DEBUG_EMISSIVE_MASK_MULTIPLIER).m_name, m_maskMultiplier);
}

void DebugTexelDensityEffect::GetTexelDensity(float out[4]) {
    // With the defaults, 256 per tile and a multiplier of 4, t is 0.5 and the result is (8, 2,
    // 0.5, 0.25). The resolution and the multiplier are both divisors and need to be nonzero.
    const float t = 128.0f / m_resolutionPerTile;
    const float m = m_targetMultiplier;
    out[0] = m / t;
    out[1] = 1.0f / t;
    out[2] = 1.0f / (t * m);
    out[3] = m_densityRadius;
}

void DebugTexelDensityEffect::SetShaderConstants(render::DrawCallState&, render::RenderContext&, Shader& shader) const {
    float v[4];
    GetTexelDensity(v);
    shader.GetProgram().SetShaderConstFloat4((*SV_U_DEBUG_TEXEL_DENSITY).m_name, v[0], v[1], v[2], v[3]);
}

std::string DebugMaterialHighlightEffect::BuildUniforms() { return "uniform highp float uDebugMaterialHighlight;\n"; }

void DebugMaterialHighlightEffect::SetShaderConstants(render::DrawCallState&, render::RenderContext&,
                                                      Shader& shader) const {
    // The uniform is declared as a float, so the ID is converted; the default goes out as -1.0.
    shader.GetProgram().SetShaderConstFloat1((*SV_U_DEBUG_MATERIAL_HIGHLIGHT).m_name, float(m_materialHighlightID));
}

void DebugTerrainSpecularEffect::SetShaderConstants(render::DrawCallState&, render::RenderContext&,
                                                    Shader& shader) const {
    shader.GetProgram().SetShaderConstFloat4((*SV_U_DEBUG_TERRAIN_SPECULAR).m_name, m_exponentLimitMin,
                                             m_exponentOverride, 0.0f, 0.0f);
}

}  // namespace tvk::graphics
