/*
 * Computes sunlight shadows for the whole screen with one quad that reads the G-buffer's depth and
 * normals and writes the shadow buffer. BeginPass binds the shadow buffer, and skips the pass
 * without one; Render then picks the shader for the enabled effects, sets the matrices that lead
 * from screen to sunlight space, and draws. The viewport lookup scale is shared with other users
 * of the effect manager, so Render changes it only for its own draw and puts it back.
 */
#include "graphics/marrow7/renderer/renderpasses/deferred_shadow_pass.h"

#include "core/assert.h"
#include "graphics/marrow7/effects/shadows/sunlight_shadows.h"
#include "graphics/marrow7/effects/sunlight/sunlight_direct_lighting.h"
#include "graphics/marrow7/materials/shadereffects/effect_manager.h"
#include "graphics/marrow7/materials/shadereffects/viewport_lookup_scale.h"
#include "graphics/marrow7/materials/shaders/shader.h"
#include "graphics/marrow7/materials/shaders/shader_manager.h"
#include "graphics/marrow7/mw7_core.h"
#include "graphics/marrow7/renderer/renderpasses/scene_pass_debug.h"
#include "graphics/marrow7/renderer/scene_view_data.h"
#include "hal/render/context/render_context.h"
#include "hal/render/state/builtin_states.h"
#include "hal/render/targets/render_targets.h"
#include "hal/render/textures/texture.h"
#include "tvl/string/hashed_string.h"

