/*
 * Two of the helpers run the post-processing chain and differ in how they treat the configuration
 * stack: one obeys the current entry as it stands, the other pushes a reduced copy for the length
 * of the call. The third helper copies a texture and touches neither the chain's effects nor the
 * stack.
 */
#include "graphics/marrow7/postprocesscontrol/post_process_utils.h"

#include "core/assert.h"
#include "graphics/marrow7/mw7_core.h"
#include "graphics/marrow7/postprocesscontrol/post_process_controller.h"
#include "hal/render/context/render_context.h"

namespace tvk::graphics {

namespace {
void RunChain(const render::RenderTargets* destination, const render::RenderTargets* source, MW7Core& core,
              const render::Viewport& viewport, const ViewTransforms& transforms, float t) {
    // The first colour texture is indexed below, so a set without one ends the call with nothing
    // drawn.
    if (source->GetColourTargetTextures().empty()) return;
    core.GetPostProcessManager().RenderEffects(MW7Core::GetRenderContext(), destination,
                                               source->GetColourTargetTextures()[0],
                                               source->GetDepthStencilTargetTexture(), viewport, transforms, t, 2,
                                               false, nullptr);
}
}  // namespace

void PostProcessRenderTarget(const render::RenderTargets* destination, const render::RenderTargets* source,
                             MW7Core& core, const render::Viewport& viewport, const ViewTransforms& transforms,
                             float t) {
    // With post-processing off the destination keeps its contents; the source is not copied
    // instead.
    if (!core.GetPostProcessController().GetCurrentConfig().m_postProcessingEnabled) return;
    RunChain(destination, source, core, viewport, transforms, t);
}

void CopyRenderTarget(const render::RenderTargets* destination, const render::RenderTargets* pSrcRT, MW7Core& core,
                      const render::Viewport& viewport, const ViewTransforms& transforms, float t) {
    if (!TVK_VERIFY(pSrcRT != nullptr)) return;
    PostProcessController& controller = core.GetPostProcessController();
    // Taken by value, so the current entry stays as it is. What is not switched off below carries
    // over, such as depth of field and the outline effect.
    PostProcessController::Config config = controller.GetCurrentConfig();
    config.m_colourGradingBloom.m_toneMappingEnabled = false;
    config.m_colourGradingBloom.m_bloomEnabled = false;
    config.m_colourGradingBloom.m_colourCorrection.m_enabled = false;
    config.m_fxaaEnabled = false;
    config.m_equirectangularEnabled = false;
    // The push and the pop must bracket the run: the effects are shared, and the pop is what
    // applies the caller's settings to them again.
    controller.PushConfig(config);
    RunChain(destination, pSrcRT, core, viewport, transforms, t);
    controller.PopConfig();
}

void CopyRenderTarget(const render::RenderTargets* destination, const render::RenderTargets* pSrcRT, MW7Core& core) {
    // A null source is reported, while a source without colour targets or a null destination
    // returns quietly.
    if (!TVK_VERIFY(pSrcRT != nullptr) || pSrcRT->GetColourTargetTextures().empty() || destination == nullptr) return;
    const render::Texture* source = pSrcRT->GetColourTargetTextures()[0];
    render::Viewport whole;
    // The size comes from the first colour target; without one the viewport keeps its default
    // values.
    if (!destination->GetColourTargetTextures().empty()) {
        whole.m_Width = int32_t(destination->GetColourTargetTextures()[0]->GetDesc().m_Width);
        whole.m_Height = int32_t(destination->GetColourTargetTextures()[0]->GetDesc().m_Height);
    }
    core.GetPostProcessManager().CopyTexture(MW7Core::GetRenderContext(), destination, source, whole);
}

}  // namespace tvk::graphics
