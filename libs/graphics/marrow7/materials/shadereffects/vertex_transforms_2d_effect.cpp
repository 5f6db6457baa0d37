/*
 * Uploads the stored projection to the draw's program, reading it at each call, so SetTransforms
 * must run before the draws that depend on it.
 */
#include "graphics/marrow7/materials/shadereffects/vertex_transforms_2d_effect.h"

#include "graphics/marrow7/materials/shaders/shader.h"
#include "graphics/marrow7/materials/shaders/shader_variables.h"
#include "hal/render/shaders/shader_program.h"

namespace tvk::graphics {

void VertexTransforms2D::SetShaderConstants(render::DrawCallState&, render::RenderContext&, Shader& shader) const {
    shader.GetProgram().SetShaderConstMatrix4((*SV_U_PROJECTION_MATRIX).m_name, 1u, &m_projection);
}

}  // namespace tvk::graphics
