/*
 * Sends the settings of the debug views to their shaders as plain uniforms at each draw. Each
 * effect writes only its own uniforms, under names hashed on first use that must match the shader
 * source.
 */
#include "graphics/marrow7/materials/effects/debug_effects.h"

#include "graphics/marrow7/materials/shaders/shader.h"
#include "hal/render/shaders/shader_program.h"
#include "tvl/string/hashed_string.h"

namespace tvk::graphics {

void DebugEmissiveEffect::SetShaderConstants(render::DrawCallState&, render::RenderContext&, Shader& shader) const {
    static const HashedString scale("uDebugEmissiveScale");
    static const HashedString mask("uDebugEmissiveMaskMultiplier");
    shader.GetProgram().SetShaderConstFloat1(scale, m_emissiveScale);
    shader.GetProgram().SetShaderConstFloat1(mask, m_maskMultiplier);
}

// With 256 for m_resolutionPerTile and a multiplier of 2, t is 0.5 and the first three results are
// 4, 2 and 1: the density in the middle, with the multiplier applied upwards before it and
// downwards after it. The multiplier must not be 0, because out[2] divides by it.
void DebugTexelDensityEffect::GetTexelDensity(float out[4]) {
    const float t = 128.0f / m_resolutionPerTile;
    const float m = m_targetMultiplier;
    out[0] = m / t;
    out[1] = 1.0f / t;
    out[2] = 1.0f / (t * m);
    out[3] = m_densityRadius;
}

void DebugTexelDensityEffect::SetShaderConstants(render::DrawCallState&, render::RenderContext&,
                                                 Shader& shader) const {
    static const HashedString density("uDebugTexelDensity");
    float v[4];
    GetTexelDensity(v);
    shader.GetProgram().SetShaderConstFloat4(density, v[0], v[1], v[2], v[3]);
}

// The name and float type declared here have to agree with what SetShaderConstants sets below.
std::string DebugMaterialHighlightEffect::BuildUniforms() { return "uniform highp float uDebugMaterialHighlight;\n"; }

void DebugMaterialHighlightEffect::SetShaderConstants(render::DrawCallState&, render::RenderContext&,
                                                      Shader& shader) const {
    static const HashedString highlight("uDebugMaterialHighlight");
    shader.GetProgram().SetShaderConstFloat1(highlight, float(m_materialHighlightID));
}

void DebugTerrainSpecularEffect::SetShaderConstants(render::DrawCallState&, render::RenderContext&,
                                                    Shader& shader) const {
    static const HashedString specular("uDebugTerrainSpecular");
    // Only x and y carry values; the zeros fill up the four-component uniform.
    shader.GetProgram().SetShaderConstFloat4(specular, m_exponentLimitMin, m_exponentOverride, 0.0f, 0.0f);
}

}  // namespace tvk::graphics
