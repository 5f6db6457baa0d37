/*
 * Hands the clip plane to the shader. Each new plane is stored and uploaded once, and a draw then
 * binds the block or, where binding returns false, sends the four components as one uniform.
 */
#include "graphics/marrow7/materials/shadereffects/clip_plane_effect.h"

#include "graphics/marrow7/materials/shaders/shader.h"
#include "graphics/marrow7/materials/shaders/shader_variables.h"
#include "hal/render/device/render_device.h"
#include "hal/render/shaders/shader_program.h"
#include "hal/render/state/draw_call_state.h"
#include "hal/render/state/render_pipeline_state.h"

namespace tvk::graphics {

void ClipPlaneEffect::SetClipPlane(const math::Vector4T<float>& plane) {
    m_plane = plane;
    // PackBlock builds the block from m_plane, so the store has to come first.
    UploadBlock();
}

void ClipPlaneEffect::SetShaderConstants(render::DrawCallState& state, render::RenderContext&, Shader& shader) const {
    // Without uniform buffers each draw sets the plain uniform instead.
    if (BindBlock(state, false)) return;
    shader.GetProgram().SetShaderConstFloat4((*SV_U_CLIP_PLANE).m_name, m_plane.x, m_plane.y, m_plane.z, m_plane.w);
}

}  // namespace tvk::graphics
