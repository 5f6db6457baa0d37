/*
 * Draws sorted groups of the queue and can skip elements hidden behind a small depth buffer held
 * by the occlusion manager. PreparePass fills that buffer before drawing, from this pass's
 * read-back ring or by reprojecting the forward pass's buffer. DownsampleGPUDepthBuffer feeds the
 * ring for later frames, so the depth tested is older than the view being drawn. The ring, the
 * saved views and the write count belong together: views are indexed by ring slot, and the count
 * tells when the first slot can be read.
 */
#include "graphics/marrow7/renderer/renderpasses/scene_render_pass.h"

#include <algorithm>
#include <cmath>

#include "core/assert.h"
#include "graphics/marrow7/mw7_core.h"
#include "graphics/marrow7/occlusion/app_frame_count.h"
#include "graphics/marrow7/renderer/drawable_queue.h"
#include "graphics/marrow7/renderer/renderpasses/depth_downsample_pass.h"
#include "hal/render/context/render_context.h"
#include "hal/render/state/builtin_states.h"
#include "hal/render/state/draw_call_state.h"
#include "hal/render/targets/render_targets.h"
#include "logger/logger.h"

namespace tvk::graphics {

namespace {
// Sort-key bits 40 to 55 hold the element's shader index.
constexpr unsigned USER_BITS_SHIFT = 40;
// Covers 0x00FFFF0000000000; shader index 5 is stored as 5 << 40.
constexpr uint64_t USER_BITS_MASK = uint64_t(0xFFFF) << USER_BITS_SHIFT;
// The arguments of the ring's creation: no depth, no stencil, flags 12.
constexpr uint32_t RING_CREATE_FLAGS = 12;
}  // namespace

// No buffers are made here: set-up needs the virtual GetOcclusionRTName, which has no
// implementation until the derived constructor runs.
SceneRenderPass::SceneRenderPass(RenderPassType type, render::RenderTargetsManager* renderTargetsManager,
                                 ThreadPool* threadPool)
    : RenderPass(type), m_occlusionManager(threadPool), m_renderTargetsManager(renderTargetsManager) {}

SceneRenderPass::~SceneRenderPass() {
    // The derived passes' resources went with their destructors; the ring
    // and the manager's buffers go here.
    DestroyOcclusion(m_renderTargetsManager);
}

// ---- switching occlusion ----

void SceneRenderPass::SetOcclusionTestEnabled(bool on) {
    // Acts only on a change, so repeated calls do not rebuild the ring. The flag is set before the
    // virtual hook, which therefore sees the new state.
    if (!m_occlusionTestEnabled && on) {
        m_occlusionTestEnabled = true;
        OnOcclusionEnabled();
    } else if (m_occlusionTestEnabled && !on) {
        m_occlusionTestEnabled = false;
        OnOcclusionDisabled();
    }
}

void SceneRenderPass::OnOcclusionEnabled() {
    InitOcclusion(nullptr, GetOcclusionRTName(), true, OCCLUSION_BUFFER_WIDTH, OCCLUSION_BUFFER_HEIGHT);
}

void SceneRenderPass::InitOcclusion(render::RenderTargetsManager*, const std::string& name, bool createGPUTargets,
                                    uint32_t width, uint32_t height) {
    // A return here leaves the manager uninitialised as well as the ring unmade.
    if (!OcclusionManager::GetGPUCullingSupported()) return;
    if (!m_occlusionManager.Init(width, height) || !createGPUTargets) return;
    const render::Format format = render::BufferedRenderTargets::GetOptimalDepthReadbackFormat();
    // For the default 96 by 54 buffer a float format gives a ring 96 texels wide, the other
    // formats one of 48.
    const bool floatRing = format == render::FORMAT_R32_FLOAT || format == render::FORMAT_R16_FLOAT;
    // Two depths share a texel of the 8-bit formats.
    const uint32_t ringWidth = floatRing ? width : width / 2;
    // A repeated call replaces the earlier ring, so the size or format may differ from last time.
    if (m_occlusionRenderTargets) {
        m_occlusionRenderTargets->Destroy();
        m_occlusionRenderTargets.reset();
    }
    m_occlusionRenderTargets = std::make_unique<render::BufferedRenderTargets>(OCCLUSION_RING_FRAMES, ringWidth,
                                                                               height, format, name.c_str());
    // After a failure the null ring makes GetGPUOcclusionEnabled return false, although the pass's
    // own flag stays on.
    if (!m_occlusionRenderTargets->Create(0, 0, RING_CREATE_FLAGS)) {
        m_occlusionRenderTargets->Destroy();
        m_occlusionRenderTargets.reset();
        LOG_ERROR(
            "Failed to initialise GPU occlusion culling render targets - GPU occlusion culling will not be "
            "available.");
        return;
    }
    // One view for each slot. The count restarts so that ResolveOcclusionBuffer does not read
    // slots the new ring has not written yet.
    m_occlusionViews.assign(OCCLUSION_RING_FRAMES, SceneViewData());
    m_occlusionRingWrites = 0;
}

// The saved views stay allocated, but GetOcclusionSceneViewData checks for the ring first and so
// does not hand out stale ones.
void SceneRenderPass::DestroyOcclusion(render::RenderTargetsManager*) {
    if (m_occlusionRenderTargets) {
        m_occlusionRenderTargets->Destroy();
        m_occlusionRenderTargets.reset();
    }
    m_occlusionManager.Destroy();
}

void SceneRenderPass::OnOcclusionDisabled() { DestroyOcclusion(m_renderTargetsManager); }

void SceneRenderPass::CreateRenderingResources() {
    // The flag outlives DestroyRenderingResources, so occlusion comes back after a rebuild. Going
    // through the virtual hook keeps a derived pass's own buffer size.
    if (m_occlusionTestEnabled) OnOcclusionEnabled();
}

void SceneRenderPass::DestroyRenderingResources() { DestroyOcclusion(m_renderTargetsManager); }

void SceneRenderPass::RegisterTweakVarsOcclusion(tweak::Container&) {}

// ---- occlusion queries ----

bool SceneRenderPass::GetOcclusionEnabled() const {
    // Beyond both switches, one source of depth is needed: CPU generation, this pass's ring, or a
    // reprojection that is ready.
    if (!m_occlusionTestEnabled || !OcclusionManager::m_OcclusionEnabled) return false;
    return OcclusionManager::m_CPUDepthBufferGenerationEnabled || m_occlusionRenderTargets != nullptr ||
           (m_occlusionReprojection && m_occlusionReprojection->IsCPUReprojectionReady());
}

bool SceneRenderPass::GetOcclusionEnabled(const SceneViewData& view) const {
    return GetOcclusionEnabled() && view.GetOcclusionTestEnabled();
}

// Cannot be true together with GetGPUOcclusionEnabled, which requires the CPU generation switch to
// be off.
bool SceneRenderPass::GetCPUOcclusionEnabled(const SceneViewData& view) const {
    return m_occlusionTestEnabled && view.GetOcclusionTestEnabled() && OcclusionManager::m_OcclusionEnabled &&
           OcclusionManager::m_CPUDepthBufferGenerationEnabled;
}

bool SceneRenderPass::GetGPUOcclusionEnabled(const SceneViewData& view) const {
    return m_occlusionTestEnabled && view.GetOcclusionTestEnabled() && OcclusionManager::m_OcclusionEnabled &&
           !OcclusionManager::m_CPUDepthBufferGenerationEnabled && m_occlusionRenderTargets != nullptr;
}

// Tells whether occlusion is wanted, even when this pass has no ring or other depth source.
bool SceneRenderPass::GetOcclusionEnabledIgnoringLocalBuffer(const SceneViewData& view) const {
    return m_occlusionTestEnabled && OcclusionManager::m_OcclusionEnabled && view.GetOcclusionTestEnabled();
}

// Reports whether the old depth may still be used after a vertical turn. If the turn reaches the
// limit at frame 100, the resume frame becomes 105: frames 101 to 104 are refused outright and
// frame 105 compares again.
bool SceneRenderPass::IsViewChangeValidForOcclusion(const SceneViewData& view) {
    if (!OcclusionManager::m_disableOnVerticalCameraRotation) return true;
    const uint32_t frame = GetAppFrameCount();
    if (!GetOcclusionEnabled(view) || frame < m_occlusionResumeFrame) return false;
    // A pass without a saved view (a reprojecting cascade) has nothing to
    // compare the turn with.
    const SceneViewData* saved = GetOcclusionSceneViewData();
    if (saved == nullptr) return true;
    // The comparison is with the view of the slot being read, not with the previous frame's, so a
    // slow turn adds up over the ring's delay. For unit view vectors near the horizon, 0.07 is
    // about 4 degrees.
    const float turn = std::fabs(view.GetViewTransforms().GetViewVector().y -
                                 saved->GetViewTransforms().GetViewVector().y);
    if (turn < VERTICAL_TURN_LIMIT) {
        m_occlusionResumeFrame = 0;
        return true;
    }
    m_occlusionResumeFrame = frame + VERTICAL_TURN_PAUSE_FRAMES;
    return false;
}

// Null for a pass that only reserved a view for its reprojection, since that view belongs to no
// ring slot.
const SceneViewData* SceneRenderPass::GetOcclusionSceneViewData() const {
    if (m_occlusionViews.empty() || !m_occlusionRenderTargets) return nullptr;
    const uint32_t read = m_occlusionRenderTargets->GetReadIndex();
    return read < m_occlusionViews.size() ? &m_occlusionViews[read] : nullptr;
}

// ---- per frame ----

void SceneRenderPass::PreparePass(MW7Core& core, EffectManager&, const SceneViewData& view, DrawableQueue& queue) {
    m_occlusionManager.UpdateStats();
    if (!view.GetOcclusionTestEnabled()) return;
    size_t count = 0;
    for (unsigned g = 0; g < DRAWABLE_GROUP_TYPE_COUNT; ++g) {
        count += queue.GetGroupSize(DrawableGroupType(g), GetRenderPassType());
    }
    // The signed 64-bit comparison lets a zero or negative minimum pass with an empty queue. With
    // a minimum of 10, nine drawables are too few.
    m_enoughDrawables = int64_t(count) >= int64_t(m_minDrawableCount);
    ResolveOcclusionBuffer(core, view);
    if (!m_occlusionReprojection) return;
    SceneRenderPass* forward = core.GetForwardOcclusionRenderPass();
    const SceneViewData* forwardView = forward != nullptr ? forward->GetOcclusionSceneViewData() : nullptr;
    // Reprojection needs the forward pass's ring and the view its depth was drawn from; without
    // either there is nothing to project.
    if (forward != nullptr && forwardView != nullptr && forward->GetGPUOcclusionEnabled(view) &&
        m_occlusionTestEnabled && m_reprojectionAllowed) {
        // Exactly one view means the one from ReserveOcclusionSceneView. A ring's four views are
        // left alone, as they describe its slots.
        SceneViewData* saved = m_occlusionViews.size() == 1 ? &m_occlusionViews[0] : nullptr;
        m_occlusionReprojection->ReprojectOcclusionBuffer(forward->GetOcclusionManager(),
                                                          core.GetImmediateThreadPool(), *forwardView, view,
                                                          GetGPUOcclusionEnabled(view), saved);
    } else {
        // Overrides the count above, so HasEnoughDrawables also reports false when no reprojected
        // buffer was made this time.
        m_enoughDrawables = false;
    }
}

void SceneRenderPass::ResolveOcclusionBuffer(MW7Core&, const SceneViewData& view) {
    if (!GetGPUOcclusionEnabled(view)) return;
    // The slot read is the one written three down-samples ago: before that
    // it holds nothing (mapping waits for a copy still in flight).
    if (m_occlusionRingWrites < OCCLUSION_RING_FRAMES - 1) return;
    // With four slots, write counts 0, 1 and 2 have returned above; reading starts at count 3.
    render::BufferedImageData mapped;
    m_occlusionRenderTargets->MapColourTargetData(mapped);
    // When nothing is mapped, the manager is not touched here. The format goes along because
    // InitOcclusion may have chosen one that packs two depths in a texel.
    if (mapped.m_pixelData.m_pData != nullptr) {
        m_occlusionManager.LoadPackedDepthBuffer(mapped.m_pixelData.m_pData, m_occlusionRenderTargets->GetFormat());
    }
}

void SceneRenderPass::DownsampleGPUDepthBuffer(MW7Core& core, EffectManager& effects, const SceneViewData& view,
                                               DrawableQueue& queue, const render::Texture* sourceDepth,
                                               bool combineWithPrevious) {
    TVK_ASSERT_MSG(sourceDepth != nullptr, "srcDepthTexture");
    if (sourceDepth == nullptr || !GetGPUOcclusionEnabled(view)) return;
    DepthDownsamplePass* downsample = core.GetDepthDownsamplePass();
    render::RenderTargets* write = m_occlusionRenderTargets->GetWriteRT();
    if (downsample == nullptr || write == nullptr || write->GetColourTargetTextures().empty()) return;
    // The down-sample pass is the core's and shared between passes, so both settings are given
    // again before each render.
    downsample->SetDepthTexture(sourceDepth);
    downsample->SetCombineWithPrevious(combineWithPrevious);
    const render::Texture::Desc& desc = write->GetColourTargetTextures()[0]->GetDesc();
    // Sized from the target itself, because a packed ring is only half as wide as the occlusion
    // buffer.
    render::Viewport viewport{0, 0, int32_t(desc.m_Width), int32_t(desc.m_Height)};
    render::DrawCallState state;
    state.GetOutputMergerState().SetRenderTargets(write);
    state.GetOutputMergerState().SetViewports(&viewport, 1);
    downsample->Render(core, state, effects, view, queue);
    // The slot is taken before WriteFinished, so the view is stored with the depth just rendered
    // for it.
    const uint32_t slot = m_occlusionRenderTargets->GetWriteIndex();
    if (slot < m_occlusionViews.size()) m_occlusionViews[slot] = view;
    m_occlusionRenderTargets->WriteFinished();
    // The early returns skip this, so only finished down-samples count towards the ring's warm-up.
    ++m_occlusionRingWrites;
}

// ---- drawing ----

void SceneRenderPass::ClearRenderTargets(render::RenderContext& context, const RenderTargetData& targets,
                                         const SceneViewData::ViewportList& viewports) {
    const render::RenderTargets* set = targets.m_renderTargets;
    bool scissor = false;
    if (set != nullptr && !viewports.empty()) {
        // A depth-only set has no colour texture, so its depth target gives the size to compare
        // with.
        const render::Texture* first = !set->GetColourTargetTextures().empty() ? set->GetColourTargetTextures()[0]
                                                                             : set->GetDepthStencilTargetTexture();
        const render::Viewport& v = viewports[0];
        // For a 1024 by 1024 target and a 512 by 512 viewport at 0, 0, the scissor is set to that
        // quarter, so that regions belonging to other views keep their content.
        if (first != nullptr && (v.m_X != 0 || v.m_Y != 0 || v.m_Width != int32_t(first->GetDesc().m_Width) ||
                                 v.m_Height != int32_t(first->GetDesc().m_Height))) {
            scissor = true;
            context.SetScissorRectangle(true, v.m_X, v.m_Y, v.m_Width, v.m_Height);
        }
    }
    if (!viewports.empty()) context.SetViewports(viewports.data(), viewports.size());
    const render::BuiltinStates& states = render::BuiltinStates::Instance();
    if ((targets.m_flags & render::OutputMergerState::CLEAR_COLOUR) != 0) {
        // In some graphics APIs a clear obeys the current write masks, so a known blend state is
        // bound first; the depth clear below does the same with its own state.
        context.SetBlendState(&states.m_OpaqueBlendState);
        // One colour for each target, and at least one even when the set is null or has no colour
        // targets.
        const size_t count = set != nullptr ? std::max<size_t>(set->GetColourTargetTextures().size(), 1) : 1;
        std::vector<math::Vector4> colours(count, targets.m_clearColour);
        context.ClearRenderTargets(set, colours.data(), count);
    }
    const uint32_t depthFlags =
        targets.m_flags & (render::OutputMergerState::CLEAR_DEPTH | render::OutputMergerState::CLEAR_STENCIL);
    if (depthFlags != 0) {
        context.SetDepthStencilState(&states.m_DefaultDepthStencilState);
        context.ClearDepthStencilTarget(set, targets.m_clearDepth, unsigned(targets.m_clearValueB), depthFlags);
    }
    // Switched off only if it was switched on here, so later draws are not cut to the cleared
    // region.
    if (scissor) context.SetScissorRectangle(false, 0, 0, 0, 0);
}

bool SceneRenderPass::BeginPass(render::DrawCallState& state, render::RenderContext& context, EffectManager&,
                                const SceneViewData& view, const DrawableQueue&) {
    render::OutputMergerState& output = state.GetOutputMergerState();
    output.SetRenderTargets(view.GetRenderTargets().m_renderTargets);
    // Without viewports in the view, those already in the state remain.
    if (!view.GetRenderTargetViewports().empty()) {
        output.SetViewports(view.GetRenderTargetViewports().data(), unsigned(view.GetRenderTargetViewports().size()));
    }
    ClearRenderTargets(context, view.GetRenderTargets(), view.GetRenderTargetViewports());
    return true;
}

// `data` must point to an OcclusionTestData. Its occlusion view may be null, as it is for a pass
// without a ring.
bool SceneRenderPass::OcclusionTest(const math::OBB& box, const void* data) {
    const auto& test = *static_cast<const OcclusionTestData*>(data);
    return test.m_manager->OBBVisible(box, *test.m_view, test.m_occlusionView, test.m_threshold);
}

void SceneRenderPass::RenderOccludedDrawableGroup(MW7Core& core, const render::DrawCallState& state,
                                                  EffectManager& effects, const SceneViewData& view,
                                                  DrawableQueue& queue, DrawableGroupType group, bool occlusionTest,
                                                  OcclusionManager* manager, float threshold) {
    if (manager == nullptr) manager = &m_occlusionManager;
    const RenderPassType type = GetRenderPassType();
    // Has to precede the sort, which orders by the keys rewritten here.
    UpdateMaterialDistanceKeys(queue, group);
    queue.SortGroup(group, type);
    // If the buffer cannot occlude anything, the group falls through to the untested draw instead
    // of being skipped.
    if (occlusionTest && manager->DepthBufferCanOcclude()) {
        // Lives on the stack and is passed by address, so no test may run after this method
        // returns.
        const OcclusionTestData data{manager, &view, GetOcclusionSceneViewData(), threshold};
        if (RenderPass::m_useAsyncRasterisation) {
            queue.RenderGroupWithAsyncTest(core, state, view, group, type, effects, &OcclusionTest, &data);
        } else {
            queue.RenderGroup(core, state, view, group, type, effects, &OcclusionTest, &data);
        }
        return;
    }
    queue.RenderGroup(core, state, view, group, type, effects);
}

void SceneRenderPass::RenderOccludedDrawableGroup(MW7Core& core, const render::DrawCallState& state,
                                                  EffectManager& effects, const SceneViewData& view,
                                                  DrawableQueue& queue, DrawableGroupType group,
                                                  RenderPassType sourcePass, bool occlusionFilter,
                                                  const FilterFunction& filter) {
    const RenderPassType type = GetRenderPassType();
    // Runs before the filter, so a shader's mean distance includes elements the filter then drops.
    UpdateMaterialDistanceKeys(queue, group);
    if (occlusionFilter) {
        if (RenderPass::m_useAsyncRasterisation) {
            queue.FilterMultiAsync(group, type, sourcePass, filter);
        } else {
            queue.FilterMulti(group, type, sourcePass, filter);
        }
    }
    // Sorted after filtering, so the order is made from what the filter left in the group.
    queue.SortGroup(group, type);
    queue.RenderGroup(core, state, view, group, type, effects);
}

// Replaces the shader index in each sort key by the shader's mean distance, in three steps: find
// the largest index, average the elements' values by index, then write the averages back.
void SceneRenderPass::UpdateMaterialDistanceKeys(DrawableQueue& queue, DrawableGroupType groupType) {
    DrawableGroup& group = queue.GetDrawableGroup(GetRenderPassType(), groupType);
    const DrawableSortKeyType keyType = group.GetDrawableSortKeyType();
    // The flag matters for correctness as well as cost: after one run bits 40 to 55 hold a
    // distance, and a second run would take it for a shader index.
    const bool nearToFar = keyType == DrawableSortKeyType::LAYER_SHADER_NEAR_TO_FAR;
    if ((!nearToFar && keyType != DrawableSortKeyType::LAYER_SHADER_FAR_TO_NEAR) ||
        (group.GetFlags() & DrawableGroup::FLAG_KEYS_RECOMPUTED) != 0) {
        return;
    }
    std::vector<DrawableElementInfo>& elements = group.GetDrawableElements();
    // Sized by the largest shader index in the group, counted in 32 bits: a
    // 16-bit index past the number of shaders ever made, or more elements of
    // one shader than 16 bits hold, must neither overrun nor wrap.
    uint32_t largest = 0;
    for (const DrawableElementInfo& info : elements) {
        largest = std::max(largest, uint32_t((info.m_sortKey & USER_BITS_MASK) >> USER_BITS_SHIFT));
    }
    const size_t shaders = elements.empty() ? 0 : size_t(largest) + 1;
    std::vector<float> sums(shaders, 0.0f);
    std::vector<uint32_t> counts(shaders, 0);
    for (const DrawableElementInfo& info : elements) {
        const uint32_t shader = uint32_t((info.m_sortKey & USER_BITS_MASK) >> USER_BITS_SHIFT);
        // A null element adds 0 but is still counted, which pulls its shader's mean down.
        sums[shader] += info.m_drawableElement ? info.m_drawableElement->GetValue() : 0.0f;
        ++counts[shader];
    }
    for (size_t i = 0; i < shaders; ++i) {
        // Indices that no element uses keep a count of 0 and must not be divided.
        if (counts[i] != 0) sums[i] /= float(counts[i]);
    }
    for (DrawableElementInfo& info : elements) {
        const uint32_t shader = uint32_t((info.m_sortKey & USER_BITS_MASK) >> USER_BITS_SHIFT);
        const float average = sums[shader];
        // Rounded to the nearest whole number: values 10 and 21 average 15.5 and are stored as 16.
        // A mean of zero or less becomes 0.
        uint16_t bits = average > 0.0f ? uint16_t(uint32_t(average + 0.5f)) : 0;
        // The complement reverses the order for far-to-near keys: 16 becomes 65519 and 15 becomes
        // 65520, so the farther shader has the smaller key. A mean of zero or less takes the
        // largest value.
        if (!nearToFar) bits = average > 0.0f ? uint16_t(~bits) : 0xFFFF;
        // Only bits 40 to 55 change, so whatever the key holds above them still takes precedence
        // over distance.
        info.m_sortKey = (info.m_sortKey & ~USER_BITS_MASK) | (uint64_t(bits) << USER_BITS_SHIFT);
    }
    group.SetFlags(group.GetFlags() | DrawableGroup::FLAG_KEYS_RECOMPUTED);
}

}  // namespace tvk::graphics
