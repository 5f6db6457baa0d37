#include "graphics/marrow7/renderer/renderpasses/forward_lighting_pass.h"

#include "graphics/graphicutils/render_to_texture.h"
#include "graphics/marrow7/effects/skybox/sky_box_manager.h"
#include "graphics/marrow7/materials/effects/effect_manager.h"
#include "graphics/marrow7/mw7_core.h"
#include "graphics/marrow7/renderer/drawable_queue.h"
#include "graphics/marrow7/renderer/renderer.h"
#include "graphics/marrow7/renderer/renderpasses/scene_pass_debug.h"
#include "hal/render/context/render_context.h"
#include "hal/render/state/builtin_states.h"
#include "hal/render/state/draw_call_state.h"
#include "hal/render/state/state_enums.h"
#include "hal/render/targets/render_targets.h"

namespace tvk::graphics {

ForwardLightingPass::ForwardLightingPass(render::RenderTargetsManager* renderTargetsManager, ThreadPool* threadPool,
                                         postprocess::PostProcessManager* postProcessManager)
    : SceneRenderPass(RenderPassType::FORWARD_LIGHTING, renderTargetsManager, threadPool),
      m_postProcessManager(postProcessManager) {
    render::DepthStencilStateDesc desc;
    desc.m_DepthEnable = true;
    desc.m_DepthWriteEnable = false;
    desc.m_DepthFunc = render::COMPARISON_LESS_EQUAL;
    m_depthStencilState.Create(desc);
    SetOcclusionTestEnabled(true);
}

ForwardLightingPass::~ForwardLightingPass() = default;

bool ForwardLightingPass::BeginPass(render::DrawCallState& state, render::RenderContext& context, EffectManager&,
                                    const SceneViewData& view, const DrawableQueue&) {
    return BeginViewTargets(state, context, view);
}

void ForwardLightingPass::Render(MW7Core& core, const render::DrawCallState& stateIn, EffectManager& effects,
                                 const SceneViewData& view, DrawableQueue& queue) {
    if (GetCPUOcclusionEnabled(view)) {
        GetOcclusionManager().RasterizeToDepthBuffer(core, RenderPassType::FORWARD_LIGHTING, view, queue);
    }
    const bool occlusion = GetOcclusionEnabled(view) && IsViewChangeValidForOcclusion(view);
    const render::BuiltinStates& states = render::BuiltinStates::Instance();
    render::RenderContext& context = MW7Core::GetRenderContext();
    OcclusionManager* manager = &GetOcclusionManager();
    render::DrawCallState state = stateIn;
    render::RenderPipelineState& pipeline = state.GetRenderPipelineState();
    const auto draw = [&](DrawableGroupType group, const render::BlendState& blend,
                          const render::DepthStencilState& depth) {
        pipeline.SetBlendState(&blend);
        pipeline.SetRasteriserState(&states.m_DefaultRasteriserState);
        pipeline.SetDepthStencilState(&depth);
        RenderOccludedDrawableGroup(core, state, effects, view, queue, group, occlusion, manager, 1.0f);
    };
    const render::DepthStencilState& alphaDepth =
        m_alphaBlendDepthWrite ? states.m_DefaultDepthStencilState : states.m_DepthReadOnlyDepthStencilState;

    draw(DrawableGroupType::GROUP_0, states.m_OpaqueBlendState, states.m_DefaultDepthStencilState);
    draw(DrawableGroupType::GROUP_1, states.m_OpaqueBlendState, states.m_DefaultDepthStencilState);

    pipeline.SetBlendState(&states.m_AlphaBlendState);
    pipeline.SetRasteriserState(&states.m_DefaultRasteriserState);
    pipeline.SetDepthStencilState(&alphaDepth);
    queue.SortGroup(DrawableGroupType::GROUP_3, GetRenderPassType());
    queue.RenderGroup(core, state, view, DrawableGroupType::GROUP_3, GetRenderPassType(), effects);

    RenderFullscreenEffects(core, context, view.GetRenderTargets().m_renderTargets, core.GetRenderToTexture(), effects,
                            view);
    if (const render::Texture* depth = core.GetForwardDepthTexture()) {
        DownsampleGPUDepthBuffer(core, effects, view, queue, depth, false);
    }
    draw(DrawableGroupType::GROUP_7, states.m_OpaqueBlendState, states.m_DefaultDepthStencilState);
    draw(DrawableGroupType::GROUP_8, states.m_OpaqueBlendState, states.m_DefaultDepthStencilState);
    draw(DrawableGroupType::GROUP_4, states.m_PremultipliedAlphaBlendState, states.m_DefaultDepthStencilState);
    draw(DrawableGroupType::GROUP_2, states.m_AlphaBlendState, alphaDepth);
    draw(DrawableGroupType::GROUP_5, states.m_PremultipliedAlphaBlendState, states.m_DefaultDepthStencilState);
}

void ForwardLightingPass::RenderFullscreenEffects(MW7Core& core, render::RenderContext& context,
                                                  const render::RenderTargets* targets,
                                                  graphicutils::RenderToTextureHelper& helper, EffectManager& effects,
                                                  const SceneViewData& view) {
    if (targets == nullptr) return;
    if (effects.IsEnabled(PUSH_TO_FARPLANE)) {
        if (const render::Texture* sky = core.GetSkyBoxManager().GetSkyBoxTexture(-1)) {
            render::DrawCallState state;
            state.GetRenderPipelineState().SetDepthStencilState(
                &render::BuiltinStates::Instance().m_DepthReadOnlyLessEqualDepthStencilState);
            const render::Viewport* viewport =
                view.GetRenderTargetViewports().empty() ? nullptr : &view.GetRenderTargetViewports()[0];
            helper.RenderTextureToQuadDepth(context, state, targets, sky, 1.0f, viewport);
        }
    }
}

void ForwardLightingPass::RenderDebug(EffectManager&, DrawableQueue& queue) {
    RenderGroupsDebug(queue, GetRenderPassType(), {0, 1, 3, 7, 8, 4, 2, 5, 6});
    if (GetOcclusionTestEnabled()) GetOcclusionManager().RenderDebug();
}

void ForwardLightingPass::RegisterTweakVarsOcclusion(tweak::Container& container) {
    AddOcclusionTweaks(container, *this, "Enable On Forward Pass", "Show Forward Depth Buffer");
}

}  // namespace tvk::graphics
