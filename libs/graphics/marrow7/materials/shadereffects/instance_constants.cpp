/*
 * Writes per-draw uniforms straight into a shader's program, addressed by the names of the shader
 * variables, with no state kept between calls.
 */
#include "graphics/marrow7/materials/shadereffects/instance_constants.h"

#include "graphics/marrow7/materials/shaders/shader.h"
#include "graphics/marrow7/materials/shaders/shader_variables.h"
#include "hal/render/shaders/shader_program.h"

namespace tvk::graphics {

namespace {
void SetColour(Shader& shader, ShaderVariable variable, const math::Vector4T<float>& c) {
    shader.GetProgram().SetShaderConstFloat4((*variable).m_name, c.x, c.y, c.z, c.w);
}
}  // namespace

// The half step puts the threshold between two 8-bit alphas, so no stored alpha equals it. For
// example, 127 gives 127.5 / 255 = 0.5, above alpha 127 and below 128. Any negative input gives
// -1.
float AlphaTesting::ThresholdValue(int threshold) {
    return threshold < 0 ? -1.0f : float(threshold) * (1.0f / 255.0f) + 0.5f / 255.0f;
}

void AlphaTesting::SetShaderConstants(Shader& shader, int threshold) {
    shader.GetProgram().SetShaderConstFloat1((*SV_U_ALPHA_TEST_THRESHOLD).m_name, ThresholdValue(threshold));
}

void TintingEffect::SetShaderConstants(Shader& shader, const math::Vector4T<float>& colour) {
    SetColour(shader, SV_U_TINT, colour);
}

void InstanceColourEffect::SetShaderConstants(Shader& shader, const math::Vector4T<float>& colour) {
    SetColour(shader, SV_U_DEBUG_INSTANCE_COLOUR, colour);
}

// The colour goes to the same uniform as TintingEffect's, so for one shader the later of the two
// calls decides the tint.
void ObjectHighlight::SetShaderConstants(Shader& shader, const math::Vector4T<float>& colour, float scale) {
    SetColour(shader, SV_U_TINT, colour);
    shader.GetProgram().SetShaderConstFloat1((*SV_U_HIGHLIGHT_SCALE).m_name, scale);
}

}  // namespace tvk::graphics
