#pragma once
// The main lit scene: opaque groups 0 and 1 culled against the occlusion
// buffer, the alpha group 3, the full-screen effects behind the scene (the
// sky box pushed to the far plane), the depth down-sample for the next
// frames, then groups 7, 8, 4, 2, 5 and, with refraction, 6.
#include "graphics/marrow7/renderer/renderer.h"
#include "graphics/marrow7/renderer/renderpasses/scene_render_pass.h"
#include "hal/render/state/state_objects.h"

namespace tvk::graphicutils {
class RenderToTextureHelper;
}
namespace tvk::postprocess {
class PostProcessManager;
}

namespace tvk::graphics {

class ForwardLightingPass final : public SceneRenderPass, public ForwardLightingPassSettings {
public:
    ForwardLightingPass(render::RenderTargetsManager* renderTargetsManager, ThreadPool* threadPool,
                        postprocess::PostProcessManager* postProcessManager);
    ~ForwardLightingPass() override;

    void SetAlphaBlendDepthWrite(bool on) { m_alphaBlendDepthWrite = on; }
    bool GetAlphaBlendDepthWrite() const { return m_alphaBlendDepthWrite; }
    static bool GetSortByMaterial() { return m_sortByMaterial; }

    bool BeginPass(render::DrawCallState& state, render::RenderContext& context, EffectManager& effects,
                   const SceneViewData& view, const DrawableQueue& queue) override;
    void Render(MW7Core& core, const render::DrawCallState& state, EffectManager& effects, const SceneViewData& view,
                DrawableQueue& queue) override;
    void RenderDebug(EffectManager& effects, DrawableQueue& queue) override;
    void RegisterTweakVarsOcclusion(tweak::Container& container) override;
    std::string GetOcclusionRTName() const override { return "ForwardOcclusion"; }

    // Behind the scene: the current sky box at the far plane.
    void RenderFullscreenEffects(MW7Core& core, render::RenderContext& context, const render::RenderTargets* targets,
                                 graphicutils::RenderToTextureHelper& helper, EffectManager& effects,
                                 const SceneViewData& view);

    static inline bool m_showOpaqueScene = false;
    static inline bool m_showOpaqueSceneDepth = false;

private:
    postprocess::PostProcessManager* m_postProcessManager;
    render::DepthStencilState m_depthStencilState;
    bool m_alphaBlendDepthWrite = true;
};

}  // namespace tvk::graphics
