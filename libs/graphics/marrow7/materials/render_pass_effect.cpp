#include "graphics/marrow7/materials/render_pass_effect.h"

#include "graphics/marrow7/materials/effects/effect_manager.h"
#include "graphics/marrow7/materials/shaders/shader_manager.h"

namespace tvk::graphics {

void RenderPassEffect::UpdateShader(const EffectManager& effects, ShaderManager& shaders, ShaderType type,
                                    const render::VertexDeclaration* declaration, int pass, uint8_t compileFlags) {
    m_shaderEffects = effects.BuildShaderEffectList(m_effects);
    m_shader = shaders.GetShader(type, effects, m_shaderEffects, declaration, compileFlags, pass);
}

uint16_t RenderPassEffect::GetConstructedShaderId() const {
    return m_shader ? uint16_t(m_shader->GetConstructionNumber()) : uint16_t(0);
}

void RenderPassEffect::Clear() {
    m_effects = EffectList();
    m_shaderEffects = EffectList();
    m_shader.reset();
}

}  // namespace tvk::graphics
