#pragma once
// The minimap's scene pass: terrain and location models of the node the
// minimap hands over, drawn from above into its base target, opaque groups
// first and the blended ones after, without occlusion or lighting passes.
#include "graphics/marrow7/renderer/render_pass.h"

namespace tvk {

class MiniMapRenderPass final : public graphics::RenderPass {
public:
    MiniMapRenderPass() : RenderPass(graphics::RenderPassType::MINIMAP) {}

    // The level the drawn squares are seen from, 0 to 3.
    void SetStartingRenderLevel(int level);
    int GetStartingRenderLevel() const { return m_startingRenderLevel; }

    bool BeginPass(render::DrawCallState& state, render::RenderContext& context, graphics::EffectManager& effects,
                   const graphics::SceneViewData& view, const graphics::DrawableQueue& queue) override;
    void Render(graphics::MW7Core& core, const render::DrawCallState& state, graphics::EffectManager& effects,
                const graphics::SceneViewData& view, graphics::DrawableQueue& queue) override;
    void RenderDebug(graphics::EffectManager& effects, graphics::DrawableQueue& queue) override;

private:
    int m_startingRenderLevel = 0;
};

}  // namespace tvk
