#pragma once
// What one material draws with in one render pass: the effect list it asks
// for, the list built from it against the enabled effects, and the shader
// permutation chosen for that built list.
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
    EffectList& GetEffectList() { return m_effectList; }
    const EffectList& GetEffectList() const { return m_effectList; }
    void SetShaderEffectList(const EffectList& list) { m_shaderEffectList = list; }
    const EffectList& GetShaderEffectList() const { return m_shaderEffectList; }

    // (Re)selects the permutation for the built list; `compileFlags` are
    // the shader's (asynchronous compiles).
    void UpdateShader(const EffectManager& effects, ShaderManager& shaders, ShaderType type,
                      const render::VertexDeclaration* declaration, int renderPass, uint8_t compileFlags);
    // The chosen shader, or none; a view that must not use asynchronously
    // prepared resources first waits for its compile.
    Shader* GetShader(const SceneViewData& view) const;
    const shared_ptr<Shader>& GetShaderPtr() const { return m_shader; }
    // The 16 bits of the shader's construction number that sort keys carry.
    uint16_t GetConstructedShaderId() const { return m_shader ? uint16_t(m_shader->GetConstructionNumber()) : 0; }

    void Clear();

private:
    EffectList m_effectList;
    EffectList m_shaderEffectList;
    shared_ptr<Shader> m_shader;
};

}  // namespace tvk::graphics
