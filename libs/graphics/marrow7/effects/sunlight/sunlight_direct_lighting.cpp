#include "graphics/marrow7/effects/sunlight/sunlight_direct_lighting.h"

#include <limits>

#include "graphics/marrow7/materials/effects/effect_manager.h"
#include "graphics/marrow7/materials/shaders/shader.h"
#include "graphics/marrow7/mw7_core.h"
#include "hal/render/device/render_device.h"
#include "hal/render/shaders/shader_program.h"
#include "hal/render/state/draw_call_state.h"
#include "hal/render/state/render_pipeline_state.h"
#include "hal/time/frame_time.h"
#include "tvl/string/hashed_string.h"

namespace tvk::graphics {

SunlightDirectLighting::SunlightDirectLighting(MW7Core& core, int slot) : m_core(core), m_constBufferSlot(slot) {}

SunlightDirectLighting::~SunlightDirectLighting() = default;

bool SunlightDirectLighting::Initialise() {
    const bool created = CreateRenderingResources();
    // A transition set before the effect was first enabled is dropped.
    m_directionalLight.SetDirection(m_directionalLight.GetDirection(0), 0, 0);
    m_directionalLight.SetAmbientColour(m_directionalLight.GetAmbientColour(0), 0, 0);
    m_directionalLight.SetColour(m_directionalLight.GetColour(0), 0, 0);
    Update();
    return created;
}

bool SunlightDirectLighting::CreateRenderingResources() {
    bool created = true;
    if (EffectUniformBuffersSupported() && !m_constBuffer.IsCreated()) {
        created = m_constBuffer.Create(sizeof(DirectionalLight::ShaderConsts), render::DYNAMIC_BUFFER, nullptr);
    }
    Update();
    return created;
}

void SunlightDirectLighting::DestroyRenderingResources() { m_constBuffer.Destroy(); }

void SunlightDirectLighting::Update() {
    const uint64_t t = m_core.GetEffectManager().IsEnabled(TRANSITIONS) ? FrameTime::GetCurrentTimeMS()
                                                                         : std::numeric_limits<uint64_t>::max();
    const math::Vector3T<float> inverse = math::Vector3Normalize(-m_directionalLight.GetDirection(t));
    m_shaderConsts.m_invDirection = math::Vector4T<float>(inverse, 0.0f);
    m_shaderConsts.m_ambientColour =
        math::Vector4T<float>(m_directionalLight.GetAmbientColour(t) * m_ambientScale, 1.0f);
    m_shaderConsts.m_colour = math::Vector4T<float>(m_directionalLight.GetColour(t), 1.0f);
    if (m_constBuffer.IsCreated()) {
        m_constBuffer.Update(0, sizeof(m_shaderConsts), &m_shaderConsts, EFFECT_BUFFER_UPDATE_NOW);
    }
}

void SunlightDirectLighting::SetDirection(const math::Vector3T<float>& direction, int64_t durationMs, uint64_t nowMs) {
    m_directionalLight.SetDirection(direction, durationMs, nowMs);
    Update();
}

void SunlightDirectLighting::SetColour(const math::Vector3T<float>& colour, int64_t durationMs, uint64_t nowMs) {
    m_directionalLight.SetColour(colour, durationMs, nowMs);
    Update();
}

void SunlightDirectLighting::SetAmbientColour(const math::Vector3T<float>& colour, int64_t durationMs,
                                              uint64_t nowMs) {
    m_directionalLight.SetAmbientColour(colour, durationMs, nowMs);
    Update();
}

void SunlightDirectLighting::SetAntiColour(const math::Vector3T<float>& colour, int64_t durationMs, uint64_t nowMs) {
    m_directionalLight.SetAntiColour(colour, durationMs, nowMs);
}

void SunlightDirectLighting::SetSunlight(const DirectionalLight& light) {
    m_directionalLight = light;
    Update();
}

void SunlightDirectLighting::BindConstBufferToShader(render::ShaderProgram& program) const {
    if (!EffectUniformBuffersSupported()) return;
    static const HashedString blockName("Sunlight");
    program.BindConstBufferSlot(unsigned(m_constBufferSlot), blockName, sizeof(DirectionalLight::ShaderConsts));
}

void SunlightDirectLighting::SetShaderConstants(render::DrawCallState& state, render::RenderContext&,
                                                Shader& shader) const {
    if (EffectUniformBuffersSupported()) {
        state.GetRenderPipelineState().SetPSShaderConstBuffer(uint32_t(m_constBufferSlot), &m_constBuffer);
        return;
    }
    render::ShaderProgram& program = shader.GetProgram();
    static const HashedString invSunDirection("uInvSunDirection");
    static const HashedString ambientColour("uAmbientColour");
    static const HashedString sunColour("uSunColour");
    const DirectionalLight::ShaderConsts& c = m_shaderConsts;
    program.SetShaderConstFloat3(invSunDirection, c.m_invDirection.x, c.m_invDirection.y, c.m_invDirection.z);
    program.SetShaderConstFloat3(ambientColour, c.m_ambientColour.x, c.m_ambientColour.y, c.m_ambientColour.z);
    program.SetShaderConstFloat3(sunColour, c.m_colour.x, c.m_colour.y, c.m_colour.z);
}

}  // namespace tvk::graphics
