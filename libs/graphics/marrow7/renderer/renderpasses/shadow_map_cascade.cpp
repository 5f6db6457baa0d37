/*
 * Renders one cascade of the sun's shadow map into its own viewport of a shared atlas. BeginPass
 * binds and clears that viewport, fits the light's projection to the queued drawables and then
 * passes the resulting matrices to the view transforms effect, so the fit has to come before any
 * draw. Render then draws the caster groups depth-only, with an optional depth readback for
 * occlusion in the middle. The cascade's limits and matrices live in the cascade base class, while
 * the occlusion state comes from the scene pass base.
 */
#include "graphics/marrow7/renderer/renderpasses/shadow_map_cascade.h"

#include <algorithm>

#include "core/assert.h"
#include "graphics/marrow7/lighting/shadowmapping/shadow_map_utils.h"
#include "graphics/marrow7/materials/shadereffects/effect_manager.h"
#include "graphics/marrow7/materials/shadereffects/view_transforms_effect.h"
#include "graphics/marrow7/mw7_core.h"
#include "graphics/marrow7/renderer/drawable_queue.h"
#include "hal/render/context/render_context.h"
#include "math/matrix/projection.h"
#include "hal/render/state/builtin_states.h"
#include "hal/render/state/draw_call_state.h"
#include "hal/render/targets/render_targets.h"
#include "tweaky/container.h"
#include "tweaky/check_box.h"
#include "tweaky/slider.h"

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
    // The static cast below does no check of its own, so this flag is the only test that the
    // cascade really is of this class.
    TVK_ASSERT_MSG(cascade.IsCascadePass(), "the cascade manager was made without the cascade passes");
    return static_cast<ShadowMapCascade&>(cascade);
}

std::string ShadowMapCascade::GetOcclusionRTName() const {
    // The index gives each cascade a name of its own, such as Cascade2Occlusion, in place of the
    // one name ShadowPass gives.
    return "Cascade" + std::to_string(GetCascadeIndex()) + "Occlusion";
}

bool ShadowMapCascade::IsLastCascade() const {
    // Adding one to the index, rather than taking one from the count, avoids unsigned wrap-around
    // at a count of zero. With four cascades only index 3 passes; without a manager the answer is
    // false.
    return GetParentCsmManager() != nullptr && GetCascadeIndex() + 1 == GetParentCsmManager()->GetCascadeCount();
}

void ShadowMapCascade::OnOcclusionEnabled() {
    InitOcclusion(nullptr, GetOcclusionRTName(), GetGPUDepthReadback(), OCCLUSION_SIZE, OCCLUSION_SIZE);
    // The re-projection works on this pass's occlusion manager, which InitOcclusion sets up first.
    // It is orthographic because the cascade's light projection is.
    SetOcclusionReprojection(
        std::make_unique<OcclusionReprojection>(GetOcclusionManager(), tvk::ORTHOGRAPHIC_PROJECTION));
    ReserveOcclusionSceneView();
}

void ShadowMapCascade::GetDrawablesCasterReceiverAABB(math::AABB& casters, math::AABB& receivers,
                                                      const DrawableQueue& queue) const {
    // Both boxes start empty and stay so when nothing matches; UpdateLightViewMatrices recognises
    // that state and replaces it.
    casters.Reset();
    receivers.Reset();
    const math::Matrix44T<float>& view = GetViewTransforms().GetViewMatrix();
    for (unsigned g = 0; g < DRAWABLE_GROUP_TYPE_COUNT; ++g) {
        const DrawableGroup& group = queue.GetDrawableGroup(GetRenderPassType(), DrawableGroupType(g));
        for (const DrawableElementInfo& info : group.GetDrawableElements()) {
            const DrawableElement& element = *info.m_drawableElement;
            const uint32_t flags = element.GetRenderFlags();
            if ((flags & (FLAG_SHADOW_CASTER | FLAG_SHADOW_RECEIVER)) == 0) continue;
            math::OBB box = element.GetOBB();
            // The box grows before it is turned into light view, so the growth follows the
            // element's own axes: a half size of 4 becomes 5.
            if ((flags & FLAG_ENLARGED_BOUNDS) != 0) box.SetHalfSize(box.GetHalfSize() * 1.25f);
            box.Transform(view);
            // A rotated box gets the axis-aligned box around it, which can be larger than the
            // element but never cuts it off.
            const math::AABB bounds = box.GetMinimumEnclosingAABB();
            // An element with both flags grows both boxes.
            if ((flags & FLAG_SHADOW_CASTER) != 0) casters.AddAABB(bounds);
            if ((flags & FLAG_SHADOW_RECEIVER) != 0) receivers.AddAABB(bounds);
        }
    }
}

