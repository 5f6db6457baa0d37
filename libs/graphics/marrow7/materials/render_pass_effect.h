#pragma once
// What one material draws with in one render pass: the effect list it asks
// for, the list built from it against the enabled effects (which the owner
// may adjust before the shader is chosen), and the shader permutation chosen
// for that built list. Copies share the shader.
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
class ShaderManager;

class RenderPassEffect {
public:
    EffectList& GetEffectList() { return m_effectList; }
    const EffectList& GetEffectList() const { return m_effectList; }
    void SetShaderEffectList(const EffectList& list) { m_shaderEffectList = list; }
    const EffectList& GetShaderEffectList() const { return m_shaderEffectList; }
    // The built list becomes the requested one less what the effect manager
    // has disabled.
    void BuildShaderEffectList(const EffectManager& effects);

    // Takes a new permutation for the built list when there is none or the
    // one held was made for another list, then runs its pre-render step.
    // `compileFlags` are the shader's (asynchronous compiles).
    void UpdateShader(const EffectManager& effects, ShaderManager& shaders, ShaderType type,
                      const render::VertexDeclaration* declaration, int renderPass, uint8_t compileFlags);
    // The chosen shader, or none. A view that must not use asynchronously
    // prepared resources (`useAsyncResources` false) first waits for its
    // compile.
    Shader* GetShader(bool useAsyncResources) const;
    const shared_ptr<Shader>& GetShaderPtr() const { return m_shader; }
    bool HasShader() const { return m_shader != nullptr; }
    bool IsShaderReady() const { return m_shader && m_shader->IsReady(); }
    // The 16 bits of the shader's construction number that sort keys carry;
    // 0 without a shader.
    uint16_t GetConstructedShaderId() const { return m_shader ? uint16_t(m_shader->GetConstructionNumber()) : 0; }

    void Clear();

private:
    EffectList m_effectList;
    EffectList m_shaderEffectList;
    shared_ptr<Shader> m_shader;
};

}  // namespace tvk::graphics
