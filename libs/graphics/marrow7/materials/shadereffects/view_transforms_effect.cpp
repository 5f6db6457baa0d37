/*
 * Keeps the camera matrices and depth parameters and delivers them to shaders by one of two
 * routes. SetViewTransforms stores the values and uploads them as a packed block;
 * SetShaderConstants binds that block, or sets five separate uniforms where uniform buffers are
 * unsupported.
 */
#include "graphics/marrow7/materials/shadereffects/view_transforms_effect.h"

#include <cstring>

#include "graphics/marrow7/materials/shaders/shader.h"
#include "graphics/marrow7/materials/shaders/shader_variables.h"
#include "hal/render/device/render_device.h"
#include "hal/render/shaders/shader_program.h"
#include "hal/render/state/draw_call_state.h"
#include "hal/render/state/render_pipeline_state.h"

namespace tvk::graphics {

ViewTransformsBlock ViewTransformsEffect::PackBlock() const {
    // 208 bytes of view transforms plus 16 of depth parameters make 224, the size of 56 floats, so
    // the two copies below fill the block exactly.
    static_assert(sizeof(ViewTransformsShaderConsts) + sizeof(math::Vector4T<float>) == CONST_BUFFER_SIZE);
    static_assert(sizeof(ViewTransformsBlock) == CONST_BUFFER_SIZE);
    ViewTransformsBlock block;
    std::memcpy(block.m_values, &m_consts.m_viewTransforms.GetShaderConsts(), sizeof(ViewTransformsShaderConsts));
    // The offset counts floats, not bytes: 208 / 4 = 52, so the parameters occupy m_values[52] to
    // m_values[55].
    std::memcpy(block.m_values + sizeof(ViewTransformsShaderConsts) / 4, &m_consts.m_zBufferParams,
                sizeof(math::Vector4T<float>));
    return block;
}

void ViewTransformsEffect::SetViewTransforms(const math::Matrix44T<float>& view, const math::Matrix44T<float>& projection,
                                             float nearPlane, float farPlane) {
    m_consts.m_viewTransforms.Set(view, projection);
    // Near 0.1 and far 100 give (10, -99.9, 100, 0.1).
    m_consts.m_zBufferParams = {nearPlane * farPlane, nearPlane - farPlane, farPlane, nearPlane};
    // Comes last because PackBlock reads both members set above.
    UploadBlock();
}

void ViewTransformsEffect::SetShaderConstants(render::DrawCallState& state, render::RenderContext&,
                                              Shader& shader) const {
    // True also when no current buffer exists, in which case nothing is bound and the plain
    // uniforms are still skipped.
    if (BindBlock(state, true)) return;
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
