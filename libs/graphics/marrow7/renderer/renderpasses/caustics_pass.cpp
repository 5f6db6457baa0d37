/*
 * Draws the caustics elements of the queue into the pass's target and can show the resulting maps
 * on screen.
 */
#include "graphics/marrow7/renderer/renderpasses/caustics_pass.h"

#include "graphics/marrow7/caustics/caustics.h"
#include "graphics/marrow7/materials/shadereffects/effect_manager.h"
#include "graphics/marrow7/renderer/drawable_queue.h"
#include "graphics/marrow7/renderer/renderpasses/scene_pass_debug.h"
#include "hal/render/state/builtin_states.h"
#include "hal/render/state/draw_call_state.h"

namespace tvk::graphics {

void CausticsPass::Render(MW7Core& core, const render::DrawCallState& stateIn, EffectManager& effects,
                          const SceneViewData& view, DrawableQueue& queue) {
    const render::BuiltinStates& states = render::BuiltinStates::Instance();
    // Overrides a copy, leaving the caller's state alone. With depth disabled and opaque blending,
    // a later element overwrites an earlier one where they overlap, so the sort order decides what
    // remains.
    const render::DrawCallState state = WithStates(stateIn, states.m_OpaqueBlendState, states.m_DefaultRasteriserState,
                                                   states.m_DepthDisabledDepthStencilState);
    // The group must be sorted before it is rendered, with the same group and pass in both calls.
    queue.SortGroup(DrawableGroupType::GROUP_3, GetRenderPassType());
    queue.RenderGroup(core, state, view, DrawableGroupType::GROUP_3, GetRenderPassType(), effects);
}

void CausticsPass::RenderDebug(EffectManager& effects, DrawableQueue&) {
    if (!m_showCausticsMap) return;
    const CausticsManager& caustics = effects.GetEffect<Caustics>(CAUSTICS).GetCausticsManager();
    // The two maps get the same size and are placed at 0.0 and 0.5 on the second axis, so they do
    // not overlap.
    ShowDebugTexture(caustics.GetCausticsIntegerMapAtlas(), 0.0f, 0.0f, 0.5f, 0.5f, false);
    ShowDebugTexture(caustics.GetCausticsFloatMapAtlas(), 0.0f, 0.5f, 0.5f, 0.5f, false);
}

}  // namespace tvk::graphics
