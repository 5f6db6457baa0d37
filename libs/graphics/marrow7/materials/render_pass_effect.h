#pragma once
// What a material draws with in one render pass: the effects it wants there,
// the list the effect manager builds from them (the enabled ones), and the
// shader compiled for that list. Copies share the shader.
#include <cstdint>

#include "graphics/marrow7/materials/shaders/effect_list.h"
#include "graphics/marrow7/materials/shaders/shader.h"
#include "graphics/marrow7/materials/shaders/shader_type.h"
#include "tvl/shared_ptr.h"

namespace tvk::render {
class VertexDeclaration;
}

namespace tvk::graphics {

class EffectManager;
class SceneViewData;
class ShaderManager;

class RenderPassEffect {
public:
    EffectList& GetEffects() { return m_effects; }
    const EffectList& GetEffects() const { return m_effects; }
    const EffectList& GetShaderEffects() const { return m_shaderEffects; }

    // Builds the shader's list from the wanted one and takes the shader the
    // manager keeps for it (built on the first request; compile flags 1 and
    // 3 build it on the manager's workers).
    void UpdateShader(const EffectManager& effects, ShaderManager& shaders, ShaderType type,
                      const render::VertexDeclaration* declaration, int pass, uint8_t compileFlags);
    Shader* GetShader(const SceneViewData& /*view*/) const { return m_shader.get(); }
    const shared_ptr<Shader>& GetShaderPtr() const { return m_shader; }
    // The shader's construction number, the part of a sort key that keeps
    // draws of one shader together; 0 without a shader.
    uint16_t GetConstructedShaderId() const;
    void Clear();

private:
    EffectList m_effects;
    EffectList m_shaderEffects;
    shared_ptr<Shader> m_shader;
};

}  // namespace tvk::graphics
