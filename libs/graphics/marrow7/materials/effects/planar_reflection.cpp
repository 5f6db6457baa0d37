/*
 * Hands the two water reflection factors to the shader as single-float uniforms on each call. The
 * draw state and render context go unused, so the program gets whatever values the setters left
 * last.
 */
#include "graphics/marrow7/materials/effects/planar_reflection.h"

#include "graphics/marrow7/materials/shaders/shader.h"
#include "hal/render/shaders/shader_program.h"
#include "tvl/string/hashed_string.h"

namespace tvk::graphics {

void PlanarReflection::SetShaderConstants(render::DrawCallState&, render::RenderContext&, Shader& shader) const {
    static const HashedString contribution("uWaterReflectionMapContribution");
    static const HashedString strength("uWaterReflectionStrength");
    render::ShaderProgram& program = shader.GetProgram();
    program.SetShaderConstFloat1(contribution, m_reflectionMapContribution);
    program.SetShaderConstFloat1(strength, m_waterReflectionStrength);
}

}  // namespace tvk::graphics
