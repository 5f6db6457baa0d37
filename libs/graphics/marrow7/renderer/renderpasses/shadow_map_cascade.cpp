#include "graphics/marrow7/renderer/renderpasses/shadow_map_cascade.h"

#include "core/assert.h"
#include "graphics/marrow7/materials/effects/effect_manager.h"
#include "graphics/marrow7/materials/effects/view_transforms_effect.h"
#include "graphics/marrow7/mw7_core.h"
#include "hal/render/context/render_context.h"
#include "hal/render/state/builtin_states.h"
#include "hal/render/state/draw_call_state.h"
#include "hal/render/targets/render_targets.h"
#include "tweaky/container.h"
#include "tweaky/widgets.h"

namespace tvk::graphics {

ShadowMapCascade::ShadowMapCascade(unsigned cascadeIndex, DirLightCsmManager& parent,
                                   render::RenderTargetsManager* renderTargetsManager, ThreadPool* threadPool)
    : ShadowPass(RenderPassType::SUN_SHADOW_CASCADE, renderTargetsManager, threadPool),
      ShadowMapCascadeBase(cascadeIndex, &parent) {
    SetOcclusionTestFlag(false);
    GetOcclusionManager().SetRenderInvalidTransforms(false);
}

ShadowMapCascade::~ShadowMapCascade() = default;

std::unique_ptr<ShadowMapCascadeBase> ShadowMapCascade::Factory(unsigned index, DirLightCsmManager& manager,
                                                                render::RenderTargetsManager* renderTargets,
                                                                ThreadPool* threadPool) {
    return std::make_unique<ShadowMapCascade>(index, manager, renderTargets, threadPool);
}

ShadowMapCascade& ShadowMapCascade::Of(DirLightCsmManager& manager, unsigned cascadeIndex) {
    ShadowMapCascadeBase& cascade = manager.GetShadowMapCascade(cascadeIndex);
    TVK_ASSERT_MSG(cascade.IsCascadePass(), "the cascade manager was made without the cascade passes");
    return static_cast<ShadowMapCascade&>(cascade);
}

std::string ShadowMapCascade::GetOcclusionRTName() const {
    return "Cascade" + std::to_string(GetCascadeIndex()) + "Occlusion";
}

bool ShadowMapCascade::IsLastCascade() const {
    return GetParentCsmManager() != nullptr && GetCascadeIndex() + 1 == GetParentCsmManager()->GetCascadeCount();
}

void ShadowMapCascade::OnOcclusionEnabled() {
    InitOcclusion(nullptr, GetOcclusionRTName(), GetGPUDepthReadback(), OCCLUSION_SIZE, OCCLUSION_SIZE);
    SetOcclusionReprojection(
        std::make_unique<OcclusionReprojection>(GetOcclusionManager(), tvk::ORTHOGRAPHIC_PROJECTION));
    ReserveOcclusionSceneView();
}

bool ShadowMapCascade::BeginPass(render::DrawCallState& state, render::RenderContext& context, EffectManager& effects,
                                 const SceneViewData& view, const DrawableQueue&) {
    const render::Viewport& viewport = GetShadowMapViewport();
    render::RenderTargets* targets = view.GetRenderTargets().m_renderTargets;
    render::OutputMergerState& output = state.GetOutputMergerState();
    output.SetViewports(&viewport, 1);
    output.SetRenderTargets(targets);
    if (GetClearViewport() && targets != nullptr) {
        const render::BuiltinStates& states = render::BuiltinStates::Instance();
        context.SetScissorRectangle(true, viewport.m_X, viewport.m_Y, viewport.m_Width, viewport.m_Height);
        context.SetDepthStencilState(&states.m_DefaultDepthStencilState);
        const uint32_t flags = render::OutputMergerState::CLEAR_DEPTH |
                               (targets->HasStencilTarget() ? render::OutputMergerState::CLEAR_STENCIL : 0u);
        context.ClearDepthStencilTarget(targets, 1.0f, 0, flags);
        context.SetBlendState(&states.m_OpaqueBlendState);
        const math::Vector4 red(1.0f, 0.0f, 0.0f, 0.0f);
        if (targets->HasColourTargets()) context.ClearRenderTargets(targets, &red, 1);
    } else {
        context.SetScissorRectangle(false, 0, 0, 0, 0);
    }
    const ViewTransforms& transforms = GetViewTransforms();
    if (effects.IsEnabled(VIEW_TRANSFORMS)) {
        effects.GetEffect<ViewTransformsEffect>(VIEW_TRANSFORMS)
            .SetViewTransforms(transforms.GetViewMatrix(), transforms.GetProjMatrix(), GetLightOrthProjMin().z,
                               GetLightOrthProjMax().z);
    }
    return true;
}

void ShadowMapCascade::Render(MW7Core& core, const render::DrawCallState& stateIn, EffectManager& effects,
                              const SceneViewData& view, DrawableQueue& queue) {
    const bool occlusion = GetOcclusionEnabled(view);
    const render::BuiltinStates& states = render::BuiltinStates::Instance();
    render::DrawCallState state = stateIn;
    render::RenderPipelineState& pipeline = state.GetRenderPipelineState();
    pipeline.SetBlendState(&states.m_NoColourWriteBlendState);
    pipeline.SetDepthStencilState(&states.m_DepthClampDepthStencilState);
    pipeline.SetRasteriserState(&states.m_CullBackRasteriserState);
    RenderOccludedDrawableGroup(core, state, effects, view, queue, DrawableGroupType::GROUP_0, occlusion, nullptr,
                                1.0f);
    pipeline.SetRasteriserState(&states.m_CullNoneRasteriserState);
    RenderOccludedDrawableGroup(core, state, effects, view, queue, DrawableGroupType::GROUP_1, occlusion, nullptr,
                                1.0f);
    const render::RenderTargets* atlas = view.GetRenderTargets().m_renderTargets;
    if (GetGPUDepthReadback() && occlusion && atlas != nullptr && atlas->GetDepthStencilTargetTexture() != nullptr) {
        DownsampleGPUDepthBuffer(core, effects, view, queue, atlas->GetDepthStencilTargetTexture(), false);
    }
    for (DrawableGroupType group : {DrawableGroupType::GROUP_8, DrawableGroupType::GROUP_4, DrawableGroupType::GROUP_2,
                                    DrawableGroupType::GROUP_5}) {
        RenderOccludedDrawableGroup(core, state, effects, view, queue, group, occlusion, nullptr, 1.0f);
    }
}

void ShadowMapCascade::RenderDebug(EffectManager&, DrawableQueue&) { GetOcclusionManager().RenderDebug(); }

void ShadowMapCascade::RegisterTweakVarsOcclusion(tweak::Container& container) {
    const std::string index = std::to_string(GetCascadeIndex());
    container.AddCheckBox(("Enable Shadow Cascade " + index + " GPU Depth Readback").c_str(), GPUDepthReadbackFlag());
    container.AddCheckBox(("Enable Shadow Cascade " + index + " CPU Reprojection Mask").c_str(),
                          ReprojectionAllowedFlag());
    container.AddCheckBox(("Show Shadow Cascade " + index + " Depth Buffer").c_str(),
                          GetOcclusionManager().m_ShowDepthBuffer);
    container.AddCheckBox(
        ("Enable On Shadow Cascade " + index).c_str(),
        [this](const tweak::TweakEvent& event) {
            if (event.m_event != tweak::Event::Changed) return;
            SetOcclusionTestEnabled(static_cast<const tweak::CheckBox*>(event.m_control)->IsTicked());
        },
        GetOcclusionTestEnabled());
}

}  // namespace tvk::graphics
