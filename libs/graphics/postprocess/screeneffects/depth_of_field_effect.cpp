/*
 * Blurs the scene by depth in a chain of passes over pooled targets that normally live for one
 * frame. Render picks the scene and depth levels the settings ask for, takes the targets, turns
 * depth into blur amounts in the first focus target, filters them into the second, blurs the far
 * and near scene, and composites into the destination. The far and near blurs are independent of
 * each other, but each other pass reads what an earlier one wrote, so the order matters.
 * SetSharedState gives all five programs the same uniforms and reads the size of the first focus
 * target, so it runs after CreateRenderTargets.
 */
#include "graphics/postprocess/screeneffects/depth_of_field_effect.h"

#include <algorithm>
#include <string>
#include <vector>

#include "graphics/graphicutils/render_to_texture.h"
#include "graphics/postprocess/screeneffects/post_process_program.h"
#include "graphics/postprocess/post_process_manager.h"
#include "graphics/postprocess/shader_variables.h"
#include "graphics/primitive/debugbasic/debug_primitive_collector_basic.h"
#include "graphics/shaderlib/shader_source_provider.h"
#include "graphics/view/view_transforms.h"
#include "hal/render/shaders/shader_program.h"
#include "hal/render/shaders/shader_source.h"
#include "hal/render/state/builtin_states.h"
#include "hal/render/targets/render_targets_manager.h"

