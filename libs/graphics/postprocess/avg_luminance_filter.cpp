#include "graphics/postprocess/avg_luminance_filter.h"

#include <sstream>
#include <utility>

#include "core/assert.h"
#include "graphics/graphicutils/render_to_texture.h"
#include "graphics/postprocess/effects/post_process_program.h"
#include "graphics/primitive/debug_primitive_collector.h"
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

bool IsPowerOfTwo(unsigned x) { return (x & (x - 1)) == 0; }

std::string BuildUnpackFragment(LuminanceShaderOutputFormat format) {
    TVK_ASSERT_MSG(format != LuminanceShaderOutputFormat::DEPTH, "Not implemented");
    if (format == LuminanceShaderOutputFormat::PACKED_RGBA8) {
        // Four 8-bit channels, most significant in red.
        return "float UnpackRGBAToFloat(vec4 v) { return dot(v, vec4(1.0 / 16777216.0, 1.0 / 65536.0, "
               "1.0 / 256.0, 1.0)); }\n"
               "float UnpackLuminanceLogFloat(vec4 v) { return (UnpackRGBAToFloat(v) - 0.5) * 32.0; }\n"
               "float UnpackLuminanceExpFloat(vec4 v) { return UnpackRGBAToFloat(v); }\n";
    }
    return "float UnpackLuminanceLogFloat(vec4 v) { return v.r; }\n"
           "float UnpackLuminanceExpFloat(vec4 v) { return v.r; }\n";
}

}  // namespace luminance

namespace {

const HashedString SOURCE_TEX("sSourceTex");
const HashedString LOG_LUM_TEX("sLogLumTex");
const HashedString AVG_LUM_TEX("sAvgLumTex");
const HashedString PREV_ADAPTED_TEX("sPrevAdaptedLumTex");
const HashedString SOURCE_TEXEL("uSourceTexelSize");
const HashedString TIME_DELTA("uTimeDelta");
const HashedString EXPOSURE_SPEED_MUL("uExposureSpeedMul");

// The float targets write the value to red.
const char* const OUTPUT_FUNCTIONS =
    "vec4 OutputLuminanceLogFloat(float v) { return vec4(v, 0.0, 0.0, 1.0); }\n"
    "vec4 OutputLuminanceExpFloat(float v) { return vec4(v, 0.0, 0.0, 1.0); }\n";

std::string PixelText(const char* body) {
    render::PixelShaderSourceStream out(UniformPrecision(render::PRECISION_HIGH));
    out << graphics::shadersourceprovider::GetShaderString(graphics::LUMINANCE_UTILS_INC) << "\n"
        << luminance::BuildUnpackFragment(LuminanceShaderOutputFormat::RED_FLOAT) << OUTPUT_FUNCTIONS
        << "in vec2 vTexCoord;\n"
        << body;
    return out.str();
}

// The mean log luminance of a 3 x 3 grid spread over the source area of
// one target texel (the bilinear taps take in the texels between).
const char* const FIRST_LEVEL_BODY = R"(
uniform sampler2D sSourceTex;
uniform vec4 uSourceTexelSize;  // xy: one target texel in source coordinates
void main()
{
    float sum = 0.0;
    for (int y = -1; y <= 1; ++y)
    {
        for (int x = -1; x <= 1; ++x)
        {
            vec2 at = vTexCoord + vec2(float(x), float(y)) * uSourceTexelSize.xy / 3.0;
            sum += log(CalculateLuminance(texture2DLodCompat(sSourceTex, at, 0.0).rgb));
        }
    }
    gl_FragColor = OutputLuminanceLogFloat(sum / 9.0);
}
)";

// The mean of the 4 x 4 source texels under one target texel.
const char* const REDUCE_BODY = R"(
uniform sampler2D sLogLumTex;
uniform vec4 uSourceTexelSize;  // xy: one source texel
void main()
{
    float sum = 0.0;
    for (int y = 0; y < 4; ++y)
    {
        for (int x = 0; x < 4; ++x)
        {
            vec2 at = vTexCoord + (vec2(float(x), float(y)) - 1.5) * uSourceTexelSize.xy;
            sum += UnpackLuminanceLogFloat(texture2DLodCompat(sLogLumTex, at, 0.0));
        }
    }
#if defined(EXPONENT_OUTPUT)
    gl_FragColor = OutputLuminanceExpFloat(exp(sum * 0.0625));
#else
    gl_FragColor = OutputLuminanceLogFloat(sum * 0.0625);
#endif
}
)";

