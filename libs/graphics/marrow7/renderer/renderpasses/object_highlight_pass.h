/*
 * Holds the settings, targets and shader of the highlight pass and declares the steps that use
 * them. The inline setters only store values, so calling one neither draws nor builds anything by
 * itself. Outline and silhouette share m_highlightRTs, the outline at index 0 and the silhouette
 * at index 1, and the inline status queries are null or identity tests on such pointers. Targets
 * are held by shared_ptr, and one target may be reachable through two members.
 */
#pragma once
// The highlight of selected scene objects: a soft outline (group 10, blurred
// by a separable depth-aware blur) and a silhouette (group 11, with group 12
// as its cover), each in an off-screen colour target of the scene depth's
// size, laid over the finished frame by CompositeToScreen. The targets follow
// the depth provider: a change of size or of multisampling rebuilds them
// all, a change of sample count only the multisampled silhouette target. A
// failure switches the pass off until SetEnabled(true).
#include <array>
#include <memory>

#include "graphics/graphicutils/render_to_texture.h"
#include "graphics/marrow7/renderer/renderpasses/scene_render_pass.h"
#include "hal/render/shaders/shader_program.h"
#include "hal/render/state/state_objects.h"
#include "tvl/shared_ptr.h"

namespace tvk::graphics {

class ObjectHighlightPass final : public SceneRenderPass {
public:
    static constexpr float BLUR_DEPTH_FALLOFF = 40.0f;

    ObjectHighlightPass(render::RenderTargetsManager* renderTargetsManager, ThreadPool* threadPool);
    ~ObjectHighlightPass() override;

    void SetEnabled(bool enabled) { m_enabled = enabled; }
    // Reports the stored flag alone. It says nothing about whether the targets exist, which
    // HasValidRenderTargets answers.
    bool IsEnabled() const { return m_enabled; }
    void SetBlurSubPassEnabled(bool enabled) { m_blurSubPassEnabled = enabled; }
    bool IsBlurSubPassEnabled() const { return m_blurSubPassEnabled; }
    void SetSilhouetteCoverPassEnabled(bool enabled) { m_silhouetteCoverPassEnabled = enabled; }
    // Stores the pair without touching m_rasteriserState.
    void SetSilhouetteDepthBias(float factor, float units) {
        m_silhouetteDepthBiasFactor = factor;
        m_silhouetteDepthBiasUnits = units;
    }
    // Shares ownership, so the provider stays alive until another one is set or the pass is
    // destroyed.
    void SetDepthProviderRT(const shared_ptr<render::RenderTargets>& provider) { m_depthProvider = provider; }

    void PreparePass(MW7Core& core, EffectManager& effects, const SceneViewData& view, DrawableQueue& queue) override;
    bool BeginPass(render::DrawCallState& state, render::RenderContext& context, EffectManager& effects,
                   const SceneViewData& view, const DrawableQueue& queue) override;
    void Render(MW7Core& core, const render::DrawCallState& state, EffectManager& effects, const SceneViewData& view,
                DrawableQueue& queue) override;
    void RenderDebug(EffectManager& effects, DrawableQueue& queue) override;
    void RegisterTweakVarsOcclusion(tweak::Container& container) override;
    std::string GetOcclusionRTName() const override { return "ObjectHighlightOcclusion"; }
    void CreateRenderingResources() override;
    void DestroyRenderingResources() override;

    void CompositeToScreen(MW7Core& core, const render::RenderTargets* destination, const render::Viewport& viewport);
    void ClearRenderTargets(MW7Core& core);

    // Both the outline and the silhouette target must exist. The multisampled silhouette and the
    // blur targets are not counted here.
    bool HasValidRenderTargets() const { return m_highlightRTs[0] && m_highlightRTs[1]; }
    // Compares pointers, not formats or sample counts. If m_resolveRT is the very object at
    // m_highlightRTs[0] the answer is false; if it is a different target the answer is true; if
    // either is null it is false.
    bool NeedsResolve() const { return m_highlightRTs[0] && m_resolveRT && m_resolveRT != m_highlightRTs[0]; }
    bool HasBlurRenderTargets() const { return m_blurRTs[0] && m_blurRTs[1]; }
    bool CheckMultiSampleCountChanged(uint32_t samples) const;

    // The target getters return references to the members, so a caller sees a later replacement
    // through them. Copy the shared_ptr to keep hold of one particular target, and expect null
    // while none has been made.
    const shared_ptr<render::RenderTargets>& GetOutlineRT() const { return m_highlightRTs[0]; }
    const shared_ptr<render::RenderTargets>& GetSilhouetteRT() const { return m_highlightRTs[1]; }
    const shared_ptr<render::RenderTargets>& GetMSAASilhouetteRT() const { return m_msaaSilhouetteRT; }
    bool IsOutlineDirty() const { return m_outlineDirty; }

    // Static, so these two switches act on the whole program and not on a single pass object.
    static inline bool m_enableOccludedOutlines = true;
    static inline bool m_showBuffer = false;

private:
    bool EnsureRenderTargets(render::Texture* depth);
    void RebindDepthRenderTargets(render::Texture* depth);
    void UnbindDepthTargets();
    bool InitBlurRenderTargets();
    void DestroyBlurRenderTargets();
    void DestroyRenderTargets();
    bool CreateBlurShader();
    bool CreateMSAASilhouette(uint32_t width, uint32_t height, uint32_t samples);
    void RenderOutlines(MW7Core& core, const render::DrawCallState& state, EffectManager& effects,
                        const SceneViewData& view, DrawableQueue& queue, OcclusionManager* manager, bool occlusion);
    void RenderSilhouettes(MW7Core& core, const render::DrawCallState& state, EffectManager& effects,
                           const SceneViewData& view, DrawableQueue& queue, OcclusionManager* manager, bool occlusion);
    void PerformBlur(MW7Core& core);

    bool m_enabled = true;
    bool m_blurSubPassEnabled = true;
    // Starts true, so IsOutlineDirty reports a dirty outline on a newly made pass.
    bool m_outlineDirty = true;
    float m_silhouetteDepthBiasFactor = 0.0f;
    float m_silhouetteDepthBiasUnits = 0.0f;
    bool m_silhouetteCoverPassEnabled = true;
    render::RasteriserState m_rasteriserState;
    shared_ptr<render::RenderTargets> m_depthProvider;
    // May be the same object as m_highlightRTs[0]; NeedsResolve relies on that to tell the two
    // cases apart. Resetting one of the pointers then leaves the target alive through the other.
    shared_ptr<render::RenderTargets> m_resolveRT;
    std::array<shared_ptr<render::RenderTargets>, 2> m_highlightRTs;
    shared_ptr<render::RenderTargets> m_msaaSilhouetteRT;
    graphicutils::RenderToTextureHelper m_renderToTexture;
    // Usable only as a pair: HasBlurRenderTargets is false if either is missing.
    std::array<shared_ptr<render::RenderTargets>, 2> m_blurRTs;
    shared_ptr<render::ShaderProgram> m_blurProgram;
};

}  // namespace tvk::graphics
