/*
 * Decides whether one cube face of a point light's shadow map must be redrawn, and draws its depth
 * if so. BeginPass has UpdateLightViewMatrices hash the queued elements and fit the near and far
 * planes, builds the face's projection, hands the transforms to the effects and compares hashes
 * and matrices with those kept from before. If nothing differs it returns false and the stored
 * depth stands. Otherwise it records the new hashes, sets the targets and resets the depth, after
 * which Render must follow to draw groups 0 to 2.
 */
#include "graphics/marrow7/renderer/renderpasses/point_light_sm_pass.h"

#include <functional>

#include "core/assert.h"
#include "graphics/graphicutils/primitive_shader_family.h"
#include "graphics/graphicutils/render_to_texture.h"
#include "graphics/marrow7/effects/shadows/point_light_sm_pass_effect.h"
#include "graphics/marrow7/lighting/shadowmapping/point_light_sm_manager.h"
#include "graphics/marrow7/materials/shadereffects/effect_manager.h"
#include "graphics/marrow7/materials/shadereffects/view_transforms_effect.h"
#include "graphics/marrow7/renderer/drawable_queue.h"
#include "hal/render/context/render_context.h"
#include "hal/render/state/builtin_states.h"
#include "hal/render/state/draw_call_state.h"
#include "hal/render/utils/render_types.h"
#include "math/matrix/projection.h"
#include "tvl/string/hash_combine.h"

