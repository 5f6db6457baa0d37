#include "graphics/marrow7/renderer/view_targets_pass.h"

#include "graphics/marrow7/renderer/drawable_queue.h"
#include "graphics/marrow7/renderer/scene_view_data.h"
#include "hal/render/context/render_context.h"
#include "hal/render/state/builtin_states.h"
#include "hal/render/state/draw_call_state.h"

namespace tvk::graphics {

bool ViewTargetsPass::BeginPass(render::DrawCallState& state, render::RenderContext& context, EffectManager&,
                                const SceneViewData& view, const DrawableQueue&) {
    const RenderTargetData& targets = view.GetRenderTargets();
    render::OutputMergerState& output = state.GetOutputMergerState();
    output.SetRenderTargets(targets.m_renderTargets);
    if (!view.GetRenderTargetViewports().empty()) output.SetViewports(&view.GetRenderTargetViewports()[0], 1);
    if (targets.m_renderTargets == nullptr) return true;
    // Cleared here rather than with the first draw, so a view that draws
    // nothing still leaves its clear colour.
    if ((targets.m_flags & render::OutputMergerState::CLEAR_COLOUR) != 0) {
        // A colour clear writes colour: the last draw (a depth-only pass)
        // may have left the colour writes off.
        context.SetBlendState(&render::BuiltinStates::Instance().m_OpaqueBlendState);
        context.ClearRenderTargets(targets.m_renderTargets, &targets.m_clearColour, 1);
    }
    if ((targets.m_flags & render::OutputMergerState::CLEAR_DEPTH) != 0) {
        // A depth clear writes depth: the last draw may have left writes off.
        context.SetDepthStencilState(&render::BuiltinStates::Instance().m_DefaultDepthStencilState);
        context.ClearDepthStencilTarget(targets.m_renderTargets, targets.m_clearDepth, 0,
                                        render::OutputMergerState::CLEAR_DEPTH);
    }
    return true;
}

void ViewTargetsPass::Render(MW7Core& core, const render::DrawCallState& state, EffectManager& effects,
                             const SceneViewData& view, DrawableQueue& queue) {
    const RenderPassType type = GetRenderPassType();
    for (unsigned g = 0; g < DRAWABLE_GROUP_TYPE_COUNT; ++g) {
        const DrawableGroupType group = DrawableGroupType(g);
        if (queue.IsDrawableGroupEmpty(type, group)) continue;
        queue.SortGroup(group, type);
        queue.RenderGroup(core, state, view, group, type, effects);
    }
}

}  // namespace tvk::graphics
