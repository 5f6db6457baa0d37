/*
 * Assembles the FXAA pixel shader as text, from fixed blocks with generated parts between them.
 * BuildFSFragment writes the switches chosen from the device's capabilities, then the defaults,
 * the preset's step distances, the shader body with the search blocks from WriteSearchSteps, and
 * the entry point. The order matters because the defaults sit under #ifndef and take effect only
 * where nothing was written earlier. One preset row decides both how many FXAA_QUALITY__P macros
 * exist and how many search blocks use them, so the two agree.
 */
#include "graphics/postprocess/screeneffects/fxaa_shader.h"
#include "graphics/postprocess/screeneffects/post_process_program.h"

#include <sstream>
#include <vector>

#include "hal/render/device/render_device.h"
#include "hal/render/device/render_device_caps.h"
#include "hal/render/shaders/shader_source.h"

namespace tvk::postprocess::fxaa {

namespace {

// Each step is a distance in pixels along the edge, and the steps add up: preset 10 puts an end at
// 1.5, then 4.5, then 16.5 pixels from the centre. BODY_HEAD names P0 and P1 outright, so a row
// needs at least two steps.
struct Preset {
    int number;
    std::vector<float> steps;  // FXAA_QUALITY__P0 onwards
};

const Preset& PresetSteps(int number) {
    static const Preset presets[] = {
        {10, {1.5f, 3.0f, 12.0f}},
        {15, {1.0f, 1.5f, 2.0f, 2.0f, 2.0f, 2.0f, 4.0f, 12.0f}},
        {25, {1.0f, 1.5f, 2.0f, 2.0f, 2.0f, 2.0f, 4.0f, 8.0f}},
        {39, {1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.5f, 2.0f, 2.0f, 2.0f, 2.0f, 4.0f, 8.0f}},
    };
    for (const Preset& p : presets) {
        if (p.number == number) return p;
    }
    // An unknown number gets the last row, 39. The index is fixed, so inserting a row before it
    // changes which preset this is.
    return presets[3];
}

// The language's type names and texture reads, then the defaults of the
// switches the caller did not set.
const char* const LANGUAGE_BLOCK = R"(
#ifndef FXAA_PC
    #define FXAA_PC 0
#endif
#ifndef FXAA_PC_CONSOLE
    #define FXAA_PC_CONSOLE 0
#endif
#ifndef FXAA_GLSL_120
    #define FXAA_GLSL_120 0
#endif
#ifndef FXAA_GLSL_130
    #define FXAA_GLSL_130 0
#endif
#ifndef FXAA_HLSL_3
    #define FXAA_HLSL_3 0
#endif
#ifndef FXAA_HLSL_4
    #define FXAA_HLSL_4 0
#endif
#ifndef FXAA_HLSL_5
    #define FXAA_HLSL_5 0
#endif
#ifndef FXAA_GREEN_AS_LUMA
    #define FXAA_GREEN_AS_LUMA 1
#endif
#ifndef FXAA_EARLY_EXIT
    #define FXAA_EARLY_EXIT 1
#endif
#ifndef FXAA_DISCARD
    #define FXAA_DISCARD 0
#endif
)";

// Follows the extension tests, which may already have set either switch. The builder never defines
// FXAA_HLSL_5, so LANGUAGE_BLOCK makes it 0 and a gather switch that is still undefined is left
// for ACCESS_TAIL to set to 0.
const char* const ACCESS_BLOCK = R"(
#ifndef FXAA_FAST_PIXEL_OFFSET
    #define FXAA_FAST_PIXEL_OFFSET 0
#endif
#ifndef FXAA_GATHER4_ALPHA
    #if (FXAA_HLSL_5 == 1)
        #define FXAA_GATHER4_ALPHA 1
    #endif
#endif
)";

// Maps the Fxaa names to GLSL and picks one of three ways to read the texture. The first two read
// level 0 explicitly; the last has only texture2D, whose third argument is a level bias, and it
// turns gathering off whatever was chosen before. In the gather reads component 3 is alpha and 1
// is green, matching the two variants of FxaaLuma.
const char* const ACCESS_TAIL = R"(
#ifndef FXAA_GATHER4_ALPHA
    #define FXAA_GATHER4_ALPHA 0
#endif

