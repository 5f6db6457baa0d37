/*
 * Keeps a copy of the face constants in memory and mirrors it to a uniform buffer whenever one of
 * the setters changes it. The three setters are independent and may come in any order, but the
 * values have to be in place before the face's draws use the buffer. SetShaderConstants and
 * BindConstBufferToShader meet at the same slot number.
 */
#include "graphics/marrow7/effects/shadows/point_light_sm_pass_effect.h"

#include "core/assert.h"
#include "hal/render/shaders/shader_program.h"
#include "hal/render/state/draw_call_state.h"
#include "hal/render/state/render_pipeline_state.h"
#include "tvl/string/hashed_string.h"

namespace tvk::graphics {

PointLightSMPassEffect::PointLightSMPassEffect(MW7Core&, int constSlot) : m_constBufferSlot(constSlot) {}

bool PointLightSMPassEffect::Initialise() {
    if (!CreateRenderingResources()) return false;
    // A buffer that already existed was not refilled by CreateRenderingResources, so the current
    // values are sent here.
    Upload();
    return true;
}

// Without a buffer the values just stay in m_shaderConsts, and Create takes them from there later.
void PointLightSMPassEffect::Upload() {
    if (m_constBuffer.IsCreated()) {
        m_constBuffer.Update(0, sizeof(m_shaderConsts), &m_shaderConsts, EFFECT_BUFFER_UPDATE_NOW);
    }
}

void PointLightSMPassEffect::SetLightViewProjTrans(const math::Matrix44T<float>& transform) {
    m_shaderConsts.m_lightViewProjTrans = transform;
    Upload();
}

void PointLightSMPassEffect::SetLightPos(const math::Vector3T<float>& position) {
    m_shaderConsts.m_lightPos = math::Vector4T<float>(position, 1.0f);
    Upload();
}

// The far distance must not be 0, as it is divided by. Near 5 and far 100 give (5, 10000, 0.0001,
// 0.01), which lets a shader scale distances, squared or not, by multiplying.
void PointLightSMPassEffect::SetNearFarClip(float nearClip, float farClip) {
    const float farSq = farClip * farClip;
    m_shaderConsts.m_nearFarClip = {nearClip, farSq, 1.0f / farSq, 1.0f / farClip};
    Upload();
}

bool PointLightSMPassEffect::CreateRenderingResources() {
    if (!EffectUniformBuffersSupported() || m_constBuffer.IsCreated()) return true;
    return m_constBuffer.Create(sizeof(m_shaderConsts), render::DYNAMIC_BUFFER, &m_shaderConsts);
}

void PointLightSMPassEffect::DestroyRenderingResources() { m_constBuffer.Destroy(); }

void PointLightSMPassEffect::SetShaderConstants(render::DrawCallState& state, render::RenderContext&,
                                                Shader&) const {
    // Here missing uniform buffers are an error, since there is no path that sets the values as
    // single uniforms.
    TVK_ASSERT_MSG(EffectUniformBuffersSupported(), "Uniform buffer required for point light shadows");
    if (!EffectUniformBuffersSupported()) return;
    state.GetRenderPipelineState().SetPSShaderConstBuffer(uint32_t(m_constBufferSlot), &m_constBuffer);
}

void PointLightSMPassEffect::BindConstBufferToShader(render::ShaderProgram& program) const {
    TVK_ASSERT_MSG(EffectUniformBuffersSupported(), "Uniform buffer required for point light shadows");
    if (!EffectUniformBuffersSupported()) return;
    static const HashedString block("PointLightShadowPass");
    program.BindConstBufferSlot(unsigned(m_constBufferSlot), block, sizeof(m_shaderConsts));
}

}  // namespace tvk::graphics
