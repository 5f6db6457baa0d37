#pragma once
// Draws the opaque geometry into the G-buffer (groups 0 and 1, with the
// forward pass's matching elements filtered out together when occlusion
// culls them), then down-samples the scene depth for the next frames' tests
// and filters the forward pass's groups 3 and 2 with the same test.
#include "graphics/marrow7/renderer/renderpasses/scene_render_pass.h"
#include "tvl/shared_ptr.h"

namespace tvk::render {
class RenderTargets;
}

namespace tvk::graphics {

class GeometryPass final : public SceneRenderPass {
public:
    GeometryPass(render::RenderTargetsManager* renderTargetsManager, ThreadPool* threadPool);
    ~GeometryPass() override;

    void SetGBufferRT(const shared_ptr<render::RenderTargets>& gBuffer) { m_GBuffer = gBuffer; }
    const shared_ptr<render::RenderTargets>& GetGBufferRT() const { return m_GBuffer; }

    bool BeginPass(render::DrawCallState& state, render::RenderContext& context, EffectManager& effects,
                   const SceneViewData& view, const DrawableQueue& queue) override;
    void Render(MW7Core& core, const render::DrawCallState& state, EffectManager& effects, const SceneViewData& view,
                DrawableQueue& queue) override;
    void EndPass(render::DrawCallState& state, render::RenderContext& context, EffectManager& effects,
                 const DrawableQueue& queue) override;
    void RenderDebug(EffectManager& effects, DrawableQueue& queue) override;
    void RegisterTweakVarsOcclusion(tweak::Container& container) override;
    std::string GetOcclusionRTName() const override { return "GeometryOcclusion"; }

    static inline bool m_showGBuffer = false;
    static inline bool m_showGBufferDepth = false;

private:
    shared_ptr<render::RenderTargets> m_GBuffer;
};

}  // namespace tvk::graphics