const char* const ADAPT_BODY = R"(
uniform sampler2D sAvgLumTex;
uniform sampler2D sPrevAdaptedLumTex;
uniform float uTimeDelta;
uniform float uExposureSpeedMul;
void main()
{
    float average = UnpackLuminanceExpFloat(texture2DLodCompat(sAvgLumTex, vec2(0.0), 0.0));
    float previous = UnpackLuminanceExpFloat(texture2DLodCompat(sPrevAdaptedLumTex, vec2(0.0), 0.0));
    gl_FragColor = OutputLuminanceExpFloat(
        max(0.00001, CalcAdaptedLumRodsCones(average, previous, uTimeDelta, uExposureSpeedMul)));
}
)";

}  // namespace

void AvgLuminanceFilter::SwapAndClearAdaptedTargets(render::RenderContext& context) {
    std::swap(m_currAdaptedRT, m_prevAdaptedRT);
    if (!m_clearAdaptedTargets) return;
    // Adapted to a luminance of 1 until the first measurement moves it.
    const math::Vector4 start(1.0f, 0.0f, 0.0f, 1.0f);
    context.ClearRenderTargets(m_prevAdaptedRT.get(), &start, 1);
    context.ClearRenderTargets(m_currAdaptedRT.get(), &start, 1);
    m_clearAdaptedTargets = false;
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

bool AvgLuminanceFilterDownsample::CreateRenderTargets() {
    const render::RenderDeviceCaps& caps = render::RenderDevice::Instance().GetDeviceCaps();
    std::vector<render::Format> formats;
    if (caps.m_HalfFloatColourTargets) formats.push_back(render::FORMAT_R16_FLOAT);
    if (caps.m_FloatColourTargets) formats.push_back(render::FORMAT_R32_FLOAT);
    render::Texture::Desc level;
    for (render::Format format : formats) {
        level = render::Texture::Desc();
        level.m_Width = level.m_Height = FIRST_LEVEL_SIZE;
        level.m_Format = format;
        render::Texture::Desc noDepth = level;
        noDepth.m_Format = render::FORMAT_UNKNOWN;
        const render::Texture::Desc descs[2] = {level, level};
        m_intermediateRTs[0] =
            m_targets.Register("AvgLumIntermediateRT0", render::TEXTURE_TYPE_2D, descs, 1, noDepth, 0, false);
        if (m_intermediateRTs[0] && m_intermediateRTs[0]->HasColourTargets()) break;
        m_intermediateRTs[0].reset();
    }
    if (!m_intermediateRTs[0]) return false;
    m_shaderOutputFormat = LuminanceShaderOutputFormat::RED_FLOAT;
    render::Texture::Desc noDepth = level;
    noDepth.m_Format = render::FORMAT_UNKNOWN;
    for (unsigned i = 1; i < LEVELS; ++i) {
        level.m_Width = level.m_Height = std::max(level.m_Width / 4, 1u);
        const render::Texture::Desc descs[2] = {level, level};
        const std::string name = "AvgLumIntermediateRT" + std::to_string(i);
        m_intermediateRTs[i] = m_targets.Register(name.c_str(), render::TEXTURE_TYPE_2D, descs, 1, noDepth, 0, true);
        if (!m_intermediateRTs[i]) return false;
    }
    const render::Texture::Desc descs[2] = {level, level};
    m_currAdaptedRT = m_targets.Register("AdaptedLum0RT", render::TEXTURE_TYPE_2D, descs, 1, noDepth, 0, true);
    m_prevAdaptedRT = m_targets.Register("AdaptedLum1RT", render::TEXTURE_TYPE_2D, descs, 1, noDepth, 0, true);
    if (!m_currAdaptedRT || !m_prevAdaptedRT) return false;
    m_clearAdaptedTargets = true;
    return true;
}

void AvgLuminanceFilterDownsample::DestroyRenderTargets() {
    for (auto& set : m_intermediateRTs) {
        if (set) m_targets.Unregister(set);
    }
    if (m_currAdaptedRT) m_targets.Unregister(m_currAdaptedRT);
    if (m_prevAdaptedRT) m_targets.Unregister(m_prevAdaptedRT);
}

bool AvgLuminanceFilterDownsample::Init() {
    if (m_quad) return true;
    if (!CreateRenderTargets()) {
        LOG_WARN("Failed to determine AvgLuminanceFilterDownsample render target format");
        DestroyRenderTargets();
        return false;
    }
    m_firstLevel = BuildPostProcessProgram("RGBLogLuminance3x3", PixelText(FIRST_LEVEL_BODY));
    m_reduceLog = BuildPostProcessProgram("LogLuminance4x4", PixelText(REDUCE_BODY));
    m_reduceExp = BuildPostProcessProgram("LogLuminance4x4Exp",
                                          PixelText((std::string("#define EXPONENT_OUTPUT\n") + REDUCE_BODY).c_str()));
    m_adapt = BuildPostProcessProgram("AdaptiveLuminance", PixelText(ADAPT_BODY));
    if (!m_firstLevel || !m_reduceLog || !m_reduceExp || !m_adapt) {
        Destroy();
        return false;
    }
    m_quad = std::make_unique<graphicutils::RenderToTextureHelper>();
    return true;
}

void AvgLuminanceFilterDownsample::Destroy() {
    m_quad.reset();
    m_firstLevel.reset();
    m_reduceLog.reset();
    m_reduceExp.reset();
    m_adapt.reset();
    DestroyRenderTargets();
}


void AvgLuminanceFilterDownsample::CalcAvgAndAdaptedLuminance(render::RenderContext& context,
                                                              const render::Texture* source, float timeDelta,
                                                              float exposureSpeedMul) {
    if (!m_quad || source == nullptr) return;
    SwapAndClearAdaptedTargets(context);
    const render::DrawCallState state = PostProcessDrawState();
    const render::BuiltinStates& builtins = render::BuiltinStates::Instance();
    // The first level reads the scene filtered; the reductions read exact texels.
    const render::Texture* input = source;
    for (unsigned i = 0; i < LEVELS; ++i) {
        render::ShaderProgram& program = i == 0 ? *m_firstLevel : (i + 1 == LEVELS ? *m_reduceExp : *m_reduceLog);
        const render::RenderTargets& target = *m_intermediateRTs[i];
        const render::Viewport viewport = WholeViewport(target);
        if (i == 0) {
            program.SetShaderConstFloat4(SOURCE_TEXEL, 1.0f / float(viewport.m_Width),
                                         1.0f / float(viewport.m_Height), 0.0f, 0.0f);
        } else {
            program.SetShaderConstFloat4(SOURCE_TEXEL, 1.0f / float(input->GetDesc().m_Width),
                                         1.0f / float(input->GetDesc().m_Height), 0.0f, 0.0f);
        }
        m_quad->RenderTextureToQuad(context, state, &target, input,
                                    i == 0 ? &builtins.m_BilinearClampSamplerState : &builtins.m_PointClampSamplerState,
                                    &viewport, program, i == 0 ? SOURCE_TEX : LOG_LUM_TEX);
        input = target.GetColourTargetTextures()[0];
    }
    m_adapt->SetShaderConstFloat1(TIME_DELTA, timeDelta);
    m_adapt->SetShaderConstFloat1(EXPOSURE_SPEED_MUL, exposureSpeedMul != 0.0f ? 1.0f / exposureSpeedMul : 0.0f);
    render::DrawCallState adapt = state;
    adapt.GetRenderPipelineState().SetPSTextureSamplerPair(1, m_prevAdaptedRT->GetColourTargetTextures()[0],
                                                           m_adapt->GetUniformLocationIndex(PREV_ADAPTED_TEX),
                                                           &builtins.m_PointClampSamplerState, false);
    const render::Viewport one = WholeViewport(*m_currAdaptedRT);
    m_quad->RenderTextureToQuad(context, adapt, m_currAdaptedRT.get(), GetAvgLuminanceTex(),
                                &builtins.m_PointClampSamplerState, &one, *m_adapt, AVG_LUM_TEX);
}

void AvgLuminanceFilter::RenderDebug(const render::Viewport& viewport) const {
    DebugPrimitiveCollectorBasic* collector = DebugPrimitiveCollectorBasic::GetCollector("");
    if (collector == nullptr || viewport.m_Width <= 0 || viewport.m_Height <= 0) return;
    constexpr float SIDE = 128.0f;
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
        x += width;
    }
}

}  // namespace tvk::postprocess
