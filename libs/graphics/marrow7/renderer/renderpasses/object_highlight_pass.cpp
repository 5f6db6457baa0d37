/*
 * Draws highlighted objects into off-screen outline and silhouette targets and blends them over a
 * destination. PreparePass sizes the targets from the depth provider's texture and switches the
 * pass off if that fails. BeginPass resolves multisampled depth, and Render draws outlines,
 * optionally blurs them, then draws silhouettes. CompositeToScreen puts the results on the
 * destination. Throughout, m_highlightRTs[0] is the outline set and m_highlightRTs[1] the
 * silhouette set, whose colour texture doubles as scratch space for the blur.
 */
#include "graphics/marrow7/renderer/renderpasses/object_highlight_pass.h"

#include "core/assert.h"
#include "graphics/graphicutils/primitive_shader_family.h"
#include "graphics/marrow7/mw7_core.h"
#include "graphics/marrow7/renderer/drawable_queue.h"
#include "graphics/marrow7/renderer/renderpasses/scene_pass_debug.h"
#include "graphics/postprocess/screeneffects/post_process_program.h"
#include "graphics/shaderlib/shader_source_provider.h"
#include "hal/render/context/render_context.h"
#include "hal/render/state/builtin_states.h"
#include "hal/render/state/draw_call_state.h"
#include "hal/render/targets/render_targets.h"
#include "logger/logger.h"
#include "tvl/string/hashed_string.h"

