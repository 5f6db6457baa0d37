/*
 * Assembles GLSL text for lighting: uniform declarations, sampler macros and function bodies,
 * shaped by a ShaderBuildFacts record. An overload without facts takes them from the device and
 * forwards to the overload that accepts them. In a finished shader the uniform text has to precede
 * the function text, because it defines macros such as SHADOW_SAMPLER that the functions use.
 * Build both from the same facts, or the declared sampler type may not match the one the filter
 * functions call with.
 */
#include "graphics/marrow7/materials/shaders/shared/light_fragments.h"

#include <sstream>

#include "core/assert.h"
#include "graphics/shaderlib/shader_source_provider.h"

namespace tvk::graphics {

namespace {

namespace ssp = shadersourceprovider;

// The guard lets sunlight and point-light uniforms share one shader: the first definition of
// SHADOW_SAMPLER stands and a later one is skipped. A sampler2DShadow fetch compares depths
// itself, while sampler2D returns the stored depth.
const char* const PCF_SAMPLER = "\n#ifndef SHADOW_SAMPLER\n#define SHADOW_SAMPLER sampler2DShadow\n#endif\n";
const char* const PLAIN_SAMPLER = "\n#ifndef SHADOW_SAMPLER\n#define SHADOW_SAMPLER sampler2D\n#endif\n";

}  // namespace

std::string DirLights::BuildUniforms() {
    return "\nUNIFORM_BUFFER_BEGIN(Sunlight)\n   uniform highp vec3 uInvSunDirection;\n"
           "   uniform mediump vec3 uAmbientColour;\n   uniform mediump vec3 uSunColour;\n"
           "   uniform mediump float uDummy;\nUNIFORM_BUFFER_END\n";
}

std::string DirLightShadowMapping::BuildPreProcessor() { return BuildPreProcessor(ShaderBuildFacts::FromDevice()); }

std::string DirLightShadowMapping::BuildPreProcessor(const ShaderBuildFacts& facts) {
    return facts.m_caps.m_HardwarePCF ? PCF_SAMPLER : PLAIN_SAMPLER;
}

std::string DirLightShadowMapping::BuildUniforms() { return BuildUniforms(ShaderBuildFacts::FromDevice()); }

std::string DirLightShadowMapping::BuildUniforms(const ShaderBuildFacts& facts) {
    const int n = SUNLIGHT_CASCADE_COUNT;
    std::ostringstream out;
    out << BuildPreProcessor(facts);
    out << "UNIFORM_BUFFER_BEGIN(SunlightShadows)\n   uniform highp vec4 uCascadeFrustumViewDepths;\n"
           "   uniform vec4 uMappingParams;\n   uniform highp vec4 uSunlightFadeAttenParams;\n"
           "   uniform highp vec4 uSunlightProjTexMatScale["
        << n << "];\n   uniform highp vec4 uSunlightProjTexMatOffset[" << n
        << "];\n   uniform highp mat4 uSunlightViewProjTexMatrix[" << n
        << "];\n   uniform highp vec4 uCascadeWorldBoundingSpheres[" << n
        << "];\n   uniform highp vec4 uCascadeMinAtlasExtents[" << n
        << "];\n   uniform highp vec4 uCascadeMaxAtlasExtents[" << n
        << "];\n   uniform vec4 uCascadeSplitSelectionFlags;\n   uniform vec3 uSunlightShadowsDummy;\n"
           "   uniform highp float uLowShadowQualityDepth;\nUNIFORM_BUFFER_END\n";
    out << "\nuniform SHADOW_SAMPLER uSunlightShadowMap;\nuniform sampler2D uSunlightShadowTranslucencyMap;\n";
    return out.str();
}

std::string DirLightShadowMapping::BuildSharedFragment() {
    std::ostringstream out;
    // The packed value falls from 1.0 in steps of 1/4: 1.0 gives 0, 0.75 gives 1, 0.25 gives 3,
    // and 0.0 gives 4, the count itself. int() truncates, so 0.0625 is added to absorb rounding:
    // 0.7501 becomes 0.9996 + 0.0625 = 1.0621 and still yields 1.
    out << "\nint UnpackShadowCascadeIndex(const float cascadeIndex)\n{\n   return int((1.0 - cascadeIndex) * float("
        << SUNLIGHT_CASCADE_COUNT << ") + 0.0625);\n}\n";
    return out.str();
}

std::string DirLightShadowMapping::BuildFSFragment(ShadowMapFilter filter) {
    return BuildFSFragment(filter, ShaderBuildFacts::FromDevice());
}

std::string DirLightShadowMapping::BuildFSFragment(ShadowMapFilter filter, const ShaderBuildFacts& facts) {
    std::ostringstream out;
    out << "#define MAX_ATLAS_CASCADES " << SUNLIGHT_CASCADE_COUNT << "\n";
    // GLSL needs a function declared before it is called, so the library and the index helper go
    // ahead of the include text. The library has an include guard: if a shader also holds the
    // point-light fragment, whichever comes first decides the disk of ShadowDepthMapDiskFilter.
    out << render::UndefineInOutGLSL() << ShadowMapFiltering::BuildFragment(filter, facts) << BuildSharedFragment()
        << ssp::GetShaderString(SHARED_DIR_LIGHT_SHADOW_MAPPING_INC) << render::DefineInOutGLSL();
    return out.str();
}

std::string PointLightShadowMapping::BuildPreProcessor() { return BuildPreProcessor(ShaderBuildFacts::FromDevice()); }

std::string PointLightShadowMapping::BuildPreProcessor(const ShaderBuildFacts& facts) {
    // Unlike sunlight there is no plain-sampler branch here, so facts without hardware depth
    // comparison trip this assertion.
    TVK_ASSERT(facts.m_caps.m_HardwarePCF);
    return PCF_SAMPLER;
}

std::string PointLightShadowMapping::BuildUniforms() { return BuildUniforms(ShaderBuildFacts::FromDevice()); }

std::string PointLightShadowMapping::BuildUniforms(const ShaderBuildFacts& facts) {
    std::ostringstream out;
    out << BuildPreProcessor(facts);
    out << "\nstruct CubeMapFaceUVExtents\n{\n    highp vec4 FaceUVExtentsPosX;\n    highp vec4 FaceUVExtentsNegX;\n"
           "    highp vec4 FaceUVExtentsPosY;\n    highp vec4 FaceUVExtentsNegY;\n    highp vec4 FaceUVExtentsPosZ;\n"
           "    highp vec4 FaceUVExtentsNegZ;\n};\n";
    out << "\nstruct PointLightSMConsts\n{\n    highp vec4 EnabledFadeViewParams;\n    highp vec4 FilterBiasParams;\n"
           "    highp vec2 AtlasFaceUVScale;\n    highp vec2 AtlasFaceUVTexelSize;\n"
           "    CubeMapFaceUVExtents AtlasFaceUVExtents;\n};\n";
    out << "\nUNIFORM_BUFFER_BEGIN(PointLightShadows)\n   uniform PointLightSMConsts uPointLightSMConsts["
        << SHADOW_CASTING_POINT_LIGHT_COUNT << "];\nUNIFORM_BUFFER_END\n";
    out << "\nuniform SHADOW_SAMPLER uPointLightShadowMap;\n\n";
    return out.str();
}

std::string PointLightShadowMapping::BuildFSFragment() { return BuildFSFragment(ShaderBuildFacts::FromDevice()); }

std::string PointLightShadowMapping::BuildFSFragment(const ShaderBuildFacts& facts) {
    std::ostringstream out;
    out << "#define MAX_SHADOW_CASTING_POINT_LIGHTS " << SHADOW_CASTING_POINT_LIGHT_COUNT << "\n";
    // m_diskFilter is read at build time, so a text built before SetDiskFilter keeps the earlier
    // disk until it is built again.
    out << render::UndefineInOutGLSL() << ShadowMapFiltering::BuildFragment(m_diskFilter, facts)
        << BuildSharedFragment() << ssp::GetShaderString(SHARED_POINT_LIGHT_SHADOW_MAPPING_INC)
        << render::DefineInOutGLSL();
    return out.str();
}

std::string PointLightIndices::BuildUniforms() {
    return "\n   uniform float uPointLightData[256];\nuniform sampler2D uPointLightIndicesMap;\n"
           "#if !defined(POINT_LIGHTING_VERTEX_DATA)\nuniform float uPointLightIndicesLevel;\n"
           "uniform highp vec4 uPointLightIndicesClampLimits;\n#endif\n";
}

std::string PointLightIndices::BuildFSFragment() { return BuildFSFragment(ShaderBuildFacts::FromDevice()); }

std::string PointLightIndices::BuildFSFragment(const ShaderBuildFacts& facts) {
    std::ostringstream out;
    out << render::UndefineInOutGLSL();
    if (facts.m_caps.m_MaxTextureOffset >= 4) out << "\n#define POINT_LIGHT_INDICES_USE_TEXEL_OFFSETS\n";
    // A tile is 128 fine units, a map square 64 tiles.
    out << "\n#define POINT_LIGHT_INDICES_INV_TILE_FINESIZE " << 1.0f / 128.0f;
    // The ".0" makes the literal a float; GLSL ES does not convert int to float implicitly.
    out << "\n#define POINT_LIGHT_INDICES_MAPSQUARE_FINESIZE " << 8192 << ".0";
    out << "\n#define POINT_LIGHT_INDICES_INV_MAPSQUARE_FINESIZE " << 1.0f / 8192.0f << "\n";
    // Default formatting would print 10.0f as 10, an int in GLSL; std::fixed prints 10.000000, and
    // std::defaultfloat then restores the stream.
    out << "\n#define POINT_LIGHT_INDICES_ATTENUATION_FALLOFF_MAX " << std::fixed << 10.0f << std::defaultfloat;
    out << "\n#define POINT_LIGHT_INDICES_RADIUS_MAX " << 8320 << ".0";
    // Ends the define above; without it the text that follows would run on into the macro.
    out << "\n";
    out << ssp::GetShaderString(SHARED_POINT_LIGHT_INDICES_INC) << render::DefineInOutGLSL();
    return out.str();
}

std::string Irradiance::BuildUniforms() {
    // Seven vec4s hold nine coefficients per colour channel: four linear, four quadratic and one
    // in the shared RGB vector. The evaluation function uses these macros, so this text must come
    // first.
    return "\n#define IRRADIANCE_COEFFICIENT_TERMS 7\n#define IRRADIANCE_LINEAR_RED_COEF_INDEX 0\n"
           "#define IRRADIANCE_LINEAR_GREEN_COEF_INDEX 1\n#define IRRADIANCE_LINEAR_BLUE_COEF_INDEX 2\n"
           "#define IRRADIANCE_QUADRATIC_RED_COEF_INDEX 3\n#define IRRADIANCE_QUADRATIC_GREEN_COEF_INDEX 4\n"
           "#define IRRADIANCE_QUADRATIC_BLUE_COEF_INDEX 5\n#define IRRADIANCE_QUADRATIC_RGB_COEF_INDEX 6\n"
           "\nuniform mediump vec4 uIrradianceSHCoefs[IRRADIANCE_COEFFICIENT_TERMS];\n";
}

// Sums the linear and constant terms (x1), the products xy, yz, zz and zx (x2), and x*x - y*y
// (x3). For the normal (0, 0, 1), red is z + w of its linear vector plus z of its quadratic one,
// and x3 is zero. The normal should have unit length, since the quadratic terms scale with its
// square.
std::string Irradiance::BuildEvaluateSHIrradiance2ndOrder() {
    return "\nvec3 EvaluateSHLighting2ndOrder(vec3 normal, mediump vec4 irradianceSHCoefs[IRRADIANCE_COEFFICIENT_TERMS])\n"
           "{\n"
           "   vec4 normal1 = vec4(normal, 1.0);\n"
           "   vec3 x1;\n"
           "   x1.r = dot(irradianceSHCoefs[IRRADIANCE_LINEAR_RED_COEF_INDEX], normal1);\n"
           "   x1.g = dot(irradianceSHCoefs[IRRADIANCE_LINEAR_GREEN_COEF_INDEX], normal1);\n"
           "   x1.b = dot(irradianceSHCoefs[IRRADIANCE_LINEAR_BLUE_COEF_INDEX], normal1);\n"
           "   vec4 vB = normal1.xyzz * normal1.yzzx;\n"
           "   vec3 x2;\n"
           "   x2.r = dot(irradianceSHCoefs[IRRADIANCE_QUADRATIC_RED_COEF_INDEX], vB);\n"
           "   x2.g = dot(irradianceSHCoefs[IRRADIANCE_QUADRATIC_GREEN_COEF_INDEX], vB);\n"
           "   x2.b = dot(irradianceSHCoefs[IRRADIANCE_QUADRATIC_BLUE_COEF_INDEX], vB);\n"
           "   float vC = normal1.x * normal1.x - normal1.y * normal1.y;\n"
           "   vec3 x3 = irradianceSHCoefs[IRRADIANCE_QUADRATIC_RGB_COEF_INDEX].rgb * vC;\n"
           "   return x1 + x2 + x3;\n"
           "}\n";
}

// The swizzle puts the basis in the order (-y, z, -x, 1): the normal (0, 0, 1) becomes (0, 1, 0,
// 1), so red gains SHRed.y + SHRed.w. The result is added to color, which the caller must have
// initialised.
std::string Irradiance::BuildEvaluateSHIrradiance1stOrder() {
    return "\nvoid EvaluateSHLighting1stOrder(vec3 normal, vec4 SHRed, vec4 SHGreen, vec4 SHBlue, inout vec3 color)\n"
           "{\n"
           "   vec4 normal1 = vec4(normal.yzx * vec3(-1.0, 1.0, -1.0), 1.0);\n"
           "   color.r += dot(normal1, SHRed);\n"
           "   color.g += dot(normal1, SHGreen);\n"
           "   color.b += dot(normal1, SHBlue);\n"
           "}\n";
}

}  // namespace tvk::graphics