// Starts from the limits the cascade already has, changes them according to the fit, then builds
// and snaps the projection. Without a manager the cascade keeps its present matrices.
void ShadowMapCascade::UpdateLightViewMatrices(const DrawableQueue& queue) {
    DirLightCsmManager* manager = GetParentCsmManager();
    if (manager == nullptr) return;
    math::Vector4T<float> lmin(GetLightOrthProjMin().GetXYZ(), 1.0f);
    math::Vector4T<float> lmax(GetLightOrthProjMax().GetXYZ(), 1.0f);
    switch (manager->GetCascadeLightProjFit(GetCascadeIndex())) {
        case CASTER_RECEIVER_FIT: {
            math::AABB casters, receivers;
            GetDrawablesCasterReceiverAABB(casters, receivers, queue);
            const math::AABB empty;
            for (math::AABB* box : {&casters, &receivers}) {
                // A side still equal to that of a default box means that nothing was added.
                // Putting the cascade's own limit there makes an empty set drop out of the max and
                // min below instead of collapsing the range.
                if (box->GetMin() == empty.GetMin()) box->Set(lmin.GetXYZ(), box->GetMax());
                if (box->GetMax() == empty.GetMax()) box->Set(box->GetMin(), lmax.GetXYZ());
            }
            // In x and y the result is the overlap of cascade, receivers and casters, since a
            // shadow needs both a caster and a receiver. With a cascade of -10 to 10, receivers of
            // -6 to 12 and casters of -8 to 4, x runs from -6 to 4.
            lmin.x = std::max({lmin.x, receivers.GetMin().x, casters.GetMin().x});
            lmin.y = std::max({lmin.y, receivers.GetMin().y, casters.GetMin().y});
            lmax.x = std::min({lmax.x, receivers.GetMax().x, casters.GetMax().x});
            lmax.y = std::min({lmax.y, receivers.GetMax().y, casters.GetMax().y});
            // Only the far end is narrowed in depth, as a caster behind the last receiver can't
            // shadow any of them. The near end stays, whatever the casters' depth.
            lmax.z = std::min(lmax.z, receivers.GetMax().z);
            break;
        }
        case BOUNDING_SPHERE_FIT: {
            // The cube is centred on the light view's origin and depends on the radius alone, so
            // its size doesn't change with what is queued: a radius of 50 gives 100 units on each
            // axis.
            const float r = GetWorldSpaceBoundingSphere().m_radius;
            lmin = {-r, -r, -r, 1.0f};
            lmax = {r, r, r, 1.0f};
            break;
        }
        case VIEW_FRUSTUM_FIT:
            break;
    }
    // Casters in front of the near plane are clamped onto it when drawn.
    math::Matrix44T<float> projection;
    math::Matrix44OrthographicLH(projection, lmin.x, lmax.x, lmin.y, lmax.y, lmin.z, lmax.z,
                                 math::MATRIX_PROJECTION_RANGE_ZERO_TO_ONE);
    // Only the translation row is passed for change. Moving it in whole texels keeps shadow edges
    // from crawling as the light view shifts by fractions of a texel.
    SnapProjectionToTexelBoundaries(&projection.m[3], GetViewTransforms().GetViewMatrix() * projection,
                                    manager->GetShadowMapCascadeRes() - 2);
    SetRenderTimeFit(lmin, lmax, projection);
}