namespace tvk::graphics {

namespace {
// A quarter turn in radians, 90 degrees: six square views this wide, one along each axis
// direction, together cover the whole sphere around the light.
constexpr float FACE_FIELD_OF_VIEW = 1.5707964f;

// Both helpers fold a value into the running seed, so the result depends on what was combined
// before as well as on the new value.
void CombineVector(uint64_t& seed, const math::Vector3T<float>& v) { hash_combine(seed, uint64_t(v.hash())); }
void CombineFloat(uint64_t& seed, float f) { hash_combine(seed, uint64_t(std::hash<float>{}(f))); }
}  // namespace

PointLightSMPass::PointLightSMPass(PointLightSM& light, unsigned cubeFace,
                                   render::RenderTargetsManager* renderTargetsManager)
    : ShadowPass(RenderPassType::POINT_LIGHT_SHADOW, renderTargetsManager, nullptr),
      PointLightSMPassBase(light, cubeFace) {}

PointLightSMPass::~PointLightSMPass() = default;

std::unique_ptr<PointLightSMPassBase> PointLightSMPass::Factory(PointLightSM& light, unsigned face,
                                                                render::RenderTargetsManager* renderTargets) {
    // The caller owns the new pass through the base pointer; Of turns such a base reference back
    // into this class.
    return std::make_unique<PointLightSMPass>(light, face, renderTargets);
}

PointLightSMPass& PointLightSMPass::Of(PointLightSM& light, unsigned face) {
    PointLightSMPassBase& pass = light.GetShadowCubeMapFacePass(face);
    // static_cast does no check at run time, so IsFacePass has to confirm the type first.
    TVK_ASSERT_MSG(pass.IsFacePass(), "the point-light shadow-map manager was made without the face passes");
    return static_cast<PointLightSMPass&>(pass);
}

std::string PointLightSMPass::GetOcclusionRTName() const { return "PointLightSMPass"; }

void PointLightSMPass::PreparePass(MW7Core& core, EffectManager& effects, const SceneViewData& view,
                                   DrawableQueue& queue) {
    // Names SceneRenderPass outright, so any preparation in ShadowPass is bypassed.
    SceneRenderPass::PreparePass(core, effects, view, queue);
}

// The planes are in-out: they arrive as the face's own distances and are only narrowed from there,
// apart from the far margin. Hashes and boxes are pure outputs, cleared first. With no casters the
// near plane stays as passed and the caster hash is 0; the same holds for receivers and the far
// plane.
bool PointLightSMPass::UpdateLightViewMatrices(float& nearPlane, float& farPlane, uint64_t& casterHash,
                                               uint64_t& receiverHash, math::AABB& casters, math::AABB& receivers,
                                               const math::Matrix44T<float>& view, const DrawableQueue& queue) const {
    casterHash = 0;
    receiverHash = 0;
    casters.Reset();
    receivers.Reset();
    bool alwaysUpdate = false;
    for (unsigned g = 0; g < DRAWABLE_GROUP_TYPE_COUNT; ++g) {
        const DrawableGroup& group = queue.GetDrawableGroup(GetRenderPassType(), DrawableGroupType(g));
        for (const DrawableElementInfo& info : group.GetDrawableElements()) {
            const DrawableElement& element = *info.m_drawableElement;
            const uint32_t flags = element.GetRenderFlags();
            math::OBB box = element.GetOBB();
            // In the face's view space z is the depth along the viewing direction, which is why
            // the boxes' z values can be compared with the near and far planes below.
            box.Transform(view);
            const math::AABB bounds = box.GetMinimumEnclosingAABB();
            if ((flags & FLAG_SHADOW_CASTER) != 0) {
                casters.AddAABB(bounds);
                // The bounds of the single caster go in, not the union, so a caster that moves
                // inside the box of the others still changes the hash.
                CombineVector(casterHash, bounds.GetMin());
                CombineVector(casterHash, bounds.GetMax());
            }
            if ((flags & FLAG_SHADOW_RECEIVER) != 0) {
                receivers.AddAABB(bounds);
                // Here the union so far goes in. A receiver that moves wholly within the box
                // gathered before it leaves the hash as it was.
                CombineVector(receiverHash, receivers.GetMin());
                CombineVector(receiverHash, receivers.GetMax());
            }
            // Read whether or not the element is a caster or a receiver.
            if ((flags & FLAG_ALWAYS_UPDATE) != 0) alwaysUpdate = true;
        }
    }
    if (casters.IsValid()) {
        // With a near plane of 0.1, casters starting at z 3 give 3, while casters starting at z -2
        // leave 0.1, so the plane never drops below the one passed in.
        nearPlane = std::max(casters.GetMin().z, nearPlane);
        CombineFloat(casterHash, nearPlane);
    }
    if (receivers.IsValid()) {
        // The margin is added after the minimum. With a far plane of 50, receivers ending at z 20
        // give 20.1, and receivers ending at z 80 give 50.1.
        farPlane = std::min(receivers.GetMax().z, farPlane) + RECEIVER_FAR_MARGIN;
        CombineFloat(receiverHash, farPlane);
    }
    return alwaysUpdate;
}

bool PointLightSMPass::BeginPass(render::DrawCallState& state, render::RenderContext& context, EffectManager& effects,
                                 const SceneViewData& view, const DrawableQueue& queue) {
    const ViewTransforms& face = view.GetViewTransforms();
    float nearPlane = 0.0f, farPlane = 0.0f;
    face.GetNearFarPlaneDistances(nearPlane, farPlane);

    float fittedNear = nearPlane, fittedFar = farPlane;
    uint64_t casterHash = 0, receiverHash = 0;
    math::AABB casters, receivers;
    const bool changed = UpdateLightViewMatrices(fittedNear, fittedFar, casterHash, receiverHash, casters, receivers,
                                                 face.GetViewMatrix(), queue);
    // Mode 0 keeps the face's own planes for the projection. The hashes were finished earlier with
    // the fitted values, so a change in the fit still leads to a redraw in this mode.
    if (GetPointLightSM().GetShadowParams().m_depthFitMode == 0) {
        fittedNear = nearPlane;
        fittedFar = farPlane;
    }

    float aspect = 1.0f;
    if (!view.GetRenderTargetViewports().empty()) {
        const render::Viewport& viewport = view.GetRenderTargetViewports()[0];
        // A 512 by 256 viewport gives 2. With no viewport, or one of zero height, the ratio stays
        // 1 and the division is avoided.
        if (viewport.m_Height != 0) aspect = float(viewport.m_Width) / float(viewport.m_Height);
    }
    math::Matrix44T<float> projection;
    math::Matrix44PerspectiveFovLH(projection, FACE_FIELD_OF_VIEW, aspect, fittedNear, fittedFar,
                                   math::MATRIX_PROJECTION_RANGE_MINUS_ONE_TO_ONE);
    // Must come before SetViewTransforms, which overwrites the stored matrices; compared
    // afterwards, they would match the new ones every time.
    const bool sameView = GetViewTransforms().GetViewMatrix() == face.GetViewMatrix() &&
                          GetViewTransforms().GetProjMatrix() == projection;
    SetViewTransforms(ViewTransforms(face.GetViewMatrix(), projection));

    const EffectList& modules = effects.GetModuleEffects();
    if (modules.Contains(POINT_LIGHT_SHADOWS_PASS)) {
        PointLightSMPassEffect& pass = effects.GetEffect<PointLightSMPassEffect>(POINT_LIGHT_SHADOWS_PASS);
        // The shadow effect gets the face's own matrices and unfitted planes, while the view
        // transforms effect below gets the fitted projection and planes. Both are set before the
        // early return, so they are also up to date for a face that is not redrawn.
        pass.SetLightViewProjTrans(face.GetViewProjMatrix());
        pass.SetLightPos(face.GetCameraPos());
        pass.SetNearFarClip(nearPlane, farPlane);
    }
    if (effects.IsEnabled(VIEW_TRANSFORMS)) {
        effects.GetEffect<ViewTransformsEffect>(VIEW_TRANSFORMS)
            .SetViewTransforms(face.GetViewMatrix(), projection, fittedNear, fittedFar);
    }

    // Skipping needs everything at once: no element that insists on updates, no forced updates,
    // equal caster and receiver hashes, and the same view and projection.
    if (!changed && !PointLightSMManager::m_enableForcedUpdates && casterHash == GetCasterHash() &&
        receiverHash == GetReceiverHash() && sameView) {
        return false;
    }

    render::OutputMergerState& output = state.GetOutputMergerState();
    const SceneViewData::ViewportList& viewports = view.GetRenderTargetViewports();
    output.SetViewports(viewports.data(), unsigned(viewports.size()));
    output.SetRenderTargets(view.GetRenderTargets().m_renderTargets);
    // Once recorded, an unchanged next call returns false, so a caller that gets true must go on
    // to draw the face.
    SetHashes(casterHash, receiverHash);

    // The face's region back to the far depth: a quad at depth 1 that
    // always passes and writes depth, within the face's viewport.
    const graphicutils::RenderToTextureHelper* helper =
        GetPointLightSM().GetParentManager() != nullptr ? GetPointLightSM().GetParentManager()->GetRenderToTexture()
                                                        : nullptr;
    // The reset needs a created quad helper, the primitive shaders and a target. Without one of
    // them it is left out and the method still returns true.
    if (helper != nullptr && helper->IsCreated() && PrimitiveShaderFamily::Acquire() != nullptr &&
        view.GetRenderTargets().m_renderTargets != nullptr) {
        const render::BuiltinStates& states = render::BuiltinStates::Instance();
        render::ShaderProgram& program = PrimitiveShaderFamily::Instance().GetShaderProgram(PRIM_SHADER_POS);
        render::DrawCallState reset = WithStates(state, states.m_OpaqueBlendState, states.m_DefaultRasteriserState,
                                                 states.m_DepthAlwaysDepthStencilState);
        reset.GetRenderPipelineState().SetShaderProgram(&program);
        render::InputAssemblerState input;
        input.SetPrimitiveType(render::PRIMITIVE_TRIANGLE_STRIP);
        input.SetVertexStreamData(&program.GetVertexDecl(), &helper->GetPositionQuad());
        reset.SetInputAssemblerState(&input);
        helper->RenderQuad(context, reset);
        // The input state lives only in this block, so the draw state and the context must both
        // let go of its address before it goes out of scope.
        reset.SetInputAssemblerState(nullptr);
        context.SetInputAssemblerState(nullptr);
    }
    return true;
}

// Expects the targets and viewports that BeginPass put into the state. The incoming state is
// const, so the pipeline changes go into a local one.
void PointLightSMPass::Render(MW7Core& core, const render::DrawCallState& stateIn, EffectManager& effects,
                              const SceneViewData& view, DrawableQueue& queue) {
    const render::BuiltinStates& states = render::BuiltinStates::Instance();
    render::DrawCallState state = WithStates(stateIn, states.m_NoColourWriteBlendState,
                                             states.GetShadowPassRS(render::CULL_BACK),
                                             states.m_DepthClampDepthStencilState);
    render::RenderPipelineState& pipeline = state.GetRenderPipelineState();
    queue.RenderGroup(core, state, view, DrawableGroupType::GROUP_0, GetRenderPassType(), effects);
    // Groups 1 and 2 are drawn without culling, so triangles facing away from the light write
    // depth too. The pipeline is a reference into the local state, so the change reaches the two
    // calls below.
    pipeline.SetRasteriserState(&states.GetShadowPassRS(render::CULL_NONE));
    queue.RenderGroup(core, state, view, DrawableGroupType::GROUP_1, GetRenderPassType(), effects);
    queue.RenderGroup(core, state, view, DrawableGroupType::GROUP_2, GetRenderPassType(), effects);
}

}  // namespace tvk::graphics
