#include "graphics/marrow7/effects/shadows/sunlight_shadows.h"

#include "graphics/marrow7/materials/shaders/shader.h"
#include "graphics/marrow7/mw7_core.h"
#include "graphics/marrow7/renderer/renderpasses/shadow_map_cascade.h"
#include "hal/render/device/render_device.h"
#include "hal/render/shaders/shader_program.h"
#include "hal/render/state/draw_call_state.h"
#include "hal/render/state/render_pipeline_state.h"
#include "tvl/string/hashed_string.h"

namespace tvk::graphics {

SunlightShadows::SunlightShadows(MW7Core& core, int constSlot, int viewTransformSlot)
    : m_csmManager(&core.GetRenderTargetsManager(), &core.GetImmediateThreadPool(), &ShadowMapCascade::Factory),
      m_constBufferSlot(constSlot),
      m_viewTransformBufferSlot(viewTransformSlot) {}

SunlightShadows::~SunlightShadows() = default;

void SunlightShadows::SetSunlightViewTransform(const math::Matrix44T<float>& transform) {
    m_sunlightViewTransform = transform;
    if (m_viewTransformBuffer.IsCreated()) {
        m_viewTransformBuffer.Update(0, sizeof(m_sunlightViewTransform), &m_sunlightViewTransform,
                                     EFFECT_BUFFER_UPDATE_NOW);
    }
}

bool SunlightShadows::CreateRenderingResources() {
    if (!EffectUniformBuffersSupported() || m_viewTransformBuffer.IsCreated()) return true;
    return m_viewTransformBuffer.Create(sizeof(m_sunlightViewTransform), render::DYNAMIC_BUFFER,
                                        &m_sunlightViewTransform);
}

void SunlightShadows::DestroyRenderingResources() { m_viewTransformBuffer.Destroy(); }

void SunlightShadows::BindConstBufferToShader(render::ShaderProgram& program) const {
    if (!EffectUniformBuffersSupported()) return;
    static const HashedString viewTransformBlock("SunlightViewTransform");
    program.BindConstBufferSlot(unsigned(m_viewTransformBufferSlot), viewTransformBlock,
                                sizeof(m_sunlightViewTransform));
}

void SunlightShadows::SetShaderConstants(render::DrawCallState& state, render::RenderContext&, Shader& shader) const {
    if (shader.GetEffects().Contains(DEFERRED_SHADOWS)) return;
    if (EffectUniformBuffersSupported()) {
        state.GetRenderPipelineState().SetVSShaderConstBuffer(uint32_t(m_viewTransformBufferSlot),
                                                              &m_viewTransformBuffer);
        return;
    }
    static const HashedString viewMatrix("uSunlightViewMatrix");
    shader.GetProgram().SetShaderConstMatrix4(viewMatrix, 1u, &m_sunlightViewTransform);
}

}  // namespace tvk::graphics