#define FxaaBool bool
#define FxaaDiscard discard
#define FxaaFloat float
#define FxaaFloat2 vec2
#define FxaaFloat3 vec3
#define FxaaFloat4 vec4
#define FxaaHalf float
#define FxaaHalf2 vec2
#define FxaaHalf3 vec3
#define FxaaHalf4 vec4
#define FxaaInt2 ivec2
#define FxaaSat(x) clamp(x, 0.0, 1.0)
#define FxaaTex sampler2D

#if (FXAA_GLSL_120 == 1)
    #define FxaaTexTop(t, p) texture2DLod(t, p, 0.0)
    #if (FXAA_FAST_PIXEL_OFFSET == 1)
        #define FxaaTexOff(t, p, o, r) texture2DLodOffset(t, p, 0.0, o)
    #else
        #define FxaaTexOff(t, p, o, r) texture2DLod(t, p + (vec2(o) * r), 0.0)
    #endif
#elif (FXAA_GLSL_130 == 1)
    #define FxaaTexTop(t, p) textureLod(t, p, 0.0)
    #define FxaaTexOff(t, p, o, r) textureLodOffset(t, p, 0.0, o)
#else
    #define FxaaTexTop(t, p) texture2D(t, p, 0.0)
    #define FxaaTexOff(t, p, o, r) texture2D(t, p + (vec2(o) * r), 0.0)
    #undef FXAA_GATHER4_ALPHA
    #define FXAA_GATHER4_ALPHA 0
#endif
#if (FXAA_GATHER4_ALPHA == 1)
    #define FxaaTexAlpha4(t, p) textureGather(t, p, 3)
    #define FxaaTexOffAlpha4(t, p, o) textureGatherOffset(t, p, o, 3)
    #define FxaaTexGreen4(t, p) textureGather(t, p, 1)
    #define FxaaTexOffGreen4(t, p, o) textureGatherOffset(t, p, o, 1)
#endif

#if (FXAA_GREEN_AS_LUMA == 0)
    FxaaFloat FxaaLuma(FxaaFloat4 rgba) { return rgba.w; }
#else
    FxaaFloat FxaaLuma(FxaaFloat4 rgba) { return rgba.y; }
#endif
)";

