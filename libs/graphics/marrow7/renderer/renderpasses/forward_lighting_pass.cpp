#include "graphics/marrow7/renderer/renderpasses/forward_lighting_pass.h"

#include "graphics/graphicutils/render_to_texture.h"
#include "graphics/marrow7/effects/refraction/refraction.h"
#include "graphics/marrow7/effects/skybox/sky_box_manager.h"
#include "graphics/marrow7/effects/volumetric/volumetric_scattering_effect.h"
#include "graphics/marrow7/water/config/water_parameters.h"
#include "graphics/marrow7/materials/shadereffects/effect_manager.h"
#include "graphics/marrow7/materials/shadereffects/viewport_lookup_scale.h"
#include "graphics/marrow7/mw7_core.h"
#include "graphics/marrow7/renderer/drawable_queue.h"
#include "graphics/marrow7/renderer/renderer.h"
#include "graphics/marrow7/renderer/renderpasses/scene_pass_debug.h"
#include "hal/render/context/render_context.h"
#include "hal/render/state/builtin_states.h"
#include "hal/render/state/draw_call_state.h"
#include "hal/render/state/state_enums.h"
#include "hal/render/targets/render_targets.h"
#include "graphics/postprocess/bloom_filters.h"
#include "graphics/postprocess/post_process_manager.h"
#include "math/geometry/rect.h"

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

    // After a depth pre-pass the opaque surfaces meet the depth they wrote
    // there: a strict test would reject every one of them.
    const render::DepthStencilState& opaqueDepth =
        view.GetPrePass() ? m_depthStencilState : states.m_DefaultDepthStencilState;
    draw(DrawableGroupType::GROUP_0, states.m_OpaqueBlendState, opaqueDepth);
    draw(DrawableGroupType::GROUP_1, states.m_OpaqueBlendState, opaqueDepth);

    pipeline.SetBlendState(&states.m_AlphaBlendState);
    pipeline.SetRasteriserState(&states.m_DefaultRasteriserState);
    pipeline.SetDepthStencilState(&alphaDepth);
    queue.SortGroup(DrawableGroupType::GROUP_3, GetRenderPassType());
    queue.RenderGroup(core, state, view, DrawableGroupType::GROUP_3, GetRenderPassType(), effects);

    RenderFullscreenEffects(core, context, view.GetRenderTargets().m_renderTargets, core.GetRenderToTexture(), effects,
                            view);
    // The opaque scene so far, for the materials that refract it.
    const render::RenderTargets* refraction = GetRefractionTargets(effects);
    if (refraction != nullptr) ResolveIntoRefraction(context, state, view, *refraction, REFRACTION_RESOLVE_MASK);
    if (const render::Texture* depth = core.GetForwardDepthTexture()) {
        DownsampleGPUDepthBuffer(core, effects, view, queue, depth, false);
    }
    draw(DrawableGroupType::GROUP_7, states.m_OpaqueBlendState, states.m_DefaultDepthStencilState);
    RenderBlurredRefractionBuffers(core, context, effects, view, queue, occlusion);
    draw(DrawableGroupType::GROUP_8, states.m_OpaqueBlendState, states.m_DefaultDepthStencilState);
    draw(DrawableGroupType::GROUP_4, states.m_PremultipliedAlphaBlendState, states.m_DefaultDepthStencilState);
    draw(DrawableGroupType::GROUP_2, states.m_AlphaBlendState, alphaDepth);
    draw(DrawableGroupType::GROUP_5, states.m_PremultipliedAlphaBlendState, states.m_DefaultDepthStencilState);
    // What refracts through the refracting surfaces of group 6 includes
    // everything drawn since the first copy.
    refraction = GetRefractionTargets(effects);
    if (refraction != nullptr && queue.GetGroupSize(DrawableGroupType::GROUP_6, RenderPassType::FORWARD_LIGHTING) > 0) {
        ResolveIntoRefraction(context, state, view, *refraction, REFRACTION_RESOLVE_AGAIN_MASK, false);
        draw(DrawableGroupType::GROUP_6, states.m_AlphaBlendState, states.m_DefaultDepthStencilState);
    }
}

const render::RenderTargets* ForwardLightingPass::GetRefractionTargets(const EffectManager& effects) {
    if (!effects.IsEnabled(REFRACTION)) return nullptr;
    const shared_ptr<render::RenderTargets>& targets = effects.GetEffect<Refraction>(REFRACTION).GetRefractionRT();
    return targets && targets->HasColourTargets() ? targets.get() : nullptr;
}

void ForwardLightingPass::ResolveIntoRefraction(render::RenderContext& context, const render::DrawCallState& state,
                                                const SceneViewData& view, const render::RenderTargets& refraction,
                                                unsigned mask, bool fromViewport) {
    const render::RenderTargets* source = state.HasOutputMergerState() ? state.GetOutputMergerState().GetRenderTargets()
                                                                       : nullptr;
    if (source == nullptr) return;
    context.SetRenderTargets(source);
    math::Rect<unsigned> sourceRect;
    if (fromViewport && !view.GetRenderTargetViewports().empty()) {
        const render::Viewport& viewport = view.GetRenderTargetViewports()[0];
        sourceRect = math::Rect<unsigned>(unsigned(viewport.m_X), unsigned(viewport.m_Y), unsigned(viewport.m_Width),
                                          unsigned(viewport.m_Height));
    }
    context.ResolveColourTargetData(&refraction, mask, sourceRect, math::Rect<unsigned>());
}

