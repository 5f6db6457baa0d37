#pragma once
// Models and their geometry-batch instances are built below the frame
// renderer, so they are not drawables themselves. A ModelDrawable stands in
// for one model in a renderer's drawable list; every geometry element is
// queued with the one GeometryBatchDrawable, which draws the debug boxes of
// the element's instance; billboard elements likewise with the one
// BillboardBatchDrawable.
#include "graphics/marrow7/model/index_sections.h"
#include "graphics/marrow7/renderer/drawable.h"

namespace tvk::graphics {

class Model;

class ModelDrawable final : public Drawable {
public:
    explicit ModelDrawable(Model* model = nullptr) : m_model(model) {}

    void SetModel(Model* model) { m_model = model; }
    Model* GetModel() const { return m_model; }
    // Source models hidden or customised while drawn; null for none. The
    // map must outlive the frame's drawing.
    void SetFaceGroupRenderMasks(const FaceGroupRenderMasksMap* masks) { m_masks = masks; }

    void GatherDrawableElements(DrawableQueue& queue, MW7Core& core, const SceneViewData& view,
                                const EffectManager& effects) override;

private:
    Model* m_model;
    const FaceGroupRenderMasksMap* m_masks = nullptr;
};

class GeometryBatchDrawable final : public Drawable {
public:
    static GeometryBatchDrawable& Instance();

    // Instances gather through their model.
    void GatherDrawableElements(DrawableQueue&, MW7Core&, const SceneViewData&, const EffectManager&) override {}
    // `element` is a geometry element.
    void RenderDebug(RenderPassType pass, DrawableElement& element) override;
};

class BillboardBatchDrawable final : public Drawable {
public:
    static BillboardBatchDrawable& Instance();

    void GatherDrawableElements(DrawableQueue&, MW7Core&, const SceneViewData&, const EffectManager&) override {}
    // `element` is a billboard element.
    void RenderDebug(RenderPassType pass, DrawableElement& element) override;
};

}  // namespace tvk::graphics
