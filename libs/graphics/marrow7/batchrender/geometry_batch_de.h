#pragma once
// One geometry-batch instance of a model at one level of detail, queued for
// one pass; drawn by the core's geometry batch renderer. Elements live for
// one frame and come from a pool sized for a busy scene: a frame that needs
// more warns and takes the rest from the heap.
#include <cstdint>

#include "graphics/marrow7/model/index_sections.h"
#include "graphics/marrow7/renderer/drawable.h"
#include "graphics/marrow7/renderer/drawable_element_pool.h"
#include "hal/render/queries/query.h"

namespace tvk::graphics {

class GeometryBatchInstance;
class Model;

class GeometryBatch_DE final : public DrawableElementPool<GeometryBatch_DE, 4096> {
public:
    GeometryBatch_DE(const math::OBB& bounds, uint32_t renderFlags, float distance, GeometryBatchInstance* instance,
                     const Model* model, unsigned lodLevel, const FaceGroupRenderMasksMap* masks)
        : DrawableElementPool(bounds, renderFlags, distance),
          m_instance(instance), m_model(model), m_lodLevel(lodLevel), m_masks(masks) {}

    void Render(MW7Core& core, const render::DrawCallState& state, const SceneViewData& view, RenderPassType pass,
                EffectManager& effects) override;
    DrawableRenderer* GetRenderer(MW7Core& core) override;

    GeometryBatchInstance* GetInstance() const { return m_instance; }
    const Model* GetModel() const { return m_model; }
    unsigned GetLodLevel() const { return m_lodLevel; }
    // Null when the model has none.
    const FaceGroupRenderMasksMap* GetMasks() const { return m_masks; }
    render::QueryView& GetQueryView() { return m_queryView; }
    const render::QueryView& GetQueryView() const { return m_queryView; }
    void SetQueryView(const render::QueryView& view) { m_queryView = view; }
    // Set in the object-highlight pass: the first draws the highlight
    // colour, the second the scaled outline.
    void SetHighlightFlags(bool colour, bool outline) {
        m_highlightColour = colour;
        m_highlightOutline = outline;
    }
    bool GetHighlightColour() const { return m_highlightColour; }
    bool GetHighlightOutline() const { return m_highlightOutline; }

private:
    GeometryBatchInstance* m_instance;
    const Model* m_model;
    unsigned m_lodLevel;
    const FaceGroupRenderMasksMap* m_masks;
    render::QueryView m_queryView{nullptr, 0};
    bool m_highlightColour = false;
    bool m_highlightOutline = false;
};

}  // namespace tvk::graphics
