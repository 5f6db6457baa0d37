/*
 * Keeps the shader of one pass in step with its built effect list. Call BuildShaderEffectList
 * before UpdateShader, which compares the held shader with the built list and not with the
 * requested one.
 */
#include "graphics/marrow7/materials/render_pass_effect.h"

#include "graphics/marrow7/materials/shadereffects/effect_manager.h"
#include "graphics/marrow7/materials/shaders/shader_manager.h"

namespace tvk::graphics {

void RenderPassEffect::BuildShaderEffectList(const EffectManager& effects) {
    m_shaderEffectList = effects.BuildShaderEffectList(m_effectList);
}

void RenderPassEffect::UpdateShader(const EffectManager& effects, ShaderManager& shaders, ShaderType type,
                                    const render::VertexDeclaration* declaration, int renderPass,
                                    uint8_t compileFlags) {
    // Only the effect list is compared, so a different type, declaration, pass or set of flags
    // does not by itself replace a held shader.
    if (!m_shader || !(m_shader->GetEffects() == m_shaderEffectList)) {
        m_shader = shaders.GetShader(type, effects, m_shaderEffectList, declaration, compileFlags, renderPass);
    }
    // Runs on every update, also when the shader was kept.
    if (m_shader) m_shader->PreRender(effects);
}

Shader* RenderPassEffect::GetShader(bool useAsyncResources) const {
    if (!m_shader) return nullptr;
    if (!useAsyncResources) m_shader->GetProgram().WaitForAsyncCompile();
    return m_shader.get();
}

void RenderPassEffect::Clear() {
    m_effectList = EffectList();
    m_shaderEffectList = EffectList();
    m_shader.reset();
}

}  // namespace tvk::graphics