// Up to the first step of the end-of-edge search.
const char* const BODY_HEAD = R"(
FxaaFloat4 FxaaPixelShader(FxaaFloat2 pos, FxaaTex tex, FxaaFloat2 fxaaQualityRcpFrame,
                           FxaaFloat fxaaQualitySubpix, FxaaFloat fxaaQualityEdgeThreshold,
                           FxaaFloat fxaaQualityEdgeThresholdMin)
{
    FxaaFloat2 posM;
    posM.x = pos.x;
    posM.y = pos.y;
    FxaaFloat4 rgbyM = FxaaTexTop(tex, posM);
    #if (FXAA_GREEN_AS_LUMA == 0)
        #define lumaM rgbyM.w
    #else
        #define lumaM rgbyM.y
    #endif
    #if (FXAA_GATHER4_ALPHA == 1)
        #if (FXAA_GREEN_AS_LUMA == 0)
            FxaaFloat4 luma4A = FxaaTexAlpha4(tex, posM);
            FxaaFloat4 luma4B = FxaaTexOffAlpha4(tex, posM, FxaaInt2(-1, -1));
        #else
            FxaaFloat4 luma4A = FxaaTexGreen4(tex, posM);
            FxaaFloat4 luma4B = FxaaTexOffGreen4(tex, posM, FxaaInt2(-1, -1));
        #endif
        #define lumaE luma4A.z
        #define lumaS luma4A.x
        #define lumaSE luma4A.y
        #define lumaNW luma4B.w
        #define lumaN luma4B.z
        #define lumaW luma4B.x
    #else
        FxaaFloat lumaS = FxaaLuma(FxaaTexOff(tex, posM, FxaaInt2( 0, 1), fxaaQualityRcpFrame.xy));
        FxaaFloat lumaE = FxaaLuma(FxaaTexOff(tex, posM, FxaaInt2( 1, 0), fxaaQualityRcpFrame.xy));
        FxaaFloat lumaN = FxaaLuma(FxaaTexOff(tex, posM, FxaaInt2( 0,-1), fxaaQualityRcpFrame.xy));
        FxaaFloat lumaW = FxaaLuma(FxaaTexOff(tex, posM, FxaaInt2(-1, 0), fxaaQualityRcpFrame.xy));
    #endif
    FxaaFloat maxSM = max(lumaS, lumaM);
    FxaaFloat minSM = min(lumaS, lumaM);
    FxaaFloat maxESM = max(lumaE, maxSM);
    FxaaFloat minESM = min(lumaE, minSM);
    FxaaFloat maxWN = max(lumaN, lumaW);
    FxaaFloat minWN = min(lumaN, lumaW);
    FxaaFloat rangeMax = max(maxWN, maxESM);
    FxaaFloat rangeMin = min(minWN, minESM);
    FxaaFloat rangeMaxScaled = rangeMax * fxaaQualityEdgeThreshold;
    FxaaFloat range = rangeMax - rangeMin;
    FxaaFloat rangeMaxClamped = max(fxaaQualityEdgeThresholdMin, rangeMaxScaled);
    FxaaBool earlyExit = range < rangeMaxClamped;
    if (earlyExit)
    {
        #if (FXAA_DISCARD == 1)
            FxaaDiscard;
        #else
            return rgbyM;
        #endif
    }
    #if (FXAA_GATHER4_ALPHA == 0)
        FxaaFloat lumaNW = FxaaLuma(FxaaTexOff(tex, posM, FxaaInt2(-1,-1), fxaaQualityRcpFrame.xy));
        FxaaFloat lumaSE = FxaaLuma(FxaaTexOff(tex, posM, FxaaInt2( 1, 1), fxaaQualityRcpFrame.xy));
        FxaaFloat lumaNE = FxaaLuma(FxaaTexOff(tex, posM, FxaaInt2( 1,-1), fxaaQualityRcpFrame.xy));
        FxaaFloat lumaSW = FxaaLuma(FxaaTexOff(tex, posM, FxaaInt2(-1, 1), fxaaQualityRcpFrame.xy));
    #else
        FxaaFloat lumaNE = FxaaLuma(FxaaTexOff(tex, posM, FxaaInt2(1, -1), fxaaQualityRcpFrame.xy));
        FxaaFloat lumaSW = FxaaLuma(FxaaTexOff(tex, posM, FxaaInt2(-1, 1), fxaaQualityRcpFrame.xy));
    #endif
    FxaaFloat lumaNS = lumaN + lumaS;
    FxaaFloat lumaWE = lumaW + lumaE;
    FxaaFloat subpixRcpRange = 1.0 / range;
    FxaaFloat subpixNSWE = lumaNS + lumaWE;
    FxaaFloat edgeHorz1 = (-2.0 * lumaM) + lumaNS;
    FxaaFloat edgeVert1 = (-2.0 * lumaM) + lumaWE;
    FxaaFloat lumaNESE = lumaNE + lumaSE;
    FxaaFloat lumaNWNE = lumaNW + lumaNE;
    FxaaFloat edgeHorz2 = (-2.0 * lumaE) + lumaNESE;
    FxaaFloat edgeVert2 = (-2.0 * lumaN) + lumaNWNE;
    FxaaFloat lumaNWSW = lumaNW + lumaSW;
    FxaaFloat lumaSWSE = lumaSW + lumaSE;
    FxaaFloat edgeHorz4 = (abs(edgeHorz1) * 2.0) + abs(edgeHorz2);
    FxaaFloat edgeVert4 = (abs(edgeVert1) * 2.0) + abs(edgeVert2);
    FxaaFloat edgeHorz3 = (-2.0 * lumaW) + lumaNWSW;
    FxaaFloat edgeVert3 = (-2.0 * lumaS) + lumaSWSE;
    FxaaFloat edgeHorz = abs(edgeHorz3) + edgeHorz4;
    FxaaFloat edgeVert = abs(edgeVert3) + edgeVert4;
    FxaaFloat subpixNWSWNESE = lumaNWSW + lumaNESE;
    FxaaFloat lengthSign = fxaaQualityRcpFrame.x;
    FxaaBool horzSpan = edgeHorz >= edgeVert;
    FxaaFloat subpixA = subpixNSWE * 2.0 + subpixNWSWNESE;
    if (!horzSpan) lumaN = lumaW;
    if (!horzSpan) lumaS = lumaE;
    if (horzSpan) lengthSign = fxaaQualityRcpFrame.y;
    FxaaFloat subpixB = (subpixA * (1.0 / 12.0)) - lumaM;
    FxaaFloat gradientN = lumaN - lumaM;
    FxaaFloat gradientS = lumaS - lumaM;
    FxaaFloat lumaNN = lumaN + lumaM;
    FxaaFloat lumaSS = lumaS + lumaM;
    FxaaBool pairN = abs(gradientN) >= abs(gradientS);
    FxaaFloat gradient = max(abs(gradientN), abs(gradientS));
    if (pairN) lengthSign = -lengthSign;
    FxaaFloat subpixC = FxaaSat(abs(subpixB) * subpixRcpRange);
    FxaaFloat2 posB;
    posB.x = posM.x;
    posB.y = posM.y;
    FxaaFloat2 offNP;
    offNP.x = (!horzSpan) ? 0.0 : fxaaQualityRcpFrame.x;
    offNP.y = ( horzSpan) ? 0.0 : fxaaQualityRcpFrame.y;
    if (!horzSpan) posB.x += lengthSign * 0.5;
    if ( horzSpan) posB.y += lengthSign * 0.5;
    FxaaFloat2 posN;
    posN.x = posB.x - offNP.x * FXAA_QUALITY__P0;
    posN.y = posB.y - offNP.y * FXAA_QUALITY__P0;
    FxaaFloat2 posP;
    posP.x = posB.x + offNP.x * FXAA_QUALITY__P0;
    posP.y = posB.y + offNP.y * FXAA_QUALITY__P0;
    FxaaFloat subpixD = ((-2.0) * subpixC) + 3.0;
    FxaaFloat lumaEndN = FxaaLuma(FxaaTexTop(tex, posN));
    FxaaFloat subpixE = subpixC * subpixC;
    FxaaFloat lumaEndP = FxaaLuma(FxaaTexTop(tex, posP));
    if (!pairN) lumaNN = lumaSS;
    FxaaFloat gradientScaled = gradient * 1.0 / 4.0;
    FxaaFloat lumaMM = lumaM - lumaNN * 0.5;
    FxaaFloat subpixF = subpixD * subpixE;
    FxaaBool lumaMLTZero = lumaMM < 0.0;
    lumaEndN -= lumaNN * 0.5;
    lumaEndP -= lumaNN * 0.5;
    FxaaBool doneN = abs(lumaEndN) >= gradientScaled;
    FxaaBool doneP = abs(lumaEndP) >= gradientScaled;
    if (!doneN) posN.x -= offNP.x * FXAA_QUALITY__P1;
    if (!doneN) posN.y -= offNP.y * FXAA_QUALITY__P1;
    FxaaBool doneNP = (!doneN) || (!doneP);
    if (!doneP) posP.x += offNP.x * FXAA_QUALITY__P1;
    if (!doneP) posP.y += offNP.y * FXAA_QUALITY__P1;
)";

