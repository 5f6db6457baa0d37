// The shared fragment builders as text, on filled-in device records: the
// shadow filter library's tap forms by hardware comparison, texel-offset
// reach and vendor, the Poisson disks, and the device-dependent defines.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "assert_capture.h"
#include "graphics/marrow7/materials/shaders/shared/light_fragments.h"
#include "graphics/marrow7/materials/shaders/shared/shader_fragments.h"
#include "graphics/marrow7/materials/shaders/shared/shadow_map_filtering.h"

namespace tvk::graphics {
namespace {

// Sets just the three facts the filter library is tested on; others keep the defaults of
// ShaderBuildFacts. No device is asked, so any combination of reach and vendor can be tried.
ShaderBuildFacts Facts(bool pcf, int maxOffset, hardware::GPUVendor vendor) {
    ShaderBuildFacts facts;
    facts.m_caps.m_HardwarePCF = pcf;
    facts.m_caps.m_MaxTextureOffset = maxOffset;
    facts.m_vendor = vendor;
    return facts;
}

// The body of one function of the library, from its name to the closing brace.
std::string Function(const std::string& text, const std::string& signatureStart) {
    // The leading newline and return type match a definition and not a call. The closing "(" keeps
    // ShadowDepthMapDiskFilter from matching ShadowDepthMapDiskFilter8Tap.
    const size_t at = text.find("\nfloat " + signatureStart + "(");
    if (at == std::string::npos) return std::string();
    // The end is the first brace that stands alone at the start of a line, so indented inner
    // blocks do not cut the body short. The 3 added below keeps that brace and its newlines.
    const size_t end = text.find("\n}\n", at);
    return text.substr(at, end - at + 3);
}

// Collects the accumulating lines of a filter, one string per sample, without their newline. The
// search goes on from the end of each line, so a line counts once.
std::vector<std::string> TapLines(const std::string& body) {
    std::vector<std::string> taps;
    size_t at = 0;
    while ((at = body.find("   shadowTotal += ", at)) != std::string::npos) {
        const size_t end = body.find('\n', at);
        taps.push_back(body.substr(at, end - at));
        at = end;
    }
    return taps;
}

TEST(ShadowMapFilterLibrary, WithoutHardwareComparisonNothingEndsInPCFAndTapsStep) {
    const std::string text =
        ShadowMapFiltering::BuildFragment(SHADOW_MAP_FILTER_POISSON_12, Facts(false, 8, hardware::GPU_VENDOR_NVIDIA));
    // No name ends in "PCF" where it is called.
    EXPECT_EQ(text.find("PCF("), std::string::npos);
    EXPECT_NE(text.find("   return step(texCoords.z, ShadowDepthMapTap(shadowDepthMap, texCoords.xy));\n"),
              std::string::npos);
    // Without hardware comparison the shader compares the depth itself, so each sample has to be
    // wrapped in step() before it is added.
    for (const std::string& tap : TapLines(Function(text, "ShadowDepthMapFilter4x4BoxApprox"))) {
        EXPECT_EQ(tap.find("   shadowTotal += step(texCoords.z, ShadowDepthMapOffsetTap(shadowDepthMap, texCoords, vec2("),
                  0u)
            << tap;
    }
    // The fractional offsets are kept in the step form.
    EXPECT_NE(text.find("vec2(-1.5, -1.5), texelSize, uvExtents));\n"), std::string::npos);
    EXPECT_EQ(text.rfind("#ifndef SHADOW_MAP_FILTERING_INC\n#define SHADOW_MAP_FILTERING_INC\n", 0), 0u);
    // The last 8 characters are the "#endif" line with a newline on either side, so the guard
    // closes after everything else in the fragment.
    EXPECT_EQ(text.substr(text.size() - 8), "\n#endif\n");
}

// A sample can use textureLodOffset with a constant ivec2, or compute its coordinate through
// ShadowDepthMapOffsetTapPCF. The choice is made per tap, so one filter may mix both forms.
TEST(ShadowMapFilterLibrary, TapFormFollowsOffsetReachAndVendor) {
    struct Case {
        int maxOffset;
        hardware::GPUVendor vendor;
        int offsetTaps;  // of the 64 taps of the 8x8 box
    };
    // The box runs from -4 to 3 on both axes. With a reach of 3, the offsets -3 to 3 remain on
    // each axis, and 7 * 7 = 49 taps keep the offset form. AMD gets none even with a reach of 8.
    const Case cases[] = {
        {8, hardware::GPU_VENDOR_NVIDIA, 64},
        // |x| or |y| = 4 is out of reach: the 15 taps of row -4 and column -4.
        {3, hardware::GPU_VENDOR_NVIDIA, 49},
        {8, hardware::GPU_VENDOR_AMD, 0},
        {0, hardware::GPU_VENDOR_INTEL, 0},
    };
    for (const Case& c : cases) {
        const std::string text =
            ShadowMapFiltering::BuildFragment(SHADOW_MAP_FILTER_POISSON_12, Facts(true, c.maxOffset, c.vendor));
        const std::vector<std::string> taps = TapLines(Function(text, "ShadowDepthMapFilter8x8Box"));
        // An ASSERT, since the counts below mean nothing if the body was not found: TapLines would
        // return an empty list and the loop would check nothing.
        ASSERT_EQ(taps.size(), 64u);
        int offsetForm = 0;
        for (const std::string& tap : taps) {
            if (tap.find("textureLodOffset(shadowDepthMap, texCoords.xyz, 0.0, ivec2(") != std::string::npos) {
                ++offsetForm;
            } else {
                EXPECT_EQ(tap.find("   shadowTotal += ShadowDepthMapOffsetTapPCF(shadowDepthMap, texCoords, vec2("), 0u)
                    << tap;
                // On the row with a reach of 3, a tap that fell back must have a -4 in one of its
                // coordinates. This ties the fallback to the offset itself and not just to the
                // right total.
                if (c.maxOffset == 3 && c.vendor != hardware::GPU_VENDOR_AMD) {
                    EXPECT_TRUE(tap.find("vec2(-4, ") != std::string::npos || tap.find(", -4), ") != std::string::npos)
                        << tap;
                }
            }
        }
        EXPECT_EQ(offsetForm, c.offsetTaps) << c.maxOffset << " " << c.vendor;
        // The half-texel move of the small boxes hangs on the reach alone.
        const bool halfTexel = Function(text, "ShadowDepthMapFilter2x2Box").find("texCoords.xy += vec2(texelSize * 0.5);") !=
                               std::string::npos;
        // The AMD row has a reach of 8 and so still expects the move, although none of its 8x8
        // taps use the offset form. The Intel row, with a reach of 0, does not.
        EXPECT_EQ(halfTexel, c.maxOffset >= 2);
    }
}

TEST(ShadowMapFilterLibrary, DiskFiltersTapTheirDisksAndScaleByTheirCount) {
    const std::string text =
        ShadowMapFiltering::BuildFragment(SHADOW_MAP_FILTER_POISSON_12, Facts(false, 0, hardware::GPU_VENDOR_INTEL));
    const std::string disk = Function(text, "ShadowDepthMapDiskFilter");
    const std::vector<std::string> taps = TapLines(disk);
    ASSERT_EQ(taps.size(), 12u);
    int atMinusOne = 0;
    // The comparison adds 0 or 1 per tap. The twelve-point disk holds (-1, -1) twice, and dropping
    // the repeat would leave eleven taps against a scale of 1/12.
    for (const std::string& tap : taps) atMinusOne += tap.find("vec2(-1, -1)") != std::string::npos;
    EXPECT_EQ(atMinusOne, 2);
    EXPECT_NE(disk.find("    return shadowTotal * 0.0833333;\n}\n"), std::string::npos);

    // The eight taps are compared by position, so their order is fixed along with their values.
    const char* const eight[] = {"vec2(0, 0)",   "vec2(1, 0)",  "vec2(0, 1)",  "vec2(-1, 0)",
                                 "vec2(-1, -1)", "vec2(1, -1)", "vec2(-1, 1)", "vec2(1, 1)"};
    const std::vector<std::string> eightTaps = TapLines(Function(text, "ShadowDepthMapDiskFilter8Tap"));
    ASSERT_EQ(eightTaps.size(), 8u);
    for (size_t i = 0; i < 8; ++i) EXPECT_NE(eightTaps[i].find(eight[i]), std::string::npos) << eightTaps[i];

    struct Scale {
        ShadowMapFilter filter;
        const char* factor;
    };
    // Each factor is one over the number of taps, printed with six significant digits: 1/24
    // becomes 0.0416667. A disk whose size changed without its factor would make fully lit areas
    // too dark or too bright.
    for (const Scale& s : {Scale{SHADOW_MAP_FILTER_POISSON_8, "0.125"}, Scale{SHADOW_MAP_FILTER_POISSON_16, "0.0625"},
                           Scale{SHADOW_MAP_FILTER_POISSON_24, "0.0416667"},
                           Scale{SHADOW_MAP_FILTER_POISSON_32, "0.03125"}}) {
        const std::string other = ShadowMapFiltering::BuildFragment(s.filter, Facts(false, 0, hardware::GPU_VENDOR_INTEL));
        EXPECT_NE(Function(other, "ShadowDepthMapDiskFilter").find(std::string("shadowTotal * ") + s.factor + ";"),
                  std::string::npos)
            << s.factor;
    }
}

TEST(ShadowMapFilterLibrary, NoDiskFilterIsRefused) {
    // One value is a real filter that has no disk, the other a number cast into the enum. Both
    // must give an empty disk and one assert; the capture is created inside the loop so that its
    // count starts again for each.
    for (ShadowMapFilter filter : {SHADOW_MAP_FILTER_BOX_8X8, ShadowMapFilter(9)}) {
        test::AssertCapture asserts;
        EXPECT_EQ(GetPoissonDiskData(filter).size(), 0u);
        ASSERT_EQ(asserts.Count(), 1u);
        EXPECT_EQ(asserts.LastMessage(), "Unsupported poisson disk filter");
    }
}

// Sun and point light fragments each bring their own copy of the filter library, and a shader may
// contain both. The include guard lets the preprocessor skip the second copy, which would
// otherwise define the same functions again.
TEST(ShadowMapFilterLibrary, SunAndPointLightFragmentsCarryTheGuardedLibraryTwice) {
    const ShaderBuildFacts facts = Facts(true, 8, hardware::GPU_VENDOR_NVIDIA);
    const std::string text = DirLightShadowMapping::BuildUniforms(facts) +
                             DirLightShadowMapping::BuildFSFragment(SHADOW_MAP_FILTER_POISSON_12, facts) +
                             PointLightShadowMapping::BuildUniforms(facts) + PointLightShadowMapping::BuildFSFragment(facts);
    const std::string guard = "#ifndef SHADOW_MAP_FILTERING_INC\n";
    const size_t first = text.find(guard);
    ASSERT_NE(first, std::string::npos);
    EXPECT_NE(text.find(guard, first + 1), std::string::npos);
    EXPECT_NE(text.find("#define MAX_ATLAS_CASCADES 4\n"), std::string::npos);
    EXPECT_NE(text.find("#define MAX_SHADOW_CASTING_POINT_LIGHTS 4\n"), std::string::npos);
    EXPECT_NE(text.find("   uniform PointLightSMConsts uPointLightSMConsts[4];\n"), std::string::npos);
}

// Just the assert is checked; the returned text is ignored.
TEST(ShadowMapFilterLibrary, PointLightShadowsNeedHardwareComparison) {
    test::AssertCapture asserts;
    PointLightShadowMapping::BuildPreProcessor(Facts(false, 8, hardware::GPU_VENDOR_NVIDIA));
    EXPECT_EQ(asserts.Count(), 1u);
}

TEST(SharedFragments, DeviceDependentDefines) {
    ShaderBuildFacts facts = Facts(false, 4, hardware::GPU_VENDOR_INTEL);
    facts.m_caps.m_sRGBTextures = true;
    facts.m_caps.m_TextureGrad = true;  // without texture LOD: no TEXTURE_GRAD
    const std::string atlas = TextureAtlasLookup().BuildFSFragment(EffectList(), TEXTURE_ATLAS_LOOKUP_REPEAT, facts);
    // A prefix comparison, so these defines must come first and in this order, and a TEXTURE_GRAD
    // define among them would fail it.
    EXPECT_EQ(atlas.rfind("#define SRGB_TEXTURES\n#define LOOKUP_MODE_REPEAT\n\n#define TEXTURE_SETTINGS_USE_TEXEL_OFFSETS\n",
                          0),
              0u);
    {
        test::AssertCapture asserts;
        // 3 lies outside the known lookup modes. The message is compared as the code spells it.
        TextureAtlasLookup().BuildFSFragment(EffectList(), TextureAtlasLookupMode(3), facts);
        EXPECT_EQ(asserts.LastMessage(), "We have an unknown texture atlas loopup mode!");
    }
    const std::string indices = PointLightIndices::BuildFSFragment(facts);
    EXPECT_NE(indices.find("\n#define POINT_LIGHT_INDICES_USE_TEXEL_OFFSETS\n"), std::string::npos);
    // The inverses are printed rounded: 1/128 is exactly 0.0078125, while 1/8192 = 0.0001220703125
    // is cut to 0.00012207.
    EXPECT_NE(indices.find("\n#define POINT_LIGHT_INDICES_INV_TILE_FINESIZE 0.0078125"
                           "\n#define POINT_LIGHT_INDICES_MAPSQUARE_FINESIZE 8192.0"
                           "\n#define POINT_LIGHT_INDICES_INV_MAPSQUARE_FINESIZE 0.00012207\n"
                           "\n#define POINT_LIGHT_INDICES_ATTENUATION_FALLOFF_MAX 10.000000"
                           "\n#define POINT_LIGHT_INDICES_RADIUS_MAX 8320.0\n"),
              std::string::npos);
    // A reach of 3 is too short for the texel offsets and a reach of 4, used above, is enough, so
    // the two cases enclose the limit.
    EXPECT_EQ(PointLightIndices::BuildFSFragment(Facts(false, 3, hardware::GPU_VENDOR_INTEL))
                  .find("USE_TEXEL_OFFSETS"),
              std::string::npos);
    // The index is stored as 1 - i/4, so 0.75 gives (1 - 0.75) * 4 + 0.0625 = 1.0625 and int()
    // makes it 1. The 0.0625 absorbs small losses in storage: 0.7501 gives 0.9996 before it is
    // added, which would otherwise truncate to 0.
    EXPECT_EQ(DirLightShadowMapping::BuildSharedFragment(),
              "\nint UnpackShadowCascadeIndex(const float cascadeIndex)\n{\n   return int((1.0 - cascadeIndex) * "
              "float(4) + 0.0625);\n}\n");
}

}  // namespace
}  // namespace tvk::graphics
