/*
 * Builds the scene and full-screen passes from the core's managers and keeps their shared render
 * targets in step with the core's. SetRenderTargets hands the targets to the passes and to two
 * effects that use the same buffers, and ClearRenderTargets drops those references again. Device
 * resources are made and released separately, through ForEachPass. The passes hold pointers into
 * the core, so the core has to outlive this object.
 */
#include "graphics/marrow7/renderer/renderpasses/scene_passes.h"

#include "graphics/marrow7/effects/ssao/ssao_effect.h"
#include "graphics/marrow7/effects/shadows/deferred_shadows.h"
#include "graphics/marrow7/mw7_core.h"

namespace tvk::graphics {

ScenePasses::ScenePasses(MW7Core& core)
    : m_geometryPass(&core.GetRenderTargetsManager(), &core.GetImmediateThreadPool()),
      m_forwardLightingPass(&core.GetRenderTargetsManager(), &core.GetImmediateThreadPool(),
                            &core.GetPostProcessManager()),
      m_reflectionPass(&core.GetRenderTargetsManager(), &core.GetImmediateThreadPool()),
      m_queryPass(&core.GetRenderTargetsManager(), &core.GetImmediateThreadPool()),
      m_causticsPass(&core.GetRenderTargetsManager(), &core.GetImmediateThreadPool()),
      m_objectHighlightPass(&core.GetRenderTargetsManager(), &core.GetImmediateThreadPool()),
      m_effects(core.GetEffectManager()) {
    // Runs in the body because it needs the passes constructed and m_effects, the last member,
    // already bound.
    SetRenderTargets(core);
}

// The effects are reached by reference and survive this object, so their shares of the targets
// must be dropped here while the effect manager still exists.
ScenePasses::~ScenePasses() { ClearRenderTargets(); }

void ScenePasses::SetRenderTargets(MW7Core& core) {
    m_geometryPass.SetGBufferRT(core.GetGBufferRT());
    m_objectHighlightPass.SetDepthProviderRT(core.GetForwardLightingRT());
    m_SSAOPass.SetGBufferRT(core.GetGBufferRT());
    m_SSAOPass.SetSSSAORT(core.GetSSAORT());
    // Null tells the pass that there is no native context to use.
    m_SSAOPass.SetSSAOContext(core.GetSSAOContext().HasNativeContext() ? &core.GetSSAOContext() : nullptr);
    m_deferredShadowPass.SetGBufferRT(core.GetGBufferRT());
    m_deferredShadowPass.SetShadowBufferRT(core.GetShadowBufferRT());
    m_effects.GetEffect<SSAOEffect>(SSAO).SetSSAORT(core.GetSSAORT());
    m_effects.GetEffect<DeferredShadows>(DEFERRED_SHADOWS).SetShadowBufferRT(core.GetShadowBufferRT());
}

void ScenePasses::ClearRenderTargets() {
    // Each empty pointer gives up one share of a target set, which can be freed once its last
    // owner lets go.
    m_geometryPass.SetGBufferRT(shared_ptr<render::RenderTargets>());
    m_objectHighlightPass.SetDepthProviderRT(shared_ptr<render::RenderTargets>());
    m_SSAOPass.SetGBufferRT(shared_ptr<render::RenderTargets>());
    m_SSAOPass.SetSSSAORT(shared_ptr<render::RenderTargets>());
    m_deferredShadowPass.SetGBufferRT(shared_ptr<render::RenderTargets>());
    m_deferredShadowPass.SetShadowBufferRT(shared_ptr<render::RenderTargets>());
    m_effects.GetEffect<SSAOEffect>(SSAO).SetSSAORT(shared_ptr<render::RenderTargets>());
    m_effects.GetEffect<DeferredShadows>(DEFERRED_SHADOWS).SetShadowBufferRT(shared_ptr<render::RenderTargets>());
}

// The two lists have different base types, so `f` must accept both; the callers pass generic
// lambdas. A new pass has to join one of the lists to get its resources created and destroyed.
template <class F>
void ScenePasses::ForEachPass(F f) {
    for (SceneRenderPass* pass : std::initializer_list<SceneRenderPass*>{
             &m_geometryPass, &m_forwardLightingPass, &m_reflectionPass, &m_queryPass, &m_causticsPass,
             &m_objectHighlightPass}) {
        f(*pass);
    }
    for (FullscreenQuadPass* pass :
         std::initializer_list<FullscreenQuadPass*>{&m_depthDownsamplePass, &m_deferredShadowPass, &m_SSAOPass}) {
        f(*pass);
    }
}

void ScenePasses::CreateRenderingResources() {
    ForEachPass([](auto& pass) { pass.CreateRenderingResources(); });
}

void ScenePasses::DestroyRenderingResources() {
    ForEachPass([](auto& pass) { pass.DestroyRenderingResources(); });
}

SceneRenderPass* ScenePasses::GetForwardOcclusionRenderPass() {
    // This asks without a view: with the flag on but no depth source available, the geometry pass
    // still yields to forward lighting. The result is never null.
    if (m_geometryPass.GetOcclusionEnabled()) return &m_geometryPass;
    return &m_forwardLightingPass;
}

}  // namespace tvk::graphics