// From the span found to the offset along the edge.
const char* const BODY_TAIL = R"(
    FxaaFloat dstN = posM.x - posN.x;
    FxaaFloat dstP = posP.x - posM.x;
    if (!horzSpan) dstN = posM.y - posN.y;
    if (!horzSpan) dstP = posP.y - posM.y;
    FxaaBool goodSpanN = (lumaEndN < 0.0) != lumaMLTZero;
    FxaaFloat spanLength = (dstP + dstN);
    FxaaBool goodSpanP = (lumaEndP < 0.0) != lumaMLTZero;
    FxaaFloat spanLengthRcp = 1.0 / spanLength;
    FxaaBool directionN = dstN < dstP;
    FxaaFloat dst = min(dstN, dstP);
    FxaaBool goodSpan = directionN ? goodSpanN : goodSpanP;
    FxaaFloat subpixG = subpixF * subpixF;
    FxaaFloat pixelOffset = (dst * (-spanLengthRcp)) + 0.5;
    FxaaFloat subpixH = subpixG * fxaaQualitySubpix;
    FxaaFloat pixelOffsetGood = goodSpan ? pixelOffset : 0.0;
    FxaaFloat pixelOffsetSubpix = max(pixelOffsetGood, subpixH);
    if (!horzSpan) posM.x += pixelOffsetSubpix * lengthSign;
    if ( horzSpan) posM.y += pixelOffsetSubpix * lengthSign;
    #if (FXAA_DISCARD == 1)
        return FxaaTexTop(tex, posM);
    #else
        return FxaaFloat4(FxaaTexTop(tex, posM).xyz, lumaM);
    #endif
}
)";

