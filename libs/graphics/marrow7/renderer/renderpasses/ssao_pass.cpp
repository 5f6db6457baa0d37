/*
 * Computes screen-space ambient occlusion from the G-buffer's normals and depth into one target,
 * where white means unoccluded. Construction builds two small random textures; Render then follows
 * the selected mode, either handing the work to an external context or drawing full-screen quads
 * through one shared local helper. The HBAO mode can add a two-step blur that goes through a
 * temporary target and back. The helper reads the effect list and the viewport lookup scale when
 * it is called, so both must be set before each draw.
 */
#include "graphics/marrow7/renderer/renderpasses/ssao_pass.h"

#include <cmath>

#include "core/assert.h"
#include "graphics/marrow7/lighting/ambientocclusion/ssao_context.h"
#include "graphics/marrow7/materials/shadereffects/effect_manager.h"
#include "graphics/marrow7/materials/shadereffects/viewport_lookup_scale.h"
#include "graphics/marrow7/materials/shaders/shader.h"
#include "graphics/marrow7/materials/shaders/shader_manager.h"
#include "graphics/marrow7/mw7_core.h"
#include "graphics/marrow7/renderer/renderpasses/scene_pass_debug.h"
#include "graphics/marrow7/renderer/scene_view_data.h"
#include "graphics/primitive/debugbasic/debug_primitive_collector_basic.h"
#include "hal/render/context/render_context.h"
#include "hal/render/context/render_context_scopes.h"
#include "hal/render/device/render_device.h"
#include "hal/render/state/builtin_states.h"
#include "hal/render/targets/render_targets.h"
#include "hal/render/targets/render_targets_manager.h"
#include "math/geometry/rect.h"
#include "math/random/random.h"
#include "tvl/string/hashed_string.h"

