/*
 * Measures the average luminance of an image on the GPU and lets an adapted luminance follow it
 * over time. The downsampling filter writes log luminance into a first level, reduces it through a
 * chain of smaller targets, and turns the last level into plain luminance; an adaptation pass then
 * combines that with the previous frame's adapted value. Two adapted targets swap roles at the
 * start of each frame, either the filter's own pair or a pair kept with the view. The helpers in
 * the luminance namespace pick a target format the device can render to and build shader text to
 * match, so targets have to be created before the programs.
 */
#include "graphics/postprocess/avg_luminance_filter.h"

#include <algorithm>
#include <sstream>
#include <vector>
#include <utility>

#include "core/assert.h"
#include "graphics/graphicutils/render_to_texture.h"
#include "graphics/postprocess/screeneffects/post_process_program.h"
#include "graphics/postprocess/luminance_shaders.h"
#include "graphics/postprocess/sample_offsets.h"
#include "graphics/postprocess/shader_variables.h"
#include "graphics/postprocess/view_render_targets.h"
#include "graphics/primitive/debugbasic/debug_primitive_collector_basic.h"
#include "graphics/shaderlib/shader_source_provider.h"
#include "hal/render/context/render_context.h"
#include "hal/render/device/render_device.h"
#include "hal/render/shaders/shader_program.h"
#include "hal/render/shaders/shader_source.h"
#include "hal/render/state/builtin_states.h"
#include "hal/render/targets/render_targets_manager.h"
#include "logger/logger.h"
#include "math/vector/vector4.h"

