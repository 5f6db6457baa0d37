/*
 * Draws the scene for the planar reflection, sky first and then six groups in a fixed blending
 * order. Between the two, Render downsamples the reflection atlas depth into the pass's own
 * occlusion data, which the groups are then tested against. The constructor makes the depth state
 * used for the sky and switches occlusion testing on.
 */
#include "graphics/marrow7/renderer/renderpasses/reflection_pass.h"

#include "graphics/marrow7/effects/planarreflection/planar_reflection.h"
#include "graphics/marrow7/materials/shadereffects/effect_manager.h"
#include "graphics/marrow7/mw7_core.h"
#include "graphics/marrow7/reflection/reflection_manager.h"
#include "graphics/marrow7/renderer/drawable_queue.h"
#include "graphics/marrow7/renderer/renderpasses/scene_pass_debug.h"
#include "hal/render/context/render_context.h"
#include "hal/render/state/builtin_states.h"
#include "hal/render/state/draw_call_state.h"
#include "hal/render/state/state_enums.h"
#include "tweaky/container.h"

namespace tvk::graphics {

ReflectionPass::ReflectionPass(render::RenderTargetsManager* renderTargetsManager, ThreadPool* threadPool)
    : SceneRenderPass(RenderPassType::WATER_REFLECTION, renderTargetsManager, threadPool) {
    render::DepthStencilStateDesc desc;
    desc.m_DepthEnable = true;
    desc.m_DepthWriteEnable = true;
    // Passes whatever depth is already there. The test stays enabled all the same, because depth
    // writes take place only while it is on.
    desc.m_DepthFunc = render::COMPARISON_ALWAYS;
    m_depthStencilState.Create(desc);
    GetOcclusionManager().SetMinimumDepthVariation(0.0f);
    SetOcclusionTestEnabled(true);
}

ReflectionPass::~ReflectionPass() = default;

void ReflectionPass::OnOcclusionEnabled() {
    // The occlusion buffer has a fixed size, independent of the size of the reflection target.
    InitOcclusion(nullptr, GetOcclusionRTName(), true, OCCLUSION_WIDTH, OCCLUSION_HEIGHT);
}

void ReflectionPass::Render(MW7Core& core, const render::DrawCallState& stateIn, EffectManager& effects,
                            const SceneViewData& view, DrawableQueue& queue) {
    const render::BuiltinStates& states = render::BuiltinStates::Instance();
    render::DrawCallState state =
        WithStates(stateIn, states.m_OpaqueBlendState, states.m_CullBackRasteriserState, m_depthStencilState);
    render::RenderPipelineState& pipeline = state.GetRenderPipelineState();
    // Group 3 of the sky pass type, narrowed by the layer mask. It is not the group 3 of this
    // pass's own type, which is drawn in the loop below.
    queue.RenderGroup(core, state, view, DrawableGroupType::GROUP_3, SKY_PASS_TYPE, effects, SKY_LAYER_MASK);
    const ReflectionManager& reflection = effects.GetEffect<PlanarReflection>(REFLECTION).GetReflectionManager();
    // With no atlas depth the downsampling is left out and the groups are still drawn.
    if (const render::Texture* depth = reflection.GetReflectionMapAtlasDT()) {
        DownsampleGPUDepthBuffer(core, effects, view, queue, depth, false);
    }
    const bool occlusion = GetGPUOcclusionEnabled(view);
    OcclusionManager* manager = &GetOcclusionManager();
    pipeline.SetRasteriserState(&states.m_DefaultRasteriserState);
    // Puts back a real depth comparison. If the sky's state stayed, a far surface drawn later
    // would cover a nearer one.
    pipeline.SetDepthStencilState(&states.m_DefaultDepthStencilState);
    // The order matters and is not numeric: groups 0 and 1 come first without alpha blending, then
    // 3, 4, 2 and 5 blend over what is already in the target. The pointers refer to the shared
    // built-in states, not to copies.
    const std::pair<DrawableGroupType, const render::BlendState*> groups[] = {
        {DrawableGroupType::GROUP_0, &states.m_NoAlphaWriteBlendState},
        {DrawableGroupType::GROUP_1, &states.m_OpaqueBlendState},
        {DrawableGroupType::GROUP_3, &states.m_AlphaBlendState},
        {DrawableGroupType::GROUP_4, &states.m_PremultipliedAlphaBlendState},
        {DrawableGroupType::GROUP_2, &states.m_AlphaBlendState},
        {DrawableGroupType::GROUP_5, &states.m_PremultipliedAlphaBlendState},
    };
    for (const auto& [group, blend] : groups) {
        pipeline.SetBlendState(blend);
        // Uses this pass's own occlusion manager, the one belonging to the pass that downsampled
        // the depth above.
        RenderOccludedDrawableGroup(core, state, effects, view, queue, group, occlusion, manager, 1.0f);
    }
}

void ReflectionPass::RenderDebug(EffectManager& effects, DrawableQueue& queue) {
    RenderAllGroupsDebug(queue, GetRenderPassType());
    if (m_showReflectionMap) {
        const ReflectionManager& reflection = effects.GetEffect<PlanarReflection>(REFLECTION).GetReflectionManager();
        ShowDebugTexture(reflection.GetReflectionMapAtlas(), 0.0f, 0.0f, 0.5f, 0.5f, false);
    }
    // Runs whether or not the reflection map is shown.
    GetOcclusionManager().RenderDebug();
}

void ReflectionPass::RegisterTweakVarsOcclusion(tweak::Container& container) {
    AddOcclusionTweaks(container, *this, "Enable On Reflection Pass", "Show Reflection Depth Buffer");
    // An extra switch for this pass, tied to its own reprojection flag.
    container.AddCheckBox("Enable Reflection Pass CPU Reprojection Mask", ReprojectionAllowedFlag());
}

}  // namespace tvk::graphics