namespace tvk::graphics {

// The list names every effect the shader can respond to, not those in use. All four shadow quality
// levels are therefore present, and the list built in Render against the enabled effects settles
// which apply.
DeferredShadowPass::DeferredShadowPass() : FullscreenQuadPass(RenderPassType::DEFERRED_SHADOW) {
    for (EffectType type : {MSAA, SUNLIGHT_DIRECT_LIGHTING, SUNLIGHT_SHADOWS, TRANSLUCENT_SHADOWS, SHADOWS_QUALITY_LOW,
                            SHADOWS_QUALITY_MED, SHADOWS_QUALITY_HIGH, SHADOWS_QUALITY_ULTRA, VIEW_TRANSFORMS,
                            VIEWPORTLOOKUPSCALE}) {
        m_effectList.Add(type);
    }
    // These two are explicitly switched off in the requested list, so this pass does not ask for
    // them.
    m_effectList.Set(DEBUG_SUNLIGHT_SHADOW_CASCADE, false);
    m_effectList.Set(BLUR_VERTICAL, false);
}

// The qualified name spells out that this class's version runs, as it would in a destructor
// anyway.
DeferredShadowPass::~DeferredShadowPass() { DeferredShadowPass::DestroyRenderingResources(); }

// This can run on request and then again from the destructor, so whatever is released here must
// tolerate a second release.
void DeferredShadowPass::DestroyRenderingResources() {
    FullscreenQuadPass::DestroyRenderingResources();
    m_inputAssemblerState.Destroy();
}

// The viewport covers the entire shadow buffer, whatever the view's own viewports are. A null
// shadow buffer gives false, which makes the renderer skip the pass.
bool DeferredShadowPass::BeginPass(render::DrawCallState& state, render::RenderContext&, EffectManager&,
                                   const SceneViewData& view, const DrawableQueue&) {
    TVK_ASSERT_MSG(!view.GetRenderTargetViewports().empty(), "!viewData.m_renderTargetViewports.empty()");
    return DrawIntoWholeColourTarget(state, m_ShadowBufferRT.get());
}

// Vectors are rows multiplied from the left, so a product of matrices applies its left factor
// first. Keep that order when changing any of these lines.
DeferredShadowPass::Constants DeferredShadowPass::BuildConstants(const math::Matrix44T<float>& view,
                                                                 const math::Matrix44T<float>& viewProjection,
                                                                 const math::Matrix44T<float>& sunlightView,
                                                                 const math::Vector3T<float>& sunDirection) {
    Constants c;
    math::Matrix44Inverse(c.m_sceneInvView, static_cast<float*>(nullptr), view);
    math::Matrix44T<float> inverseViewProjection;
    math::Matrix44Inverse(inverseViewProjection, static_cast<float*>(nullptr), viewProjection);
    // Takes a clip-space position back to world space and then into the sunlight's view, so the
    // shader needs one matrix for both steps. The result still has to be divided by w, because the
    // inverse of a perspective projection does not keep w at 1.
    c.m_sceneInvProjSunlightView = inverseViewProjection * sunlightView;
    // A w of 0 makes this a direction, which the view's translation cannot affect: with a view
    // that only moves by (10, 0, 0), the direction (0, 1, 0) stays (0, 1, 0), while a w of 1 would
    // give (10, 1, 0).
    const math::Vector4T<float> viewSpace = math::Vector4T<float>(sunDirection, 0.0f) * view;
    // Normalising restores unit length if the input or the view matrix carries a scale.
    c.m_invViewSpaceSunDirection = math::Vector3Normalize(viewSpace.GetXYZ());
    return c;
}

void DeferredShadowPass::SetShaderConstants(render::ShaderProgram& program, const Constants& c) const {
    // The names are static, so they are hashed on the first call only. They must match the uniform
    // names in the shader exactly.
    static const HashedString customProjection("uCustomProjectionMatrix");
    static const HashedString sceneInvView("uSceneInvViewMatrix");
    static const HashedString sceneInvProjSunlightView("uSceneInvProjSunlightViewMatrix");
    static const HashedString invViewSpaceSunDirection("uInvViewSpaceSunDirection");
    program.SetShaderConstMatrix4(customProjection, 1u, &GetQuadProjection());
    program.SetShaderConstMatrix4(sceneInvView, 1u, &c.m_sceneInvView);
    program.SetShaderConstMatrix4(sceneInvProjSunlightView, 1u, &c.m_sceneInvProjSunlightView);
    const math::Vector3T<float>& d = c.m_invViewSpaceSunDirection;
    program.SetShaderConstFloat3(invViewSpaceSunDirection, d.x, d.y, d.z);
}

void DeferredShadowPass::Render(MW7Core& core, const render::DrawCallState& stateIn, EffectManager& effects,
                                const SceneViewData& view, DrawableQueue&) {
    TVK_ASSERT_MSG(m_ShadowBufferRT && m_GBufferRT, "m_ShadowBufferRT && m_GBufferRT");
    // These exits all come before the lookup scale is touched, so nothing has to be restored on
    // them.
    if (!m_ShadowBufferRT || !m_GBufferRT) return;
    const render::Texture* depth = m_GBufferRT->GetDepthStencilTargetTexture();
    const render::Texture* normals =
        m_GBufferRT->HasColourTargets() ? m_GBufferRT->GetColourTargetTextures()[0] : nullptr;
    if (depth == nullptr || normals == nullptr) return;
    render::RenderContext& context = MW7Core::GetRenderContext();

    ViewportLookupScale& lookup = effects.GetEffect<ViewportLookupScale>(VIEWPORTLOOKUPSCALE);
    // Every path from here on must reach the SetData call at the end, so do not add an early
    // return in between, or later users of the effect would get this pass's scale.
    const ViewportLookupScale::Data saved = lookup.GetData();
    // The scale relates the view's first viewport to the size of the depth texture, since the
    // G-buffer is what the quad samples. Without a viewport the current scale stays in use.
    if (!view.GetRenderTargetViewports().empty()) {
        lookup.SetViewportLookupScale(view.GetRenderTargetViewports()[0],
                                      math::Vector2T<float>(float(depth->GetDesc().m_Width),
                                                            float(depth->GetDesc().m_Height)));
    }
    render::DrawCallState state = stateIn;
    QuadBeginRender(state, context, view);
    // The same built list chooses the shader and later sets its constants, so the two agree on
    // which effects are present.
    const EffectList list = effects.BuildShaderEffectList(m_effectList);
    // Without a shader nothing is drawn, but the lookup scale is still restored below.
    if (Shader* shader = PrepareQuadShader(core, state, effects, SHADER_TYPE_DEFERRED_SHADOWS, list,
                                           m_inputAssemblerState)) {
        render::ShaderProgram& program = shader->GetProgram();
        render::RenderPipelineState& pipeline = state.GetRenderPipelineState();
        const ViewTransforms& transforms = view.GetViewTransforms();
        const SunlightShadows& shadows = effects.GetEffect<SunlightShadows>(SUNLIGHT_SHADOWS);
        const SunlightDirectLighting& sun = effects.GetEffect<SunlightDirectLighting>(SUNLIGHT_DIRECT_LIGHTING);
        SetShaderConstants(program, BuildConstants(transforms.GetViewMatrix(), transforms.GetViewProjMatrix(),
                                                   shadows.GetSunlightViewTransform(),
                                                   sun.GetShaderConsts().m_invDirection.GetXYZ()));
        static const HashedString normalTexture("uNormalTexture");
        static const HashedString depthTexture("uDepthTexture");
        // Point sampling reads single texels. Filtering would blend depths across an object's edge
        // into a position that lies on neither surface.
        const render::SamplerState* point = &render::BuiltinStates::Instance().m_PointClampSamplerState;
        // Normals use slot 0 and depth slot 1, each paired with the location of its own uniform.
        pipeline.SetPSTextureSamplerPair(0, normals, program.GetUniformLocationIndex(normalTexture), point, false);
        pipeline.SetPSTextureSamplerPair(1, depth, program.GetUniformLocationIndex(depthTexture), point, false);
        effects.SetShaderConstants(state, context, *shader, list);
        lookup.SetShaderConstants(state, program);
        QuadEndRender(state, context);
        // Detaches the input assembler state once the quad is drawn, as that object belongs to the
        // pass and not to this local state.
        state.SetInputAssemblerState(nullptr);
    }
    lookup.SetData(saved);
}

void DeferredShadowPass::RenderDebug(EffectManager& effects, DrawableQueue&) {
    // The target is checked again because debug drawing depends on it directly, and an absent one
    // simply shows nothing.
    if (!effects.IsEnabled(DEBUG_DEFERRED_SHADOWS) || !m_ShadowBufferRT || !m_ShadowBufferRT->HasColourTargets()) {
        return;
    }
    ShowDebugTexture(m_ShadowBufferRT->GetColourTargetTextures()[0], 0.0f, 0.0f, 0.5f, 0.5f, false);
}

}  // namespace tvk::graphics
