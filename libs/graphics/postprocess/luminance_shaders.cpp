/*
 * Assembles the pixel shader texts of the luminance passes from a shared prologue and one body per
 * pass. The format chooses the helper code that luminance::BuildFragment puts ahead of the body,
 * so the bodies pack and unpack values without knowing how the target stores them. The bodies stay
 * constant strings, and the BuildFSFragment functions only choose one and join it up.
 */
#include "graphics/postprocess/luminance_shaders.h"

#include "graphics/postprocess/screeneffects/post_process_program.h"
#include "hal/render/shaders/shader_source.h"

namespace tvk::postprocess {

namespace {

// The order matters: GLSL wants a function declared before its use, and the bodies call helpers
// such as CalculateLuminance that they do not define themselves.
std::string PixelText(LuminanceShaderOutputFormat format, const char* body) {
    render::PixelShaderSourceStream out(UniformPrecision(render::PRECISION_MEDIUM));
    out << luminance::BuildFragment(format) << "in vec2 vTexCoord;\n" << body;
    return out.str();
}

// The mean colour first, its luminance and logarithm after: the log of a
// mean, not the mean of logs, so one black texel in a bright box does not
// pull the box down to the luminance floor.
const char* const LOG_LUMINANCE_3X3 = R"(
uniform sampler2D sSceneHDRTex;
uniform vec4 uSampleOffsets3x3[5];
void main()
{
    vec3 sum = vec3(0.0);
    for (int i = 0; i < 4; ++i)
    {
        sum += texture2DLodCompat(sSceneHDRTex, vTexCoord + uSampleOffsets3x3[i].xy, 0.0).rgb;
        sum += texture2DLodCompat(sSceneHDRTex, vTexCoord + uSampleOffsets3x3[i].zw, 0.0).rgb;
    }
    sum += texture2DLodCompat(sSceneHDRTex, vTexCoord + uSampleOffsets3x3[4].xy, 0.0).rgb;
    gl_FragColor = OutputLuminanceLogFloat(log(CalculateLuminance(sum / 9.0)));
}
)";

// Each vec4 carries two offsets, xy and zw, so two of them give four taps and the factor is 1/4.
const char* const LOG_LUMINANCE_2X2 = R"(
uniform sampler2D sSceneHDRTex;
uniform vec4 uSampleOffsets2x2[2];
void main()
{
    vec3 sum = vec3(0.0);
    for (int i = 0; i < 2; ++i)
    {
        sum += texture2DLodCompat(sSceneHDRTex, vTexCoord + uSampleOffsets2x2[i].xy, 0.0).rgb;
        sum += texture2DLodCompat(sSceneHDRTex, vTexCoord + uSampleOffsets2x2[i].zw, 0.0).rgb;
    }
    gl_FragColor = OutputLuminanceLogFloat(log(CalculateLuminance(sum * 0.25)));
}
)";

const char* const LOG_LUMINANCE_1 = R"(
uniform sampler2D sSceneHDRTex;
void main()
{
    gl_FragColor = OutputLuminanceLogFloat(log(CalculateLuminance(texture2DLodCompat(sSceneHDRTex, vTexCoord, 0.0).rgb)));
}
)";

// Eight vec4 of two offsets give sixteen taps, hence 0.0625 = 1/16. If half the taps hold log 1 =
// 0 and half log 4 = 1.386, the mean is 0.693: written as it is for a further level, or as
// exp(0.693) = 2 when EXPONENT_OUTPUT is defined.
const char* const LOG_LUMINANCE_4X4 = R"(
uniform sampler2D sLogLumTex;
uniform vec4 uSampleOffsets4x4[8];
void main()
{
    float sum = 0.0;
    for (int i = 0; i < 8; ++i)
    {
        sum += UnpackLuminanceLogFloat(texture2DLodCompat(sLogLumTex, vTexCoord + uSampleOffsets4x4[i].xy, 0.0));
        sum += UnpackLuminanceLogFloat(texture2DLodCompat(sLogLumTex, vTexCoord + uSampleOffsets4x4[i].zw, 0.0));
    }
#if defined(EXPONENT_OUTPUT)
    gl_FragColor = OutputLuminanceExpFloat(exp(sum * 0.0625));
#else
    gl_FragColor = OutputLuminanceLogFloat(sum * 0.0625);
#endif
}
)";

// Both inputs are read at one fixed coordinate, so every pixel drawn gets the same value. The
// lower bound of 0.00001 keeps the stored result above zero.
const char* const ADAPTIVE_LUMINANCE = R"(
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

std::string RGBLogLuminance3x3::BuildFSFragment(LuminanceShaderOutputFormat format) {
    return PixelText(format, LOG_LUMINANCE_3X3);
}

std::string RGBLogLuminance2x2::BuildFSFragment(LuminanceShaderOutputFormat format) {
    return PixelText(format, LOG_LUMINANCE_2X2);
}

std::string RGBLogLuminance::BuildFSFragment(LuminanceShaderOutputFormat format) {
    return PixelText(format, LOG_LUMINANCE_1);
}

std::string LogLuminance4x4::BuildFSFragment(LuminanceShaderOutputFormat format, bool exponentOutput) {
    if (!exponentOutput) return PixelText(format, LOG_LUMINANCE_4X4);
    render::PixelShaderSourceStream out(UniformPrecision(render::PRECISION_MEDIUM));
    // The define has to come before the body, whose #if tests it; PixelText has no place for it,
    // so the text is put together here.
    out << "#define EXPONENT_OUTPUT\n" << luminance::BuildFragment(format) << "in vec2 vTexCoord;\n"
        << LOG_LUMINANCE_4X4;
    return out.str();
}

std::string AdaptiveLuminance::BuildFSFragment(LuminanceShaderOutputFormat format) {
    return PixelText(format, ADAPTIVE_LUMINANCE);
}

}  // namespace tvk::postprocess
