/*
 * Writes a GLSL library of shadow filters by unrolling each filter into one line of text per tap,
 * so the shader runs no sampling loops. BuildFragment emits the tap helpers first, then the box,
 * disk and translucency filters that call them. ShadowDepthMapOffsetTap picks the form of each
 * depth tap from the device facts, and the filters around it follow one pattern: clamp the centre,
 * add up taps, scale the total. The Poisson tables feed the disk filters and are also handed out
 * through GetPoissonDiskData.
 */
#include "graphics/marrow7/materials/shaders/shared/shadow_map_filtering.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <sstream>

#include "core/assert.h"

namespace tvk {

namespace {

using Point = math::Vector2T<float>;

// Each coordinate in these tables lies between -1 and 1, and DiskFunction counts on that to keep
// its offsets within two texels. The weight comes from the array size, so a table and the tap
// count in its name must stay in step.
const Point DISK_8[] = {{0.0f, 0.0f},           {0.527837f, -0.085868f}, {-0.040088f, 0.536087f},
                        {-0.670445f, -0.179949f}, {-0.419418f, -0.616039f}, {0.440453f, -0.639399f},
                        {-0.757088f, 0.349334f},  {0.574619f, 0.685879f}};
const Point DISK_12[] = {{-0.326212f, -0.405805f}, {-0.840144f, -0.07358f}, {-0.695914f, 0.457137f},
                         {-0.203345f, 0.620716f},  {0.96234f, -0.194983f},  {0.473434f, -0.480026f},
                         {0.519456f, 0.767022f},   {0.185461f, -0.893124f}, {0.507431f, 0.064425f},
                         {0.89642f, 0.412458f},    {-0.32194f, -0.932615f}, {-0.791559f, -0.597705f}};
const Point DISK_16[] = {{-0.94201624f, -0.39906216f}, {0.9455861f, -0.76890725f}, {-0.0941841f, -0.9293887f},
                         {0.34495938f, 0.2938776f},    {-0.9158858f, 0.45771432f}, {-0.8154423f, -0.87912464f},
                         {-0.38277543f, 0.27676845f},  {0.974844f, 0.7564838f},    {0.44323325f, -0.97511554f},
                         {0.5374298f, -0.4737342f},    {-0.2649691f, -0.41893023f}, {0.79197514f, 0.19090188f},
                         {-0.2418884f, 0.99706507f},   {-0.81409955f, 0.9143759f}, {0.19984126f, 0.78641367f},
                         {0.14383161f, -0.1410079f}};
const Point DISK_24[] = {{-0.978698f, -0.0884121f}, {-0.841121f, 0.521165f},  {-0.71746f, -0.50322f},
                         {-0.702933f, 0.903134f},   {-0.663198f, 0.15482f},   {-0.495102f, -0.232887f},
                         {-0.364238f, -0.961791f},  {-0.345866f, -0.564379f}, {-0.325663f, 0.64037f},
                         {-0.182714f, 0.321329f},   {-0.142613f, -0.0227363f}, {-0.0564287f, -0.36729f},
                         {-0.0185858f, 0.918882f},  {0.0381787f, -0.728996f}, {0.16599f, 0.093112f},
                         {0.253639f, 0.719535f},    {0.369549f, -0.655019f},  {0.423627f, 0.429975f},
                         {0.530747f, -0.364971f},   {0.566027f, -0.940489f},  {0.639332f, 0.0284127f},
                         {0.652089f, 0.669668f},    {0.773797f, 0.345012f},   {0.968871f, 0.840449f}};
const Point DISK_32[] = {{-0.975402f, -0.0711386f}, {-0.920347f, -0.41142f},  {-0.883908f, 0.217872f},
                         {-0.884518f, 0.568041f},   {-0.811945f, 0.90521f},   {-0.792474f, -0.779962f},
                         {-0.614856f, 0.386578f},   {-0.580859f, -0.208777f}, {-0.53795f, 0.716666f},
                         {-0.515427f, 0.0899991f},  {-0.454634f, -0.707938f}, {-0.420942f, 0.991272f},
                         {-0.261147f, 0.588488f},   {-0.211219f, 0.114841f},  {-0.146336f, -0.259194f},
                         {-0.139439f, -0.888668f},  {0.0116886f, 0.326395f},  {0.0380566f, 0.625477f},
                         {0.0625935f, -0.50853f},   {0.125584f, 0.0469069f},  {0.169469f, -0.997253f},
                         {0.320597f, 0.291055f},    {0.359172f, -0.633717f},  {0.435713f, -0.250832f},
                         {0.507797f, -0.916562f},   {0.545763f, 0.730216f},   {0.56859f, 0.11655f},
                         {0.743156f, -0.505173f},   {0.736442f, -0.189734f},  {0.843562f, 0.357036f},
                         {0.865413f, 0.763726f},    {0.872005f, -0.927f}};

}  // namespace

// The returned view refers to the static tables above, so it stays valid for the life of the
// program and the caller owns nothing.
WrapArray<const math::Vector2T<float>> GetPoissonDiskData(ShadowMapFilter filter) {
    switch (filter) {
        case SHADOW_MAP_FILTER_POISSON_8: return WrapArray<const Point>(DISK_8);
        case SHADOW_MAP_FILTER_POISSON_12: return WrapArray<const Point>(DISK_12);
        case SHADOW_MAP_FILTER_POISSON_16: return WrapArray<const Point>(DISK_16);
        case SHADOW_MAP_FILTER_POISSON_24: return WrapArray<const Point>(DISK_24);
        case SHADOW_MAP_FILTER_POISSON_32: return WrapArray<const Point>(DISK_32);
        default: break;
    }
    TVK_ASSERT_MSG(false, "Unsupported poisson disk filter");
    return WrapArray<const Point>();
}

}  // namespace tvk

