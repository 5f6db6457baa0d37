/*
 * Keeps one camera's matrices and depth parameters on the CPU and delivers them to shaders by one
 * of two routes. With uniform buffers, a change is packed into a block and uploaded, and a draw
 * only binds the current buffer to the slot; without them, a draw writes five plain uniforms from
 * the same stored values. The camera may be set before the buffer exists, since creation packs
 * whatever is stored by then.
 */
#include "graphics/marrow7/materials/effects/view_transforms_effect.h"

#include <cstring>

#include "graphics/marrow7/materials/shaders/shader.h"
#include "graphics/marrow7/materials/shaders/shader_variables.h"
#include "hal/render/device/render_device.h"
#include "hal/render/shaders/shader_program.h"
#include "hal/render/state/draw_call_state.h"
#include "hal/render/state/render_pipeline_state.h"

namespace tvk::graphics {

ViewTransformsBlock ViewTransformsEffect::Pack() const {
    static_assert(sizeof(ViewTransformsShaderConsts) + sizeof(math::Vector4T<float>) == CONST_BUFFER_SIZE);
    static_assert(sizeof(ViewTransformsBlock) == CONST_BUFFER_SIZE);
    ViewTransformsBlock block;
    std::memcpy(block.m_values, &m_consts.m_viewTransforms.GetShaderConsts(), sizeof(ViewTransformsShaderConsts));
    // The destination is counted in floats, not bytes: 208 / 4 = 52, so the depth parameters fill
    // m_values[52] to m_values[55], the end of the block.
    std::memcpy(block.m_values + sizeof(ViewTransformsShaderConsts) / 4, &m_consts.m_zBufferParams,
                sizeof(math::Vector4T<float>));
    return block;
}

void ViewTransformsEffect::UpdateBuffer() {
    if (!m_buffer.IsCreated()) return;
    m_buffer.Update(0, Pack());
}

void ViewTransformsEffect::SetViewTransforms(const math::Matrix44T<float>& view, const math::Matrix44T<float>& projection,
                                             float nearPlane, float farPlane) {
    m_consts.m_viewTransforms.Set(view, projection);
    // With near 1 and far 100 this is (100, -99, 100, 1); x / (z + d * y) then gives 1 at d = 0
    // and 100 at d = 1.
    m_consts.m_zBufferParams = {nearPlane * farPlane, nearPlane - farPlane, farPlane, nearPlane};
    UpdateBuffer();
}

bool ViewTransformsEffect::Initialise() {
    const bool created = CreateRenderingResources();
    UpdateBuffer();
    return created;
}

bool ViewTransformsEffect::CreateRenderingResources() {
    // Having no uniform buffers counts as success, because SetShaderConstants then takes the
    // plain-uniform route.
    if (!EffectUniformBuffersSupported()) return true;
    // A repeated call keeps the existing buffer and its contents; Initialise refreshes them with
    // the UpdateBuffer that follows.
    if (m_buffer.IsCreated()) return true;
    const ViewTransformsBlock block = Pack();
    return m_buffer.Create(1, &block);
}

void ViewTransformsEffect::DestroyRenderingResources() { m_buffer.Destroy(); }

void ViewTransformsEffect::BindConstBufferToShader(render::ShaderProgram& program) const {
    if (!EffectUniformBuffersSupported()) return;
    static const HashedString blockName("ViewTransforms");
    program.BindConstBufferSlot(unsigned(m_slot), blockName, CONST_BUFFER_SIZE);
}

void ViewTransformsEffect::SetShaderConstants(render::DrawCallState& state, render::RenderContext&,
                                              Shader& shader) const {
    if (EffectUniformBuffersSupported()) {
        render::RenderPipelineState& pipeline = state.GetRenderPipelineState();
        // Without a current buffer nothing is bound for this draw, and the plain uniforms do not
        // step in.
        if (!m_buffer.HasCurrentBuffer()) return;
        pipeline.SetVSShaderConstBuffer(uint32_t(m_slot), &m_buffer.CurrentBuffer());
        pipeline.SetPSShaderConstBuffer(uint32_t(m_slot), &m_buffer.CurrentBuffer());
        return;
    }
    render::ShaderProgram& program = shader.GetProgram();
    const ViewTransforms& view = m_consts.m_viewTransforms;
    const math::Vector3T<float>& position = view.GetCameraPos();
    program.SetShaderConstFloat3((*SV_U_CAMERA_POSITION).m_name, position.x, position.y, position.z);
    program.SetShaderConstMatrix4((*SV_U_VIEW_MATRIX).m_name, 1u, &view.GetViewMatrix());
    program.SetShaderConstMatrix4((*SV_U_PROJECTION_MATRIX).m_name, 1u, &view.GetProjMatrix());
    program.SetShaderConstMatrix4((*SV_U_VIEW_PROJ_MATRIX).m_name, 1u, &view.GetViewProjMatrix());
    const math::Vector4T<float>& z = m_consts.m_zBufferParams;
    program.SetShaderConstFloat4((*SV_U_ZBUFFER_PARAMS_FLOAT4).m_name, z.x, z.y, z.z, z.w);
}

}  // namespace tvk::graphics
