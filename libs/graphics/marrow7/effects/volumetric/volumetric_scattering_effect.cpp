/*
 * Draws fog lit and shadowed by the sun as a screen pass that marches rays through the scene
 * depth. SetParams starts transitions, Update samples them into m_shaderParams, keeps targets and
 * programs in step with the view and stores its matrices, and Render then draws from that stored
 * state, so Update has to come first. At full resolution one pass writes the destination; at half
 * resolution the depth is reduced, the march fills a half-size target, an optional blur smooths it
 * and an upsample combines it with the scene. Render only reads m_resolvedRT, which must already
 * hold the scene's colour and depth. Dither size, shadow quality and resolution mode are written
 * into the shader text, so changing one means calling CreateShaders again.
 */
#include "graphics/marrow7/effects/volumetric/volumetric_scattering_effect.h"

#include <algorithm>
#include <sstream>

#include "core/assert.h"
#include "graphics/graphicutils/render_to_texture.h"
#include "graphics/graphicutils/texture_creation.h"
#include "graphics/marrow7/effects/shadows/sunlight_shadows.h"
#include "graphics/marrow7/effects/sunlight/sunlight_direct_lighting.h"
#include "graphics/marrow7/effects/volumetric/blue_noise.h"
#include "graphics/marrow7/materials/shadereffects/effect_manager.h"
#include "graphics/marrow7/materials/shadereffects/viewport_lookup_scale.h"
#include "graphics/marrow7/materials/shaders/mw7_shader_source_stream.h"
#include "graphics/marrow7/materials/shaders/shader.h"
#include "graphics/marrow7/materials/shaders/shared/light_fragments.h"
#include "graphics/marrow7/mw7_core.h"
#include "graphics/marrow7/renderer/scene_view_data.h"
#include "graphics/postprocess/screeneffects/post_process_program.h"
#include "graphics/shaderlib/shader_source_provider.h"
#include "hal/render/context/render_context.h"
#include "hal/render/device/render_device.h"
#include "hal/render/shaders/shader_program.h"
#include "hal/render/state/builtin_states.h"
#include "hal/render/state/draw_call_state.h"
#include "hal/render/targets/render_targets.h"
#include "hal/render/targets/render_targets_manager.h"
#include "graphics/marrow7/materials/shaders/shader_manager.h"
#include "graphics/primitive/debugbasic/debug_primitive_collector_basic.h"
#include "math/geometry/rect.h"
#include "tvl/string/hashed_string.h"
#include "tweaky/check_box.h"
#include "tweaky/container.h"
#include "tweaky/slider.h"
#include "tweaky/container_group.h"

