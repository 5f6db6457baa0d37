// The one table every post-process uniform and sampler name comes from.
#include "graphics/postprocess/shader_variables.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace tvk::postprocess {
namespace {

// The cases are a sample of the table, not the whole of it, and the two counts at the end fix its
// size.
TEST(PostProcessShaderVariables, FortyEightEntriesNamedAndFormattedAsTheProgramsDeclareThem) {
    struct Case {
        ShaderVariable variable;
        const char* name;
        int format;
    };
    const Case cases[] = {
        {SV_S_SCENE_HDR_TEX, "sSceneHDRTex", 9},
        {SV_U_ZBUFFER_PARAMS, "uZBufferParams", 3},
        {SV_U_SAMPLE_OFFSETS_3X3, "uSampleOffsets3x3", 3},
        {SV_U_TIME_DELTA, "uTimeDelta", 0},
        {SV_U_SAMPLE_PIXEL_SIZE_AND_ITERATION, "uSamplePixelSizeAndIteration", 2},
        {SV_U_FXAA_QUALITY_RCP_FRAME, "uFxaaQualityRcpFrame", 1},
        {SV_U_OUTLINE_AND_SHADOW_SWITCH, "uOutlineAndShadowSwitch", 9},
        {SV_U_FOCUS_SIZE, "uFocusSize", 1},
        {SV_S_FOCUS_TEX, "sFocusTex", 9},
    };
    // Dereferencing a ShaderVariable gives its name, while GetShaderVariable gives the whole
    // entry, so both ways in are checked against the same row.
    for (const Case& c : cases) {
        EXPECT_STREQ((*c.variable).c_str(), c.name);
        EXPECT_EQ(int(GetShaderVariable(c.variable).m_format), c.format) << c.name;
    }
    // The last index and the count are pinned together, so adding or removing an entry fails here
    // until both numbers are updated.
    EXPECT_EQ(int(SV_S_FOCUS_TEX), 47);
    EXPECT_EQ(int(SHADER_VARIABLE_COUNT), 48);
}

TEST(PostProcessShaderVariables, SamplersCarryFormatNineAndEveryNameIsItsOwn) {
    std::set<std::string> names;
    // Casting each integer below the count reaches every entry, which relies on the enumerators
    // running from 0 without gaps.
    for (int i = 0; i < SHADER_VARIABLE_COUNT; ++i) {
        const render::ShaderProgramVariable& v = GetShaderVariable(ShaderVariable(i));
        const std::string name = v.m_name.c_str();
        // insert reports false for a name already in the set, which is how a duplicate shows up.
        EXPECT_TRUE(names.insert(name).second) << name;
        EXPECT_FALSE(v.m_normalised) << name;
        EXPECT_EQ(v.m_usage, 14) << name;
        // The hash is what uniform locations are looked up by.
        EXPECT_EQ(v.m_name.GetHash(), HashStringFNV1(v.m_name.c_str())) << name;
        if (name[0] == 's') {
            EXPECT_EQ(int(v.m_format), 9) << name;
        } else {
            // uOutlineAndShadowSwitch begins with u yet has format 9, hence the exception for
            // names containing Switch.
            EXPECT_TRUE(int(v.m_format) <= 3 || name.find("Switch") != std::string::npos) << name;
        }
    }
}

}  // namespace
}  // namespace tvk::postprocess