void ForwardLightingPass::RenderBlurredRefractionBuffers(MW7Core& core, render::RenderContext& context,
                                                         EffectManager& effects, const SceneViewData& view,
                                                         DrawableQueue& queue, bool occlusion) {
    if (!effects.IsEnabled(REFRACTION) ||
        queue.GetGroupSize(DrawableGroupType::GROUP_8, GetRenderPassType()) == 0) {
        return;
    }
    const shared_ptr<render::RenderTargets> targets = effects.GetEffect<Refraction>(REFRACTION).GetRefractionRT();
    if (!targets || !targets->HasColourTargets()) return;
    render::Texture* colour = targets->GetColourTargetTextures()[0];
    const render::Texture::Desc& desc = colour->GetDesc();
    {
        // The copies are drawn as seen without refraction.
        const EffectStateSaveRestore noRefraction(effects, EffectStateMap{{REFRACTION, false}});
        render::DrawCallState state;
        render::Viewport viewport{0, 0, int32_t(desc.m_Width), int32_t(desc.m_Height)};
        state.GetOutputMergerState().SetViewports(&viewport, 1);
        state.GetOutputMergerState().SetRenderTargets(targets.get());
        const render::BuiltinStates& states = render::BuiltinStates::Instance();
        render::RenderPipelineState& pipeline = state.GetRenderPipelineState();
        pipeline.SetBlendState(&states.m_OpaqueBlendState);
        pipeline.SetRasteriserState(&states.m_DefaultRasteriserState);
        pipeline.SetDepthStencilState(&states.m_DefaultDepthStencilState);
        ViewportLookupScale& lookup = effects.GetEffect<ViewportLookupScale>(VIEWPORTLOOKUPSCALE);
        const ViewportLookupScale::Data saved = lookup.GetData();
        lookup.SetViewportLookupScale(viewport, math::Vector2T<float>(float(desc.m_Width), float(desc.m_Height)));
        WaterParameters::SetFeatureFlags(false, false, true, true);
        OcclusionManager* manager = &GetOcclusionManager();
        RenderOccludedDrawableGroup(core, state, effects, view, queue, DrawableGroupType::GROUP_7, occlusion, manager,
                                    1.0f);
        pipeline.SetBlendState(&states.m_AlphaBlendState);
        RenderOccludedDrawableGroup(core, state, effects, view, queue, DrawableGroupType::GROUP_2, occlusion, manager,
                                    1.0f);
        WaterParameters::SetFeatureFlags(true, true, true, true);
        lookup.SetData(saved);
    }
    // Blurrier copies in the further layers, each from the one before.
    if (!effects.IsEnabled(TRANSBLURENCY) || desc.m_ArraySize <= 1 || m_postProcessManager == nullptr) return;
    const postprocess::GaussianBlurFilter& blur = m_postProcessManager->GetGaussianBlurFilter();
    for (uint32_t level = 1; level < desc.m_ArraySize; ++level) {
        targets->SetTargetMipLayerLevel(0, 0, level);
        blur.BlurMultiPass13Tap(context, targets.get(), colour, 2.0f * float(level), 1, int(level) - 1);
    }
    targets->SetTargetMipLayerLevel(0, 0, 0);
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
    if (effects.IsEnabled(VOLUMETRIC_SCATTERING) && !view.IsForwardPassOnly() &&
        !view.GetRenderTargetViewports().empty() && targets->HasColourTargets()) {
        VolumetricScatteringEffect& volumetrics = effects.GetEffect<VolumetricScatteringEffect>(VOLUMETRIC_SCATTERING);
        if (volumetrics.IsReady() && !volumetrics.CanSkip(effects)) {
            volumetrics.Update(effects, view);
            const render::Viewport& viewport = view.GetRenderTargetViewports()[0];
            if (const shared_ptr<render::RenderTargets>& resolved = volumetrics.GetResolvedRT()) {
                context.SetRenderTargets(targets);
                const math::Rect<unsigned> rect(unsigned(viewport.m_X), unsigned(viewport.m_Y),
                                                unsigned(viewport.m_Width), unsigned(viewport.m_Height));
                context.ResolveColourTargetData(resolved.get(), VOLUMETRIC_RESOLVE_MASK, rect, math::Rect<unsigned>());
                volumetrics.Render(context, targets, targets->GetColourTargetTextures()[0], viewport, helper);
            }
        }
    }
}

void ForwardLightingPass::RenderDebug(EffectManager& effects, DrawableQueue& queue) {
    RenderGroupsDebug(queue, GetRenderPassType(), {0, 1, 3, 7, 8, 4, 2, 5, 6});
    if (effects.IsEnabled(REFRACTION)) {
        const shared_ptr<render::RenderTargets>& refraction =
            effects.GetEffect<Refraction>(REFRACTION).GetRefractionRT();
        if (refraction && m_showOpaqueScene && refraction->HasColourTargets()) {
            ShowDebugTexture(refraction->GetColourTargetTextures()[0], 0.0f, 0.0f, 0.5f, 0.5f, false);
        }
        if (refraction && m_showOpaqueSceneDepth) {
            ShowDebugTexture(refraction->GetDepthStencilTargetTexture(), 0.0f, 0.0f, 0.5f, 0.5f, true);
        }
    }
    if (GetOcclusionTestEnabled()) GetOcclusionManager().RenderDebug();
}

void ForwardLightingPass::RegisterTweakVarsOcclusion(tweak::Container& container) {
    AddOcclusionTweaks(container, *this, "Enable On Forward Pass", "Show Forward Depth Buffer");
}

}  // namespace tvk::graphics