// Only xy of uFxaaQualityRcpFrame is used, the size of one pixel in texture coordinates. With
// FXAA_DISCARD at 0, a pixel that leaves early keeps its own alpha, while a filtered one carries
// the centre luma there.
const char* const ENTRY = R"(
in vec2 vTexCoord;
uniform sampler2D sSourceTex;
uniform vec4 uFxaaQualityRcpFrame;
uniform float uFxaaQualitySubpix;
uniform float uFxaaQualityEdgeThreshold;
uniform float uFxaaQualityEdgeThresholdMin;

void main()
{
    gl_FragColor = FxaaPixelShader(vTexCoord, sSourceTex, uFxaaQualityRcpFrame.xy, uFxaaQualitySubpix,
                                   uFxaaQualityEdgeThreshold, uFxaaQualityEdgeThresholdMin);
}
)";

// Steps P2 onwards, each only while either end is still searching.
void WriteSearchSteps(std::ostream& out, size_t stepCount) {
    // Each step's block is nested inside the one before, so once both ends are found the remaining
    // steps are skipped together. Preset 10 gives one block, for P2; preset 39 gives ten, for P2
    // to P11.
    std::string indent = "    ";
    for (size_t i = 2; i < stepCount; ++i) {
        // In the generated code doneNP is true while at least one end is still searching, the
        // reverse of what its name suggests.
        out << indent << "if (doneNP)\n" << indent << "{\n";
        const std::string in = indent + "    ";
        // The sample point lies between the two rows or columns of the edge, so subtracting lumaNN
        // * 0.5, the pair's mean, leaves how far the luma has drifted. An end stops once that
        // reaches a quarter of the gradient, and keeps its position and luma while the other goes
        // on. The last step moves without reading again, so BODY_TAIL sees the luma of the read
        // before it.
        out << in << "if (!doneN) lumaEndN = FxaaLuma(FxaaTexTop(tex, posN.xy));\n"
            << in << "if (!doneP) lumaEndP = FxaaLuma(FxaaTexTop(tex, posP.xy));\n"
            << in << "if (!doneN) lumaEndN = lumaEndN - lumaNN * 0.5;\n"
            << in << "if (!doneP) lumaEndP = lumaEndP - lumaNN * 0.5;\n"
            << in << "doneN = abs(lumaEndN) >= gradientScaled;\n"
            << in << "doneP = abs(lumaEndP) >= gradientScaled;\n"
            << in << "if (!doneN) posN.x -= offNP.x * FXAA_QUALITY__P" << i << ";\n"
            << in << "if (!doneN) posN.y -= offNP.y * FXAA_QUALITY__P" << i << ";\n"
            << in << "doneNP = (!doneN) || (!doneP);\n"
            << in << "if (!doneP) posP.x += offNP.x * FXAA_QUALITY__P" << i << ";\n"
            << in << "if (!doneP) posP.y += offNP.y * FXAA_QUALITY__P" << i << ";\n";
        indent = in;
    }
    for (size_t i = 2; i < stepCount; ++i) {
        // Shrinks before writing, so that each brace lines up with its if: with preset 10 the
        // indent arrives here as 8 spaces and the brace is written at 4.
        indent.resize(indent.size() - 4);
        out << indent << "}\n";
    }
}

}  // namespace

// Each number returned here has a row in PresetSteps. A new one without a row would compile preset
// 39, since the text takes its number from the row found.
int PresetFor(Quality quality) {
    switch (quality) {
        case 0: return 10;
        case 1: return 15;
        case 2: return 25;
        default: return 39;
    }
}

