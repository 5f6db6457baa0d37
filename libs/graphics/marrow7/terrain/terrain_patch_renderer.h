#pragma once
// Draws terrain patch elements: the whole patch in one draw, or the listed
// render chunks in one multi-draw. Owns the class-wide declarations of the
// 36-byte terrain vertex and the 8-byte shadow position.
#include <cstdint>

#include "graphics/marrow7/renderer/drawable_renderer.h"
#include "graphics/marrow7/renderer/render_pass_type.h"
#include "hal/render/resources/vertex_declaration.h"

namespace tvk::graphics {

class TerrainPatch_DE;

class TerrainPatchRenderer final : public DrawableRenderer {
public:
    bool Initialise(MW7Core& core);
    bool CreateRenderingResources();
    void InitialiseVertexDeclarations();
    void DestroyRenderingResources();
    void Destroy() { DestroyRenderingResources(); }

    static const render::VertexDeclaration& GetVertexDecl() { return m_vertexDecl; }
    static const render::VertexDeclaration& GetVertexDeclPos() { return m_vertexDeclPos; }
    int32_t GetAtlasSlot() const { return m_atlasSlot; }
    int32_t GetAtlasSettingsSlot() const { return m_atlasSettingsSlot; }

    void Render(TerrainPatch_DE& element, render::RenderContext& context, const render::DrawCallState& state,
                const SceneViewData& view, RenderPassType pass, EffectManager& effects);

private:
    static inline render::VertexDeclaration m_vertexDecl;
    static inline render::VertexDeclaration m_vertexDeclPos;
    int32_t m_atlasSlot = -1;
    int32_t m_atlasSettingsSlot = -1;
};

}  // namespace tvk::graphics
