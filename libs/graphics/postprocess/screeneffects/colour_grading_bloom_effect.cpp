/*
 * Draws the scene to the destination through one pixel program that can tone map it, add bloom and
 * apply up to three colour tables. The program's text is assembled from the configuration, and the
 * built programs are kept beside the configuration they were made for, so Render looks up the one
 * that matches m_config. Init has to run first, since Render draws nothing without a program and
 * the quad helper. Within a frame the luminance is chosen first, bloom is made from it, and both
 * are then bound for the final draw. The bloom targets come from the render-targets manager's pool
 * and are handed back after the draw, except a blurred copy kept for the debug view.
 */
#include "graphics/postprocess/screeneffects/colour_grading_bloom_effect.h"

#include <cstdio>
#include <vector>

#include "core/assert.h"
#include "graphics/graphicutils/render_to_texture.h"
#include "graphics/graphicutils/texture_creation.h"
#include "graphics/postprocess/screeneffects/post_process_program.h"
#include "graphics/postprocess/post_process_manager.h"
#include "graphics/postprocess/shader_variables.h"
#include "graphics/postprocess/view_render_targets.h"
#include "graphics/primitive/debugbasic/debug_primitive_collector_basic.h"
#include "hal/render/targets/render_targets_manager.h"
#include "graphics/shaderlib/shader_source_provider.h"
#include "hal/render/device/render_device.h"
#include "hal/render/shaders/shader_program.h"
#include "hal/render/shaders/shader_source.h"
#include "hal/render/state/builtin_states.h"
#include "hal/render/textures/texture.h"
#include "hal/time/frame_time.h"
#include "logger/logger.h"

