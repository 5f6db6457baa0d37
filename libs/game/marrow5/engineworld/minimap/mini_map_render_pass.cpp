/*
 * Draws a scene view into its own render targets in two steps: BeginPass binds the targets and
 * viewports and does the clears the view asks for, then Render draws four groups of the queue,
 * each sorted just before it is drawn. Opaque drawing comes first and blended drawing last. Blend,
 * depth and rasteriser states go both to the context and into the draw call states handed to the
 * queue, so a change to one has to be made in the other as well.
 */
#include "game/marrow5/engineworld/minimap/mini_map_render_pass.h"

#include <algorithm>
#include <vector>

#include "core/assert.h"
#include "graphics/marrow7/mw7_core.h"
#include "graphics/marrow7/renderer/drawable_queue.h"
#include "graphics/marrow7/renderer/scene_view_data.h"
#include "hal/render/context/render_context.h"
#include "hal/render/state/builtin_states.h"
#include "hal/render/state/draw_call_state.h"
#include "hal/render/targets/render_targets.h"
#include "hal/render/textures/texture.h"

namespace tvk {

using graphics::DrawableGroupType;

// The assertion reports a level outside 0 to 3, and the clamp still stores a usable one where
// assertions do not stop the program: 5 becomes 3.
void MiniMapRenderPass::SetStartingRenderLevel(int level) {
    TVK_ASSERT_MSG(level >= 0 && level <= 3, "start >= 0 && start <= 3");
    m_startingRenderLevel = level < 0 ? 0 : level > 3 ? 3 : level;
}

bool MiniMapRenderPass::BeginPass(render::DrawCallState& state, render::RenderContext& context,
                                  graphics::EffectManager&, const graphics::SceneViewData& view,
                                  const graphics::DrawableQueue&) {
    const graphics::SceneViewData::ViewportList& viewports = view.GetRenderTargetViewports();
    const graphics::RenderTargetData& data = view.GetRenderTargets();
    render::OutputMergerState& output = state.GetOutputMergerState();
    if (!viewports.empty()) output.SetViewports(viewports.data(), unsigned(viewports.size()));
    output.SetRenderTargets(data.m_renderTargets);
    const render::RenderTargets* targets = data.m_renderTargets;
    if (targets != nullptr && !viewports.empty() && targets->HasColourTargets()) {
        const render::Texture::Desc& desc = targets->GetColourTargetTextures()[0]->GetDesc();
        const render::Viewport& v = viewports[0];
        // The scissor is on only when the first viewport does not cover the first colour target
        // exactly, and it is set before the clears below. A 256 by 256 viewport on a 512 by 512
        // target turns it on. Without a viewport or colour target the scissor stays as it was.
        const bool partial = v.m_X != 0 || v.m_Y != 0 || v.m_Width != int32_t(desc.m_Width) ||
                             v.m_Height != int32_t(desc.m_Height);
        context.SetScissorRectangle(partial, v.m_X, v.m_Y, v.m_Width, v.m_Height);
    }
    const render::BuiltinStates& states = render::BuiltinStates::Instance();
    if ((data.m_flags & render::OutputMergerState::CLEAR_COLOUR) != 0) {
        context.SetBlendState(&states.m_OpaqueBlendState);
        // The clear takes an array with one colour per target, so the view's single colour is
        // repeated. The count is at least one, even without targets.
        const size_t count = targets != nullptr ? std::max<size_t>(targets->GetColourTargetTextures().size(), 1) : 1;
        std::vector<math::Vector4> colours(count, data.m_clearColour);
        context.ClearRenderTargets(targets, colours.data(), count);
    }
    // Keeps only the depth and stencil bits, so a view that asks for one of them does not clear
    // the other.
    const uint32_t depthFlags =
        data.m_flags & (render::OutputMergerState::CLEAR_DEPTH | render::OutputMergerState::CLEAR_STENCIL);
    if (depthFlags != 0) {
        context.SetDepthStencilState(&states.m_DefaultDepthStencilState);
        context.ClearDepthStencilTarget(targets, data.m_clearDepth, unsigned(data.m_clearValueB), depthFlags);
    }
    return true;
}

void MiniMapRenderPass::Render(graphics::MW7Core& core, const render::DrawCallState& state,
                               graphics::EffectManager& effects, const graphics::SceneViewData& view,
                               graphics::DrawableQueue& queue) {
    const render::BuiltinStates& states = render::BuiltinStates::Instance();
    render::RenderContext& context = graphics::MW7Core::GetRenderContext();
    const render::BlendState& opaque = states.m_OpaqueBlendState;
    const render::BlendState& blended = states.m_AlphaBlendState;
    const render::DepthStencilState& depth = states.m_DefaultDepthStencilState;
    const render::RasteriserState& rasteriser = states.m_DefaultRasteriserState;
    const graphics::RenderPassType type = GetRenderPassType();
    context.SetBlendState(&opaque);
    context.SetDepthStencilState(&depth);
    context.SetRasteriserState(&rasteriser);
    const render::DrawCallState opaqueState = WithStates(state, opaque, rasteriser, depth);
    queue.SortGroup(DrawableGroupType::GROUP_0, type);
    queue.RenderGroup(core, opaqueState, view, DrawableGroupType::GROUP_0, type, effects);
    queue.SortGroup(DrawableGroupType::GROUP_1, type);
    // This group gets the caller's state unchanged, while the context still has the opaque states
    // set above.
    queue.RenderGroup(core, state, view, DrawableGroupType::GROUP_1, type, effects);
    context.SetBlendState(&blended);
    const render::DrawCallState blendedState = WithStates(state, blended, rasteriser, depth);
    // Group 3 is drawn before group 2. With alpha blending the order shows: what comes later is
    // blended over what is already there.
    for (DrawableGroupType group : {DrawableGroupType::GROUP_3, DrawableGroupType::GROUP_2}) {
        queue.SortGroup(group, type);
        queue.RenderGroup(core, blendedState, view, group, type, effects);
    }
    // Drops the last input assembler state, so that later drawing does not go on with it.
    context.SetInputAssemblerState(nullptr);
}

void MiniMapRenderPass::RenderDebug(graphics::EffectManager&, graphics::DrawableQueue& queue) {
    // Covers groups 0 to 12 inclusive, more than the four that Render draws, and without sorting
    // them.
    for (int group = 0; group <= 12; ++group) queue.RenderDebug(DrawableGroupType(group), GetRenderPassType());
}

}  // namespace tvk