namespace tvk::graphics {

namespace {

namespace ssp = shadersourceprovider;

// The 4x4 ordered-dither matrix times 16.
const uint8_t BAYER_DITHER[16] = {0, 128, 32, 160, 192, 64, 224, 96, 48, 176, 16, 144, 240, 112, 208, 80};

// Gives the constructor its starting values, except for the density, which starts at zero whatever
// this holds.
const VolumetricScatteringParams DEFAULT_PARAMS;

// Casts plain integers in the order of m_values, with no range check, so a caller must pass
// numbers that ShaderVariablePrecision has.
render::ShaderPrecisionProfile Precisions(int a, int b, int c, int d, int e, int f) {
    render::ShaderPrecisionProfile profile;
    const int values[6] = {a, b, c, d, e, f};
    for (int i = 0; i < 6; ++i) profile.m_values[i] = render::ShaderVariablePrecision(values[i]);
    return profile;
}

// Gives null both for an empty pointer and for a set without colour targets, so callers can test a
// set and its texture in one step.
const render::Texture* Colour(const shared_ptr<render::RenderTargets>& set) {
    return set && set->HasColourTargets() ? set->GetColourTargetTextures()[0] : nullptr;
}

// Gives null for an empty pointer as well, which lets Update and CreateRenderTargets use it as the
// test that a set exists at all.
const render::Texture* Depth(const shared_ptr<render::RenderTargets>& set) {
    return set ? set->GetDepthStencilTargetTexture() : nullptr;
}

// Depth testing off, the target overwritten.
render::DrawCallState PassState() {
    // The state keeps pointers to the shared built-in states, so nothing here has to outlive the
    // call. As blending is opaque, a pass that writes the final destination must read the scene
    // colour itself or the scene would be lost.
    const render::BuiltinStates& builtins = render::BuiltinStates::Instance();
    render::DrawCallState state;
    state.GetRenderPipelineState().SetDepthStencilState(&builtins.m_DepthDisabledDepthStencilState);
    state.GetRenderPipelineState().SetBlendState(&builtins.m_OpaqueBlendState);
    return state;
}

// The passes' textures take the highest units: the engine's slot manager
// hands out the lowest ones to the modules whose constants a pass also
// sets (the sun's shadow atlases among them).
void BindTexture(render::DrawCallState& state, render::ShaderProgram& program, uint32_t index,
                 const render::Texture* texture, const HashedString& name, const render::SamplerState* sampler) {
    // Counts down from the top so that indices 0 to 3 stay clear of the low slots. With 16 units,
    // index 0 gives slot 14, which binds unit 15, the last one, and index 3 gives slot 11. Fewer
    // than 8 reported units count as 8, which keeps the unsigned result from wrapping for these
    // indices.
    const int units = render::RenderDevice::Instance().GetDeviceCaps().m_MaxFSTextureUnits;
    // The context keeps unit 0 for itself: slot s binds unit s + 1.
    const uint32_t unit = uint32_t(std::max(units, 8)) - 2 - index;
    // The uniform is looked up by name in the given program, so the same index can serve
    // differently named samplers in different passes.
    state.GetRenderPipelineState().SetPSTextureSamplerPair(unit, texture, program.GetUniformLocationIndex(name),
                                                           sampler, false);
}

// Shared last step of the march, blur and upsample passes. Textures and constants have to be set
// before the call, because the draw happens inside it.
void DrawQuad(render::RenderContext& context, render::DrawCallState& state, const render::RenderTargets& destination,
              const render::Viewport& viewport, render::ShaderProgram& program,
              const graphicutils::RenderToTextureHelper& helper) {
    // The state takes addresses here, so destination, viewport and program must stay alive until
    // the draw below is issued.
    state.GetOutputMergerState().SetRenderTargets(&destination);
    state.GetOutputMergerState().SetViewports(&viewport, 1);
    state.GetRenderPipelineState().SetShaderProgram(&program);
    render::InputAssemblerState input;
    input.SetPrimitiveType(render::PRIMITIVE_TRIANGLE_STRIP);
    input.SetVertexStreamData(&program.GetVertexDecl(), &helper.GetTexturedQuad());
    state.SetInputAssemblerState(&input);
    context.DrawPrimitives(state, render::PRIMITIVE_TRIANGLE_STRIP, 0, 4);
    // The input state is a local of this function, so the caller's state must drop its pointer
    // before the function returns.
    state.SetInputAssemblerState(nullptr);
}

}  // namespace

// Starts the transitions at the defaults but with density 0, so CanSkip answers true until
// SetParams brings in a density. The array order (density, in, out, sky box, shadow, G, sky G,
// edge) is the index order of m_params, and SetParams, UpdateParams, CanSkip and the sliders all
// rely on it.
VolumetricScatteringEffect::VolumetricScatteringEffect(MW7Core& core)
    : m_core(core) {
    const VolumetricScatteringParams& d = DEFAULT_PARAMS;
    const float starts[8] = {0.0f,
                             d.m_inScatteringAmount,
                             d.m_outScatteringAmount,
                             d.m_skyBoxDensityMultiplier,
                             d.m_shadowExaggerationFactor,
                             d.m_scatteringDirectionG,
                             d.m_skyScatteringDirectionG,
                             d.m_edgeSharpness};
    for (int i = 0; i < 8; ++i) m_params[i] = starts[i];
    m_litFogColour = d.m_litFogColour;
    m_unlitFogColour = d.m_unlitFogColour;
}

// The class is named in the call to make plain that no override of a derived class runs from a
// destructor. Freeing the targets goes through m_core, so the core and its targets manager must
// outlive this effect.
VolumetricScatteringEffect::~VolumetricScatteringEffect() { VolumetricScatteringEffect::DestroyRenderingResources(); }

// Without a render device the answer is false, so this can be asked before one exists.
bool VolumetricScatteringEffect::IsSupported() const {
    const render::RenderDevice* device = render::RenderDevice::InstancePtr();
    return device != nullptr && device->GetGpuMemoryProfile().m_Profile >= render::GpuMemoryProfile::MEDIUM;
}

// Covers the programs, the down-sampler and the dither texture, but not the render targets; Render
// checks those for itself. After a CreateShaders that failed part way this is false, because the
// old programs were dropped first.
bool VolumetricScatteringEffect::IsReady() const {
    return m_rayMarchProgram && m_depthDownSampler.IsReady() && m_bilateralBlurProgram && m_bilateralUpsampleProgram &&
           m_ditherTexture;
}

// Reads the transitions directly, not m_shaderParams, so the answer does not depend on Update
// having run. The march needs both the sun's shadows and its direct light.
bool VolumetricScatteringEffect::CanSkip(const EffectManager& effects) const {
    if (!effects.IsEnabled(SUNLIGHT_SHADOWS) || !effects.IsEnabled(SUNLIGHT_DIRECT_LIGHTING)) return true;
    const uint64_t t = effects.TransitionTime();
    // Density multiplies both scattering amounts, so zero alone is enough to skip. While a fade is
    // still at 0.01 the pass goes on being drawn.
    if (m_params[0].GetValue(t) == 0.0f) return true;
    // Both amounts must be zero: with in-scattering 0 and out-scattering 0.5 the pass still has
    // work to do.
    return m_params[1].GetValue(t) == 0.0f && m_params[2].GetValue(t) == 0.0f;
}

// Only sets targets; the values reach the shaders through the next UpdateParams. That method reads
// the transitions at EffectManager::TransitionTime, so nowMs must come from the same clock. The
// two fog intensities are not taken over from p.
void VolumetricScatteringEffect::SetParams(const VolumetricScatteringParams& p, int64_t durationMs, uint64_t nowMs) {
    const float targets[8] = {p.m_density,
                              p.m_inScatteringAmount,
                              p.m_outScatteringAmount,
                              p.m_skyBoxDensityMultiplier,
                              p.m_shadowExaggerationFactor,
                              p.m_scatteringDirectionG,
                              p.m_skyScatteringDirectionG,
                              p.m_edgeSharpness};
    for (int i = 0; i < 8; ++i) m_params[i].SetValue(targets[i], durationMs, nowMs);
    m_litFogColour.SetValue(p.m_litFogColour, durationMs, nowMs);
    m_unlitFogColour.SetValue(p.m_unlitFogColour, durationMs, nowMs);
}

// Copies each transition's value at the current time into m_shaderParams, in the index order of
// m_params. The fog intensities are left alone, so what their sliders write there stays in force
// from frame to frame.
void VolumetricScatteringEffect::UpdateParams(const EffectManager& effects) {
    const uint64_t t = effects.TransitionTime();
    float* const fields[8] = {&m_shaderParams.m_density,
                              &m_shaderParams.m_inScatteringAmount,
                              &m_shaderParams.m_outScatteringAmount,
                              &m_shaderParams.m_skyBoxDensityMultiplier,
                              &m_shaderParams.m_shadowExaggerationFactor,
                              &m_shaderParams.m_scatteringDirectionG,
                              &m_shaderParams.m_skyScatteringDirectionG,
                              &m_shaderParams.m_edgeSharpness};
    for (int i = 0; i < 8; ++i) *fields[i] = m_params[i].GetValue(t);
    m_shaderParams.m_litFogColour = m_litFogColour.GetValue(t);
    m_shaderParams.m_unlitFogColour = m_unlitFogColour.GetValue(t);
}

// The first three numbers are the parts of the Henyey-Greenstein phase function that depend on g
// alone, worked out once here instead of for each pixel. A g of 0.5 gives 0.75, 1.25 and 1, while
// 0 gives 1, 1 and 0, which scatters evenly in every direction.
math::Vector4T<float> VolumetricScatteringEffect::PackMieGParams(float g) {
    return {1.0f - g * g, 1.0f + g * g, 2.0f * g, 0.7853982f};
}

bool VolumetricScatteringEffect::CreateRenderingResources() {
    // One black texel with full alpha, which SetShaderConstants binds for shaders that declare a
    // half-resolution scattering texture.
    static const uint8_t neutral[4] = {0, 0, 0, 255};
    m_neutralResultTexture = graphicutils::CreateHALTexture2D(1, 1, neutral, 1, 4, false, false, false,
                                                              render::TextureFormatType::RGBA8, 0);
    // The dither texture comes before the shaders because creating it sets m_ditherSize, which
    // CreateShaders prints into the ray march source. If any step fails, everything made so far is
    // released.
    if (m_neutralResultTexture && CreateBayesianDitherTexture() && CreateShaders()) return true;
    DestroyRenderingResources();
    return false;
}

// Also the clean-up after a failed CreateRenderingResources, so it has to cope with a state in
// which only some of the resources exist.
void VolumetricScatteringEffect::DestroyRenderingResources() {
    DestroyShaders();
    DestroyRenderTargets();
    m_ditherTexture.reset();
    m_neutralResultTexture.reset();
}

// An unsupported device is turned away before anything is touched. With quality NONE the programs
// stay empty, so IsReady is false and Render returns at once.
bool VolumetricScatteringEffect::OnQualityChange(GraphicsQuality quality) {
    if (!IsSupported()) return false;
    DestroyShaders();
    if (quality == GRAPHICS_QUALITY_NONE) return false;
    return CreateShaders();
}

bool VolumetricScatteringEffect::SetDitherTexture(const uint8_t* bytes, uint32_t width, uint32_t height) {
    // At one byte a texel the data size is width times height: 16 bytes for the 4x4 matrix and
    // 16384 for the 128x128 blue noise.
    shared_ptr<render::Texture2D> texture =
        graphicutils::CreateHALTexture2D(width, height, bytes, 1, width * height, false, false, true,
                                         render::TextureFormatType::ALPHA8, 0);
    if (!texture) return false;
    // Wrapping repeats the small pattern across the whole screen, and point sampling keeps
    // neighbouring thresholds from being averaged together.
    texture->SetSamplerState(render::BuiltinStates::Instance().m_PointWrapSamplerState, false);
    // Replaced only once the new texture exists, so a failed creation leaves the former one in
    // use.
    m_ditherTexture = texture;
    return true;
}

bool VolumetricScatteringEffect::CreateBayesianDitherTexture() {
    if (!SetDitherTexture(BAYER_DITHER, BAYER_DITHER_SIZE, BAYER_DITHER_SIZE)) return false;
    m_ditherSize = BAYER_DITHER_SIZE;
    return true;
}

// The new size reaches the ray march only when its shader is built again, as the tweak button does
// right after this call.
bool VolumetricScatteringEffect::CreateBlueNoiseDitherTexture() {
    m_ditherSize = BlueNoise::SIZE;
    return SetDitherTexture(BlueNoise::Values().data(), BlueNoise::SIZE, BlueNoise::SIZE);
}

// Builds all programs for the current m_shadowQuality, m_multisampledDepth, m_halfResolution and
// m_ditherSize. Returns false at the first failure and leaves the later programs empty, which
// IsReady then reports.
bool VolumetricScatteringEffect::CreateShaders() {
    // New programs have no constant buffers bound yet, so Render must bind them again before its
    // next draw.
    m_constBuffersBound = false;
    DestroyShaders();
    // The ray march.
    {
        EffectList effects{SUNLIGHT_SHADOWS, VOLUMETRIC_SCATTERING, SUNLIGHT_DIRECT_LIGHTING};
        // At half resolution the march reads the reduced depth, so the multisampled variant is
        // needed only at full resolution.
        const bool multisampled = m_multisampledDepth && !m_halfResolution;
        if (multisampled) effects.Add(MSAA);
        // Adds the quality number to the LOW enumerator, so the four SHADOWS_QUALITY values must
        // stay consecutive and in rising order: 2 gives the one two after LOW. Both 0 and -1,
        // which means that none is enabled, give LOW.
        effects.Add(m_shadowQuality <= 0 ? SHADOWS_QUALITY_LOW : EffectType(int(SHADOWS_QUALITY_LOW) + m_shadowQuality));
        MW7PixelShaderSourceStream stream(effects, Precisions(2, 1, 2, 1, 1, 1));
        // At half resolution the march writes to an intermediate target and the scene colour is
        // joined in later by the upsample, so the shader puts out the scattering alone.
        if (m_halfResolution) stream << "#define OUTPUT_SCATTERING_ONLY 1\n";
        const ShaderBuildFacts facts = ShaderBuildFacts::FromDevice();
        // The declarations of the sun's view matrix, shadows and lights are written before the
        // main shader text, since GLSL needs a name declared before it is used.
        stream << "UNIFORM_BUFFER_BEGIN(SunlightViewTransform)\n   uniform mat4 uSunlightViewMatrix;\nUNIFORM_BUFFER_END\n"
               << DirLightShadowMapping::BuildUniforms(facts)
               << DirLightShadowMapping::BuildFSFragment(SHADOW_MAP_FILTER_POISSON_12, facts)
               << DirLights::BuildUniforms();
        // The appended .0 turns the integer into a float literal, so a size of 4 becomes 4.0, with
        // 0.25 as its inverse on the next line.
        stream << "vec2 DITHER_SIZE = vec2(" << m_ditherSize << ".0);\n";
        stream << "vec2 INV_DITHER_SIZE = vec2(" << 1.0f / float(m_ditherSize) << ");\n";
        stream << ssp::GetShaderString(VOLUMETRIC_SCATTERING_FS);
        m_rayMarchProgram = postprocess::BuildPostProcessProgram("VolumetricScattering", stream.str());
        if (!m_rayMarchProgram) return false;
    }
    // The down-sampler gets its quad before Init and again at each rebuild, since DestroyShaders
    // destroys it along with the programs.
    m_depthDownSampler.SetQuad(&m_core.GetRenderToTexture());
    if (!m_depthDownSampler.Init(m_multisampledDepth)) return false;
    {
        render::PixelShaderSourceStream stream(postprocess::UniformPrecision(render::PRECISION_MEDIUM));
        stream << ssp::GetShaderString(BILATERAL_BLUR_FS);
        m_bilateralBlurProgram = postprocess::BuildPostProcessProgram("VolumetricBilateralBlur", stream.str());
        if (!m_bilateralBlurProgram) return false;
    }
    {
        render::PixelShaderSourceStream stream(postprocess::UniformPrecision(render::PRECISION_MEDIUM));
        // This program declares the directional light uniforms, which is why Render sets the
        // sunlight constants for the upsample as well as for the march.
        stream << DirLights::BuildUniforms();
        if (m_multisampledDepth) stream << "#define MSAA;\n";
        stream << "#define USE_TEXTURE_GATHER 1;\n" << ssp::GetShaderString(BILATERAL_UPSAMPLE_FS);
        m_bilateralUpsampleProgram = postprocess::BuildPostProcessProgram("VolumetricBilateralUpsample", stream.str());
        if (!m_bilateralUpsampleProgram) return false;
    }
    return true;
}

void VolumetricScatteringEffect::DestroyShaders() {
    m_depthDownSampler.Destroy();
    m_rayMarchProgram.reset();
    m_bilateralBlurProgram.reset();
    m_bilateralUpsampleProgram.reset();
}

// Registers a full-size set for the scene's colour and depth and, at half resolution, three
// half-size sets for depth and scattering. The size is the viewport's and not that of the incoming
// textures. On failure none of the sets is kept, so the next Update finds no resolved depth and
// tries again.
bool VolumetricScatteringEffect::CreateRenderTargets(const render::Texture::Desc& colourIn,
                                                     const render::Texture::Desc& depthIn, uint32_t width,
                                                     uint32_t height) {
    DestroyRenderTargets();
    render::RenderTargetsManager& targets = m_core.GetRenderTargetsManager();
    render::Texture::Desc colour = colourIn, depth = depthIn;
    for (render::Texture::Desc* desc : {&colour, &depth}) {
        desc->m_Width = width;
        desc->m_Height = height;
        // The copies take format and other traits from the scene's targets, but hold one sample a
        // pixel even when those are multisampled.
        desc->m_SampleCount = 1;
    }
    render::Texture::Desc colours[2] = {colour, colour};
    m_resolvedRT = targets.Register("ResolvedRT", render::TEXTURE_TYPE_2D, colours, 1, depth, 0, false);
    if (!m_resolvedRT || Depth(m_resolvedRT) == nullptr) {
        DestroyRenderTargets();
        return false;
    }
    const render::SamplerState& point = render::BuiltinStates::Instance().m_PointClampSamplerState;
    // Point sampling returns depths that were really stored; a blend of two depths across an edge
    // would belong to neither surface.
    m_resolvedRT->GetDepthStencilTargetTexture()->SetSamplerState(point, false);
    if (m_resolvedRT->HasColourTargets()) m_resolvedRT->GetColourTargetTextures()[0]->SetSamplerState(point, false);
    if (!m_halfResolution) return true;
    for (render::Texture::Desc* desc : {&colour, &depth}) {
        // Changes the same two descriptions the full-size set was made from, so this has to come
        // after that registration. Odd sizes round down: 1279 becomes 639, matching the division
        // by 2 in Render.
        desc->m_Width >>= 1;
        desc->m_Height >>= 1;
    }
    render::Texture::Desc noFormat = colour;
    // The scattering sets get a depth description without a format, because their passes run with
    // depth testing off and read depth from m_halfResDepthRT.
    noFormat.m_Format = render::FORMAT_UNKNOWN;
    m_halfResDepthRT = targets.Register("HalfResDepthRT", render::TEXTURE_TYPE_2D, {}, 0, depth, 0, false);
    if (Depth(m_halfResDepthRT) != nullptr) m_halfResDepthRT->GetDepthStencilTargetTexture()->SetSamplerState(point, false);
    colours[0] = colours[1] = colour;
    // Two equal targets are needed because the blur cannot read and write the same texture: it
    // goes from the first to the second and back.
    m_halfResVolumetricsRT1 =
        targets.Register("HalfResVolumetricsRT1", render::TEXTURE_TYPE_2D, colours, 1, noFormat, 0, false);
    m_halfResVolumetricsRT2 =
        targets.Register("HalfResVolumetricsRT2", render::TEXTURE_TYPE_2D, colours, 1, noFormat, 0, false);
    if (Depth(m_halfResDepthRT) == nullptr || Colour(m_halfResVolumetricsRT1) == nullptr ||
        Colour(m_halfResVolumetricsRT2) == nullptr) {
        DestroyRenderTargets();
        return false;
    }
    return true;
}

// Each set is unregistered from the manager before the pointer is dropped, and empty ones are
// passed over, so this also serves to undo a partly finished CreateRenderTargets.
void VolumetricScatteringEffect::DestroyRenderTargets() {
    render::RenderTargetsManager& targets = m_core.GetRenderTargetsManager();
    for (shared_ptr<render::RenderTargets>* set :
         {&m_resolvedRT, &m_halfResDepthRT, &m_halfResVolumetricsRT1, &m_halfResVolumetricsRT2}) {
        if (*set) targets.Unregister(*set);
        set->reset();
    }
}

// Prepares everything Render needs for this view. The parameters are refreshed before the viewport
// check, so transitions go on being sampled when the view has no viewport.
void VolumetricScatteringEffect::Update(EffectManager& effects, const SceneViewData& view) {
    const render::RenderTargets* targets = view.GetRenderTargets().m_renderTargets;
    if (!TVK_VERIFY_MSG(targets != nullptr && targets->HasColourTargets(),
                        "No valid forward lighting render target required for volumetric rendering")) {
        return;
    }
    UpdateParams(effects);
    if (view.GetRenderTargetViewports().empty()) return;
    const render::Viewport& viewport = view.GetRenderTargetViewports()[0];
    const render::Texture::Desc& colourTextureDesc = targets->GetColourTargetTextures()[0]->GetDesc();
    TVK_ASSERT_MSG(uint32_t(viewport.m_Width) <= colourTextureDesc.m_Width,
                   "(uint)viewport.m_Width <= colourTextureDesc.m_Width");
    TVK_ASSERT_MSG(uint32_t(viewport.m_Height) <= colourTextureDesc.m_Height,
                   "(uint)viewport.m_Height <= colourTextureDesc.m_Height");
    // The targets are made again only when the viewport's size differs from theirs. A missing set
    // gives a null depth and takes the same path, which covers the first frame and an earlier
    // failure.
    const render::Texture* resolvedDepth = Depth(m_resolvedRT);
    if (resolvedDepth == nullptr || resolvedDepth->GetDesc().m_Width != uint32_t(viewport.m_Width) ||
        resolvedDepth->GetDesc().m_Height != uint32_t(viewport.m_Height)) {
        render::Texture::Desc depthDesc = colourTextureDesc;
        if (const render::Texture* depth = targets->GetDepthStencilTargetTexture()) depthDesc = depth->GetDesc();
        if (!CreateRenderTargets(colourTextureDesc, depthDesc, uint32_t(viewport.m_Width),
                                 uint32_t(viewport.m_Height))) {
            // The failed creation has cleared m_resolvedRT, so Render draws nothing until a later
            // Update succeeds.
            return;
        }
    }
    const bool multisampled = Depth(m_resolvedRT)->GetDesc().m_SampleCount >= 2;
    // The lowest enabled quality wins, and -1 stands for none. The number is the offset that
    // CreateShaders adds to SHADOWS_QUALITY_LOW.
    int quality = -1;
    if (effects.IsEnabled(SHADOWS_QUALITY_LOW)) quality = 0;
    else if (effects.IsEnabled(SHADOWS_QUALITY_MED)) quality = 1;
    else if (effects.IsEnabled(SHADOWS_QUALITY_HIGH)) quality = 2;
    else if (effects.IsEnabled(SHADOWS_QUALITY_ULTRA)) quality = 3;
    // The shadow quality is compiled into the ray march, so a change costs a rebuild of every
    // program, while an unchanged frame costs only this comparison.
    if (quality != m_shadowQuality || multisampled != m_multisampledDepth) {
        m_shadowQuality = quality;
        m_multisampledDepth = multisampled;
        CreateShaders();
    }
    const ViewTransforms& transforms = view.GetViewTransforms();
    // Render is not given the view, so the matrices and the camera position are kept in members
    // until it runs.
    m_viewMatrix = transforms.GetViewMatrix();
    math::Matrix44Inverse(m_invViewProjMatrix, static_cast<float*>(nullptr), transforms.GetViewProjMatrix());
    math::Matrix44T<float> inverseProjection;
    math::Matrix44Inverse(inverseProjection, static_cast<float*>(nullptr), transforms.GetProjMatrix());
    // Carries the ends of the clip range, -1 and 1, back through the inverse projection; dividing
    // z by w then gives the view-space depths of the near and far planes.
    const math::Vector4T<float> nearPoint = math::Vector4T<float>(0.0f, 0.0f, -1.0f, 1.0f) * inverseProjection;
    const math::Vector4T<float> farPoint = math::Vector4T<float>(0.0f, 0.0f, 1.0f, 1.0f) * inverseProjection;
    const float n = nearPoint.z / nearPoint.w, f = farPoint.z / farPoint.w;
    // With these, x / (z + d * y) turns a perspective depth d from 0 to 1 back into view depth.
    // Taking n as 1 and f as 100 gives 100, -99 and 100, so d = 0 yields 100 / 100 = 1 and d = 1
    // yields 100 / 1 = 100.
    m_zBufferParams = {n * f, n - f, f, 1.0f / f};
    m_cameraPosition = transforms.GetCameraPos();
}

// Constants common to the ray march and to the material shaders served by SetShaderConstants, kept
// in one place so that both see the same fog.
void VolumetricScatteringEffect::SetSharedShaderConstants(render::ShaderProgram& program) const {
    static const HashedString mieG("uMieG");
    static const HashedString parameters("uVolumetricScatteringParameters");
    const math::Vector4T<float> g = PackMieGParams(m_shaderParams.m_scatteringDirectionG);
    program.SetShaderConstFloat4(mieG, g.x, g.y, g.z, g.w);
    // Scales the tweakable amounts down to the size the shaders work with: density 2 and
    // in-scattering 3 arrive as 0.000006. The sky box multiplier and the shadow factor are sent
    // unscaled.
    const float c = m_shaderParams.m_density * 0.000001f;
    program.SetShaderConstFloat4(parameters, m_shaderParams.m_inScatteringAmount * c,
                                 m_shaderParams.m_outScatteringAmount * c, m_shaderParams.m_skyBoxDensityMultiplier,
                                 m_shaderParams.m_shadowExaggerationFactor);
}

// For material shaders that apply the fog themselves. The two fog colours sent here are the
// products with intensity that Render stores, not the raw transition values.
void VolumetricScatteringEffect::SetShaderConstants(render::DrawCallState& state, render::RenderContext&,
                                                    Shader& shader) const {
    render::ShaderProgram& program = shader.GetProgram();
    SetSharedShaderConstants(program);
    static const HashedString halfSource("sHalfResSourceTex");
    // The location test skips shaders that do not declare the sampler, so they use up no texture
    // unit for it.
    if (m_neutralResultTexture && program.GetUniformLocationIndex(halfSource) >= 0) {
        BindTexture(state, program, 2, m_neutralResultTexture.get(), halfSource,
                    &render::BuiltinStates::Instance().m_PointClampSamplerState);
    }
    static const HashedString lit("uVolumetricLitFogColour");
    static const HashedString unlit("uVolumetricUnlitFogColour");
    static const HashedString dither("uVolumetricDitherMat");
    program.SetShaderConstFloat3(lit, m_litColour.x, m_litColour.y, m_litColour.z);
    program.SetShaderConstFloat3(unlit, m_unlitColour.x, m_unlitColour.y, m_unlitColour.z);
    // Built once, at the first call. Dividing by 16 gives the same thresholds as the byte table
    // above: 8 becomes 0.5, just as 128 is half of 256.
    static const math::Matrix44T<float> ditherMatrix = [] {
        const float order[16] = {0, 8, 2, 10, 12, 4, 14, 6, 3, 11, 1, 9, 15, 7, 13, 5};
        math::Matrix44T<float> m;
        for (int r = 0; r < 4; ++r) {
            m.m[r] = {order[r * 4] * 0.0625f, order[r * 4 + 1] * 0.0625f, order[r * 4 + 2] * 0.0625f,
                      order[r * 4 + 3] * 0.0625f};
        }
        return m;
    }();
    program.SetShaderConstMatrix4(dither, 1u, &ditherMatrix);
}

// Each effect is fetched only while it is enabled. The sun's textures land in the low units, clear
// of those BindTexture hands out from the top.
void VolumetricScatteringEffect::SetSunConstants(render::DrawCallState& state, render::RenderContext& context,
                                                 render::ShaderProgram& program) const {
    EffectManager& effects = m_core.GetEffectManager();
    if (effects.IsEnabled(SUNLIGHT_SHADOWS)) {
        effects.GetEffect<SunlightShadows>(SUNLIGHT_SHADOWS).SetShaderConstantsDirect(state, context, program);
    }
    if (effects.IsEnabled(SUNLIGHT_DIRECT_LIGHTING)) {
        effects.GetEffect<SunlightDirectLighting>(SUNLIGHT_DIRECT_LIGHTING).SetShaderConstantsDirect(state, program);
    }
}

// Draws with what the last Update stored and returns without touching the destination when
// targets, programs or dither texture are lacking. The unnamed texture parameter is not used; the
// scene is read from m_resolvedRT.
void VolumetricScatteringEffect::Render(render::RenderContext& context, const render::RenderTargets* destination,
                                        const render::Texture*, const render::Viewport& viewport,
                                        graphicutils::RenderToTextureHelper& helper) {
    if (!m_resolvedRT || destination == nullptr || !IsReady()) return;
    EffectManager& effects = m_core.GetEffectManager();
    ViewportLookupScale& lookup = effects.GetEffect<ViewportLookupScale>(VIEWPORTLOOKUPSCALE);
    // The lookup scale belongs to an effect shared with other passes, and half resolution
    // overwrites it below, so its data is saved here and put back at the end.
    const ViewportLookupScale::Data saved = lookup.GetData();
    // Done once for each set of programs. Compilation may still be running in the background, so
    // both programs are waited for before their blocks are bound, which can make the first frame
    // after a rebuild slower. The blur is left out, as it takes only plain constants.
    if (!m_constBuffersBound) {
        m_bilateralUpsampleProgram->WaitForAsyncCompile();
        m_rayMarchProgram->WaitForAsyncCompile();
        const EffectList blocks{VIEWPORTLOOKUPSCALE, SUNLIGHT_DIRECT_LIGHTING, SUNLIGHT_SHADOWS};
        effects.BindConstBufferToShader(*m_bilateralUpsampleProgram, blocks);
        effects.BindConstBufferToShader(*m_rayMarchProgram, blocks);
        m_constBuffersBound = true;
    }
    // The intensity lets the colour go beyond 1: a channel of 0.5 at intensity 4 is sent as 2.
    // SetShaderConstants reads these members too.
    m_litColour = m_shaderParams.m_litFogColour * m_shaderParams.m_litFogIntensity;
    m_unlitColour = m_shaderParams.m_unlitFogColour * m_shaderParams.m_unlitFogIntensity;

    const render::BuiltinStates& builtins = render::BuiltinStates::Instance();
    render::Viewport working = viewport;
    shared_ptr<render::RenderTargets> depthSource = m_resolvedRT;
    if (m_halfResolution) {
        // If a half-size target or the down-sampler is missing, no pass runs and the destination
        // keeps its contents.
        if (!m_halfResDepthRT || !m_halfResVolumetricsRT1 || !m_halfResVolumetricsRT2 ||
            !m_depthDownSampler.IsReady()) {
            lookup.SetData(saved);
            return;
        }
        // Has to come before the march, which reads the reduced depth in this mode.
        m_depthDownSampler.DownSample2x2(context, {m_halfResDepthRT}, Depth(m_resolvedRT), 1, true);
        working = render::Viewport();
        working.m_Width = viewport.m_Width / 2;
        working.m_Height = viewport.m_Height / 2;
        // Twice the halved size is passed, not the viewport's own size, so that the scale matches
        // the rounded target: a width of 1279 gives a working width of 639 and 1278 here.
        lookup.SetViewportLookupScale(working, math::Vector2T<float>(float(2 * working.m_Width),
                                                                     float(2 * working.m_Height)));
        depthSource = m_halfResDepthRT;
    }

    static const HashedString sourceTex("sSourceTex");
    static const HashedString depthTex("sDepthTex");
    static const HashedString ditherTex("sDitherTex");
    static const HashedString zBufferParams("uZBufferParams");
    static const HashedString litColour("uVolumetricLitFogColour");
    static const HashedString unlitColour("uVolumetricUnlitFogColour");
    const render::SamplerState* point = &builtins.m_PointClampSamplerState;
    const render::SamplerState* linear = &builtins.m_BilinearClampSamplerState;

    // The ray march.
    {
        static const HashedString viewMatrix("uViewMatrix");
        static const HashedString invViewProj("uInvViewProjMatrix");
        static const HashedString cameraPosition("uCameraPosition");
        static const HashedString sampleCount("uSampleCount");
        static const HashedString mieGSky("uMieGSky");
        render::ShaderProgram& program = *m_rayMarchProgram;
        render::DrawCallState state = PassState();
        SetSunConstants(state, context, program);
        // At full resolution the result overwrites the destination, so the shader needs the scene
        // colour; at half resolution it puts out scattering only and the texture is not bound.
        if (!m_halfResolution) BindTexture(state, program, 0, Colour(m_resolvedRT), sourceTex, point);
        BindTexture(state, program, 1, Depth(depthSource), depthTex, point);
        BindTexture(state, program, 2, m_ditherTexture.get(), ditherTex, &builtins.m_PointWrapSamplerState);
        program.SetShaderConstMatrix4(viewMatrix, 1u, &m_viewMatrix);
        program.SetShaderConstMatrix4(invViewProj, 1u, &m_invViewProjMatrix);
        program.SetShaderConstFloat3(cameraPosition, m_cameraPosition.x, m_cameraPosition.y, m_cameraPosition.z);
        // Sends the lookup data as it stands now, which at half resolution is the scale set for
        // the smaller viewport above.
        lookup.SetShaderConstants(state, program);
        program.SetShaderConstFloat4(zBufferParams, m_zBufferParams.x, m_zBufferParams.y, m_zBufferParams.z,
                                     m_zBufferParams.w);
        program.SetShaderConstInt1(sampleCount, m_sampleCount);
        const math::Vector4T<float> g = PackMieGParams(m_shaderParams.m_skyScatteringDirectionG);
        program.SetShaderConstFloat4(mieGSky, g.x, g.y, g.z, g.w);
        // The fog colours are applied where the scene is combined: here at full resolution, in the
        // upsample at half resolution.
        if (!m_halfResolution) {
            program.SetShaderConstFloat3(litColour, m_litColour.x, m_litColour.y, m_litColour.z);
            program.SetShaderConstFloat3(unlitColour, m_unlitColour.x, m_unlitColour.y, m_unlitColour.z);
        }
        SetSharedShaderConstants(program);
        DrawQuad(context, state, m_halfResolution ? *m_halfResVolumetricsRT1 : *destination, working, program,
                 helper);
    }

    if (m_halfResolution) {
        if (m_bilateralBlur) {
            static const HashedString direction("uBilateralBlurDirectionAndDepthFalloff");
            render::ShaderProgram& program = *m_bilateralBlurProgram;
            // Holds references to the member pointers, which is enough because the passes are used
            // up within this block.
            struct Pass {
                const shared_ptr<render::RenderTargets>& from;
                const shared_ptr<render::RenderTargets>& to;
                float dx, dy;
            };
            // A blur split into a horizontal and a vertical pass, each stepping one texel: 1/640
            // across for a working width of 640. The second pass ends in the first target, so the
            // upsample reads that one whether the blur is on or off.
            const Pass passes[2] = {
                {m_halfResVolumetricsRT1, m_halfResVolumetricsRT2, 1.0f / float(working.m_Width), 0.0f},
                {m_halfResVolumetricsRT2, m_halfResVolumetricsRT1, 0.0f, 1.0f / float(working.m_Height)}};
            for (const Pass& pass : passes) {
                render::DrawCallState state = PassState();
                BindTexture(state, program, 0, Colour(pass.from), sourceTex, point);
                BindTexture(state, program, 1, Depth(m_halfResDepthRT), depthTex, point);
                // The edge sharpness goes with the direction, and depth is bound as well, so that
                // the blur can tell surfaces at different depths apart.
                program.SetShaderConstFloat4(direction, pass.dx, pass.dy, m_shaderParams.m_edgeSharpness, 0.0f);
                DrawQuad(context, state, *pass.to, working, program, helper);
            }
        }
        static const HashedString halfSource("sHalfResSourceTex");
        static const HashedString halfDepth("sHalfResDepthTex");
        render::ShaderProgram& program = *m_bilateralUpsampleProgram;
        render::DrawCallState state = PassState();
        // Only the light constants are set, since this program was built with the light uniforms
        // but without the shadow ones.
        if (effects.IsEnabled(SUNLIGHT_DIRECT_LIGHTING)) {
            effects.GetEffect<SunlightDirectLighting>(SUNLIGHT_DIRECT_LIGHTING).SetShaderConstantsDirect(state, program);
        }
        // Scene colour and depth come in at full size, scattering and its depth at half size.
        // Comparing the two depths is what lets an upsample keep fog from bleeding across edges.
        BindTexture(state, program, 0, Colour(m_resolvedRT), sourceTex, linear);
        BindTexture(state, program, 1, Depth(m_resolvedRT), depthTex, linear);
        BindTexture(state, program, 2, Colour(m_halfResVolumetricsRT1), halfSource, linear);
        BindTexture(state, program, 3, Depth(m_halfResDepthRT), halfDepth, linear);
        // The half-resolution lookup scale is still in force for this draw, so the saved data may
        // be restored only after it.
        lookup.SetShaderConstants(state, program);
        program.SetShaderConstFloat4(zBufferParams, m_zBufferParams.x, m_zBufferParams.y, m_zBufferParams.z,
                                     m_zBufferParams.w);
        program.SetShaderConstFloat3(litColour, m_litColour.x, m_litColour.y, m_litColour.z);
        program.SetShaderConstFloat3(unlitColour, m_unlitColour.x, m_unlitColour.y, m_unlitColour.z);
        // Uses the caller's viewport again, not the halved one of the passes before.
        DrawQuad(context, state, *destination, viewport, program, helper);
    }
    lookup.SetData(saved);
}

// The callbacks keep references to this effect, its members and the effect manager, so all of
// these must outlive the controls.
void VolumetricScatteringEffect::InitialiseTweakVars(tweak::Container& group, EffectManager& effects) {
    shared_ptr<tweak::Container> c = group.AddGroup("Volumetrics");
    c->AddCheckBox(
        "Volumetric Scattering enabled",
        [&effects](const tweak::Event& event) {
            if (event.name == tweak::Event::Changed) effects.ToggleEffect(VOLUMETRIC_SCATTERING);
        },
        effects.IsEnabled(VOLUMETRIC_SCATTERING));
    // Each slider drags its value's target; the value eases there.
    struct Target {
        const char* name;
        // Position in m_params, which has to agree with the order used in the constructor and
        // SetParams: 4 is the shadow exaggeration factor.
        int index;
        float minimum, maximum, step;
    };
    const Target targets[] = {{"Density", 0, 0.0f, 10.0f, 0.1f},
                              {"Inscattering amount", 1, 0.0f, 10.0f, 0.1f},
                              {"Outscattering amount", 2, 0.0f, 10.0f, 0.1f},
                              {"Skybox Density Multiplier", 3, 0.0f, 5.0f, 0.1f},
                              {"Shadow Exaggeration Factor", 4, 0.0f, 11.0f, 0.1f},
                              {"Scattering direction (G)", 5, -1.0f, 1.0f, 0.001f},
                              {"Sky Scattering Direction (G)", 6, -1.0f, 1.0f, 0.001f},
                              {"Edge sharpness", 7, 0.0f, 512.0f, 1.0f}};
    for (const Target& t : targets) {
        math::Transitionable<float>& value = m_params[t.index];
        c->AddSlider(t.name, t.minimum, t.maximum, t.step, [&value](const tweak::Event& event) {
            auto* slider = static_cast<tweak::Slider*>(event.control.get());
            // The new target is given with a duration of 0, and a later SetParams replaces it.
            if (event.name == tweak::Event::Changed) value.SetValue(slider->GetCurrentValue(), 0, 0);
            // When the slider appears it takes the target and not the passing value, so opening
            // the page during a transition shows where the value will end.
            if (event.name == tweak::Event::Shown) slider->SetSlider(value.GetTarget());
        });
    }
    // The HDR colour pickers as their channels (0 to 1) and intensity (0 to 10).
    struct Colour {
        const char* name;
        math::Transitionable<math::Vector3T<float>>& colour;
        float& intensity;
    };
    for (const Colour& fog : {Colour{"Lit Fog Colour", m_litFogColour, m_shaderParams.m_litFogIntensity},
                              Colour{"Unlit Fog Colour", m_unlitFogColour, m_shaderParams.m_unlitFogIntensity}}) {
        shared_ptr<tweak::Container> picker = c->AddGroup(fog.name);
        // Refers to the member itself. The callbacks run long after the loop's temporary list is
        // gone, so they must not capture fog.
        math::Transitionable<math::Vector3T<float>>& colour = fog.colour;
        const char* const channels[3] = {"R", "G", "B"};
        for (int k = 0; k < 3; ++k) {
            picker->AddSlider(channels[k], 0.0f, 1.0f, 0.001f, [&colour, k](const tweak::Event& event) {
                auto* slider = static_cast<tweak::Slider*>(event.control.get());
                // Starts from the whole target so that the other two channels survive: moving G to
                // 0.9 on (0.2, 0.4, 0.6) sets (0.2, 0.9, 0.6).
                math::Vector3T<float> target = colour.GetTarget();
                float* channel = k == 0 ? &target.x : (k == 1 ? &target.y : &target.z);
                if (event.name == tweak::Event::Changed) {
                    *channel = slider->GetCurrentValue();
                    colour.SetValue(target, 0, 0);
                } else if (event.name == tweak::Event::Shown) {
                    slider->SetSlider(*channel);
                }
            });
        }
        // Bound straight to the field in m_shaderParams, with no transition; this works because
        // UpdateParams does not write the intensities.
        picker->AddSlider("Intensity", 0.0f, 10.0f, 0.001f, &fog.intensity);
    }
    c->AddButton("Reload shaders", [this](const tweak::Event& event) {
        if (event.name != tweak::Event::Clicked) return;
        // The cached source text must go first, or the rebuild below would use the old text again.
        shadersourceprovider::ClearResourceCache();
        CreateShaders();
        m_core.GetShaderManager().ReloadShadersFromSource(SHADER_RELOAD_ONCE);
    });
    c->AddSlider("Samples", 1.0f, 128.0f, 1.0f, &m_sampleCount);
    c->AddCheckBox("Bilateral Blur", m_bilateralBlur);
    c->AddCheckBox(
        "Use half-res rendering",
        [this](const tweak::Event& event) {
            if (event.name != tweak::Event::Changed) return;
            m_halfResolution = static_cast<tweak::CheckBox*>(event.control.get())->IsTicked();
            // The mode decides the defines and the multisampling variant of the ray march, so its
            // program has to be built anew.
            CreateShaders();
        },
        m_halfResolution);
    c->AddCheckBox("Show dither texture", m_showDitherTexture);
    c->AddCheckBox("Show depth RenderTarget", m_showDepthTarget);
    c->AddCheckBox("Show half-res depth RT", m_showHalfResDepthTarget);
    c->AddCheckBox("Show half-res raymarch RT1", m_showRayMarchTarget1);
    c->AddCheckBox("Show half-res raymarch RT2", m_showRayMarchTarget2);
    c->AddButton("Create Bayesian Dither Texture", [this](const tweak::Event& event) {
        if (event.name != tweak::Event::Clicked) return;
        CreateBayesianDitherTexture();
        DestroyShaders();
        // The pattern's size is a constant in the ray march source, so a new texture needs a new
        // program to go with it.
        CreateShaders();
    });
    c->AddButton("Create Blue Noise Dither Texture", [this](const tweak::Event& event) {
        if (event.name != tweak::Event::Clicked) return;
        CreateBlueNoiseDitherTexture();
        DestroyShaders();
        CreateShaders();
    });
}

// Stacks the chosen images down the left edge, each with its name to the right. An empty viewport
// is turned away first because its size is divided by below.
void VolumetricScatteringEffect::RenderDebug(const render::Viewport& viewport) const {
    DebugPrimitiveCollectorBasic* collector = DebugPrimitiveCollectorBasic::GetCollector("");
    if (collector == nullptr || viewport.m_Width <= 0 || viewport.m_Height <= 0) return;
    struct Shown {
        bool flag;
        const render::Texture* texture;
        const char* name;
        bool depth;
    };
    const Shown images[] = {{m_showDitherTexture, m_ditherTexture.get(), "Dither Texture", false},
                            {m_showDepthTarget, Depth(m_resolvedRT), "DepthRT", true},
                            {m_showHalfResDepthTarget, Depth(m_halfResDepthRT), "HalfResDepthRT", true},
                            {m_showRayMarchTarget1, Colour(m_halfResVolumetricsRT1), "HalfResVolumetricsRT1", false},
                            {m_showRayMarchTarget2, Colour(m_halfResVolumetricsRT2), "HalfResVolumetricsRT2", false}};
    // Runs down the screen as a fraction of the viewport's height, not in pixels.
    float y = 0.0f;
    for (const Shown& image : images) {
        if (!image.flag) continue;
        if (image.texture == nullptr) {
            collector->AddText2D(math::Vector2T<float>(0.0f, y), std::string(image.name) + " is missing!",
                                 DebugDataBasic());
            // Leaves a line of 16 pixels for the message, about 0.022 of a viewport 720 high, so
            // the next entry does not cover it.
            y += 16.0f / float(viewport.m_Height);
            continue;
        }
        // Sizes are fractions of the viewport, which shows textures at one texel a pixel: a
        // 640x360 target in a 1280x720 viewport takes 0.5 by 0.5.
        const float w = float(image.texture->GetDesc().m_Width) / float(viewport.m_Width);
        const float h = float(image.texture->GetDesc().m_Height) / float(viewport.m_Height);
        collector->AddImage2D(image.texture, math::Rect<float>(0.0f, y, w, h), math::Vector2T<float>(0.0f, 0.0f),
                              math::Vector2T<float>(1.0f, 1.0f), false, image.depth, false, DebugDataBasic());
        collector->AddText2D(math::Vector2T<float>(w, y), image.name, DebugDataBasic());
        y += h;
    }
}

// Puts the same controls on an "Effects" page of a container group by handing that page to the
// other overload.
void VolumetricScatteringEffect::InitialiseTweakVars(tweak::ContainerGroup& group, EffectManager& effects) {
    InitialiseTweakVars(*group.AddPage("Effects"), effects);
}

}  // namespace tvk::graphics
