#pragma once
// A scene pass that clears the view's targets as the view asks (flag 1
// colour, 2 depth) and then draws every drawable group of its type into
// them, in group order, each sorted by key. The sky box manager draws its
// views through one of the forward-lighting type while the core has no
// forward-lighting pass of its own.
#include "graphics/marrow7/renderer/render_pass.h"

namespace tvk::graphics {

class ViewTargetsPass : public RenderPass {
public:
    explicit ViewTargetsPass(RenderPassType type) : RenderPass(type) {}

    bool BeginPass(render::DrawCallState& state, render::RenderContext& context, EffectManager& effects,
                   const SceneViewData& view, const DrawableQueue& queue) override;
    void Render(MW7Core& core, const render::DrawCallState& state, EffectManager& effects, const SceneViewData& view,
                DrawableQueue& queue) override;
};

}  // namespace tvk::graphics
