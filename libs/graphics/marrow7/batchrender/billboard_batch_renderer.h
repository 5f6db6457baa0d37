#pragma once
// Draws the billboard-batch elements of models. Owns the class-wide
// declarations of the full and the low-precision billboard records and the
// atlas texture slots it shares with the geometry renderer.
#include <cstdint>
#include <vector>

#include "graphics/marrow7/model/index_sections.h"
#include "graphics/marrow7/batchrender/atlas_batch_renderer.h"
#include "graphics/marrow7/renderer/render_pass_type.h"
#include "hal/render/resources/vertex_declaration.h"

namespace tvk::graphics {

class BillboardBatch;
class BillboardBatch_DE;

class BillboardBatchRenderer final : public AtlasBatchRenderer {
public:
    ~BillboardBatchRenderer() override { DestroyRenderingResources(); }

    void InitialiseVertexDeclarations() override;
    void DestroyRenderingResources();
    void Destroy() { DestroyRenderingResources(); }

    static const render::VertexDeclaration& GetVertexDecl() { return m_vertexDecl; }
    static const render::VertexDeclaration& GetVertexDeclLP() { return m_vertexDeclLP; }

    void Render(const BillboardBatch_DE& element, render::RenderContext& context, const render::DrawCallState& state,
                const SceneViewData& view, RenderPassType pass, EffectManager& effects);
    // Always one multi-draw, of no ranges when every section is hidden.
    void DrawPrimitives(const BillboardBatch& batch, render::RenderContext& context, render::DrawCallState& state,
                        const std::vector<SourceModelExternalIndexSection>& sections,
                        const FaceGroupRenderMasksMap* masks) const;

private:
    static inline render::VertexDeclaration m_vertexDecl;
    static inline render::VertexDeclaration m_vertexDeclLP;
};

}  // namespace tvk::graphics