namespace tvk::graphics {

namespace {
constexpr uint32_t NOISE_SIZE = 4;

math::Vector2T<float> SizeOf(const render::RenderTargets* set) {
    // A missing set or one without colour textures counts as 1 by 1, so callers that derive a
    // scale from the size don't get zero.
    const render::Texture* t = set != nullptr && !set->GetColourTargetTextures().empty()
                                   ? set->GetColourTargetTextures()[0]
                                   : nullptr;
    return t != nullptr ? math::Vector2T<float>(float(t->GetDesc().m_Width), float(t->GetDesc().m_Height))
                        : math::Vector2T<float>(1.0f, 1.0f);
}

// Expects texels for exactly 4 by 4 pixels in the given format. The last argument of Create is in
// bytes: 16 texels of three floats are 192 bytes, and 16 of two floats are 128.
bool CreateFloatTexture(render::Texture2D& texture, render::Format format, const std::vector<float>& texels) {
    render::Texture::Desc desc;
    desc.m_Width = NOISE_SIZE;
    desc.m_Height = NOISE_SIZE;
    desc.m_Format = format;
    render::TextureLevelData level;
    level.m_pData = reinterpret_cast<const uint8_t*>(texels.data());
    if (!texture.Create(desc, &level, uint32_t(texels.size() * sizeof(float)))) return false;
    // Wrapping lets the small texture tile over the screen, and point sampling keeps neighbouring
    // random values from being averaged.
    texture.SetSamplerState(render::BuiltinStates::Instance().m_PointWrapSamplerState, true);
    return true;
}
}  // namespace

SSAOPass::SSAOPass() : FullscreenQuadPass(RenderPassType::SSAO) {
    // Render switches the first two for each draw to choose the shader variant; the lookup scale
    // stays in the list throughout.
    m_effectList.Add(MSAA);
    m_effectList.Add(BLUR_VERTICAL);
    m_effectList.Add(VIEWPORTLOOKUPSCALE);
    // The class name is spelled out because virtual calls in a constructor or destructor don't
    // reach a further derived class anyway.
    SSAOPass::CreateRenderingResources();
}

SSAOPass::~SSAOPass() { SSAOPass::DestroyRenderingResources(); }

void SSAOPass::CreateRenderingResources() {
    FullscreenQuadPass::CreateRenderingResources();
    // Fixed seeds give the same textures on every run. Both loops draw from one sequence, so a
    // change in how many numbers the first takes also changes the noise of the second.
    math::Random random(123456789, 31415821);
    std::vector<float> rotation;
    for (uint32_t i = 0; i < NOISE_SIZE * NOISE_SIZE; ++i) {
        const float a = random.FRand(1.0f);
        const float b = random.FRand(1.0f);
        // The factor spans an eighth of a turn. For a = 0.5 the angle is 0.3927, stored as cosine
        // 0.924 and sine 0.383, with the second random number left as it is in the third channel.
        const float angle = a * 0.7853982f;
        rotation.insert(rotation.end(), {std::cos(angle), std::sin(angle), b});
    }
    std::vector<float> noise;
    for (uint32_t i = 0; i < NOISE_SIZE * NOISE_SIZE; ++i) {
        const float x = random.FRand(1.0f);
        const float y = random.FRand(1.0f);
        noise.insert(noise.end(), {x, y});
    }
    // A texture that exists already is kept, so the method can be called again. If either creation
    // fails, everything goes, the base class's quad resources included.
    if (!m_rotationTexture.IsCreated() && !CreateFloatTexture(m_rotationTexture, render::FORMAT_R32G32B32_FLOAT, rotation)) {
        DestroyRenderingResources();
        TVK_ASSERT_ALWAYS("Failed to set up SSAO pass.");
        return;
    }
    if (!m_noiseTexture.IsCreated() && !CreateFloatTexture(m_noiseTexture, render::FORMAT_R32G32_FLOAT, noise)) {
        DestroyRenderingResources();
        TVK_ASSERT_ALWAYS("Failed to set up SSAO pass.");
    }
}

void SSAOPass::DestroyRenderingResources() {
    FullscreenQuadPass::DestroyRenderingResources();
    m_noiseTexture.Destroy();
    m_rotationTexture.Destroy();
    m_inputAssemblerState.Destroy();
    m_blurInputAssemblerState.Destroy();
}

bool SSAOPass::BeginPass(render::DrawCallState& state, render::RenderContext&, EffectManager&,
                         const SceneViewData& view, const DrawableQueue&) {
    TVK_ASSERT_MSG(!view.GetRenderTargetViewports().empty(), "!viewData.m_renderTargetViewports.empty()");
    // Tests the viewports again after the assertion, because back() on an empty list is undefined.
    if (!m_SSAORT || !m_GBufferRT || view.GetRenderTargetViewports().empty()) return false;
    render::OutputMergerState& output = state.GetOutputMergerState();
    output.SetViewports(&view.GetRenderTargetViewports().back(), 1);
    output.SetRenderTargets(m_SSAORT.get());
    return true;
}

void SSAOPass::ClearSSAORT(MW7Core&) {
    TVK_ASSERT_MSG(m_SSAORT, "m_SSAORT");
    if (!m_SSAORT) return;
    render::RenderContext& context = MW7Core::GetRenderContext();
    // Puts the caller's render targets back when the function returns, so the clear can be done in
    // the middle of a pass.
    const render::RenderTargetsSaveRestore saved(context);
    context.SetRenderTargets(m_SSAORT.get());
    context.SetBlendState(&render::BuiltinStates::Instance().m_OpaqueBlendState);
    // White is the neutral result: lighting multiplied by it is unchanged, so the target stays
    // usable when no occlusion can be computed.
    const math::Vector4 white(1.0f, 1.0f, 1.0f, 1.0f);
    context.ClearRenderTargets(m_SSAORT.get(), &white, 1);
}

// Sets what every quad shader of this pass shares: matrices, and the G-buffer in slots 0 and 1.
// Slot 2 is left to the caller. The G-buffer must be set, which Render checks before any draw.
void SSAOPass::SetSharedState(render::DrawCallState& state, render::RenderContext&, render::ShaderProgram& program,
                              const SceneViewData& view) {
    const math::Matrix44T<float>& projection = view.GetViewTransforms().GetProjMatrix();
    math::Matrix44T<float> inverse = projection;
    inverse.Invert();
    // Two projections are in play: the scene's, with its inverse, relates depth to view-space
    // positions, while uProjectionMatrix gets the one that places the quad.
    program.SetShaderConstMatrix4(HashedString("uSceneProjectionMatrix"), 1u, &projection);
    program.SetShaderConstMatrix4(HashedString("uProjectionMatrix"), 1u, &GetQuadProjection());
    program.SetShaderConstMatrix4(HashedString("uSceneInvProjMatrix"), 1u, &inverse);
    // Point sampling matters here, since a blend of depths or normals across an edge would
    // describe a surface that isn't there.
    const render::SamplerState* sampler = &render::BuiltinStates::Instance().m_PointClampSamplerState;
    render::RenderPipelineState& pipeline = state.GetRenderPipelineState();
    if (!m_GBufferRT->GetColourTargetTextures().empty()) {
        // Normals are taken from the last colour texture of the G-buffer, so adding a target after
        // it would change what is read.
        pipeline.SetPSTextureSamplerPair(0, m_GBufferRT->GetColourTargetTextures().back(),
                                         program.GetUniformLocationIndex(HashedString("uNormalTexture")), sampler, true);
    }
    pipeline.SetPSTextureSamplerPair(1, m_GBufferRT->GetDepthStencilTargetTexture(),
                                     program.GetUniformLocationIndex(HashedString("uDepthTexture")), sampler, true);
}

void SSAOPass::Render(MW7Core& core, const render::DrawCallState& stateIn, EffectManager& effects,
                      const SceneViewData& view, DrawableQueue&) {
    if (!m_SSAORT) return;
    if (!m_GBufferRT) {
        // Without a G-buffer the target is made white rather than left with an earlier frame's
        // occlusion.
        ClearSSAORT(core);
        return;
    }
    if (!m_noiseTexture.IsCreated() || !m_rotationTexture.IsCreated()) {
        ClearSSAORT(core);
        TVK_ASSERT_ALWAYS("SSAO noise textures are missing");
        return;
    }
    const render::Texture* gDepth = m_GBufferRT->GetDepthStencilTargetTexture();
    // Two or more samples select the multisample variant; a missing depth texture counts as
    // single-sampled.
    m_effectList.Set(MSAA, gDepth != nullptr && gDepth->GetDesc().m_SampleCount >= 2);
    // The list outlives the call, so each run starts again from the non-vertical variant.
    m_effectList.Set(BLUR_VERTICAL, false);
    render::RenderContext& context = MW7Core::GetRenderContext();
    ViewportLookupScale& lookup = effects.GetEffect<ViewportLookupScale>(VIEWPORTLOOKUPSCALE);
    const render::Viewport viewport =
        view.GetRenderTargetViewports().empty() ? render::Viewport() : view.GetRenderTargetViewports()[0];
    const math::Vector2T<float> viewSize = SizeOf(view.GetRenderTargets().m_renderTargets);
    const SSAOParams& params = core.GetSSAOContext().GetSSAOParams();
    float nearPlane = 0.0f, farPlane = 0.0f;
    view.GetViewTransforms().GetNearFarPlaneDistances(nearPlane, farPlane);

    // One full-screen draw of `type` with `source` at slot 2.
    const auto draw = [&](ShaderType type, render::InputAssemblerState& input, const render::RenderTargets* target,
                          const auto& setConstants) {
        // The shader is looked up with the effect list as it stands now, which is how the two blur
        // steps get different variants from the same type.
        shared_ptr<Shader>& shader = core.GetShaderManager().GetShader(type, effects, m_effectList,
                                                                       &GetVertexDeclaration(), 0, int(RenderPassType::SSAO));
        if (shader) shader->PreRender(effects);
        // A shader that is missing or not ready skips this draw without touching the target.
        if (!shader || !shader->IsReady()) return;
        // Each draw works on a fresh copy, so textures and targets bound for one don't carry over
        // to the next. A null target keeps the one already in the incoming state.
        render::DrawCallState state = stateIn;
        if (target != nullptr) state.GetOutputMergerState().SetRenderTargets(target);
        QuadBeginRender(state, context, view);
        render::ShaderProgram& program = shader->GetProgram();
        state.GetRenderPipelineState().SetShaderProgram(&program);
        SetQuadStream(input);
        state.SetInputAssemblerState(&input);
        effects.SetShaderConstants(state, context, *shader, m_effectList);
        lookup.SetShaderConstants(state, program);
        SetSharedState(state, context, program, view);
        // The caller's constants come last, once the program is bound and the shared slots are
        // filled.
        setConstants(state, program);
        QuadEndRender(state, context);
        state.SetInputAssemblerState(nullptr);
    };
    const render::SamplerState* wrap = &render::BuiltinStates::Instance().m_PointWrapSamplerState;
    const render::SamplerState* clamp = &render::BuiltinStates::Instance().m_PointClampSamplerState;

    if (m_SSAOMode == MODE_HBAO_PLUS) {
        // This mode bypasses the quad helper entirely; without a context it draws nothing.
        if (m_SSAOContext != nullptr) {
            m_SSAOContext->Render(*m_SSAORT, gDepth, nullptr, viewport, view.GetViewTransforms().GetViewMatrix(),
                                  view.GetViewTransforms().GetProjMatrix());
        }
    } else if (m_SSAOMode == MODE_HBAO) {
        // Must precede the draw, which uploads the scale to the program.
        lookup.SetViewportLookupScale(viewport, viewSize);
        draw(SHADER_TYPE_HBAO, m_inputAssemblerState, nullptr, [&](render::DrawCallState& state, render::ShaderProgram& program) {
            state.GetRenderPipelineState().SetPSTextureSamplerPair(
                2, &m_rotationTexture, program.GetUniformLocationIndex(HashedString("uNoiseTexture")), wrap, false);
            // The second value turns a squared distance into a falloff that reaches -1 at the
            // radius: a radius of 2 gives -0.25, and a squared distance of 4 times that is -1. The
            // radius must not be zero.
            program.SetShaderConstFloat4(HashedString("uParams"), params.m_radius,
                                         -1.0f / (params.m_radius * params.m_radius), params.m_bias,
                                         params.m_powerExponent);
        });
        if (params.m_blurEnabled) {
            TVK_ASSERT_MSG(render::RenderDevice::Instance().GetDeviceCaps().m_MaxTextureOffset >= 4,
                           "RenderDevice::Instance().GetDeviceCaps().m_MaxTextureOffset >= 4");
            render::RenderTargetsManager& targets = core.GetRenderTargetsManager();
            // The manager reads two descriptions whatever the count.
            const render::Texture::Desc colour[2] = {m_SSAORT->GetColourTargetTextures()[0]->GetDesc(),
                                                     m_SSAORT->GetColourTargetTextures()[0]->GetDesc()};
            // The temporary target copies the description of the occlusion texture, so both blur
            // steps work at the same size and format. It is registered for this blur only and
            // released below.
            shared_ptr<render::RenderTargets> blur =
                targets.Register("SSAOBlur", render::TEXTURE_TYPE_2D, colour, 1, render::Texture::Desc(), 0, false);
            const auto blurPass = [&](const render::RenderTargets* from, const render::RenderTargets* to) {
                // The scale follows the texture being read, which here is the blur's source and
                // not the view's target.
                lookup.SetViewportLookupScale(viewport, SizeOf(from));
                draw(SHADER_TYPE_GEOMETRY_AWARE_BLUR, m_blurInputAssemblerState, to,
                     [&](render::DrawCallState& state, render::ShaderProgram& program) {
                         state.GetRenderPipelineState().SetPSTextureSamplerPair(
                             2, from->GetColourTargetTextures()[0],
                             program.GetUniformLocationIndex(HashedString("uSSAOTexture")), clamp, false);
                         // These terms turn a 0 to 1 depth d into view distance as x / (d * y +
                         // z). With near 1 and far 100 they are 100, -99 and 100, so d = 0 gives 1
                         // and d = 1 gives 100.
                         program.SetShaderConstFloat4(HashedString("uGeometryAwareBlurParams"), farPlane * nearPlane,
                                                      nearPlane - farPlane, farPlane, params.m_blurSharpness);
                     });
            };
            if (blur && blur->HasColourTargets()) {
                // A texture can't be read and drawn to at once, so the first step writes to the
                // temporary target and the vertical one writes back. The finished result therefore
                // ends up in the occlusion target again.
                blurPass(m_SSAORT.get(), blur.get());
                m_effectList.Set(BLUR_VERTICAL, true);
                blurPass(blur.get(), m_SSAORT.get());
                m_effectList.Set(BLUR_VERTICAL, false);
            }
            // Released even when it had no colour target and the blur was skipped.
            if (blur) targets.Unregister(blur);
        }
    } else if (m_SSAOMode == MODE_ALCHEMY) {
        lookup.SetViewportLookupScale(viewport, viewSize);
        // Projects a view-space point one unit to the side at depth -1; x over w is then how far
        // one unit reaches across the screen at that distance.
        const math::Vector4T<float> p = math::Vector4T<float>(1.0f, 0.0f, -1.0f, 1.0f) * view.GetViewTransforms().GetProjMatrix();
        // The sign of w depends on the projection's handedness, hence the absolute value. A width
        // of 1920, a radius of 0.5 and a ratio of -1 give 960.
        const float r = std::fabs(float(viewport.m_Width) * params.m_alchemyRadius * p.x / p.w);
        draw(SHADER_TYPE_SSAO, m_inputAssemblerState, nullptr, [&](render::DrawCallState& state, render::ShaderProgram& program) {
            // The constant receives the distance between the planes, not the far plane itself:
            // near 1 and far 100 give 99.
            program.SetShaderConstFloat1(HashedString("uZFar"), farPlane - nearPlane);
            program.SetShaderConstInt1(HashedString("uMinSamples"), 4);
            program.SetShaderConstInt1(HashedString("uBaseSamples"), 10);
            program.SetShaderConstFloat2(HashedString("uInverseNoiseTexSize"), 1.0f / float(NOISE_SIZE),
                                         1.0f / float(NOISE_SIZE));
            state.GetRenderPipelineState().SetPSTextureSamplerPair(
                2, &m_noiseTexture, program.GetUniformLocationIndex(HashedString("uNoiseTexture")), wrap, false);
            program.SetShaderConstFloat4(HashedString("uParams"), params.m_alchemyRadius, params.m_alchemySigma,
                                         params.m_alchemyBias, params.m_alchemyProjectionFactor * r);
        });
    }
    // The effect is shared through the effect manager and the blur may have left its source's size
    // in it, so the view's scale is put back for whatever draws next.
    lookup.SetViewportLookupScale(viewport, viewSize);
}

void SSAOPass::RenderDebug(EffectManager& effects, DrawableQueue&) {
    // Shows the occlusion texture only when the debug effect is on and there is a colour texture
    // to show; with no collector, nothing is added.
    if (!effects.IsEnabled(DEBUG_SSAO) || !m_SSAORT || m_SSAORT->GetColourTargetTextures().empty()) return;
    if (DebugPrimitiveCollectorBasic* collector = DebugPrimitiveCollectorBasic::GetCollector("")) {
        collector->AddImage2D(m_SSAORT->GetColourTargetTextures()[0], math::Rect<float>(0.0f, 0.0f, 0.5f, 0.5f),
                              math::Vector2T<float>(0.0f, 0.0f), math::Vector2T<float>(1.0f, 1.0f), false, false,
                              false, DebugDataBasic(0xFFFF0000u, 0));
    }
}

}  // namespace tvk::graphics
