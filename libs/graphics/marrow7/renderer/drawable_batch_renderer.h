#pragma once
// A renderer whose elements collect into batches while a group is drawn:
// the queue flushes every such renderer of the core after each group.
#include "graphics/marrow7/renderer/drawable_renderer.h"

namespace tvk::graphics {

class DrawableBatchRenderer : public DrawableRenderer {
public:
    virtual void RenderPendingBatch(render::RenderContext& context, const render::DrawCallState& state,
                                    const SceneViewData& view, RenderPassType pass, EffectManager& effects) = 0;
    virtual void ClearPendingBatchData() = 0;
};

}  // namespace tvk::graphics
