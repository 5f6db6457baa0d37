#pragma once
// The main lit scene: opaque groups 0 and 1 culled against the occlusion
// buffer, the alpha group 3, the full-screen effects behind the scene (the
// sky box pushed to the far plane), with refraction a half-size copy of the
// scene so far, the depth down-sample for the next frames, then group 7,
// the refraction copy of groups 7 and 2 (and its blurred layers), groups 8,
// 4, 2, 5 and, with refraction, a second copy and group 6.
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

    void Render(MW7Core& core, const render::DrawCallState& state, EffectManager& effects, const SceneViewData& view,
                DrawableQueue& queue) override;
    void RenderDebug(EffectManager& effects, DrawableQueue& queue) override;
    void RegisterTweakVarsOcclusion(tweak::Container& container) override;
    std::string GetOcclusionRTName() const override { return "ForwardOcclusion"; }

    // Behind the scene: the current sky box at the far plane; then, when
    // enabled for a view that is not forward-only, the volumetric fog over
    // the scene copied into the effect's resolved target.
    void RenderFullscreenEffects(MW7Core& core, render::RenderContext& context, const render::RenderTargets* targets,
                                 graphicutils::RenderToTextureHelper& helper, EffectManager& effects,
                                 const SceneViewData& view);

    // Groups 7 and 2 again into the refraction targets, as seen without
    // refraction, when group 8 has something to refract them; with
    // TRANSBLURENCY each further layer a wider blur of the one before.
    void RenderBlurredRefractionBuffers(MW7Core& core, render::RenderContext& context, EffectManager& effects,
                                        const SceneViewData& view, DrawableQueue& queue, bool occlusion);

    // Colour and depth bits with the resolve's own flags (bit 28: no blit
    // of a whole multisampled target).
    static constexpr unsigned REFRACTION_RESOLVE_MASK = 0x10004100u;
    static constexpr unsigned REFRACTION_RESOLVE_AGAIN_MASK = 0x30004100u;
    // Colour and depth bits.
    static constexpr unsigned VOLUMETRIC_RESOLVE_MASK = 0x4100u;

    static inline bool m_showOpaqueScene = false;
    static inline bool m_showOpaqueSceneDepth = false;

private:
    // REFRACTION's targets while it is enabled and has them.
    static const render::RenderTargets* GetRefractionTargets(const EffectManager& effects);
    static void ResolveIntoRefraction(render::RenderContext& context, const render::DrawCallState& state,
                                      const SceneViewData& view, const render::RenderTargets& refraction, unsigned mask,
                                      bool fromViewport = true);

    postprocess::PostProcessManager* m_postProcessManager;
    render::DepthStencilState m_depthStencilState;
    bool m_alphaBlendDepthWrite = true;
};

}  // namespace tvk::graphics
