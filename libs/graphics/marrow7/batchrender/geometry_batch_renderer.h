#pragma once
// Draws the geometry-batch elements of models. Owns the two class-wide
// vertex declarations of batches (plain: low-precision positions in stream
// 0 and attributes in stream 1; skinned: also the skin stream 2), which the
// batches build their input-assembler states over, and the pixel-shader
// texture slots of the texture atlas and its settings.
#include <cstdint>
#include <vector>

#include "graphics/marrow7/model/index_sections.h"
#include "graphics/marrow7/batchrender/atlas_batch_renderer.h"
#include "graphics/marrow7/renderer/render_pass_type.h"
#include "hal/render/resources/vertex_declaration.h"
#include "hal/render/utils/render_types.h"

namespace tvk::render {
class QueryView;
}  // namespace tvk::render

namespace tvk::graphics {

class GeometryBatch;
class GeometryBatch_DE;
class Shader;

class GeometryBatchRenderer final : public AtlasBatchRenderer {
public:
    // Every shadow pass and the query pass test alpha at this threshold for
    // a blended material, so see-through parts cast no shadow.
    static constexpr int SHADOW_BLENDED_ALPHA_THRESHOLD = 90;

    void InitialiseVertexDeclarations() override;
    void DestroyRenderingResources();
    // Releases the declarations too: the core destroys its renderers before
    // the device goes, and batches built after that build them again.
    void Destroy();

    static const render::VertexDeclaration& GetVertexDecl() { return m_vertexDecl; }
    static const render::VertexDeclaration& GetVertexDecl2() { return m_vertexDeclSkinned; }
    static const render::VertexDeclaration& GetVertexDecl(bool skinned) {
        return skinned ? m_vertexDeclSkinned : m_vertexDecl;
    }

    void Render(const GeometryBatch_DE& element, render::RenderContext& context, const render::DrawCallState& state,
                const SceneViewData& view, RenderPassType pass, EffectManager& effects);
    // Draws the batch's index buffer of `lodLevel`: whole, split over the
    // query view's sub-queries, or, with masks and sections, the visible
    // sections merged into one multi-draw.
    void DrawPrimitives(render::RenderContext& context, render::DrawCallState& state, const GeometryBatch& batch,
                        unsigned lodLevel, render::PrimitiveType type,
                        const std::vector<SourceModelExternalIndexSectionRangeOnly>& sections,
                        const FaceGroupRenderMasksMap* masks, uint8_t customisationMask,
                        render::QueryView* queryView) const;
    void DrawHighlightedPrimitives(render::RenderContext& context, render::DrawCallState& state,
                                   const GeometryBatch_DE& element, render::PrimitiveType type, Shader& shader) const;

    // The alpha-test threshold of a draw; -1 switches alpha testing off. A
    // non-zero material threshold gives way to the instances' override
    // value while their override switch is on.
    static int AlphaTestThreshold(bool shadowOrQueryPass, bool blended, bool wanted, uint8_t materialThreshold);

private:
    static inline render::VertexDeclaration m_vertexDecl;
    static inline render::VertexDeclaration m_vertexDeclSkinned;
};

}  // namespace tvk::graphics