namespace tvk::postprocess {

namespace {

// Bokeh edges that no colour reaches: the blend weight stays 0.
constexpr float BOKEH_OFF = 1000000.0f;

// Near and far blur share one shader text and differ only in the define. The define goes into the
// stream ahead of that text, because the preprocessor must have seen it before it meets a test for
// it.
std::unique_ptr<render::ShaderProgram> BuildSceneBlur(const char* name, const char* define) {
    render::PixelShaderSourceStream pixel(UniformPrecision(render::PRECISION_MEDIUM));
    pixel << define << "\n" << graphics::shadersourceprovider::GetShaderString(graphics::DEPTH_OF_FIELD_SCENE_BLUR_FS);
    return BuildPostProcessProgram(name, pixel.str());
}

std::unique_ptr<render::ShaderProgram> BuildLibraryProgram(const char* name, graphics::ShaderResource resource) {
    return BuildPostProcessProgram(name, graphics::shadersourceprovider::GetCompletedShader(resource));
}

// Level 0 is the given texture, level n colour target 0 of the manager's
// down-sampled level n - 1; a level past the chain reads its last level.
const render::Texture* LevelOf(const render::Texture* fullResolution,
                               const std::vector<shared_ptr<render::RenderTargets>>& levels, int level) {
    // With three levels in the chain, level 5 is cut to 3 and reads levels[2], the last one. Level
    // 0, a negative level or an empty chain skips the loop and gives the full-resolution texture.
    const int usable = std::min(level, int(levels.size()));
    // A level whose set is null or has no colour texture is passed over for the next finer one, so
    // a gap in the chain costs sharper input rather than a null texture.
    for (int n = usable; n > 0; --n) {
        const shared_ptr<render::RenderTargets>& set = levels[size_t(n - 1)];
        if (set && !set->GetColourTargetTextures().empty()) return set->GetColourTargetTextures()[0];
    }
    return fullResolution;
}

const render::Texture* DepthLevelOf(const render::Texture* fullResolution,
                                    const std::vector<shared_ptr<render::RenderTargets>>& levels, int level) {
    // The same walk as LevelOf, but a set counts only if it has a depth texture; one with colour
    // alone is passed over.
    const int usable = std::min(level, int(levels.size()));
    for (int n = usable; n > 0; --n) {
        const shared_ptr<render::RenderTargets>& set = levels[size_t(n - 1)];
        if (set && set->GetDepthStencilTargetTexture() != nullptr) return set->GetDepthStencilTargetTexture();
    }
    return fullResolution;
}

// Copies the whole description, format included, and halves each side `shift` times, rounding
// down: 1920 x 1080 with shift 3 gives 240 x 135. The floor of 1 keeps small textures from
// reaching a size of zero. The shift must stay below 32.
render::Texture::Desc Scaled(const render::Texture::Desc& like, unsigned shift) {
    render::Texture::Desc desc = like;
    desc.m_Width = std::max(like.m_Width >> shift, 1u);
    desc.m_Height = std::max(like.m_Height >> shift, 1u);
    return desc;
}

void Bind(render::DrawCallState& state, uint32_t slot, const render::Texture* texture, render::ShaderProgram& program,
          const HashedString& name) {
    // A null texture is normal here: a side that is switched off has no blur target. Its slot is
    // then left out of this draw state.
    if (texture == nullptr) return;
    state.GetRenderPipelineState().SetPSTextureSamplerPair(slot, texture, program.GetUniformLocationIndex(name),
                                                           &render::BuiltinStates::Instance().m_BilinearClampSamplerState,
                                                           false);
}

const render::Texture* ColourOf(const shared_ptr<render::RenderTargets>& set) {
    return set && !set->GetColourTargetTextures().empty() ? set->GetColourTargetTextures()[0] : nullptr;
}

}  // namespace

DepthOfFieldEffect::DepthOfFieldEffect(int32_t id, int32_t priority) : PostProcessEffect(id, priority) {}

DepthOfFieldEffect::~DepthOfFieldEffect() = default;

bool DepthOfFieldEffect::Init() {
    // Makes Init repeatable: programs and quad from an earlier call are dropped before new ones
    // are built.
    Destroy();
    m_focus = BuildLibraryProgram("DepthOfFieldFocus", graphics::DEPTH_OF_FIELD_FOCUS_FS);
    m_focusFilter = BuildLibraryProgram("DepthOfFieldFilter", graphics::DEPTH_OF_FIELD_FILTER_FS);
    m_composite = BuildLibraryProgram("DepthOfField", graphics::DEPTH_OF_FIELD_FS);
    m_nearSceneBlur = BuildSceneBlur("DepthOfFieldSceneBlurNear", "#define SCENE_BLUR_NEAR");
    m_farSceneBlur = BuildSceneBlur("DepthOfFieldSceneBlurFar", "#define SCENE_BLUR_FAR");
    m_quad = std::make_unique<graphicutils::RenderToTextureHelper>();
    return true;
}

// Afterwards HasPrograms is false, so Render only copies the source until Init has run again. The
// pooled targets are not touched here, as handing them back takes the manager.
void DepthOfFieldEffect::Destroy() {
    m_focus.reset();
    m_focusFilter.reset();
    m_composite.reset();
    m_nearSceneBlur.reset();
    m_farSceneBlur.reset();
    m_quad.reset();
}

// Stricter than IsReady, which looks at the composite alone: Render runs its passes only when all
// five programs exist, since it dereferences each without a further check.
bool DepthOfFieldEffect::HasPrograms() const {
    return m_focus && m_focusFilter && m_composite && m_nearSceneBlur && m_farSceneBlur;
}

uint8_t DepthOfFieldEffect::GetRequirements() const {
    uint8_t requirements = DEPTH;
    // Asks with the effective level, the one Render will read. With the doubled source resolution
    // a set level of 1 becomes 0, the full-resolution source, and needs no down-sampled colour;
    // level 2 becomes 1 and does. Both sides count, even one that is off.
    if (m_config.EffectiveLevel(m_config.m_nearSourceLevel) > 0 ||
        m_config.EffectiveLevel(m_config.m_farSourceLevel) > 0) {
        requirements |= DOWNSAMPLED_COLOUR;
    }
    if (m_config.m_depthSourceLevel != 0) requirements |= DOWNSAMPLED_DEPTH_MIN;
    return requirements;
}

// With both sides off there is nothing to blur, so the effect reports itself not ready even when
// it is enabled and built.
bool DepthOfFieldEffect::IsReady() const {
    return m_composite != nullptr && (m_config.m_nearEnabled || m_config.m_farEnabled) && GetEnabled();
}

void DepthOfFieldEffect::SetSharedState(render::ShaderProgram& program,
                                        const graphics::ViewTransforms& transforms) const {
    float nearPlane = 0.0f;
    float farPlane = 0.0f;
    transforms.GetNearFarPlaneDistances(nearPlane, farPlane);
    program.SetShaderConstFloat1(*SV_U_DOF_FOCAL_POINT, m_config.m_focalPoint);
    // The first three values are the terms for turning a stored depth d into a distance as x / (z
    // + y * d). With planes at 10 and 1000 they are 10000, -990 and 1000, so d = 0 gives 10 and d
    // = 1 gives 1000.
    program.SetShaderConstFloat4(*SV_U_ZBUFFER_PARAMS, nearPlane * farPlane, nearPlane - farPlane, farPlane, 0.0f);
    const bool nearOn = m_config.m_nearEnabled;
    const bool farOn = m_config.m_farEnabled;
    // A side that is off sends -1 for both start and distance. The composite still runs when only
    // one side is on, so it always gets all four values.
    program.SetShaderConstFloat4(*SV_U_DOF_PARAMS, nearOn ? m_config.m_nearStart : -1.0f,
                                 nearOn ? m_config.m_nearDistance : -1.0f, farOn ? m_config.m_farStart : -1.0f,
                                 farOn ? m_config.m_farDistance : -1.0f);
    const bool bokeh = m_config.m_bokehEnabled;
    program.SetShaderConstFloat4(*SV_U_BOKEH_PARAMS, bokeh ? m_config.m_bokehMin : BOKEH_OFF,
                                 bokeh ? m_config.m_bokehMax : BOKEH_OFF, m_config.m_bokehNearMultiplier,
                                 m_config.m_bokehFarMultiplier);
    // One texel of the focus target in texture coordinates: 1/240 and 1/135 for a 240 x 135
    // target. Without a target the size stays 1, which avoids reading a null description.
    float focusW = 1.0f;
    float focusH = 1.0f;
    if (const render::Texture* focus = ColourOf(m_focusRT1)) {
        focusW = 1.0f / float(focus->GetDesc().m_Width);
        focusH = 1.0f / float(focus->GetDesc().m_Height);
    }
    program.SetShaderConstFloat2(*SV_U_FOCUS_SIZE, focusW, focusH);
}

void DepthOfFieldEffect::CreateRenderTargets(render::RenderTargetsManager& targets, const render::Texture* nearSource,
                                             const render::Texture* farSource, const render::Texture* depth) {
    // Targets a debug view kept from the last frame go back first.
    DestroyRenderTargets(targets);
    // Keeps the cost of the finer source down: a blur set to level 1 then reads the full 1920 x
    // 1080 scene but writes 960 x 540. The shift applies at set level 0 too, where the source is
    // already the finest.
    const unsigned blurShift = m_config.m_twoXSourceResolution ? 1u : 0u;
    if (m_config.m_nearEnabled && nearSource != nullptr) {
        m_blurNearRT = RegisterColourTarget(targets, "DoFBlurNearRT", Scaled(nearSource->GetDesc(), blurShift), false);
    }
    if (m_config.m_farEnabled && farSource != nullptr) {
        m_blurFarRT = RegisterColourTarget(targets, "DoFBlurFarRT", Scaled(farSource->GetDesc(), blurShift), false);
    }
    if (depth == nullptr) return;
    // Clamped because shifting a 32-bit size by a negative amount or by 32 and more is undefined.
    // Large exponents simply end in a 1 x 1 target.
    const unsigned exponent = unsigned(std::clamp(m_config.m_focusDownsampleExponent, 0, 31));
    render::Texture::Desc focus = Scaled(depth->GetDesc(), exponent);
    // The description was copied from the depth texture, so its format must be replaced by one
    // that can serve as a colour target. At 5 or 6 bits a channel, blur amounts are stored in 32
    // or 64 steps.
    focus.m_Format = render::FORMAT_R5G6B5_UNORM;
    m_focusRT1 = RegisterColourTarget(targets, "DoFFocusRT1", focus, false);
    m_focusRT2 = RegisterColourTarget(targets, "DoFFocusRT2", focus, false);
}

void DepthOfFieldEffect::DestroyRenderTargets(render::RenderTargetsManager& targets) {
    // Empty entries are skipped and each pointer is cleared after it is handed back, so calling
    // this twice does not unregister a target twice.
    for (shared_ptr<render::RenderTargets>* set : {&m_blurFarRT, &m_blurNearRT, &m_focusRT1, &m_focusRT2}) {
        if (*set) targets.Unregister(*set);
        set->reset();
    }
}

void DepthOfFieldEffect::Render(render::RenderContext& context, const render::RenderTargets* destination,
                                const render::Texture* source, const render::Texture* depth,
                                const render::Viewport& viewport, graphics::ViewRenderTargets*,
                                PostProcessManager& manager) {
    if (destination == nullptr || source == nullptr) return;
    if (!HasPrograms() || !m_quad || depth == nullptr) {
        // The chain still needs its image: handed on sharp.
        manager.CopyTexture(context, destination, source, viewport);
        return;
    }
    const auto& levels = manager.GetDownSampledSourceRTs();
    const render::Texture* nearSource = LevelOf(source, levels, m_config.EffectiveLevel(m_config.m_nearSourceLevel));
    const render::Texture* farSource = LevelOf(source, levels, m_config.EffectiveLevel(m_config.m_farSourceLevel));
    // This level feeds the focus pass and the far blur. The composite binds the full-resolution
    // depth instead.
    const render::Texture* depthSource =
        DepthLevelOf(depth, manager.GetDownSampledSourceDepthMinRTs(), m_config.m_depthSourceLevel);
    render::RenderTargetsManager& targets = manager.GetRenderTargetsManager();
    CreateRenderTargets(targets, nearSource, farSource, depth);
    // Looked up after CreateRenderTargets, which replaces the targets; a pointer taken earlier
    // could refer to one already handed back.
    const render::Texture* focus2 = ColourOf(m_focusRT2);
    if (m_focusRT1 && focus2 != nullptr) {
        const render::SamplerState* bilinear = &render::BuiltinStates::Instance().m_BilinearClampSamplerState;
        const graphics::ViewTransforms& transforms = manager.GetViewTransforms();
        const KawaseBlurFilter& kawase = manager.GetKawaseBlurFilter();

        SetSharedState(*m_focus, transforms);
        // The focus target is smaller than the frame, so this pass covers the target's own area;
        // the caller's viewport is kept for the composite.
        const render::Viewport focusViewport = WholeViewport(*m_focusRT1);
        m_quad->RenderTextureToQuad(context, PostProcessDrawState(), m_focusRT1.get(), depthSource, bilinear,
                                    &focusViewport, *m_focus, *SV_S_SOURCE_DEPTH_TEX);

        SetSharedState(*m_focusFilter, transforms);
        // Reads the first focus target and ends in the second, which is the one the scene blurs
        // and the composite sample. This is why there are two of them.
        kawase.BlurMultiPass(context, render::DrawCallState(), m_focusRT2.get(), ColourOf(m_focusRT1),
                             m_config.m_focusKernelSize, *m_focusFilter, 0);

        // The target exists only if the far side is on and had a source, so it doubles as the
        // switch for this pass.
        if (m_blurFarRT) {
            render::DrawCallState state;
            SetSharedState(*m_farSceneBlur, transforms);
            Bind(state, 1, depthSource, *m_farSceneBlur, *SV_S_SOURCE_DEPTH_TEX);
            Bind(state, 2, focus2, *m_farSceneBlur, *SV_S_FOCUS_TEX);
            kawase.BlurMultiPass(context, state, m_blurFarRT.get(), farSource, m_config.m_farKernelSize,
                                 *m_farSceneBlur, 0);
        }
        if (m_blurNearRT) {
            render::DrawCallState state;
            SetSharedState(*m_nearSceneBlur, transforms);
            // Unlike the far blur, the near blur gets no depth texture, only the filtered focus
            // amounts, which keep the same slot 2 in both.
            Bind(state, 2, focus2, *m_nearSceneBlur, *SV_S_FOCUS_TEX);
            kawase.BlurMultiPass(context, state, m_blurNearRT.get(), nearSource, m_config.m_nearKernelSize,
                                 *m_nearSceneBlur, 0);
        }

        render::DrawCallState state = PostProcessDrawState();
        SetSharedState(*m_composite, transforms);
        // For a side that is off, ColourOf gives null and Bind leaves the slot out. The sharp
        // scene is not bound here but passed to the draw below as its source.
        Bind(state, 1, ColourOf(m_blurFarRT), *m_composite, *SV_S_BLUR_FAR_TEX);
        Bind(state, 2, ColourOf(m_blurNearRT), *m_composite, *SV_S_BLUR_NEAR_TEX);
        Bind(state, 3, focus2, *m_composite, *SV_S_FOCUS_TEX);
        Bind(state, 4, depth, *m_composite, *SV_S_SOURCE_DEPTH_TEX);
        m_quad->RenderTextureToQuad(context, state, destination, source, bilinear, &viewport, *m_composite,
                                    *SV_S_SOURCE_TEX);
    } else {
        manager.CopyTexture(context, destination, source, viewport);
    }
    // With a debug view on, the targets outlive the frame so that RenderDebug can show them. They
    // go back at the start of the next CreateRenderTargets, or after the next render once both
    // flags are off.
    if (!m_showFocusRTs && !m_showBlurRTs) DestroyRenderTargets(targets);
}

void DepthOfFieldEffect::RenderDebug(const render::Viewport& viewport) {
    const shared_ptr<render::RenderTargets>* first = nullptr;
    const shared_ptr<render::RenderTargets>* second = nullptr;
    // The blur targets win when both flags are set. The far blur or first focus target lands in
    // the left half, its partner in the right.
    if (m_showBlurRTs) {
        first = &m_blurFarRT;
        second = &m_blurNearRT;
    } else if (m_showFocusRTs) {
        first = &m_focusRT1;
        second = &m_focusRT2;
    } else {
        return;
    }
    DebugPrimitiveCollectorBasic* collector = DebugPrimitiveCollectorBasic::GetCollector("");
    if (collector == nullptr) return;
    if (viewport.m_Width <= 0 || viewport.m_Height <= 0) return;
    // Rectangles are fractions of the viewport: each of the pair takes half
    // its width, as tall as keeps the target's shape on screen.
    const shared_ptr<render::RenderTargets>* pair[2] = {first, second};
    for (int i = 0; i < 2; ++i) {
        const render::Texture* texture = ColourOf(*pair[i]);
        if (texture == nullptr) continue;
        // A 960 x 540 target in a 1920 x 1080 viewport gives 0.5 * 540 / 960 * 1920 / 1080 = 0.5,
        // so it covers 960 x 540 pixels. The early return above keeps the viewport height from
        // being a zero divisor.
        const float height = 0.5f * float(texture->GetDesc().m_Height) / float(texture->GetDesc().m_Width) *
                             float(viewport.m_Width) / float(viewport.m_Height);
        collector->AddImage2D(texture, math::Rect<float>(0.5f * float(i), 0.0f, 0.5f, height),
                              math::Vector2T<float>(0.0f, 0.0f), math::Vector2T<float>(1.0f, 1.0f), false, false,
                              false, DebugDataBasic(0xFFFFFFFFu, 0));
    }
}

}  // namespace tvk::postprocess