namespace tvk::postprocess {

namespace luminance {

// Clearing the lowest set bit leaves zero only for a single-bit number: 64 & 63 is 0, while 48 &
// 47 is 32. Zero passes as well, so callers that divide by the value must handle it themselves.
bool IsPowerOfTwo(unsigned x) { return (x & (x - 1)) == 0; }

// Both branches define the same two function names, so the shader code that reads a luminance
// target is independent of its format. The log decoder undoes the range mapping done when packing:
// a stored 0.5 gives 0, and 1.0 gives 16.
std::string BuildUnpackFragment(LuminanceShaderOutputFormat format) {
    TVK_ASSERT_MSG(format != LuminanceShaderOutputFormat::DEPTH, "Not implemented");
    if (format == LuminanceShaderOutputFormat::PACKED_RGBA8) {
        // Four 8-bit channels, the most significant in alpha.
        return "float UnpackRGBAToFloat(vec4 v) { return dot(v, vec4(1.0 / 16777216.0, 1.0 / 65536.0, "
               "1.0 / 256.0, 1.0)); }\n"
               "float UnpackLuminanceLogFloat(vec4 v) { return (UnpackRGBAToFloat(v) - 0.5) * 32.0; }\n"
               "float UnpackLuminanceExpFloat(vec4 v) { return UnpackRGBAToFloat(v); }\n";
    }
    // Float targets hold the value itself in red, negative logarithms included, so nothing has to
    // be scaled back.
    return "float UnpackLuminanceLogFloat(vec4 v) { return v.r; }\n"
           "float UnpackLuminanceExpFloat(vec4 v) { return v.r; }\n";
}

// Puts the shared luminance utilities first, then the decoders, then the encoders. The encoders
// must stay the exact inverse of BuildUnpackFragment, and DebugGetLuminance repeats the same
// decoding on the CPU, so a change to the packing has to be made in all three.
std::string BuildFragment(LuminanceShaderOutputFormat format) {
    TVK_ASSERT_MSG(format != LuminanceShaderOutputFormat::DEPTH, "Not implemented");
    std::string text = graphics::shadersourceprovider::GetShaderString(graphics::LUMINANCE_UTILS_INC);
    text += "\n";
    text += BuildUnpackFragment(format);
    // The factors are 255 times 1, 256, 65536 and 16777216. A logarithm of 0 maps to 0.5: 0.5 *
    // 255 floors to 127, the rest of 0.5 / 255 times 65280 gives 128, and nothing remains, so the
    // texel is (0, 0, 128, 127). Decoding gives 127 / 255 + 128 / 255 / 256 = 0.5 again. Values
    // outside 0..1 are clamped, so a plain luminance above 1 is stored as 1.
    if (format == LuminanceShaderOutputFormat::PACKED_RGBA8) {
        // Each channel keeps, in whole steps of 1/255 (what an 8-bit channel
        // holds exactly), what the channels above it could not, so that the
        // decoder's powers of 1/256 give the value back; rounding each
        // channel on its own instead would cost the top one half a step.
        // Logarithms from -16 to +16 map into 0..1 first.
        text += "vec4 PackFloatToRGBA(float value) {\n"
                "    float rest = clamp(value, 0.0, 1.0);\n"
                "    float k3 = floor(rest * 255.0);\n"
                "    rest -= k3 / 255.0;\n"
                "    float k2 = clamp(floor(rest * 65280.0), 0.0, 255.0);\n"
                "    rest -= k2 / 65280.0;\n"
                "    float k1 = clamp(floor(rest * 16711680.0), 0.0, 255.0);\n"
                "    rest -= k1 / 16711680.0;\n"
                "    float k0 = clamp(floor(rest * 4278190080.0 + 0.5), 0.0, 255.0);\n"
                "    return vec4(k0, k1, k2, k3) / 255.0;\n"
                "}\n"
                "vec4 OutputLuminanceLogFloat(float v) { return PackFloatToRGBA(v * 0.03125 + 0.5); }\n"
                "vec4 OutputLuminanceExpFloat(float v) { return PackFloatToRGBA(v); }\n";
    } else {
        text += "vec4 OutputLuminanceLogFloat(float v) { return vec4(v, 0.0, 0.0, 1.0); }\n"
                "vec4 OutputLuminanceExpFloat(float v) { return vec4(v, 0.0, 0.0, 1.0); }\n";
    }
    return text;
}

// Tries formats in order of preference and keeps the first whose target really gets a colour
// texture. The format is an output: the caller must build its shaders with the value returned
// here, since PACKED_RGBA8 and RED_FLOAT need different encoders and decoders.
shared_ptr<render::RenderTargets> TryCreateRenderTarget(LuminanceShaderOutputFormat& format,
                                                        render::RenderTargetsManager& targets, const char* name,
                                                        unsigned width, unsigned height, render::ShaderType type) {
    TVK_ASSERT_MSG(IsPowerOfTwo(width), "IsPowerOfTwo(width)");
    TVK_ASSERT_MSG(IsPowerOfTwo(height), "IsPowerOfTwo(height)");
    const render::RenderDeviceCaps& caps = render::RenderDevice::Instance().GetDeviceCaps();
    std::vector<render::Format> candidates;
    if (caps.m_HalfFloatColourTargets) candidates.push_back(render::FORMAT_R16_FLOAT);
    if (caps.m_FloatColourTargets) candidates.push_back(render::FORMAT_R32_FLOAT);
    // Compute shaders are offered only the single-channel float formats. For other shader types
    // the 8-bit format comes last and needs no capability, so it is the fallback on devices
    // without float targets.
    if (type != render::SHADER_TYPE_COMPUTE) {
        if (caps.m_HalfFloatColourTargets) candidates.push_back(render::FORMAT_R16G16B16_FLOAT);
        candidates.push_back(render::FORMAT_R8G8B8A8_UNORM);
    }
    for (render::Format candidate : candidates) {
        render::Texture::Desc colour;
        colour.m_Width = width;
        colour.m_Height = height;
        colour.m_Format = candidate;
        render::Texture::Desc noDepth = colour;
        noDepth.m_Format = render::FORMAT_UNKNOWN;
        const render::Texture::Desc descs[2] = {colour, colour};
        shared_ptr<render::RenderTargets> set =
            targets.Register(name, render::TEXTURE_TYPE_2D, descs, 1, noDepth, 0, false);
        if (set && set->HasColourTargets()) {
            // Three-channel half float also counts as RED_FLOAT, because the shaders read and
            // write only its red channel as luminance.
            format = candidate == render::FORMAT_R8G8B8A8_UNORM ? LuminanceShaderOutputFormat::PACKED_RGBA8
                                                                : LuminanceShaderOutputFormat::RED_FLOAT;
            return set;
        }
        // A set that was registered but got no colour texture is given back before the next
        // candidate is registered under the same name.
        if (set) targets.Unregister(set);
    }
    // The format is set even on failure, so the null return is the only sign that no target was
    // made.
    format = LuminanceShaderOutputFormat::RED_FLOAT;
    return nullptr;
}

// Fills entries 1 to count - 1 from the size and format of entry 0, which the caller must have
// created. On failure the levels made so far stay registered, and the caller has to release them.
bool CreateDownsampleChain(shared_ptr<render::RenderTargets>* chain, size_t count,
                           render::RenderTargetsManager& targets, const char* baseName, unsigned sizeDivider) {
    TVK_ASSERT_MSG(count > 0 && chain[0].get() != nullptr, "renderTargetsInOut[0u].get() != nullptr");
    if (count == 0 || !chain[0] || !chain[0]->HasColourTargets()) return false;
    TVK_ASSERT_MSG(IsPowerOfTwo(sizeDivider), "IsPowerOfTwo(sizeDivider)");
    render::Texture::Desc colour = chain[0]->GetColourTargetTextures()[0]->GetDesc();
    TVK_ASSERT_MSG(IsPowerOfTwo(colour.m_Width), "IsPowerOfTwo(colourTargetDesc.m_Width)");
    TVK_ASSERT_MSG(IsPowerOfTwo(colour.m_Height), "IsPowerOfTwo(colourTargetDesc.m_Height)");
    render::Texture::Desc depth = colour;
    // An unknown format stands for no depth buffer. It is replaced only when the first level has
    // one, whose size is then divided in step with the colour size.
    depth.m_Format = render::FORMAT_UNKNOWN;
    if (const render::Texture* d = chain[0]->GetDepthStencilTargetTexture()) {
        depth = d->GetDesc();
        TVK_ASSERT_MSG(IsPowerOfTwo(depth.m_Width), "IsPowerOfTwo(depthTargetDesc.m_Width)");
        TVK_ASSERT_MSG(IsPowerOfTwo(depth.m_Height), "IsPowerOfTwo(depthTargetDesc.m_Height)");
    }
    // A divider of zero gets past the power-of-two check, so it is turned into 1 here to keep the
    // divisions below valid; every level then has the size of the first.
    const unsigned divider = sizeDivider == 0 ? 1 : sizeDivider;
    for (size_t i = 1; i < count; ++i) {
        // Sizes stop at one texel: a width of 64 with a divider of 4 runs 16, 4, 1 and then stays
        // at 1.
        colour.m_Width = std::max(colour.m_Width / divider, 1u);
        colour.m_Height = std::max(colour.m_Height / divider, 1u);
        depth.m_Width = std::max(depth.m_Width / divider, 1u);
        depth.m_Height = std::max(depth.m_Height / divider, 1u);
        const render::Texture::Desc descs[2] = {colour, colour};
        // The index continues the name of the first level, so a chain that starts with
        // "AvgLumIntermediateRT0" goes on with "AvgLumIntermediateRT1".
        const std::string name = std::string(baseName) + std::to_string(i);
        chain[i] = targets.Register(name.c_str(), render::TEXTURE_TYPE_2D, descs, 1, depth, 0, true);
        if (!chain[i]) return false;
    }
    return true;
}

// Reads back the middle texel, which is the only one in a 1x1 target: 1 / 2 is 0 in both
// directions. Returns -1 when there is no colour texture. A log target can hold -1 as a real
// value, so the result alone does not prove a failure there.
float DebugGetLuminance(render::RenderContext& context, LuminanceShaderOutputFormat format,
                        const render::RenderTargets& set, bool exponent) {
    if (!set.HasColourTargets()) return -1.0f;
    const render::Texture::Desc& desc = set.GetColourTargetTextures()[0]->GetDesc();
    const unsigned x = desc.m_Width / 2;
    const unsigned y = desc.m_Height / 2;
    // The texture's own format decides how to decode, not the format argument.
    if (desc.m_Format == render::FORMAT_R8G8B8A8_UNORM) {
        uint8_t texel[4] = {0, 0, 0, 0};
        context.ReadColourTargetData(&set, texel, render::FORMAT_R8G8B8A8_UNORM, 0, 0, x, y, 1, 1);
        // Alpha holds the most significant part.
        const float value = float(texel[0]) / 255.0f / 16777216.0f + float(texel[1]) / 255.0f / 65536.0f +
                            float(texel[2]) / 255.0f / 256.0f + float(texel[3]) / 255.0f;
        (void)format;
        // Logarithms were squeezed from -16..16 into 0..1 when packed, so a stored 0.75 means 8.
        // Plain luminance was packed without scaling.
        return exponent ? value : value * 32.0f - 16.0f;
    }
    // Float targets are returned as stored, so a log target gives a logarithm whatever the
    // exponent flag says.
    float value = -1.0f;
    context.ReadColourTargetData(&set, &value, render::FORMAT_R32_FLOAT, 0, 0, x, y, 1, 1);
    return value;
}

}  // namespace luminance

namespace {

// Packed texels spread one number over four channels, and blending neighbouring texels channel by
// channel could mix unrelated digits, so these targets are sampled without filtering.
void SetPointSampler(const shared_ptr<render::RenderTargets>& set) {
    if (set && set->HasColourTargets()) {
        set->GetColourTargetTextures()[0]->SetSamplerState(render::BuiltinStates::Instance().m_PointClampSamplerState,
                                                            false);
    }
}

}  // namespace

// Makes the view's three targets on first use and returns at once when the average already exists.
// They are stored in the view only after all three have been created, so the presence of the
// average also vouches for the adapted pair.
bool AvgLuminanceFilter::EnsureRenderTargetsAvailable(graphics::ViewRenderTargets& view) {
    if (view.Get(VIEWRT_LUMINANCE_AVERAGE)) return true;
    shared_ptr<render::RenderTargets> average = luminance::TryCreateRenderTarget(
        m_shaderOutputFormat, m_targets, "View_AvgLum1x1RT", 1, 1, render::SHADER_TYPE_COMPUTE);
    if (!average || !average->IsCreated()) return false;
    // The adapted pair copies the size and format the average ended up with, so one pair of
    // encoders and decoders serves all three.
    const render::Texture::Desc desc = average->GetColourTargetTextures()[0]->GetDesc();
    render::Texture::Desc noDepth = desc;
    noDepth.m_Format = render::FORMAT_UNKNOWN;
    const render::Texture::Desc descs[2] = {desc, desc};
    shared_ptr<render::RenderTargets> adapted =
        m_targets.Register("View_AdaptedLum0RT", render::TEXTURE_TYPE_2D, descs, 1, noDepth, 0, true);
    shared_ptr<render::RenderTargets> previous =
        m_targets.Register("View_AdaptedLum1RT", render::TEXTURE_TYPE_2D, descs, 1, noDepth, 0, true);
    if (!adapted || !adapted->HasColourTargets() || !previous || !previous->HasColourTargets()) {
        LOG_ERROR("Failed to create adapted luminance textures for view %p", static_cast<void*>(&view));
        // Nothing is stored in the view yet, so the sets are unregistered here, and a later frame
        // starts again from the beginning.
        m_targets.Unregister(average);
        if (adapted) m_targets.Unregister(adapted);
        if (previous) m_targets.Unregister(previous);
        return false;
    }
    SetPointSampler(average);
    SetPointSampler(adapted);
    SetPointSampler(previous);
    view.Set(VIEWRT_LUMINANCE_AVERAGE, average);
    view.Set(VIEWRT_LUMINANCE_ADAPTED, adapted);
    view.Set(VIEWRT_LUMINANCE_ADAPTED_PREVIOUS, previous);
    // BeginFrame calls this just before it tests the flag, so the new pair is cleared in the same
    // frame, before it is first read.
    m_clearAdaptedTargets = true;
    return true;
}

// Chooses the targets for this frame and must run once per measurement, since every call swaps the
// adapted pair. The pointers in the result are plain ones; the view or the filter keeps the
// targets alive.
bool AvgLuminanceFilter::BeginFrame(render::RenderContext& context, graphics::ViewRenderTargets* view,
                                    FrameTargets& out) {
    if (view != nullptr) {
        if (!EnsureRenderTargetsAvailable(*view)) return false;
        // What was written last frame becomes the previous value, and the older target is reused
        // for this frame's output. Without the swap the adaptation pass would read and write the
        // same texture.
        view->Swap(VIEWRT_LUMINANCE_ADAPTED_PREVIOUS, VIEWRT_LUMINANCE_ADAPTED);
        out.m_average = view->Get(VIEWRT_LUMINANCE_AVERAGE).get();
        out.m_currAdapted = view->Get(VIEWRT_LUMINANCE_ADAPTED).get();
        out.m_prevAdapted = view->Get(VIEWRT_LUMINANCE_ADAPTED_PREVIOUS).get();
    } else {
        std::swap(m_currAdaptedRT, m_prevAdaptedRT);
        out.m_average = GetAvgLuminanceRT().get();
        out.m_currAdapted = m_currAdaptedRT.get();
        out.m_prevAdapted = m_prevAdaptedRT.get();
    }
    if (out.m_average == nullptr || out.m_currAdapted == nullptr || out.m_prevAdapted == nullptr) return false;
    // Both targets are cleared, although only the previous one is read this frame, so neither
    // holds undefined contents.
    if (m_clearAdaptedTargets) {
        // Adapted to a luminance of 1 until the first measurement moves it.
        const math::Vector4 start(1.0f, 1.0f, 1.0f, 1.0f);
        context.ClearRenderTargets(out.m_prevAdapted, &start, 1);
        context.ClearRenderTargets(out.m_currAdapted, &start, 1);
        m_clearAdaptedTargets = false;
    }
    return true;
}

const render::Texture* AvgLuminanceFilter::GetAvgLuminanceTex() const {
    const shared_ptr<render::RenderTargets>& set = GetAvgLuminanceRT();
    return set && set->HasColourTargets() ? set->GetColourTargetTextures()[0] : nullptr;
}

const render::Texture* AvgLuminanceFilter::GetAdaptedLuminanceTex() const {
    return m_currAdaptedRT && m_currAdaptedRT->HasColourTargets() ? m_currAdaptedRT->GetColourTargetTextures()[0]
                                                                  : nullptr;
}

AvgLuminanceFilterDownsample::AvgLuminanceFilterDownsample(render::RenderTargetsManager& targets)
    : AvgLuminanceFilter(targets) {}

AvgLuminanceFilterDownsample::~AvgLuminanceFilterDownsample() { Destroy(); }

// Order matters here: the first level fixes the format, the chain copies it, and the adapted pair
// copies the last level. Any failure returns false with some sets possibly registered, which Init
// then releases.
bool AvgLuminanceFilterDownsample::CreateRenderTargets() {
    m_intermediateRTs[0] = luminance::TryCreateRenderTarget(m_shaderOutputFormat, m_targets, "AvgLumIntermediateRT0",
                                                            FIRST_LEVEL_SIZE, FIRST_LEVEL_SIZE,
                                                            render::SHADER_TYPE_PIXEL);
    if (!m_intermediateRTs[0]) return false;
    // Each level is a quarter of the one before in both directions, to match the 4x4 taps of the
    // reduction shaders.
    if (!luminance::CreateDownsampleChain(m_intermediateRTs.data(), LEVELS, m_targets, "AvgLumIntermediateRT", 4)) {
        return false;
    }
    const render::Texture::Desc desc = m_intermediateRTs[LEVELS - 1]->GetColourTargetTextures()[0]->GetDesc();
    render::Texture::Desc noDepth = desc;
    noDepth.m_Format = render::FORMAT_UNKNOWN;
    const render::Texture::Desc descs[2] = {desc, desc};
    m_currAdaptedRT = m_targets.Register("AdaptedLum0RT", render::TEXTURE_TYPE_2D, descs, 1, noDepth, 0, true);
    m_prevAdaptedRT = m_targets.Register("AdaptedLum1RT", render::TEXTURE_TYPE_2D, descs, 1, noDepth, 0, true);
    if (!m_currAdaptedRT || !m_prevAdaptedRT) return false;
    for (const auto& set : m_intermediateRTs) SetPointSampler(set);
    SetPointSampler(m_currAdaptedRT);
    SetPointSampler(m_prevAdaptedRT);
    m_clearAdaptedTargets = true;
    return true;
}

// Also used after a partly failed creation, so each set is tested before it is unregistered.
void AvgLuminanceFilterDownsample::DestroyRenderTargets() {
    for (auto& set : m_intermediateRTs) {
        if (set) m_targets.Unregister(set);
    }
    if (m_currAdaptedRT) m_targets.Unregister(m_currAdaptedRT);
    if (m_prevAdaptedRT) m_targets.Unregister(m_prevAdaptedRT);
}

// The quad helper doubles as the sign that the filter is ready. It is made last, so a failed
// attempt leaves it null and Init can be called again, while a call after success does nothing.
bool AvgLuminanceFilterDownsample::Init() {
    if (m_quad) return true;
    if (!CreateRenderTargets()) {
        LOG_WARN("Failed to determine AvgLuminanceFilterDownsample render target format");
        DestroyRenderTargets();
        return false;
    }
    // Read only after CreateRenderTargets, which sets it to the format the device accepted.
    const LuminanceShaderOutputFormat format = m_shaderOutputFormat;
    m_firstLevel = BuildPostProcessProgram("RGBLogLuminance3x3", RGBLogLuminance3x3::BuildFSFragment(format));
    m_firstLevel2x2 = BuildPostProcessProgram("RGBLogLuminance2x2", RGBLogLuminance2x2::BuildFSFragment(format));
    m_firstLevel1 = BuildPostProcessProgram("RGBLogLuminance", RGBLogLuminance::BuildFSFragment(format));
    m_reduceLog = BuildPostProcessProgram("LogLuminance4x4", LogLuminance4x4::BuildFSFragment(format, false));
    m_reduceExp = BuildPostProcessProgram("LogLuminance4x4Exp", LogLuminance4x4::BuildFSFragment(format, true));
    m_adapt = BuildPostProcessProgram("AdaptiveLuminance", AdaptiveLuminance::BuildFSFragment(format));
    if (!m_firstLevel || !m_firstLevel2x2 || !m_firstLevel1 || !m_reduceLog || !m_reduceExp || !m_adapt) {
        // One missing program fails the whole setup, and Destroy also releases the programs and
        // targets that were made.
        Destroy();
        return false;
    }
    m_quad = std::make_unique<graphicutils::RenderToTextureHelper>();
    return true;
}

void AvgLuminanceFilterDownsample::Destroy() {
    m_quad.reset();
    m_firstLevel.reset();
    m_firstLevel2x2.reset();
    m_firstLevel1.reset();
    m_reduceLog.reset();
    m_reduceExp.reset();
    m_adapt.reset();
    DestroyRenderTargets();
}


// Runs LEVELS passes down to the average and then one adaptation pass. It does nothing before a
// successful Init, without a source, or when the frame's targets are not available.
void AvgLuminanceFilterDownsample::CalcAvgAndAdaptedLuminance(render::RenderContext& context,
                                                              const render::Texture* source, float timeDelta,
                                                              float exposureSpeedMul,
                                                              graphics::ViewRenderTargets* view) {
    if (!m_quad || source == nullptr) return;
    FrameTargets frame;
    if (!BeginFrame(context, view, frame)) return;
    const render::DrawCallState state = PostProcessDrawState();
    const render::BuiltinStates& builtins = render::BuiltinStates::Instance();
    // The first level's taps fall on texel centres of the source; the
    // reductions read exact texels of the level before. The last level
    // lands in the frame's average target.
    const render::Texture* input = source;
    // The offsets go to the shaders as they are, which takes them on 16
    // bytes: more than a std::array of vectors is aligned to by its type.
    for (unsigned i = 0; i < LEVELS; ++i) {
        // The middle levels stay in the log domain, so the mean over the chain is a mean of
        // logarithms, and only the last reduction uses the program built for plain luminance
        // output. Averaging 1 and 100 this way gives 10 instead of 50.5, so a few very bright
        // texels weigh less.
        render::ShaderProgram& program = i == 0 ? *m_firstLevel : (i + 1 == LEVELS ? *m_reduceExp : *m_reduceLog);
        const render::RenderTargets& target = i + 1 == LEVELS ? *frame.m_average : *m_intermediateRTs[i];
        const render::Viewport viewport = WholeViewport(target);
        // The offsets depend on the size of the texture being read, not the one being written, so
        // they are computed again for every level.
        const int width = int(input->GetDesc().m_Width);
        const int height = int(input->GetDesc().m_Height);
        if (i == 0) {
            alignas(16) const auto offsets = Calc3x3OffsetsNearestNeighbour(width, height);
            program.SetShaderConstFloat4Array(program.GetUniformLocationIndex(*SV_U_SAMPLE_OFFSETS_3X3),
                                              unsigned(offsets.size()), &offsets[0].x);
        } else {
            target.Invalidate();
            alignas(16) const auto offsets = Calc4x4OffsetsNearestNeighbour(width, height);
            program.SetShaderConstFloat4Array(program.GetUniformLocationIndex(*SV_U_SAMPLE_OFFSETS_4X4),
                                              unsigned(offsets.size()), &offsets[0].x);
        }
        m_quad->RenderTextureToQuad(context, state, &target, input, &builtins.m_PointClampSamplerState, &viewport,
                                    program, i == 0 ? *SV_S_SCENE_HDR_TEX : *SV_S_LOG_LUM_TEX);
        // Each level's output is the next level's input, which is why the levels must run in
        // order.
        input = target.GetColourTargetTextures()[0];
    }
    m_adapt->SetShaderConstFloat1(*SV_U_TIME_DELTA, timeDelta);
    // The shader receives the reciprocal: a multiplier of 2 is sent as 0.5. Zero is sent as 0 to
    // avoid a division by zero.
    m_adapt->SetShaderConstFloat1(*SV_U_EXPOSURE_SPEED_MUL, exposureSpeedMul != 0.0f ? 1.0f / exposureSpeedMul : 0.0f);
    render::DrawCallState adapt = state;
    // The previous adapted value goes on texture unit 1 in a copy of the state, while the new
    // average is passed to the quad helper as its main input.
    adapt.GetRenderPipelineState().SetPSTextureSamplerPair(1, frame.m_prevAdapted->GetColourTargetTextures()[0],
                                                           m_adapt->GetUniformLocationIndex(*SV_S_PREV_ADAPTED_LUM_TEX),
                                                           &builtins.m_PointClampSamplerState, false);
    const render::Viewport one = WholeViewport(*frame.m_currAdapted);
    m_quad->RenderTextureToQuad(context, adapt, frame.m_currAdapted, frame.m_average->GetColourTargetTextures()[0],
                                &builtins.m_PointClampSamplerState, &one, *m_adapt, *SV_S_AVG_LUM_TEX);
}

// Shows the filter's own average and adapted targets side by side along one edge; targets kept
// with a view are not shown.
void AvgLuminanceFilter::RenderDebug(const render::Viewport& viewport) const {
    DebugPrimitiveCollectorBasic* collector = DebugPrimitiveCollectorBasic::GetCollector("");
    if (collector == nullptr || viewport.m_Width <= 0 || viewport.m_Height <= 0) return;
    constexpr float SIDE = 128.0f;
    // Tile sizes are fractions of the viewport: on a 1280-wide one, 128 pixels are 0.1, so the
    // tiles start at 0, 0.1 and 0.2. The check above rules out a zero divisor.
    const float width = SIDE / float(viewport.m_Width);
    const float height = SIDE / float(viewport.m_Height);
    const shared_ptr<render::RenderTargets>* shown[3] = {&GetAvgLuminanceRT(), &m_currAdaptedRT, &m_prevAdaptedRT};
    float x = 0.0f;
    for (const shared_ptr<render::RenderTargets>* set : shown) {
        if (*set && !(*set)->GetColourTargetTextures().empty()) {
            collector->AddImage2D((*set)->GetColourTargetTextures()[0], math::Rect<float>(x, 0.0f, width, height),
                                  math::Vector2T<float>(0.0f, 0.0f), math::Vector2T<float>(1.0f, 1.0f), false, false,
                                  false, DebugDataBasic(0xFFFFFFFFu, 0));
        }
        // The position moves on even when a target is missing, so each of the others keeps its
        // usual place.
        x += width;
    }
}

}  // namespace tvk::postprocess