std::string BuildFSFragment(Quality quality, const render::RenderDeviceCaps& caps) {
    render::PixelShaderSourceStream out(UniformPrecision(render::PRECISION_MEDIUM));
    out << "#define FXAA_PC 1\n";
    // Versions 1.30 and 3.0 count as above 1.20. Version 1.10 is neither above nor equal, so it
    // takes the texture2D path below, as does a device without m_TextureLod.
    const bool above120 = caps.m_GLSLVerMajor > 1 || (caps.m_GLSLVerMajor == 1 && caps.m_GLSLVerMinor > 20);
    const bool is120 = caps.m_GLSLVerMajor == 1 && caps.m_GLSLVerMinor == 20;
    if (caps.m_TextureLod && above120) {
        out << "#define FXAA_GLSL_130 1\n#define FXAA_GLSL_120 0\n#define FXAA_WebGL 0\n";
    } else if (caps.m_TextureLod && is120) {
        out << "#define FXAA_GLSL_130 0\n#define FXAA_GLSL_120 1\n#define FXAA_WebGL 0\n";
    } else {
        out << "#define FXAA_GLSL_130 0\n#define FXAA_GLSL_120 0\n#define FXAA_WebGL 1\n";
    }
    // Written ahead of the later #ifndef tests so that they cannot switch gathering on. With the
    // capability present nothing is written, and the extension tests decide.
    if (!caps.m_TextureGather) out << "#define FXAA_GATHER4_ALPHA 0\n";
    const Preset& preset = PresetSteps(PresetFor(quality));
    out << "#define FXAA_QUALITY_PRESET " << preset.number << "\n";
    out << LANGUAGE_BLOCK;
    // From major version 4 on, the shader compiler's extension macros choose fast offsets and
    // gathering. These tests have to precede ACCESS_BLOCK and ACCESS_TAIL, which set what is still
    // undefined to 0; at 3.30 both switches therefore end up 0.
    if (caps.m_GLSLVerMajor > 3) {
        out << "#ifndef FXAA_FAST_PIXEL_OFFSET\n"
               "    #if defined(GL_EXT_gpu_shader4) || defined(GL_NV_gpu_shader5) || defined(GL_ARB_gpu_shader5)\n"
               "        #define FXAA_FAST_PIXEL_OFFSET 1\n"
               "    #endif\n"
               "#endif\n"
               "#ifndef FXAA_GATHER4_ALPHA\n"
               "    #if defined(GL_ARB_gpu_shader5) || defined(GL_NV_gpu_shader5)\n"
               "        #define FXAA_GATHER4_ALPHA 1\n"
               "    #endif\n"
               "#endif\n";
    }
    out << ACCESS_BLOCK;
    out << "#define FXAA_QUALITY__PS " << preset.steps.size() << "\n";
    for (size_t i = 0; i < preset.steps.size(); ++i) {
        // A separate stream keeps the number format off the shader stream. Fixed notation with one
        // decimal writes 12 as 12.0, a float literal in GLSL, where a plain 12 would be an int. A
        // step with two decimals would be rounded.
        std::ostringstream step;
        step.setf(std::ios::fixed);
        step.precision(1);
        step << preset.steps[i];
        out << "#define FXAA_QUALITY__P" << i << " " << step.str() << "\n";
    }
    // BODY_HEAD returns the pixel unchanged when the luma range of the centre and its four
    // neighbours is below the larger of the minimum threshold and the brightest luma times the
    // edge threshold. With FXAAEffect's values a brightest luma of 0.8 gives 0.1328, so a range of
    // 0.1 leaves early; at 0.4 the product is 0.0664 and the minimum, 0.0833, applies.
    out << ACCESS_TAIL << BODY_HEAD;
    WriteSearchSteps(out, preset.steps.size());
    // BODY_TAIL turns the distances to both ends into a shift across the edge. Ends 2.5 and 7.5
    // pixels away give 0.5 - 2.5 / 10 = 0.25 pixel, or 0 when the nearer end deviates to the same
    // side of the mean as the centre. The subpixel amount replaces the result when it is larger.
    out << BODY_TAIL << ENTRY;
    return out.str();
}

// Asks the render device for its capabilities at each call; the other overload can build the text
// for any capabilities it is given.
std::string BuildFSFragment(Quality quality) {
    return BuildFSFragment(quality, render::RenderDevice::Instance().GetDeviceCaps());
}

}  // namespace tvk::postprocess::fxaa
