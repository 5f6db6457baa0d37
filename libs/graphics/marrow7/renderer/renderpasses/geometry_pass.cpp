/*
 * Fills the G-buffer with the opaque groups and prepares occlusion data for later work.
 * SetGBufferRT has to supply the targets before BeginPass, which binds and clears them and refuses
 * the pass when they or a viewport are missing. Render then draws two groups through an optional
 * visibility filter, reduces the scene depth, and applies the same filter to two further groups
 * that it does not draw itself. EndPass has no state to restore.
 */
#include "graphics/marrow7/renderer/renderpasses/geometry_pass.h"

#include "core/assert.h"
#include "graphics/marrow7/mw7_core.h"
#include "graphics/marrow7/renderer/drawable_queue.h"
#include "graphics/marrow7/renderer/renderpasses/scene_pass_debug.h"
#include "hal/render/context/render_context.h"
#include "hal/render/state/builtin_states.h"
#include "hal/render/state/draw_call_state.h"
#include "hal/render/targets/render_targets.h"

namespace tvk::graphics {

namespace {
// Element render-flag value 4: always drawn, never culled.
constexpr uint32_t ELEMENT_NEVER_CULLED = 4;
}  // namespace

GeometryPass::GeometryPass(render::RenderTargetsManager* renderTargetsManager, ThreadPool* threadPool)
    : SceneRenderPass(RenderPassType::GEOMETRY, renderTargetsManager, threadPool) {}

GeometryPass::~GeometryPass() = default;

bool GeometryPass::BeginPass(render::DrawCallState& state, render::RenderContext& context, EffectManager&,
                             const SceneViewData& view, const DrawableQueue&) {
    TVK_ASSERT_MSG(m_GBuffer.get() != nullptr && !view.GetRenderTargetViewports().empty(),
                   "m_GBuffer.get() != nullptr && !viewData.m_renderTargetViewports.empty()");
    // The assert's condition is tested again as an ordinary return, so a build without asserts
    // also refuses the pass before the first viewport is read.
    if (!m_GBuffer || view.GetRenderTargetViewports().empty()) return false;
    const render::Viewport& viewport = view.GetRenderTargetViewports()[0];
    render::OutputMergerState& output = state.GetOutputMergerState();
    output.SetRenderTargets(m_GBuffer.get());
    output.SetViewports(&viewport, 1);
    // The clears below go through the context and not through `state`, so the states they depend
    // on are set on the context directly.
    const render::BuiltinStates& states = render::BuiltinStates::Instance();
    context.SetShaders(nullptr);
    context.SetBlendState(&states.m_OpaqueBlendState);
    context.SetViewports(&viewport, 1);
    const size_t colours = m_GBuffer->GetColourTargetTextures().size();
    // At least one entry is made so that data() points at a real element even with no colour
    // targets; the count passed to the clear is still the true one. Three targets give three equal
    // entries and a count of 3, none gives one entry and a count of 0.
    const std::vector<math::Vector4> clear(std::max<size_t>(colours, 1), math::Vector4(0.0f, 0.0f, -1.0f, 0.0f));
    context.ClearRenderTargets(m_GBuffer.get(), clear.data(), colours);
    // In APIs such as OpenGL a depth clear obeys the scissor rectangle and the depth write mask,
    // so both are set ahead of it.
    context.SetScissorRectangle(false, 0, 0, 0, 0);
    context.SetDepthStencilState(&states.m_DefaultDepthStencilState);
    const uint32_t flags = render::OutputMergerState::CLEAR_DEPTH |
                           (m_GBuffer->HasStencilTarget() ? render::OutputMergerState::CLEAR_STENCIL : 0u);
    context.ClearDepthStencilTarget(m_GBuffer.get(), 1.0f, 0, flags);
    return true;
}

void GeometryPass::Render(MW7Core& core, const render::DrawCallState& stateIn, EffectManager& effects,
                          const SceneViewData& view, DrawableQueue& queue) {
    TVK_ASSERT_MSG(m_GBuffer.get() != nullptr, "m_GBuffer.get() != nullptr");
    // The software depth buffer is filled before DepthBufferCanOcclude is asked and before an
    // element is tested.
    if (GetCPUOcclusionEnabled(view)) {
        GetOcclusionManager().RasterizeToDepthBuffer(core, RenderPassType::FORWARD_LIGHTING, view, queue);
    }
    const render::BuiltinStates& states = render::BuiltinStates::Instance();
    render::DrawCallState state = WithStates(stateIn, states.m_OpaqueBlendState, states.m_DefaultRasteriserState,
                                             states.m_DefaultDepthStencilState);
    OcclusionManager& manager = GetOcclusionManager();
    const SceneViewData* occlusionView = GetOcclusionSceneViewData();
    // Returns true for elements to keep. Flags of 6 contain bit 4, so the element passes without a
    // box test; flags of 2 do not, so its bounding box decides. The view is held by reference and
    // the occlusion view by pointer, so both must stay alive as long as any copy of the filter,
    // including the one given to FilterAsync.
    const FilterFunction filter = [&manager, &view, occlusionView](const Drawable*, const DrawableElement& element) {
        return (element.GetRenderFlags() & ELEMENT_NEVER_CULLED) != 0 ||
               manager.OBBVisible(element.GetOBB(), view, occlusionView, 1.0f);
    };
    // Without a usable depth buffer or after an invalid view change, culling could drop visible
    // elements. The groups are then still drawn, but with occlusion off.
    const bool occlusion =
        GetOcclusionEnabled(view) && manager.DepthBufferCanOcclude() && IsViewChangeValidForOcclusion(view);
    for (DrawableGroupType group : {DrawableGroupType::GROUP_0, DrawableGroupType::GROUP_1}) {
        RenderOccludedDrawableGroup(core, state, effects, view, queue, group, RenderPassType::FORWARD_LIGHTING,
                                    occlusion, filter);
    }
    // This does not depend on `occlusion`: a frame that could not cull still has to leave depth
    // behind for later tests.
    if (const render::Texture* depth = core.GetForwardDepthTexture()) {
        DownsampleGPUDepthBuffer(core, effects, view, queue, depth, false);
    }
    if (!occlusion) return;
    // These groups are only filtered here, for the forward pass to draw. With occlusion off they
    // stay whole.
    for (DrawableGroupType group : {DrawableGroupType::GROUP_3, DrawableGroupType::GROUP_2}) {
        if (RenderPass::m_useAsyncRasterisation) {
            queue.FilterAsync(group, RenderPassType::FORWARD_LIGHTING, filter);
        } else {
            queue.Filter(group, RenderPassType::FORWARD_LIGHTING, filter);
        }
    }
}

void GeometryPass::EndPass(render::DrawCallState&, render::RenderContext&, EffectManager&, const DrawableQueue&) {
    TVK_ASSERT_MSG(m_GBuffer.get() != nullptr, "m_GBuffer.get() != nullptr");
}

void GeometryPass::RenderDebug(EffectManager&, DrawableQueue& queue) {
    RenderAllGroupsDebug(queue, GetRenderPassType());
    // The list is checked for being empty because the first texture is read by index.
    if (m_showGBuffer && m_GBuffer && !m_GBuffer->GetColourTargetTextures().empty()) {
        ShowDebugTexture(m_GBuffer->GetColourTargetTextures()[0], 0.0f, 0.0f, 0.5f, 0.5f, false);
    }
    if (m_showGBufferDepth && m_GBuffer) {
        ShowDebugTexture(m_GBuffer->GetDepthStencilTargetTexture(), 0.0f, 0.5f, 0.5f, 0.5f, true);
    }
    if (GetOcclusionTestEnabled()) GetOcclusionManager().RenderDebug();
}

void GeometryPass::RegisterTweakVarsOcclusion(tweak::Container& container) {
    AddOcclusionTweaks(container, *this, "Enable On Geometry Pass", "Show Geometry Pass Depth Buffer");
}

}  // namespace tvk::graphics
