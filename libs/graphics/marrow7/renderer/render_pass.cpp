/*
 * Supplies the defaults a concrete pass inherits and the state helpers it draws with. A pass
 * enters the class-wide list on construction and leaves it on destruction, and tweak registration
 * walks that list. The default hooks do nothing and let the pass run, so a derived pass has to
 * supply Render and overrides other stages only where it needs them.
 */
#include "graphics/marrow7/renderer/render_pass.h"

#include <algorithm>

#include "core/assert.h"
#include "hal/render/state/draw_call_state.h"
#include "hal/render/targets/render_targets.h"
#include "hal/render/textures/texture.h"
#include "tweaky/container.h"

namespace tvk::graphics {

// The list is changed without a lock, so passes must not be created or destroyed while another
// thread uses it.
RenderPass::RenderPass(RenderPassType type) : m_type(type) { m_renderPassList.push_back(this); }

RenderPass::~RenderPass() {
    auto it = std::find(m_renderPassList.begin(), m_renderPassList.end(), this);
    // Erasing in place, rather than swapping in the last entry, keeps the remaining passes in
    // creation order for the tweak panel.
    if (it != m_renderPassList.end()) m_renderPassList.erase(it);
}

void RenderPass::PreparePass(MW7Core&, EffectManager&, const SceneViewData&, DrawableQueue&) {}

bool RenderPass::BeginPass(render::DrawCallState&, render::RenderContext&, EffectManager&, const SceneViewData&,
                           const DrawableQueue&) {
    return true;
}

// The incoming state stays as it was. The three states are handed over by address, so pass
// long-lived objects such as the built-in states, not temporaries.
render::DrawCallState RenderPass::WithStates(const render::DrawCallState& state, const render::BlendState& blend,
                                             const render::RasteriserState& rasteriser,
                                             const render::DepthStencilState& depthStencil) {
    render::DrawCallState copy = state;
    render::RenderPipelineState& pipeline = copy.GetRenderPipelineState();
    pipeline.SetBlendState(&blend);
    pipeline.SetRasteriserState(&rasteriser);
    pipeline.SetDepthStencilState(&depthStencil);
    return copy;
}

// Both checks come before the first change to the state, so BeginPass can return this result
// directly and a missing target skips the pass. A first texture of 2048 by 1024 gives the viewport
// 0, 0, 2048, 1024.
bool RenderPass::DrawIntoWholeColourTarget(render::DrawCallState& state, const render::RenderTargets* targets) {
    if (targets == nullptr || !targets->HasColourTargets()) return false;
    const render::Texture::Desc& desc = targets->GetColourTargetTextures()[0]->GetDesc();
    const render::Viewport viewport{0, 0, int32_t(desc.m_Width), int32_t(desc.m_Height)};
    render::OutputMergerState& output = state.GetOutputMergerState();
    output.SetViewports(&viewport, 1);
    output.SetRenderTargets(targets);
    return true;
}

void RenderPass::EndPass(render::DrawCallState&, render::RenderContext&, EffectManager&, const DrawableQueue&) {}

void RenderPass::RenderDebug(EffectManager&, DrawableQueue&) {}

void RenderPass::RegisterTweakVarsOcclusion(tweak::Container&) {}

void RenderPass::RegisterTweakVars(tweak::Container& container) {
    container.AddCheckBox("Use Async Rasterisation", m_useAsyncRasterisation);
    container.AddCheckBox("Use Async Reprojection", m_useAsyncReprojection);
    for (RenderPass* renderPass : m_renderPassList) {
        TVK_ASSERT(renderPass != nullptr);
        renderPass->RegisterTweakVarsOcclusion(container);
    }
}

}  // namespace tvk::graphics
