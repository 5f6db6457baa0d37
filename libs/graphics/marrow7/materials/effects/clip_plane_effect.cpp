/*
 * Keeps one clip plane and gets it to the pixel stage by one of two routes. With uniform buffers,
 * setting the plane writes it to a buffer that SetShaderConstants only binds; without them each
 * draw sets the plain uniform from the stored plane. The buffer has to be created first, but a
 * plane set earlier is not lost, since creation fills the buffer from it.
 */
#include "graphics/marrow7/materials/effects/clip_plane_effect.h"

#include "graphics/marrow7/materials/shaders/shader.h"
#include "graphics/marrow7/materials/shaders/shader_variables.h"
#include "hal/render/device/render_device.h"
#include "hal/render/shaders/shader_program.h"
#include "hal/render/state/draw_call_state.h"
#include "hal/render/state/render_pipeline_state.h"

namespace tvk::graphics {

void ClipPlaneEffect::SetClipPlane(const math::Vector4T<float>& plane) {
    m_plane = plane;
    UpdateShaderConstants();
}

void ClipPlaneEffect::UpdateShaderConstants() {
    // Without uniform buffers each draw sets the plain uniform instead.
    if (!EffectUniformBuffersSupported() || !m_buffer.IsCreated()) return;
    m_buffer.Update(0, Consts());
}

bool ClipPlaneEffect::Initialise() {
    const bool created = CreateRenderingResources();
    UpdateShaderConstants();
    return created;
}

bool ClipPlaneEffect::CreateRenderingResources() {
    // Having nothing to create counts as success, and a buffer that already exists is kept, so
    // repeated calls do no harm.
    if (!EffectUniformBuffersSupported() || m_buffer.IsCreated()) return true;
    const ClipPlaneShaderConsts consts = Consts();
    return m_buffer.Create(1, &consts);
}

void ClipPlaneEffect::DestroyRenderingResources() { m_buffer.Destroy(); }

void ClipPlaneEffect::BindConstBufferToShader(render::ShaderProgram& program) const {
    if (!EffectUniformBuffersSupported()) return;
    static const HashedString blockName("ClipPlane");
    // The slot must be the one SetShaderConstants binds the buffer to, hence m_slot in both.
    program.BindConstBufferSlot(unsigned(m_slot), blockName, CONST_BUFFER_SIZE);
}

void ClipPlaneEffect::SetShaderConstants(render::DrawCallState& state, render::RenderContext&, Shader& shader) const {
    if (EffectUniformBuffersSupported()) {
        if (m_buffer.HasCurrentBuffer()) {
            state.GetRenderPipelineState().SetPSShaderConstBuffer(uint32_t(m_slot), &m_buffer.CurrentBuffer());
        }
        return;
    }
    shader.GetProgram().SetShaderConstFloat4((*SV_U_CLIP_PLANE).m_name, m_plane.x, m_plane.y, m_plane.z, m_plane.w);
}

}  // namespace tvk::graphics