namespace tvk::graphics {

namespace {
constexpr unsigned RESOLVE_DEPTH = 0x100;  // the depth-buffer bit
const math::Vector4 TRANSPARENT(0.0f, 0.0f, 0.0f, 0.0f);

// Returns an empty pointer when creation fails, so callers test the result. Callers that pass
// FORMAT_UNKNOWN as `ownDepth` get their depth texture later from RebindDepthRenderTargets.
// Without `colour` the set has no colour texture, but the colour description is still filled in
// because the depth description copies its size.
shared_ptr<render::RenderTargets> MakeTarget(const char* name, uint32_t width, uint32_t height, uint32_t samples,
                                             bool colour, render::Format ownDepth) {
    render::Texture::Desc colourDesc;
    colourDesc.m_Width = width;
    colourDesc.m_Height = height;
    colourDesc.m_Format = render::FORMAT_R8G8B8A8_UNORM;
    colourDesc.m_SampleCount = samples;
    render::Texture::Desc depthDesc = colourDesc;
    depthDesc.m_Format = ownDepth;
    depthDesc.m_SampleCount = 1;
    auto set = make_shared<render::RenderTargets>();
    if (!set->Create(name, render::TEXTURE_TYPE_2D, colour ? &colourDesc : nullptr, colour ? 1 : 0, depthDesc,
                     render::RenderTargets::FORCE_SYNCHRONOUS_ALLOW_CREATION_FAILURE)) {
        return shared_ptr<render::RenderTargets>();
    }
    return set;
}

// Null covers both a missing set and a set without colour textures, which lets callers use the
// result as an existence test.
const render::Texture* FirstColour(const shared_ptr<render::RenderTargets>& set) {
    return set && !set->GetColourTargetTextures().empty() ? set->GetColourTargetTextures()[0] : nullptr;
}
}  // namespace

ObjectHighlightPass::ObjectHighlightPass(render::RenderTargetsManager* renderTargetsManager, ThreadPool* threadPool)
    : SceneRenderPass(RenderPassType::OBJECT_HIGHLIGHT, renderTargetsManager, threadPool) {
    // Only the size-independent resources are made here. The targets wait for EnsureRenderTargets,
    // because their size and sample count come from the depth texture.
    ObjectHighlightPass::CreateRenderingResources();
    SetOcclusionTestFlag(true);
}

ObjectHighlightPass::~ObjectHighlightPass() { ObjectHighlightPass::DestroyRenderingResources(); }

void ObjectHighlightPass::CreateRenderingResources() {
    SceneRenderPass::CreateRenderingResources();
    m_renderToTexture.CreateRenderingResources();
    CreateBlurShader();
}

void ObjectHighlightPass::DestroyRenderingResources() {
    // Teardown runs in the reverse order of creation, with the base class last.
    DestroyRenderTargets();
    m_blurProgram.reset();
    m_renderToTexture.DestroyRenderingResources();
    SceneRenderPass::DestroyRenderingResources();
}

bool ObjectHighlightPass::CreateBlurShader() {
    // The library's text comes with the pixel header of the device.
    std::unique_ptr<render::ShaderProgram> program = postprocess::BuildPostProcessProgram(
        "ObjectHighlightBlur", shadersourceprovider::GetCompletedShader(BILATERAL_BLUR_FS));
    // Ownership passes from the unique pointer to a shared one. A failed build leaves
    // m_blurProgram empty, which does not stop the pass: PerformBlur returns early and the
    // outlines stay unblurred.
    m_blurProgram = program ? shared_ptr<render::ShaderProgram>(program.release()) : shared_ptr<render::ShaderProgram>();
    return m_blurProgram != nullptr;
}

// ---- targets ----

bool ObjectHighlightPass::CheckMultiSampleCountChanged(uint32_t samples) const {
    // Compares only against an existing multisampled target, so going from 4 to 8 samples reports
    // a change, while a pass without such a target reports none. A switch between single-sampled
    // and multisampled depth is caught by the NeedsResolve() comparison in EnsureRenderTargets.
    const render::Texture* colour = FirstColour(m_msaaSilhouetteRT);
    return colour != nullptr && colour->GetDesc().m_SampleCount != samples;
}

bool ObjectHighlightPass::CreateMSAASilhouette(uint32_t width, uint32_t height, uint32_t samples) {
    m_msaaSilhouetteRT =
        MakeTarget("ObjectHighlight_MSAASilhouetteRT", width, height, samples, true, render::FORMAT_UNKNOWN);
    if (m_msaaSilhouetteRT) return true;
    LOG_ERROR("Could not initialise MSAA silhouette render target (size=%u x %u samples=%u)", width, height, samples);
    return false;
}

// Makes the targets match the depth texture in one of three ways. If size and sample count are
// unchanged, only the depth is bound again. If the count moves between multisampled values, say 4
// to 8 at 1920 x 1080, just the multisampled silhouette is replaced. A new size, or a change such
// as 4 to 1, rebuilds everything. On failure after the depth check all targets are released, so a
// false return never leaves a half-built set.
bool ObjectHighlightPass::EnsureRenderTargets(render::Texture* depth) {
    if (depth == nullptr) {
        LOG_ERROR("Could not initialise render targets for the object highlight pass - No depth source provided.");
        return false;
    }
    const render::Texture::Desc& desc = depth->GetDesc();
    // A sample count of 0 is treated as 1, so it takes the single-sampled path.
    const uint32_t width = desc.m_Width, height = desc.m_Height, samples = std::max(desc.m_SampleCount, 1u);
    const render::Texture* outline = FirstColour(m_highlightRTs[0]);
    if (outline != nullptr && (samples >= 2) == NeedsResolve()) {
        TVK_ASSERT_MSG(m_resolveRT, "m_resolveRT");
        if (outline->GetDesc().m_Width == width && outline->GetDesc().m_Height == height) {
            if (CheckMultiSampleCountChanged(samples)) {
                render::RenderTargets::SafeReset(m_msaaSilhouetteRT);
                if (!CreateMSAASilhouette(width, height, samples)) {
                    DestroyRenderTargets();
                    return false;
                }
            }
            // Needed even when nothing was resized: the provider may hand over a different depth
            // texture, and ClearRenderTargets unbinds the old one.
            RebindDepthRenderTargets(depth);
            return true;
        }
    }
    DestroyRenderTargets();
    // The new outline texture has no defined contents, so the next RenderOutlines must clear it
    // even if no outlines are queued.
    m_outlineDirty = true;
    bool ok = true;
    // Each message is formatted with width, height and samples, so it must contain three matching
    // %u fields in that order.
    const auto fail = [&](const char* message) {
        LOG_ERROR(message, width, height, samples);
        ok = false;
    };
    if (samples < 2) {
        m_highlightRTs[1] = MakeTarget("ObjectHighlight_SilhouetteRT", width, height, 1, true, render::FORMAT_UNKNOWN);
        if (!m_highlightRTs[1]) fail("Could not create silhouette target (size=%u x %u samples=%u)");
        if (ok) {
            m_highlightRTs[0] = MakeTarget("ObjectHighlight_OutlineRT", width, height, 1, true, render::FORMAT_UNKNOWN);
            if (!m_highlightRTs[0]) fail("Could not create outline target (size=%u x %u samples=%u)");
        }
        // With one sample nothing has to be resolved, so both pointers share the outline set.
        // Binding depth to m_resolveRT then binds it to the outlines as well, and
        // DestroyRenderTargets has to allow for the sharing.
        m_resolveRT = m_highlightRTs[0];
    } else {
        ok = CreateMSAASilhouette(width, height, samples);
        if (ok) {
            // This set has no colour; it exists to carry the multisampled scene depth as the
            // source of the resolve in BeginPass.
            m_resolveRT = MakeTarget("ObjectHighlight_UnresolvedRT", width, height, 1, false, render::FORMAT_UNKNOWN);
            if (!m_resolveRT) fail("Could not create resolve target (size=%u x %u samples=%u)");
        }
        if (ok) {
            m_highlightRTs[1] = MakeTarget("ObjectHighlight_SilhouetteRT", width, height, 1, true, render::FORMAT_UNKNOWN);
            if (!m_highlightRTs[1]) fail("Could not create silhouette target (size=%u x %u samples=%u)");
        }
        if (ok) {
            // The outline colour is single-sampled and cannot be paired with multisampled depth,
            // so this set gets its own single-sampled depth in the scene's format, to be filled by
            // the resolve.
            m_highlightRTs[0] = MakeTarget("ObjectHighlight_OutlineRT", width, height, 1, true, desc.m_Format);
            if (!m_highlightRTs[0]) fail("Could not create outline target (size=%u x %u samples=%u)");
        }
    }
    if (ok && m_resolveRT && HasValidRenderTargets()) {
        RebindDepthRenderTargets(depth);
        // The blur sets are made whether or not blur is on, since they wrap the textures just
        // created; PreparePass drops them again when blur is off. A failure here counts as a
        // failure of the whole setup.
        if (InitBlurRenderTargets()) return true;
    } else {
        LOG_ERROR("Could not initialise render targets for the object highlight pass (size=%u x %u samples=%u)", width,
                  height, samples);
    }
    DestroyRenderTargets();
    return false;
}

void ObjectHighlightPass::RebindDepthRenderTargets(render::Texture* depth) {
    // This step must come first. When m_resolveRT is the outline set, it gives that set the scene
    // depth, which the next step passes on to the silhouette set; in the other order the
    // silhouettes would get the previous binding. With multisampling the outline set keeps its own
    // resolved depth, and the silhouette set shares that.
    if (m_resolveRT) m_resolveRT->BindDepthStencilTargetTexture(depth);
    if (m_highlightRTs[1] && m_highlightRTs[0]) {
        m_highlightRTs[1]->BindDepthStencilTargetTexture(m_highlightRTs[0]->GetDepthStencilTargetTexture());
    }
    if (m_msaaSilhouetteRT) m_msaaSilhouetteRT->BindDepthStencilTargetTexture(depth);
}

void ObjectHighlightPass::UnbindDepthTargets() {
    // The outline set is not named here: with one sample it is reached through m_resolveRT, and
    // with several it owns its depth and keeps it.
    if (m_resolveRT) m_resolveRT->UnbindDepthStencilTargetTexture();
    if (m_highlightRTs[1]) m_highlightRTs[1]->UnbindDepthStencilTargetTexture();
    if (m_msaaSilhouetteRT) m_msaaSilhouetteRT->UnbindDepthStencilTargetTexture();
}

// Wraps the existing outline (A) and silhouette (B) colour textures in sets without depth,
// allocating no new textures. Leaving depth out lets PerformBlur sample the depth texture while it
// writes colour. If the second set fails the first is dropped too, so both exist or neither does.
bool ObjectHighlightPass::InitBlurRenderTargets() {
    if (!HasValidRenderTargets()) return false;
    DestroyBlurRenderTargets();
    for (unsigned i = 0; i < 2; ++i) {
        m_blurRTs[i] = make_shared<render::RenderTargets>();
        const bool ok = m_blurRTs[i]->Create(i == 0 ? "ObjectHighlight_BlurA" : "ObjectHighlight_BlurB", 0) &&
                        m_blurRTs[i]->BindColourTargetTextures(m_highlightRTs[i]->GetColourTargetTextures(), 0, 0,
                                                               render::CUBEFACE_POSITIVE_X);
        if (!ok) {
            DestroyBlurRenderTargets();
            LOG_ERROR("Could not create blur render targets for the object highlight pass.");
            return false;
        }
    }
    return true;
}

void ObjectHighlightPass::DestroyBlurRenderTargets() {
    for (shared_ptr<render::RenderTargets>& set : m_blurRTs) render::RenderTargets::SafeReset(set);
}

void ObjectHighlightPass::DestroyRenderTargets() {
    // The blur sets refer to textures of the highlight sets, so they go first.
    DestroyBlurRenderTargets();
    // When both pointers share one set, only this reference is dropped and the loop below releases
    // the set itself, once. Two empty pointers also compare equal, and resetting one does nothing.
    if (m_resolveRT == m_highlightRTs[0]) {
        m_resolveRT.reset();
    } else {
        render::RenderTargets::SafeReset(m_resolveRT);
    }
    for (shared_ptr<render::RenderTargets>& set : m_highlightRTs) render::RenderTargets::SafeReset(set);
    render::RenderTargets::SafeReset(m_msaaSilhouetteRT);
}

// ---- per frame ----

void ObjectHighlightPass::PreparePass(MW7Core& core, EffectManager& effects, const SceneViewData& view,
                                      DrawableQueue& queue) {
    // Switching off is lasting: this function never sets m_enabled back to true, so after a
    // missing provider or failed targets the pass stays off until it is enabled from elsewhere.
    if (!m_depthProvider) m_enabled = false;
    if (m_enabled && EnsureRenderTargets(m_depthProvider->GetDepthStencilTargetTexture())) {
        SceneRenderPass::PreparePass(core, effects, view, queue);
        // Blur can be toggled between frames, so its sets are made or dropped here to match the
        // flag. If they cannot be made, only blur is given up and the highlights still draw.
        if (m_blurSubPassEnabled && !HasBlurRenderTargets() && !InitBlurRenderTargets()) {
            LOG_ERROR("Could not initialise blur render targets - disabling blur");
            m_blurSubPassEnabled = false;
        }
        if (!m_blurSubPassEnabled && HasBlurRenderTargets()) DestroyBlurRenderTargets();
        return;
    }
    DestroyRenderTargets();
    m_enabled = false;
}

bool ObjectHighlightPass::BeginPass(render::DrawCallState& state, render::RenderContext& context, EffectManager&,
                                    const SceneViewData& view, const DrawableQueue&) {
    if (!m_enabled || !HasValidRenderTargets() || view.GetRenderTargetViewports().empty()) return false;
    render::OutputMergerState& output = state.GetOutputMergerState();
    // The outline set is only the starting target; RenderOutlines and RenderSilhouettes each
    // choose their own on a copy of the state.
    output.SetRenderTargets(m_highlightRTs[0].get());
    output.SetViewports(&view.GetRenderTargetViewports()[0], 1);
    const render::BuiltinStates& states = render::BuiltinStates::Instance();
    state.GetRenderPipelineState().SetBlendState(&states.m_OpaqueBlendState);
    state.GetRenderPipelineState().SetRasteriserState(&states.m_DepthBiasRasteriserState);
    // m_resolveRT holds the multisampled scene depth, which is resolved into the outline set's own
    // depth. That has to happen before Render, because the outline depth test and the blur both
    // read the resolved copy. The back buffer is then bound again so that the resolve source does
    // not stay current.
    if (NeedsResolve()) {
        context.SetRenderTargets(m_resolveRT.get());
        context.ResolveColourTargetData(m_highlightRTs[0].get(), RESOLVE_DEPTH, math::Rect<unsigned>(),
                                        math::Rect<unsigned>());
        if (const render::RenderTargets* backBuffer = context.GetBackBuffer()) context.SetRenderTargets(backBuffer);
    }
    return true;
}

void ObjectHighlightPass::Render(MW7Core& core, const render::DrawCallState& state, EffectManager& effects,
                                 const SceneViewData& view, DrawableQueue& queue) {
    TVK_ASSERT_MSG(m_enabled && HasValidRenderTargets(), "m_enabled && HasValidRenderTargets()");
    if (!m_enabled || !HasValidRenderTargets()) return;
    // Visibility is tested with the forward pass's occlusion manager and not this pass's own.
    // Without a forward pass the manager is null, but `occlusion` is then false too, and the null
    // test comes before the call on `forward`.
    SceneRenderPass* forward = core.GetForwardOcclusionRenderPass();
    OcclusionManager* manager = forward != nullptr ? &forward->GetOcclusionManager() : nullptr;
    const bool occlusion = m_enableOccludedOutlines && GetOcclusionEnabledIgnoringLocalBuffer(view) &&
                           forward != nullptr && forward->IsViewChangeValidForOcclusion(view);
    // Outlines must come first: their blur writes intermediate results into the silhouette colour
    // texture, which RenderSilhouettes then clears if it draws there.
    RenderOutlines(core, state, effects, view, queue, manager, occlusion);
    RenderSilhouettes(core, state, effects, view, queue, manager, occlusion);
}

void ObjectHighlightPass::RenderOutlines(MW7Core& core, const render::DrawCallState& stateIn, EffectManager& effects,
                                         const SceneViewData& view, DrawableQueue& queue, OcclusionManager* manager,
                                         bool occlusion) {
    render::RenderContext& context = MW7Core::GetRenderContext();
    const render::BuiltinStates& states = render::BuiltinStates::Instance();
    // Clears only when something may be left in the texture. A frame with outlines sets the flag
    // again after clearing; the first frame without any clears once and resets it; further empty
    // frames skip the clear and the draw.
    if (m_outlineDirty) {
        context.SetBlendState(&states.m_OpaqueBlendState);
        context.ClearRenderTargets(m_highlightRTs[0].get(), &TRANSPARENT, 1);
        m_outlineDirty = false;
    }
    if (queue.IsDrawableGroupEmpty(GetRenderPassType(), DrawableGroupType::GROUP_10)) return;
    m_outlineDirty = true;
    render::DrawCallState state = stateIn;
    state.GetOutputMergerState().SetRenderTargets(m_highlightRTs[0].get());
    // When on, outlines are tested against scene depth without writing it, and equal depth passes.
    // When off, they draw over everything, and since the same flag gates `occlusion` in Render,
    // none are culled as hidden either.
    state.GetRenderPipelineState().SetDepthStencilState(m_enableOccludedOutlines
                                                            ? &states.m_DepthReadOnlyLessEqualDepthStencilState
                                                            : &states.m_DepthDisabledDepthStencilState);
    RenderOccludedDrawableGroup(core, state, effects, view, queue, DrawableGroupType::GROUP_10, occlusion, manager,
                                1.0f);
    if (m_blurSubPassEnabled) PerformBlur(core);
}

// Runs a separable blur in two quads. At 1920 x 1080 the first reads A and writes B with a step of
// 1/1920 across, and the second reads B and writes A with a step of 1/1080 down. Neither reads the
// texture it writes, and the result ends in A, the outline texture that CompositeToScreen uses.
void ObjectHighlightPass::PerformBlur(MW7Core&) {
    TVK_ASSERT_MSG(HasBlurRenderTargets(), "HasBlurRenderTargets()");
    // While the program is not ready the outlines simply stay sharp for that frame.
    if (!HasBlurRenderTargets() || !m_blurProgram || !m_blurProgram->IsReady()) return;
    render::RenderContext& context = MW7Core::GetRenderContext();
    const render::Texture* a = FirstColour(m_blurRTs[0]);
    const render::Texture* b = FirstColour(m_blurRTs[1]);
    const float w = float(a->GetDesc().m_Width), h = float(a->GetDesc().m_Height);
    static const HashedString source("sSourceTex");
    static const HashedString depth("sDepthTex");
    static const HashedString direction("uBilateralBlurDirectionAndDepthFalloff");
    render::ShaderProgram& program = *m_blurProgram;
    const render::SamplerState* sampler = &render::BuiltinStates::Instance().m_PointClampSamplerState;
    const struct {
        const shared_ptr<render::RenderTargets>& target;
        const render::Texture* from;
        float dx, dy;
    } passes[] = {{m_blurRTs[1], a, 1.0f / w, 0.0f}, {m_blurRTs[0], b, 0.0f, 1.0f / h}};
    for (const auto& p : passes) {
        render::DrawCallState state = postprocess::PostProcessDrawState();
        render::Viewport viewport{0, 0, int32_t(w), int32_t(h)};
        state.GetOutputMergerState().SetRenderTargets(p.target.get());
        state.GetOutputMergerState().SetViewports(&viewport, 1);
        render::RenderPipelineState& pipeline = state.GetRenderPipelineState();
        pipeline.SetShaderProgram(&program);
        pipeline.SetPSTextureSamplerPair(0, p.from, program.GetUniformLocationIndex(source), sampler, false);
        // The outline set's depth lets the shader weigh neighbours by depth, with
        // BLUR_DEPTH_FALLOFF sent beside the direction.
        pipeline.SetPSTextureSamplerPair(1, m_highlightRTs[0]->GetDepthStencilTargetTexture(),
                                         program.GetUniformLocationIndex(depth), sampler, true);
        program.SetShaderConstFloat4(direction, p.dx, p.dy, BLUR_DEPTH_FALLOFF, 0.0f);
        render::InputAssemblerState input;
        input.SetPrimitiveType(render::PRIMITIVE_TRIANGLE_STRIP);
        input.SetVertexStreamData(&program.GetVertexDecl(), &m_renderToTexture.GetTexturedQuad());
        state.SetInputAssemblerState(&input);
        m_renderToTexture.RenderQuad(context, state);
        // `input` is declared after `state` and so destroyed before it; clearing the pointer keeps
        // the state from referring to a dead object.
        state.SetInputAssemblerState(nullptr);
    }
}

void ObjectHighlightPass::RenderSilhouettes(MW7Core& core, const render::DrawCallState& stateIn,
                                            EffectManager& effects, const SceneViewData& view, DrawableQueue& queue,
                                            OcclusionManager* manager, bool occlusion) {
    render::RenderContext& context = MW7Core::GetRenderContext();
    const render::BuiltinStates& states = render::BuiltinStates::Instance();
    // With multisampling the silhouettes go to the multisampled target and stay there;
    // CompositeToScreen makes the same choice, so the two must change together.
    render::RenderTargets* target = m_msaaSilhouetteRT ? m_msaaSilhouetteRT.get() : m_highlightRTs[1].get();
    context.SetBlendState(&states.m_OpaqueBlendState);
    // Unlike the outlines, this target is cleared on every call, which also removes blur leftovers
    // when it is the silhouette set.
    context.ClearRenderTargets(target, &TRANSPARENT, 1);
    render::DrawCallState state = stateIn;
    state.GetOutputMergerState().SetRenderTargets(target);
    render::RenderPipelineState& pipeline = state.GetRenderPipelineState();
    if (m_silhouetteCoverPassEnabled) {
        pipeline.SetDepthStencilState(&states.m_DepthDisabledDepthStencilState);
        RenderOccludedDrawableGroup(core, state, effects, view, queue, DrawableGroupType::GROUP_11, occlusion, manager,
                                    1.0f);
        // Group 12 follows group 11 into the same target, so where it passes the depth test it can
        // replace what group 11 drew without one. Swapping the two draws would lose that.
        pipeline.SetDepthStencilState(&states.m_DepthReadOnlyDepthStencilState);
        RenderOccludedDrawableGroup(core, state, effects, view, queue, DrawableGroupType::GROUP_12, occlusion, manager,
                                    1.0f);
        return;
    }
    pipeline.SetDepthStencilState(&states.m_DepthReadOnlyDepthStencilState);
    // Starts from the rasteriser state already on the pipeline, or the default if there is none,
    // and changes only the two bias values. A bias keeps surfaces from flickering against equal
    // depth already in the buffer.
    render::RasteriserStateDesc desc = pipeline.GetRasteriserState() != nullptr
                                           ? pipeline.GetRasteriserState()->GetDesc()
                                           : states.m_DefaultRasteriserState.GetDesc();
    desc.m_SlopeScaledDepthBias = m_silhouetteDepthBiasFactor;
    desc.m_DepthBias = m_silhouetteDepthBiasUnits;
    // The pipeline keeps a pointer to this state, so it is a member and not a local. Building it
    // again on each call lets changed bias values take effect at once.
    m_rasteriserState.Create(desc);
    pipeline.SetRasteriserState(&m_rasteriserState);
    RenderOccludedDrawableGroup(core, state, effects, view, queue, DrawableGroupType::GROUP_11, occlusion, manager, 1.0f);
}

void ObjectHighlightPass::CompositeToScreen(MW7Core& core, const render::RenderTargets* destination,
                                            const render::Viewport& viewport) {
    if (!m_enabled || !HasValidRenderTargets()) return;
    const render::BuiltinStates& states = render::BuiltinStates::Instance();
    render::DrawCallState state;
    state.GetRenderPipelineState().SetDepthStencilState(&states.m_DepthDisabledDepthStencilState);
    state.GetRenderPipelineState().SetBlendState(&states.m_AlphaBlendState);
    render::RenderContext& context = MW7Core::GetRenderContext();
    const render::Texture* silhouette = FirstColour(m_msaaSilhouetteRT ? m_msaaSilhouetteRT : m_highlightRTs[1]);
    // Silhouettes go down first so that outlines blend on top. Pixels left at the clear value have
    // zero alpha, so alpha blending leaves the destination unchanged there.
    core.GetRenderToTexture().RenderTextureToQuad(context, state, destination, silhouette, nullptr, &viewport);
    core.GetRenderToTexture().RenderTextureToQuad(context, state, destination, FirstColour(m_highlightRTs[0]), nullptr,
                                                  &viewport);
}

void ObjectHighlightPass::ClearRenderTargets(MW7Core&) {
    if (!HasValidRenderTargets()) return;
    // After this the sets have no scene depth until the next PreparePass binds it again through
    // EnsureRenderTargets, so a Render must not follow directly.
    UnbindDepthTargets();
    render::RenderContext& context = MW7Core::GetRenderContext();
    context.SetBlendState(&render::BuiltinStates::Instance().m_OpaqueBlendState);
    context.ClearRenderTargets(m_highlightRTs[0].get(), &TRANSPARENT, 1);
    context.ClearRenderTargets(m_highlightRTs[1].get(), &TRANSPARENT, 1);
    if (m_msaaSilhouetteRT) context.ClearRenderTargets(m_msaaSilhouetteRT.get(), &TRANSPARENT, 1);
}

void ObjectHighlightPass::RenderDebug(EffectManager&, DrawableQueue& queue) {
    RenderAllGroupsDebug(queue, GetRenderPassType());
    // The targets exist only after a successful PreparePass, so turning the view on while the pass
    // is off shows nothing.
    if (m_showBuffer && HasValidRenderTargets()) {
        ShowDebugTexture(FirstColour(m_highlightRTs[0]), 0.0f, 0.0f, 0.5f, 0.5f, false);
        ShowDebugTexture(FirstColour(m_highlightRTs[1]), 0.0f, 0.5f, 0.5f, 0.5f, false);
    }
    if (GetOcclusionTestEnabled()) GetOcclusionManager().RenderDebug();
}

void ObjectHighlightPass::RegisterTweakVarsOcclusion(tweak::Container& container) {
    AddOcclusionTweaks(container, *this, "Enable On Object Highlight Pass",
                       "Show Object Highlight Pass Occlusion Depth Buffer");
}

}  // namespace tvk::graphics
