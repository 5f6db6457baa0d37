/*
 * Prepares a depth target according to the mode, draws the scene's groups into it and then the
 * query group on top. PreparePass picks the target: the external one registered at the query size,
 * or the pass's own shell with the forward depth bound to it. BeginPass and Render fetch it again
 * through PreferredRT and give up if it has no depth, so a failed preparation leads to a skipped
 * pass. Separately, SetupDistanceCulling derives a distance limit from a box.
 */
#include "graphics/marrow7/renderer/renderpasses/query_pass.h"

#include <algorithm>

#include "core/assert.h"
#include "graphics/marrow7/mw7_core.h"
#include "graphics/marrow7/renderer/drawable_queue.h"
#include "graphics/marrow7/renderer/renderpasses/scene_pass_debug.h"
#include "hal/render/context/render_context.h"
#include "hal/render/state/builtin_states.h"
#include "hal/render/state/draw_call_state.h"
#include "hal/render/targets/render_targets.h"
#include "hal/render/targets/render_targets_manager.h"
#include "logger/logger.h"

namespace tvk::graphics {

QueryPass::QueryPass(render::RenderTargetsManager* renderTargetsManager, ThreadPool* threadPool)
    : SceneRenderPass(RenderPassType::QUERY, renderTargetsManager, threadPool),
      m_ownRT(make_shared<render::RenderTargets>()) {
    // Created without textures of its own; PreparePass later binds the forward depth to it.
    m_ownRT->Create("", 0);
    SetOcclusionTestFlag(true);
}

// The qualified name makes plain that this class's version runs, which it would in any case, as
// virtual calls in a destructor do not reach a derived class.
QueryPass::~QueryPass() { QueryPass::DestroyRenderingResources(); }

// The z part of the point times the matrix, with the point as a row vector and the translation in
// row 3. It is negative for points behind the plane.
float QueryPass::DstFromCameraPlaneUnclamped(const math::Vector3T<float>& p, const math::Matrix44T<float>& m) {
    return p.x * m[0][2] + p.y * m[1][2] + p.z * m[2][2] + m[3][2];
}

void QueryPass::SetupDistanceCulling(const math::AABB& box, const math::Matrix44T<float>& matrix) {
    if (!m_enablePreciseCulling) {
        // Sets the threshold to -1, and IsDistanceCulled culls nothing while it is negative.
        DisableDistanceCulling();
        return;
    }
    // Starting from 0 means corners behind the plane cannot pull the limit below it. A box wholly
    // behind gives 0, which still counts as enabled and culls every positive distance.
    float farthest = 0.0f;
    const math::Vector3T<float>& lo = box.GetMin();
    const math::Vector3T<float>& hi = box.GetMax();
    for (unsigned i = 0; i < 8; ++i) {
        // The three low bits of i choose between low and high per axis: i = 5, binary 101, takes
        // hi.x, lo.y and hi.z. If the farthest corner lies at 10, a distance of 12 is culled and
        // one of 10 is not.
        const math::Vector3T<float> corner((i & 1) ? hi.x : lo.x, (i & 2) ? hi.y : lo.y, (i & 4) ? hi.z : lo.z);
        farthest = std::max(farthest, DstFromCameraPlaneUnclamped(corner, matrix));
    }
    m_distanceCullThreshold = farthest;
}

void QueryPass::UnregisterExternal() {
    // Unregister needs the pointer, so it comes before the reset. Without a manager the pointer is
    // simply dropped.
    if (m_externalRT && GetRenderTargetsManager() != nullptr) GetRenderTargetsManager()->Unregister(m_externalRT);
    m_externalRT.reset();
}

// Returns true with m_externalRT holding a depth target of the query size. A target that already
// fits is kept, so a steady size costs no new registration.
bool QueryPass::PrepareQueryRT(MW7Core& core) {
    render::Texture* forwardDepth = core.GetForwardDepthTexture();
    TVK_ASSERT_MSG(m_queryWidth != 0 && m_queryHeight != 0 && forwardDepth != nullptr,
                   "No valid forward depth texture for query pass prepare");
    // Repeats the asserted condition so that the method still ends here if execution goes on past
    // the assertion.
    if (m_queryWidth == 0 || m_queryHeight == 0 || forwardDepth == nullptr) return false;
    if (m_externalRT && m_externalRT->GetDepthStencilTargetTexture() != nullptr) {
        const render::Texture::Desc& desc = m_externalRT->GetDepthStencilTargetTexture()->GetDesc();
        if (desc.m_Width == m_queryWidth && desc.m_Height == m_queryHeight) return true;
    }
    UnregisterExternal();
    // Detaches the forward depth from the shell. If the registration below fails, PreferredRT
    // falls back to this shell, and without depth it makes BeginPass return false instead of
    // drawing into the forward depth.
    if (m_ownRT && m_ownRT->HasDepthTarget()) m_ownRT->UnbindDepthStencilTargetTexture();
    render::Texture::Desc depth;
    depth.m_Width = m_queryWidth;
    depth.m_Height = m_queryHeight;
    depth.m_DataMipLevels = 1;
    depth.m_Format = forwardDepth->GetDesc().m_Format;
    if (GetRenderTargetsManager() != nullptr) {
        m_externalRT = GetRenderTargetsManager()->Register("OcclusionDepth", render::TEXTURE_TYPE_2D, {}, 0, depth,
                                                           0, false);
    }
    if (!m_externalRT || !m_externalRT->HasDepthTarget()) {
        // Drops a target that came back without depth, so the next PreparePass finds none and
        // tries again.
        UnregisterExternal();
        LOG_ERROR("Could not create the depth target for the query render pass (Size %u x %u)", m_queryWidth,
                  m_queryHeight);
        return false;
    }
    return true;
}

void QueryPass::PreparePass(MW7Core& core, EffectManager& effects, const SceneViewData& view, DrawableQueue& queue) {
    SceneRenderPass::PreparePass(core, effects, view, queue);
    if (m_mode == MODE_OWNED_TARGET) {
        if (!PrepareQueryRT(core)) LOG_ERROR("Could not prepare the owned RT for query pass");
        return;
    }
    // PreferredRT favours the external target whenever there is one, so it has to go before
    // another mode can use the shell.
    UnregisterExternal();
    if (!m_ownRT) return;
    if (m_mode == MODE_FORWARD_DEPTH) {
        if (render::Texture* depth = core.GetForwardDepthTexture()) {
            if (!m_ownRT->BindDepthStencilTargetTexture(depth)) {
                LOG_ERROR("Could not prepare the unowned RT for query pass");
            }
        }
    } else if (m_mode == MODE_OFF && m_ownRT->HasDepthTarget()) {
        m_ownRT->UnbindDepthStencilTargetTexture();
    }
}

// The raw pointer does not own the target. It can be null once the resources are destroyed, so
// callers test it.
render::RenderTargets* QueryPass::PreferredRT() const { return m_externalRT ? m_externalRT.get() : m_ownRT.get(); }

// Returns false, with nothing set or cleared, if the mode is off, the target has no depth or the
// view has no viewport. The view's viewports are tested only for presence; the one used covers the
// whole depth texture.
bool QueryPass::BeginPass(render::DrawCallState& state, render::RenderContext& context, EffectManager&,
                          const SceneViewData& view, const DrawableQueue&) {
    if (m_mode == MODE_OFF) return false;
    render::RenderTargets* target = PreferredRT();
    if (target == nullptr || !target->HasDepthTarget() || view.GetRenderTargetViewports().empty()) return false;
    const render::Texture::Desc& desc = target->GetDepthStencilTargetTexture()->GetDesc();
    render::Viewport viewport{0, 0, int32_t(desc.m_Width), int32_t(desc.m_Height)};
    render::OutputMergerState& output = state.GetOutputMergerState();
    output.SetRenderTargets(target);
    output.SetViewports(&viewport, 1);
    const render::BuiltinStates& states = render::BuiltinStates::Instance();
    render::RenderPipelineState& pipeline = state.GetRenderPipelineState();
    pipeline.SetBlendState(&states.m_OpaqueBlendState);
    pipeline.SetDepthStencilState(&states.m_DefaultDepthStencilState);
    pipeline.SetRasteriserState(&states.m_DefaultRasteriserState);
    if (!target->GetColourTargetTextures().empty()) {
        context.SetBlendState(&states.m_OpaqueBlendState);
        // One clear value for every colour texture attached, since the context is handed an array
        // with its length.
        const std::vector<math::Vector4> clear(target->GetColourTargetTextures().size(),
                                               math::Vector4(0.0f, 0.0f, -1.0f, 0.0f));
        context.ClearRenderTargets(target, clear.data(), clear.size());
    }
    // Only the owned target is cleared. In mode 2 the depth belongs to the forward rendering, and
    // clearing it here would destroy what that holds.
    if (m_externalRT && m_mode == MODE_OWNED_TARGET) {
        context.SetDepthStencilState(&states.m_DefaultDepthStencilState);
        // The forward depth format may have no stencil to clear.
        const uint32_t flags = render::OutputMergerState::CLEAR_DEPTH |
                               (target->HasStencilTarget() ? render::OutputMergerState::CLEAR_STENCIL : 0u);
        context.ClearDepthStencilTarget(target, 1.0f, 0, flags);
    }
    return true;
}

void QueryPass::Render(MW7Core& core, const render::DrawCallState& state, EffectManager& effects,
                       const SceneViewData& view, DrawableQueue& queue) {
    render::RenderTargets* target = PreferredRT();
    if (m_mode == MODE_OFF || target == nullptr || !target->HasDepthTarget()) return;
    SceneRenderPass* forward = core.GetForwardOcclusionRenderPass();
    // The buffer tested against comes from the forward pass, so it is used only if that pass
    // accepts the change of view. Without a forward pass the flag is false and the manager null.
    const bool occlusion = GetOcclusionEnabledIgnoringLocalBuffer(view) && forward != nullptr &&
                           forward->IsViewChangeValidForOcclusion(view);
    OcclusionManager* manager = forward != nullptr ? &forward->GetOcclusionManager() : nullptr;
    for (unsigned g = 0; g <= 3; ++g) {
        RenderOccludedDrawableGroup(core, state, effects, view, queue, DrawableGroupType(g), occlusion, manager, 1.0f);
    }
    // Comes after groups 0 to 3, so that their depth is already in the target when the queries are
    // drawn.
    queue.SortGroup(DrawableGroupType::GROUP_9, GetRenderPassType());
    queue.RenderGroup(core, state, view, DrawableGroupType::GROUP_9, GetRenderPassType(), effects);
}

void QueryPass::RenderDebug(EffectManager&, DrawableQueue& queue) {
    RenderAllGroupsDebug(queue, GetRenderPassType());
    if (m_showBuffer) {
        const render::RenderTargets* target = PreferredRT();
        if (target != nullptr && target->IsCreated()) {
            ShowDebugTexture(target->GetDepthStencilTargetTexture(), 0.0f, 0.0f, 0.5f, 0.5f, true);
        }
    }
    if (GetOcclusionTestEnabled()) GetOcclusionManager().RenderDebug();
}

void QueryPass::RegisterTweakVarsOcclusion(tweak::Container& container) {
    AddOcclusionTweaks(container, *this, "Enable On Query Pass", "Show Query Pass Depth Buffer");
}

void QueryPass::DestroyRenderingResources() {
    // Afterwards there may be no target left, which PreparePass, BeginPass, Render and RenderDebug
    // allow for with their null tests.
    UnregisterExternal();
    render::RenderTargets::SafeReset(m_ownRT);
    SceneRenderPass::DestroyRenderingResources();
}

}  // namespace tvk::graphics
