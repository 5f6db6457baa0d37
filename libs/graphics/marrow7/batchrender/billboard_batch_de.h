#pragma once
// One billboard-batch instance of a model queued for one pass; drawn by the
// core's billboard batch renderer. Elements live for one frame and come from
// a pool of 1664: a frame that needs more warns and takes the rest from the
// heap.
#include "graphics/marrow7/model/index_sections.h"
#include "graphics/marrow7/renderer/drawable.h"
#include "graphics/marrow7/renderer/drawable_element_pool.h"

namespace tvk::graphics {

class BillboardBatchInstance;

class BillboardBatch_DE final : public DrawableElementPool<BillboardBatch_DE, 1664> {
public:
    BillboardBatch_DE(uint32_t renderFlags, float distance, BillboardBatchInstance* instance,
                      const FaceGroupRenderMasksMap* masks)
        : DrawableElementPool(math::OBB(), renderFlags, distance), m_instance(instance), m_masks(masks) {}

    void Render(MW7Core& core, const render::DrawCallState& state, const SceneViewData& view, RenderPassType pass,
                EffectManager& effects) override;
    DrawableRenderer* GetRenderer(MW7Core& core) override;

    BillboardBatchInstance* GetInstance() const { return m_instance; }
    const FaceGroupRenderMasksMap* GetMasks() const { return m_masks; }

private:
    BillboardBatchInstance* m_instance;
    const FaceGroupRenderMasksMap* m_masks;
};

}  // namespace tvk::graphics
