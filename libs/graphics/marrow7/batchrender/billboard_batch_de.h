#pragma once
// One billboard-batch instance of a model queued for one pass; drawn by the
// core's billboard batch renderer.
#include "graphics/marrow7/model/index_sections.h"
#include "graphics/marrow7/renderer/drawable.h"

namespace tvk::graphics {

class BillboardBatchInstance;

class BillboardBatch_DE final : public DrawableElement {
public:
    BillboardBatch_DE(uint32_t renderFlags, float distance, BillboardBatchInstance* instance,
                      const FaceGroupRenderMasksMap* masks)
        : DrawableElement(math::OBB(), renderFlags, distance), m_instance(instance), m_masks(masks) {}

    void Release() override { delete this; }
    void Render(MW7Core& core, const render::DrawCallState& state, const SceneViewData& view, RenderPassType pass,
                EffectManager& effects) override;
    DrawableRenderer* GetRenderer(MW7Core&) override { return nullptr; }

    BillboardBatchInstance* GetInstance() const { return m_instance; }
    const FaceGroupRenderMasksMap* GetMasks() const { return m_masks; }

private:
    BillboardBatchInstance* m_instance;
    const FaceGroupRenderMasksMap* m_masks;
};

}  // namespace tvk::graphics