namespace tvk::postprocess {

namespace {

// Indexed together with FIRST_REMAP_SLOT: entry i is bound to slot 3 + i, so the three tables take
// slots 3, 4 and 5 and stay clear of luminance and bloom.
const HashedString* const REMAP_TEX[3] = {&*SV_S_COLOUR_REMAP_TEX1, &*SV_S_COLOUR_REMAP_TEX2, &*SV_S_COLOUR_REMAP_TEX3};
constexpr uint32_t AVG_LUM_SLOT = 1;
constexpr uint32_t BLOOM_SLOT = 2;
constexpr uint32_t FIRST_REMAP_SLOT = 3;

// The switch has no default, so a value outside the enumeration falls through to the null return,
// which BuildFragment checks for. A new operator needs a case here as well.
const char* OperatorDefine(ToneMapOperator op) {
    switch (op) {
        case REINHARD_ADVANCED_RGB: return "REINHARD_ADVANCED_RGB";
        case REINHARD_ADVANCED_LUM: return "REINHARD_ADVANCED_LUM";
        case FILMIC_HEJL_DAWSON: return "FILMIC_HEJL_DAWSON";
        case FILMIC_UNCHARTED2: return "FILMIC_UNCHARTED2";
        case FILMIC_HABLE: return "FILMIC_HABLE";
    }
    return nullptr;
}

}  // namespace

namespace tonemapoperators {

// The define comes before the library text because the preprocessor reads from top to bottom, and
// the library picks its operator by that name.
std::string BuildFragment(ToneMapOperator op) {
    const char* define = OperatorDefine(op);
    if (define == nullptr) {
        // The operator comes with the world's configuration; without a
        // define the library text does not compile, so the default stands in.
        LOG_WARN("Unknown tone map operator");
        define = OperatorDefine(REINHARD_ADVANCED_RGB);
    }
    return std::string("#define ") + define + "\n" +
           graphics::shadersourceprovider::GetShaderString(graphics::TONE_MAP_OPERATORS_INC);
}

}  // namespace tonemapoperators

namespace colourgradingbloomcomposite {

// Each feature becomes a define ahead of the shared shader body, so a disabled feature is left out
// when the program is compiled. Render binds textures by the same configuration flags, and the two
// have to stay in step.
std::string BuildFSFragment(ToneMapOperator op, bool toneMapping, bool bloom, bool outputCurve,
                            bool colourCorrection, int remapCount, bool volumeTextures,
                            LuminanceShaderOutputFormat format) {
    render::PixelShaderSourceStream out(UniformPrecision(render::PRECISION_MEDIUM));
    out << tonemapoperators::BuildFragment(op) << "\n";
    out << luminance::BuildUnpackFragment(format);
    if (toneMapping) out << "#define TONE_MAPPING_ENABLED\n";
    if (bloom) out << "#define BLOOM_ENABLED\n";
    if (outputCurve) out << "#define OUTPUT_SRGB\n";
    // The layout and count defines are written only with colour correction on. The counts build
    // up: three tables define both COLOUR_REMAPS_2 and COLOUR_REMAPS_3, two define only the first,
    // and one defines neither.
    if (colourCorrection) {
        out << "#define COLOUR_CORRECTION_ENABLED\n";
        if (volumeTextures) out << "#define VOLUME_TEXTURES\n";
        if (remapCount > 1) out << "#define COLOUR_REMAPS_2\n";
        if (remapCount > 2) out << "#define COLOUR_REMAPS_3\n";
    }
    // The body goes last, since its conditionals can only see defines written above it.
    out << graphics::shadersourceprovider::GetShaderString(graphics::TONE_MAP_BLOOM_FS);
    return out.str();
}

}  // namespace colourgradingbloomcomposite

ColourGradingBloomEffect::ColourGradingBloomEffect() : PostProcessEffect(ID, 1) {}

ColourGradingBloomEffect::~ColourGradingBloomEffect() = default;

// The answer follows m_config, so a call to SetConfig can change what the effect asks for from one
// frame to the next.
uint8_t ColourGradingBloomEffect::GetRequirements() const {
    return uint8_t((m_config.m_bloomEnabled ? DOWNSAMPLED_COLOUR : 0) |
                   (m_config.m_toneMappingEnabled ? AVG_LUMINANCE : 0));
}

// Works from its argument and not from m_config, because SetConfig calls it before storing the new
// configuration. The luminance format is the exception: it is read from the member at the time of
// the build.
void ColourGradingBloomEffect::BuildProgram(const ColourGradingBloomEffectConfig& config) {
    const ColourCorrectionConfig& cc = config.m_colourCorrection;
    std::string pixel = colourgradingbloomcomposite::BuildFSFragment(
        config.m_toneMapOperator, config.m_toneMappingEnabled, config.m_bloomEnabled, config.m_outputSRGB,
        cc.m_enabled, cc.CountColourMappings(), cc.m_volumeTextures, m_luminanceOutputFormat);
    m_programs.emplace_back(config, BuildPostProcessProgram("ColourGradingBloom", pixel));
}

// Finds the program by comparing configurations one by one. The pointer stays owned by m_programs
// and is valid until Destroy clears the list. A null result makes Render return without drawing.
render::ShaderProgram* ColourGradingBloomEffect::GetCurrentProgram() const {
    for (const auto& [config, program] : m_programs) {
        if (config == m_config) return program.get();
    }
    return nullptr;
}

// Builds the program for whatever configuration was set beforehand. The quad helper made here also
// marks the effect as initialised: SetConfig builds no programs and Render draws nothing while it
// is null.
bool ColourGradingBloomEffect::Init() {
    TVK_ASSERT_MSG(m_programs.empty(), "m_colourGradingBloomShader.empty()");
    BuildProgram(m_config);
    m_quad = std::make_unique<graphicutils::RenderToTextureHelper>();
    CreateRenderingResources();
    return true;
}

// Undoes Init. Emptying m_programs is what lets a later Init pass its assertion, and dropping
// m_quad stops SetConfig from building programs in between.
void ColourGradingBloomEffect::Destroy() {
    DestroyRenderTargets();
    m_programs.clear();
    m_quad.reset();
    DestroyRenderingResources();
}

bool ColourGradingBloomEffect::CreateRenderingResources() {
    // The table's layout follows the same flag that puts VOLUME_TEXTURES into the program, so the
    // texture type matches the sampler that reads it.
    CreateIdentityLUT(m_config.m_colourCorrection.m_volumeTextures);
    const uint8_t black[4] = {0, 0, 0, 255};
    const uint8_t white[4] = {255, 255, 255, 255};
    m_black = graphicutils::CreateHALTexture2D(1, 1, black, 1, 4, false, false, false,
                                               render::TextureFormatType::RGBA8, 0);
    m_white = graphicutils::CreateHALTexture2D(1, 1, white, 1, 4, false, false, false,
                                               render::TextureFormatType::RGBA8, 0);
    return true;
}

void ColourGradingBloomEffect::DestroyRenderingResources() {
    m_identityLUT.reset();
    m_black.reset();
    m_white.reset();
    // Render may have stored the identity table in the configuration's own texture slots, so
    // releasing m_identityLUT alone need not free it.
    m_config.m_colourCorrection.Reset();
}

// Programs already built are reused, so switching back to an earlier configuration compiles
// nothing. A new one is compiled here, at the call, and not during the next frame's Render.
void ColourGradingBloomEffect::SetConfig(const ColourGradingBloomEffectConfig& config) {
    bool cached = false;
    for (const auto& entry : m_programs) cached = cached || entry.first == config;
    // Nothing is built before Init: the first program comes from there.
    if (!cached && m_quad && !(config == m_config)) BuildProgram(config);
    // Has to be worked out before the assignment below, after which the old layout is gone.
    const bool relayout = config.m_colourCorrection.m_volumeTextures != m_config.m_colourCorrection.m_volumeTextures;
    m_config = config;
    // Without a table there is nothing to convert: CreateRenderingResources will make it in the
    // layout m_config then holds.
    if (relayout && m_identityLUT) CreateIdentityLUT(m_config.m_colourCorrection.m_volumeTextures);
}

// Fills a table in which every colour maps to itself, so looking a colour up leaves it unchanged
// apart from the table's precision. The strip holds the blue slices side by side, the volume holds
// them one behind the other.
void ColourGradingBloomEffect::CreateIdentityLUT(bool volume) {
    m_identityLUT.reset();
    std::vector<uint8_t> texels(LUT_SIZE * LUT_SIZE * LUT_SIZE * 4);
    for (unsigned b = 0; b < LUT_SIZE; ++b) {
        for (unsigned g = 0; g < LUT_SIZE; ++g) {
            for (unsigned r = 0; r < LUT_SIZE; ++r) {
                // The volume's texel (r, g, b) is at r + 16g + 256b; the
                // strip's at column 16b + r of row g.
                const size_t index = volume ? r + LUT_SIZE * g + LUT_SIZE * LUT_SIZE * b
                                            : (g * LUT_SIZE * LUT_SIZE) + LUT_SIZE * b + r;
                uint8_t* t = &texels[index * 4];
                // Steps of 17 spread the 16 entries over the whole byte range: 0 gives 0 and 15
                // gives 255.
                t[0] = uint8_t(17 * r);
                t[1] = uint8_t(17 * g);
                t[2] = uint8_t(17 * b);
                t[3] = 255;
            }
        }
    }
    const uint32_t bytes = uint32_t(texels.size());
    if (volume) {
        m_identityLUT = graphicutils::CreateHALTexture3D(LUT_SIZE, LUT_SIZE, LUT_SIZE, texels.data(), 1, bytes, false,
                                                         true, false, render::TextureFormatType::RGBA8);
    } else {
        m_identityLUT = graphicutils::CreateHALTexture2D(LUT_SIZE * LUT_SIZE, LUT_SIZE, texels.data(), 1, bytes,
                                                         false, true, false, render::TextureFormatType::RGBA8, 0);
    }
}

// Sets the constants, picks the luminance, makes the bloom texture, binds the inputs and draws.
// Missing luminance or bloom is replaced by a neutral texture, so the scene is still drawn.
void ColourGradingBloomEffect::Render(render::RenderContext& context, const render::RenderTargets* destination,
                                      const render::Texture* source, const render::Texture*,
                                      const render::Viewport& viewport, graphics::ViewRenderTargets* viewTargets,
                                      PostProcessManager& manager) {
    render::ShaderProgram* program = GetCurrentProgram();
    if (program == nullptr || !m_quad || destination == nullptr || source == nullptr) return;
    // Kept in a member because DestroyRenderTargets also runs from Destroy, where no manager is
    // passed in. It has to be set before the targets are released and created below.
    m_renderTargetsManager = &manager.GetRenderTargetsManager();
    // One time for all the transitions, so that values changing together are read at the same
    // instant.
    const uint64_t nowMs = FrameTime::GetCurrentTimeMS();
    const PostProcessParams& params = manager.GetSettings().m_params;
    program->SetShaderConstFloat1(*SV_U_MIN_BLACK_LUM, params.m_minBlackLum.GetValue(nowMs));
    program->SetShaderConstFloat1(*SV_U_MAX_WHITE_LUM, params.m_maxWhiteLum.GetValue(nowMs));
    program->SetShaderConstFloat1(*SV_U_EXPOSURE_KEY, params.m_exposureKey.GetValue(nowMs));
    program->SetShaderConstFloat1(*SV_U_MIN_AUTO_EXPOSURE, params.m_minAutoExposure.GetValue(nowMs));
    program->SetShaderConstFloat1(*SV_U_MAX_AUTO_EXPOSURE, params.m_maxAutoExposure.GetValue(nowMs));
    program->SetShaderConstFloat1(*SV_U_BLOOM_SCALE, m_config.m_bloomScale);

    render::DrawCallState state = PostProcessDrawState();
    const render::BuiltinStates& builtins = render::BuiltinStates::Instance();
    const AvgLuminanceFilter* filter = manager.GetAvgLuminanceFilter();
    const render::Texture* luminance = nullptr;
    // With neither feature on, or no filter, luminance stays null. That also rules out bloom
    // below, as the bright pass needs a luminance to work with.
    if (filter != nullptr && (m_config.m_bloomEnabled || m_config.m_toneMappingEnabled)) {
        if (viewTargets != nullptr) {
            // The view measured into its own targets.
            const shared_ptr<render::RenderTargets>& luminanceRT =
                viewTargets->Get(params.m_adaptiveLumEnabled ? AvgLuminanceFilter::VIEWRT_LUMINANCE_ADAPTED
                                                             : AvgLuminanceFilter::VIEWRT_LUMINANCE_AVERAGE);
            TVK_ASSERT_MSG(luminanceRT, "luminanceRT");
            luminance = luminanceRT && luminanceRT->HasColourTargets() ? luminanceRT->GetColourTargetTextures()[0]
                                                                        : nullptr;
            TVK_ASSERT_MSG(luminance != nullptr, "pAvgLuminanceTex");
        } else {
            luminance =
                params.m_adaptiveLumEnabled ? filter->GetAdaptedLuminanceTex() : filter->GetAvgLuminanceTex();
        }
    }
    // Bloom: the bright parts of the scene (or of its half-size level),
    // blurred by the configured method.
    const render::Texture* bloom = nullptr;
    if (luminance != nullptr && m_config.m_bloomEnabled) {
        const render::Texture* bloomSource = source;
        // A negative level takes the full-size source. Otherwise it is an index into the chain:
        // with three levels, 0 to 2 are usable and 3 leaves bloomSource null, so black is bound
        // later.
        if (m_config.m_bloomSourceLevel >= 0) {
            const auto& levels = manager.GetDownSampledSourceRTs();
            // A level the chain did not make this frame costs the bloom only,
            // never the frame.
            const size_t level = size_t(m_config.m_bloomSourceLevel);
            bloomSource = level < levels.size() && levels[level] && levels[level]->HasColourTargets()
                              ? levels[level]->GetColourTargetTextures()[0]
                              : nullptr;
        }
        // Gives back a pair still held from an earlier frame, such as a blurred copy kept for the
        // debug view, before new ones are requested.
        DestroyRenderTargets();
        if (bloomSource != nullptr && CreateRenderTargets(bloomSource->GetDesc())) {
            // The bright pass fills one target, and the blur reads it while writing the other. Two
            // targets are needed because a texture can't be sampled reliably while it is being
            // rendered to.
            manager.GetBrightPassFilter().Filter(context, m_brightPassRT.get(), bloomSource, luminance,
                                                 m_config.m_toneMapOperator, params,
                                                 m_config.m_brightPassLumThreshold, m_luminanceOutputFormat);
            const render::Texture* bright = m_brightPassRT->GetColourTargetTextures()[0];
            // Method 2 is dual filtering and 1 is Kawase; every other value ends up with the
            // Gaussian blur, so an unexpected setting still gives bloom.
            if (m_config.m_blurMethod == 2) {
                manager.GetDualFilteringBlurFilter().BlurMultiPass(
                    context, m_brightPassBlurRT.get(), bright,
                    DualFilteringBlurKernelSize(m_config.m_dualFilteringKernelSize), 0);
            } else if (m_config.m_blurMethod == 1) {
                manager.GetKawaseBlurFilter().BlurMultiPass(context, m_brightPassBlurRT.get(), bright,
                                                            m_config.m_kawaseKernelSize, 0);
            } else {
                manager.GetGaussianBlurFilter().BlurMultiPass13Tap(context, m_brightPassBlurRT.get(), bright,
                                                                   m_config.m_brightPassBlurAmount,
                                                                   m_config.m_gaussianPasses, 0);
            }
            bloom = m_brightPassBlurRT->GetColourTargetTextures()[0];
        }
    }
    // Without a measurement the exposure is that of a luminance of 1, and
    // without a blurred bright pass bloom adds black.
    if (m_config.m_toneMappingEnabled) {
        state.GetRenderPipelineState().SetPSTextureSamplerPair(
            AVG_LUM_SLOT, luminance != nullptr ? luminance : m_white.get(),
            program->GetUniformLocationIndex(*SV_S_AVG_LUM_TEX), &builtins.m_PointClampSamplerState, false);
    }
    // Bound under the same flag that defines BLOOM_ENABLED. The sampler is bilinear because the
    // blurred texture can be smaller than the destination and is then stretched over it.
    if (m_config.m_bloomEnabled) {
        state.GetRenderPipelineState().SetPSTextureSamplerPair(BLOOM_SLOT, bloom != nullptr ? bloom : m_black.get(),
                                                               program->GetUniformLocationIndex(*SV_S_BLOOM_TEX),
                                                               &builtins.m_BilinearClampSamplerState, false);
    }
    ColourCorrectionConfig& cc = m_config.m_colourCorrection;
    if (cc.m_enabled) {
        const int n = cc.CountColourMappings();
        float total = 0.0f;
        for (int i = 0; i < n; ++i) {
            // An empty slot, or every used slot while m_useIdentityLUT is set, gets the identity
            // table. It is written into m_config, so RenderDebug lists it too.
            if (!cc.m_textures[size_t(i)] || m_useIdentityLUT) cc.m_textures[size_t(i)] = m_identityLUT;
            total += cc.m_current[size_t(i)].weight;
        }
        // The weights come with the world's data: above 1 the scene's own
        // share would turn negative, so they are scaled back to a sum of 1.
        float scale = 1.0f;
        // The small margin lets rounding errors pass without a warning. Weights of 0.75, 0.45 and
        // 0.3 add up to 1.5, so they are scaled to 0.5, 0.3 and 0.2.
        if (total > 1.000001f) {
            LOG_WARN("Total colour remap weightings should never be over 1!");
            scale = 1.0f / total;
            total = 1.0f;
        }
        // The first component is the share left to the ungraded scene: weights adding up to 0.4
        // leave it 0.6, and scaled weights leave it 0.
        program->SetShaderConstFloat4(*SV_U_COLOUR_REMAP_WEIGHTINGS, 1.0f - total, cc.m_current[0].weight * scale,
                                      cc.m_current[1].weight * scale, cc.m_current[2].weight * scale);
        // The table has only 16 entries per channel, so filtering fills in the colours between
        // them. In the strip this covers red and green only, as neighbouring blue slices lie 16
        // columns apart.
        const render::SamplerState* linear = &builtins.m_BilinearClampSamplerState;
        for (int i = 0; i < n; ++i) {
            state.GetRenderPipelineState().SetPSTextureSamplerPair(
                FIRST_REMAP_SLOT + uint32_t(i), cc.m_textures[size_t(i)].get(),
                program->GetUniformLocationIndex(*REMAP_TEX[i]), linear, false);
        }
    }
    m_quad->RenderTextureToQuad(context, state, destination, source, &builtins.m_PointClampSamplerState, &viewport,
                                *program, *SV_S_SCENE_HDR_TEX);
    // The bright pass was only the blur's input and the final draw reads the blurred copy, so its
    // contents are no longer needed and the set can go back.
    if (m_brightPassRT) {
        m_brightPassRT->Invalidate();
        manager.GetRenderTargetsManager().Unregister(m_brightPassRT);
    }
    // The blurred copy stays until the next frame only for its debug view,
    // so that no pooled set outlives the manager's frame otherwise.
    if (m_brightPassBlurRT && !m_showBrightPassRTs) manager.GetRenderTargetsManager().Unregister(m_brightPassBlurRT);
}

// Makes both targets from the same description, so the blur works at the size of the bright pass.
// It is all or nothing: if one can't be made the other is released too, and Render goes on without
// bloom.
bool ColourGradingBloomEffect::CreateRenderTargets(const render::Texture::Desc& like) {
    if (m_renderTargetsManager == nullptr) return false;
    m_brightPassRT = RegisterColourTarget(*m_renderTargetsManager, "BloomBrightPassRT", like, true);
    m_brightPassBlurRT = RegisterColourTarget(*m_renderTargetsManager, "BloomBrightPassBlurRT", like, true);
    if (!m_brightPassRT || !m_brightPassBlurRT) {
        DestroyRenderTargets();
        return false;
    }
    return true;
}

void ColourGradingBloomEffect::DestroyRenderTargets() {
    // Targets are only registered once Render has stored the manager, so a null pointer means
    // there is nothing to release.
    if (m_renderTargetsManager == nullptr) return;
    if (m_brightPassRT) m_renderTargetsManager->Unregister(m_brightPassRT);
    if (m_brightPassBlurRT) m_renderTargetsManager->Unregister(m_brightPassBlurRT);
}

// Positions and sizes are fractions of the viewport. The returned height lets the caller stack the
// next item below, and 0 means nothing was drawn, so no gap is left.
float ColourGradingBloomEffect::RenderDebugLUT(const render::Texture* texture, const math::Vector2T<float>& position,
                                               const char* label, const render::Viewport& viewport) const {
    DebugPrimitiveCollectorBasic* collector = DebugPrimitiveCollectorBasic::GetCollector("");
    if (collector == nullptr || texture == nullptr || viewport.m_Width <= 0 || viewport.m_Height <= 0) return 0.0f;
    const render::Texture::Desc& desc = texture->GetDesc();
    const bool volume = texture->GetType() == render::TEXTURE_TYPE_3D;
    // A volume's rectangle is widened by its m_ArraySize: 16 texels with an m_ArraySize of 16 give
    // 256 pixels, as wide as the strip, or 0.2 of a viewport 1280 wide.
    const float width = float(desc.m_Width * (volume ? desc.m_ArraySize : 1u)) / float(viewport.m_Width);
    const float height = float(desc.m_Height) / float(viewport.m_Height);
    const math::Rect<float> rect(position.x, position.y, width, height);
    const DebugDataBasic white(0xFFFFFFFFu, 0);
    if (volume) {
        collector->AddImage3D(texture, rect, false, false, white);
    } else {
        collector->AddImage2D(texture, rect, math::Vector2T<float>(0.0f, 0.0f), math::Vector2T<float>(1.0f, 1.0f),
                              false, false, false, white);
    }
    // The label starts at the image's right edge, halfway down it.
    collector->AddText2D(math::Vector2T<float>(position.x + width, position.y + height * 0.5f), label, white);
    return height;
}

void ColourGradingBloomEffect::RenderDebug(const render::Viewport& viewport) {
    DebugPrimitiveCollectorBasic* collector = DebugPrimitiveCollectorBasic::GetCollector("");
    if (collector == nullptr || viewport.m_Width <= 0 || viewport.m_Height <= 0) return;
    // Starts 20 pixels from the top, expressed as a fraction: 0.02 in a viewport 1000 pixels high.
    // Each item drawn then moves y down by its own height.
    float y = 20.0f / float(viewport.m_Height);
    // The blurred copy exists here only if Render kept it, which it does while m_showBrightPassRTs
    // is set.
    if (m_showBrightPassRTs && m_brightPassBlurRT && !m_brightPassBlurRT->GetColourTargetTextures().empty()) {
        const render::Texture* blur = m_brightPassBlurRT->GetColourTargetTextures()[0];
        const float width = float(blur->GetDesc().m_Width) / float(viewport.m_Width);
        const float height = float(blur->GetDesc().m_Height) / float(viewport.m_Height);
        collector->AddImage2D(blur, math::Rect<float>(0.0f, y, width, height), math::Vector2T<float>(0.0f, 0.0f),
                              math::Vector2T<float>(1.0f, 1.0f), false, false, false, DebugDataBasic(0xFFFFFFFFu, 0));
        y += height;
    }
    if (!m_showColourCorrectionTextures) return;
    y += RenderDebugLUT(m_identityLUT.get(), math::Vector2T<float>(0.0f, y), "Identity Look-Up Table", viewport);
    const ColourCorrectionConfig& cc = m_config.m_colourCorrection;
    for (size_t i = 0; i < cc.m_textures.size(); ++i) {
        if (!cc.m_textures[i]) continue;
        char label[32];
        // A weight of 0.25 is printed as 25.00000%. This is the configured weight, before any
        // scaling Render applies when the total is above 1.
        std::snprintf(label, sizeof(label), "%.5f%%", double(cc.m_current[i].weight) * 100.0);
        y += RenderDebugLUT(cc.m_textures[i].get(), math::Vector2T<float>(0.0f, y), label, viewport);
    }
}

}  // namespace tvk::postprocess