bool ShadowMapCascade::BeginPass(render::DrawCallState& state, render::RenderContext& context, EffectManager& effects,
                                 const SceneViewData& view, const DrawableQueue& queue) {
    const render::Viewport& viewport = GetShadowMapViewport();
    render::RenderTargets* targets = view.GetRenderTargets().m_renderTargets;
    render::OutputMergerState& output = state.GetOutputMergerState();
    output.SetViewports(&viewport, 1);
    output.SetRenderTargets(targets);
    if (GetClearViewport() && targets != nullptr) {
        const render::BuiltinStates& states = render::BuiltinStates::Instance();
        // The atlas is shared, so the scissor holds the clears to this viewport and the other
        // cascades keep their depth.
        context.SetScissorRectangle(true, viewport.m_X, viewport.m_Y, viewport.m_Width, viewport.m_Height);
        // A clear can be subject to the bound write masks, as it is in OpenGL, so states with
        // known masks are set before the depth clear and again before the colour clear.
        context.SetDepthStencilState(&states.m_DefaultDepthStencilState);
        const uint32_t flags = render::OutputMergerState::CLEAR_DEPTH |
                               (targets->HasStencilTarget() ? render::OutputMergerState::CLEAR_STENCIL : 0u);
        // Depth 1.0 is the far end of the range, so a texel that no caster covers shadows nothing.
        // The colour clear below puts the same 1.0 in red.
        context.ClearDepthStencilTarget(targets, 1.0f, 0, flags);
        context.SetBlendState(&states.m_OpaqueBlendState);
        const math::Vector4 red(1.0f, 0.0f, 0.0f, 0.0f);
        if (targets->HasColourTargets()) context.ClearRenderTargets(targets, &red, 1);
    } else {
        context.SetScissorRectangle(false, 0, 0, 0, 0);
    }
    // This has to come before the effect is filled in, which reads the projection and the near and
    // far limits.
    UpdateLightViewMatrices(queue);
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
    // Worked out once, so that all groups and the readback agree for the whole pass.
    const bool occlusion = GetOcclusionEnabled(view);
    const render::BuiltinStates& states = render::BuiltinStates::Instance();
    render::DrawCallState state = WithStates(stateIn, states.m_NoColourWriteBlendState,
                                             states.m_CullBackRasteriserState, states.m_DepthClampDepthStencilState);
    render::RenderPipelineState& pipeline = state.GetRenderPipelineState();
    RenderOccludedDrawableGroup(core, state, effects, view, queue, DrawableGroupType::GROUP_0, occlusion, nullptr,
                                1.0f);
    // The pipeline belongs to the local state, so culling stays off for this group and for all
    // groups drawn after it.
    pipeline.SetRasteriserState(&states.m_CullNoneRasteriserState);
    RenderOccludedDrawableGroup(core, state, effects, view, queue, DrawableGroupType::GROUP_1, occlusion, nullptr,
                                1.0f);
    const render::RenderTargets* atlas = view.GetRenderTargets().m_renderTargets;
    // The readback happens here so that the reduced depth holds the first two groups only; the
    // groups drawn below add nothing to it. It needs the occlusion test on and an atlas with a
    // depth texture.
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
    // The index goes into each label so that the boxes of different cascades can be told apart.
    const std::string index = std::to_string(GetCascadeIndex());
    container.AddCheckBox(("Enable Shadow Cascade " + index + " GPU Depth Readback").c_str(), GPUDepthReadbackFlag());
    container.AddCheckBox(("Enable Shadow Cascade " + index + " CPU Reprojection Mask").c_str(),
                          ReprojectionAllowedFlag());
    container.AddCheckBox(("Show Shadow Cascade " + index + " Depth Buffer").c_str(),
                          GetOcclusionManager().m_ShowDepthBuffer);
    container.AddCheckBox(
        ("Enable On Shadow Cascade " + index).c_str(),
        [this](const tweak::Event& event) {
            // This box goes through the setter instead of a bound flag and ignores events other
            // than a change. The callback holds this cascade's pointer, so it must not be run
            // after the cascade is gone.
            if (event.name != tweak::Event::Changed) return;
            SetOcclusionTestEnabled(static_cast<const tweak::CheckBox*>(event.control.get())->IsTicked());
        },
        GetOcclusionTestEnabled());
}

}  // namespace tvk::graphics