namespace tvk::graphics {

namespace {

bool HasPCF(const ShaderBuildFacts& facts) { return facts.m_caps.m_HardwarePCF; }
int MaxOffset(const ShaderBuildFacts& facts) { return facts.m_caps.m_MaxTextureOffset; }

// Clamps the centre to the region in uvExtents, minimum in xy and maximum in zw, shrunk by the
// given number of texels so that taps around it stay inside. The size is pasted as GLSL text and
// needs a decimal point. The region must be at least twice the border wide, 10 texels for "5.0",
// because GLSL leaves clamp undefined when the minimum exceeds the maximum.
std::string Border(const char* size) {
    return std::string("   vec2 borderSize = vec2(texelSize * ") + size +
           ");\n   texCoords.xy = clamp(texCoords.xy, uvExtents.xy + borderSize, uvExtents.zw - borderSize);\n";
}

const char* const HALF_TEXEL = "   texCoords.xy += vec2(texelSize * 0.5);\n";
// Opens the function body as well as the parameter list, so each user must write the return and
// the closing brace.
const char* const DEPTH_ARGS = "(SHADOW_SAMPLER shadowDepthMap, vec4 texCoords, vec2 texelSize, vec4 uvExtents)\n{\n"
                               "   float shadowTotal = 0.0;\n";

// Both bounds are inclusive: -1 to 0 gives 4 taps, -2 to 1 gives 16 and -4 to 3 gives 64.
void BoxTaps(std::ostream& out, int low, int high, float fraction, const ShaderBuildFacts& facts) {
    for (int y = low; y <= high; ++y) {
        for (int x = low; x <= high; ++x) out << ShadowMapFiltering::ShadowDepthMapOffsetTap(x, y, fraction, fraction, facts);
    }
}

// True for the four outer corners of the -2 to 1 grid, which the approximate filters sample first.
bool IsCorner(int x, int y) { return (x == -2 || x == 1) && (y == -2 || y == 1); }

// The filter must be a Poisson value; any other trips the assertion in GetPoissonDiskData and
// yields a function without taps.
void DiskFunction(std::ostream& out, const char* name, ShadowMapFilter filter, const ShaderBuildFacts& facts) {
    out << "\nfloat " << name << DEPTH_ARGS << Border("5.0");
    const auto disk = GetPoissonDiskData(filter);
    for (const Point& p : disk) {
        // Scales the disk to whole texels: (0.527837, -0.085868) becomes (0.924, -0.150) and
        // rounds to (1, 0). The largest coordinates reach 1.75 and round to 2, so offsets fall on
        // a grid of 5 by 5. The disk of 32 points must therefore repeat some of the 25 offsets,
        // and a repeated one simply weighs more.
        const int x = int(std::lround(double(p.x) * 1.75));
        const int y = int(std::lround(double(p.y) * 1.75));
        out << ShadowMapFiltering::ShadowDepthMapOffsetTap(x, y, 0.0f, 0.0f, facts);
    }
    // Averages the taps, with a factor of 0.125 for 8 points; the size test avoids dividing by
    // zero on an empty disk.
    out << "    return shadowTotal * " << (disk.size() != 0 ? 1.0 / double(disk.size()) : 0.0) << ";\n}\n";
}

}  // namespace

// Returns one GLSL statement that adds a tap to shadowTotal, so the surrounding function must have
// that variable and the DEPTH_ARGS parameters in scope. Only the two helper-call forms use the
// fractions: x = -2 with fx = 0.5 prints -1.5, while textureLodOffset takes whole texels and
// leaves fx and fy out.
std::string ShadowMapFiltering::ShadowDepthMapOffsetTap(int x, int y, float fx, float fy,
                                                        const ShaderBuildFacts& facts) {
    std::ostringstream out;
    // The larger of the two distances, so (-2, 1) needs a reach of 2. The floor of 1 sends even
    // the centre tap to a helper when the device offers no offsets.
    const int reach = std::max({1, std::abs(x), std::abs(y)});
    // This form does no clamping of its own and relies on Border. With a border of 2.5 texels and
    // an offset of 2, the tap still lands half a texel inside the region.
    if (HasPCF(facts) && MaxOffset(facts) >= reach && facts.m_vendor != hardware::GPU_VENDOR_AMD) {
        out << "   shadowTotal += vec4(textureLodOffset(shadowDepthMap, texCoords.xyz, 0.0, ivec2(" << x << ", " << y
            << "))).r;\n";
    } else if (HasPCF(facts)) {
        out << "   shadowTotal += ShadowDepthMapOffsetTapPCF(shadowDepthMap, texCoords, vec2(" << float(x) + fx << ", "
            << float(y) + fy << "), texelSize, uvExtents);\n";
    } else {
        // Without hardware comparison the shader compares: step gives 1.0 when the stored depth is
        // at least texCoords.z, so the total counts lit taps.
        out << "   shadowTotal += step(texCoords.z, ShadowDepthMapOffsetTap(shadowDepthMap, texCoords, vec2("
            << float(x) + fx << ", " << float(y) + fy << "), texelSize, uvExtents));\n";
    }
    return out.str();
}

std::string ShadowMapFiltering::ShadowTranslucencyMapOffsetTap(int x, int y, float fx, float fy) {
    std::ostringstream out;
    out << "   minTranslucency = min(ShadowTranslucencyMapOffsetTap(shadowTranslucencyMap, vec2(texCoords.x, "
           "texCoords.y), vec2("
        << float(x) + fx << ", " << float(y) + fy << "), texelSize), minTranslucency);\n";
    return out.str();
}

std::string ShadowMapFiltering::BuildFragment(ShadowMapFilter filter) {
    return BuildFragment(filter, ShaderBuildFacts::FromDevice());
}

std::string ShadowMapFiltering::BuildFragment(ShadowMapFilter filter, const ShaderBuildFacts& facts) {
    const bool pcf = HasPCF(facts);
    const int m = MaxOffset(facts);
    std::ostringstream out;
    // The guard keeps one copy when several fragments of a shader carry the library; without it
    // the functions would be defined twice. The first copy's filter and facts then hold for the
    // whole shader.
    out << "#ifndef SHADOW_MAP_FILTERING_INC\n#define SHADOW_MAP_FILTERING_INC\n";

    // Single taps.
    out << "\nfloat ShadowDepthMapTap(sampler2D shadowDepthMap, vec2 texCoords)\n{\n"
           "   vec4 shadowTexel = texture2DLodCompat(shadowDepthMap, texCoords, 0.0);\n   return shadowTexel.r;\n}\n";
    // The PCF helpers take a sampler2DShadow, so they are written only when the device compares in
    // hardware.
    if (pcf) {
        out << "\nfloat ShadowDepthMapTapPCF(sampler2DShadow shadowDepthMap, vec4 texCoords)\n{\n"
               "   return shadow2DLodCompat(shadowDepthMap, texCoords.xyz, 0.0);\n}\n";
    }

    // Offset taps, then their twins clamped inside a cube face's extents.
    const char* const move = "   texCoords.xy += (texelOffset * texelSize);\n";
    // Holds each single tap half a texel inside the extents, so that bilinear filtering does not
    // blend in texels from beyond the edge.
    const char* const clampToExtents =
        "     vec2 halfTexelSize = vec2(texelSize * 0.5);\n"
        "   texCoords.x = clamp(texCoords.x, uvExtents.x + halfTexelSize.x, uvExtents.z - halfTexelSize.x);\n"
        "   texCoords.y = clamp(texCoords.y, uvExtents.y + halfTexelSize.y, uvExtents.w - halfTexelSize.y);\n";
    const char* const fetch = "   vec4 shadowTexel = texture2DLodCompat(shadowDepthMap, texCoords.xy, 0.0);\n"
                              "   return shadowTexel.r;\n}\n";
    const char* const fetchPCF = "   return shadow2DLodCompat(shadowDepthMap, texCoords.xyz, 0.0);\n}\n";
    out << "\nfloat ShadowDepthMapOffsetTap(sampler2D shadowDepthMap, vec4 texCoords, vec2 texelOffset, vec2 "
           "texelSize)\n{\n"
        << move << fetch;
    if (pcf) {
        out << "\nfloat ShadowDepthMapOffsetTapPCF(sampler2DShadow shadowDepthMap, vec4 texCoords, vec2 texelOffset, "
               "vec2 texelSize)\n{\n"
            << move << fetchPCF;
    }
    // Overloads the helper above by its extra uvExtents parameter; the taps of the depth filters
    // call this clamped version.
    out << "\nfloat ShadowDepthMapOffsetTap(sampler2D shadowDepthMap, vec4 texCoords, vec2 texelOffset, vec2 "
           "texelSize, vec4 uvExtents)\n{\n"
        << move << clampToExtents << fetch;
    if (pcf) {
        out << "\nfloat ShadowDepthMapOffsetTapPCF(sampler2DShadow shadowDepthMap, vec4 texCoords, vec2 texelOffset, "
               "vec2 texelSize, vec4 uvExtents)\n{\n"
            << move << clampToExtents << fetchPCF;
    }
    out << "\nfloat ShadowTranslucencyMapOffsetTap(sampler2D shadowTranslucencyMap, vec2 texCoords, vec2 texelOffset, "
           "vec2 texelSize)\n{\n   texCoords += (texelOffset * texelSize);\n"
           "   return texture2DLodCompat(shadowTranslucencyMap, texCoords, 0.0).r;\n}\n";

    out << "\nfloat ShadowDepthMapFilter1x1(SHADOW_SAMPLER shadowDepthMap, vec4 texCoords)\n{\n";
    // Either branch gives 1.0 for lit in the plain case: a stored depth of 0.6 against texCoords.z
    // of 0.5 passes, 0.4 does not.
    out << (pcf ? "   return ShadowDepthMapTapPCF(shadowDepthMap, texCoords);\n"
                : "   return step(texCoords.z, ShadowDepthMapTap(shadowDepthMap, texCoords.xy));\n");
    out << "}\n";

    // Box filters.
    out << "\nfloat ShadowDepthMapFilter2x2Box" << DEPTH_ARGS;
    // The shift precedes Border so that the clamp covers the shifted centre too.
    if (m >= 2) out << HALF_TEXEL;
    out << Border("1.5");
    BoxTaps(out, -1, 0, 0.0f, facts);
    out << "   return shadowTotal * 0.25;\n}\n";

    out << "\nfloat ShadowDepthMapFilter4x4BoxApprox" << DEPTH_ARGS;
    if (m >= 2) out << HALF_TEXEL;
    out << Border("2.5");
    for (int y : {-2, 1}) {
        for (int x : {-2, 1}) out << ShadowDepthMapOffsetTap(x, y, 0.5f, 0.5f, facts);
    }
    // If the four corners agree, the other twelve taps are skipped: all dark returns 0, all lit
    // returns 4 * 0.25 = 1. The limit of 3.9 leaves room for rounding. A small feature between the
    // corners can be missed, which is the price of the shortcut.
    out << "   if (shadowTotal == 0.0 || shadowTotal >= 3.9)\n   {\n      return shadowTotal * 0.25;\n   }\n";
    for (int y = -2; y <= 1; ++y) {
        for (int x = -2; x <= 1; ++x) {
            // The corners are already in shadowTotal; adding them again would let the sum reach 20
            // and the result 1.25. With 2 from the corners and 6 from here, the return is 8 *
            // 0.0625 = 0.5.
            if (!IsCorner(x, y)) out << ShadowDepthMapOffsetTap(x, y, 0.5f, 0.5f, facts);
        }
    }
    out << "   return shadowTotal *= 0.0625;\n}\n";

    out << "\nfloat ShadowDepthMapFilter4x4Box" << DEPTH_ARGS << Border("5.0");
    BoxTaps(out, -2, 1, 0.0f, facts);
    out << "   return shadowTotal *= 0.0625;\n}\n";

    out << "\nfloat ShadowDepthMapFilter8x8Box" << DEPTH_ARGS << Border("5.0");
    BoxTaps(out, -4, 3, 0.0f, facts);
    // The 64 taps are not averaged but put through a soft curve: totals up to 2 give 0, 30 gives
    // 0.5 and 58 or more gives 1.
    out << "   return smoothstep(2.0, 58.0, shadowTotal);\n}\n";

    DiskFunction(out, "ShadowDepthMapDiskFilter", filter, facts);
    // These two are present whatever filter was asked for, so a shader can call a fixed tap count
    // by name.
    DiskFunction(out, "ShadowDepthMapDiskFilter8Tap", SHADOW_MAP_FILTER_POISSON_8, facts);
    DiskFunction(out, "ShadowDepthMapDiskFilter12Tap", SHADOW_MAP_FILTER_POISSON_12, facts);

    out << "float ShadowDepthMapFilterExp(SHADOW_SAMPLER shadowDepthMap, vec4 texCoords, vec2 texelSize)\n{\n"
           "    float occluderDepth = ShadowDepthMapFilter1x1(shadowDepthMap, texCoords);\n"
           "    float recieverDepth = texCoords.z;\n    const float darkeningFactor = 100.0;\n"
           "    return exp(darkeningFactor * (occluderDepth - recieverDepth));\n}\n";

    // Translucency filters keep the least translucent tap.
    const char* const open = "   float minTranslucency = 1.0;\n";
    const char* const close = "   return minTranslucency;\n}\n";
    // Takes no uvExtents, so unlike the two 4x4 versions it does not clamp its coordinates.
    out << "\nfloat ShadowTranslucencyMapFilter2x2Box(sampler2D shadowTranslucencyMap, vec2 texCoords, vec2 "
           "texelSize)\n{\n"
        << open;
    for (int y = -1; y <= 0; ++y) {
        for (int x = -1; x <= 0; ++x) out << ShadowTranslucencyMapOffsetTap(x, y, 0.0f, 0.0f);
    }
    out << close;
    out << "\nfloat ShadowTranslucencyMapFilter4x4BoxApprox(sampler2D shadowTranslucencyMap, vec2 texCoords, vec2 "
           "texelSize, vec4 uvExtents)\n{\n"
        << open << Border("2.5");
    for (int y : {-2, 1}) {
        for (int x : {-2, 1}) out << ShadowTranslucencyMapOffsetTap(x, y, 0.5f, 0.5f);
    }
    // One corner below 1.0 ends the search: corners of 1, 1, 0.4 and 1 return 0.4, even if an
    // inner tap would be lower. Only when all four are fully translucent are the other twelve
    // read.
    out << "   if (minTranslucency < 1.0)\n   {\n      return minTranslucency;\n   }\n";
    for (int y = -2; y <= 1; ++y) {
        for (int x = -2; x <= 1; ++x) {
            if (!IsCorner(x, y)) out << ShadowTranslucencyMapOffsetTap(x, y, 0.5f, 0.5f);
        }
    }
    out << close;
    out << "\nfloat ShadowTranslucencyMapFilter4x4Box(sampler2D shadowTranslucencyMap, vec2 texCoords, vec2 "
           "texelSize, vec4 uvExtents)\n{\n"
        << open << Border("5.0");
    // Reads all 16 taps with no early return, so this version finds the true minimum of the grid.
    for (int y = -2; y <= 1; ++y) {
        for (int x = -2; x <= 1; ++x) out << ShadowTranslucencyMapOffsetTap(x, y, 0.0f, 0.0f);
    }
    out << close;

    // Closes the guard opened at the top; new functions belong above it, or they would be repeated
    // with each copy of the library.
    out << "\n#endif\n";
    return out.str();
}

}  // namespace tvk::graphics
