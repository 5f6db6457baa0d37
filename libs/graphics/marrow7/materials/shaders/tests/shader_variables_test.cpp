/*
 * Checks the table behind the ShaderVariable enum, where dereferencing an enumerator gives the
 * name, format, normalised flag and usage of one shader input. The first test pins chosen entries
 * to literal values, including the last one. The second walks the whole enum and checks the rules
 * that hold for its uniform part and its attribute part. Both use plain integers for format and
 * usage, so renumbering either enum shows up here.
 */
#include "graphics/marrow7/materials/shaders/shader_variables.h"

#include <gtest/gtest.h>

#include <string>

namespace tvk::graphics {
namespace {

TEST(ShaderVariables, EntriesCarryTheirNameFormatFlagAndUsage) {
    struct Case {
        ShaderVariable variable;
        const char* name;
        int format;
        bool normalised;
        int usage;
    };
    // Two enumerators may share a shader name and differ in format: uZBufferParams exists with
    // formats 2 and 3, and aVertexNormal as normalised 15 or plain 2. The name alone therefore
    // does not identify an entry.
    const Case cases[] = {
        {SV_U_MODEL_MATRIX, "uModelMatrix", 30, false, 14},
        {SV_U_ZBUFFER_PARAMS_FLOAT3, "uZBufferParams", 2, false, 14},
        {SV_U_ZBUFFER_PARAMS_FLOAT4, "uZBufferParams", 3, false, 14},
        {SV_U_WATER_NORMAL_MAP_TEX_COORD_PARAMS_1_UV_ROTATION, "uWaterNormalMapTexCoordParams[1].uvRotation", 28,
         false, 14},
        {SV_U_STIPPLE_CUTOUT_START_RANGE_AND_MIN_ALPHA, "uStippleCutoutStartRangeAndMinAlpha", 3, false, 14},
        {SV_A_VERTEX_POSITION_2D_SHORT2, "aVertexPosition2D", 14, false, 0},
        {SV_A_VERTEX_SKIN_WEIGHTS, "aVertexSkinWeights", 12, true, 0},
        {SV_A_VERTEX_NORMAL_SHORT3, "aVertexNormal", 15, true, 3},
        {SV_A_VERTEX_NORMAL_FLOAT3, "aVertexNormal", 2, false, 3},
        {SV_A_VERTEX_TANGENT, "aVertexTangent", 8, true, 6},
        {SV_A_VERTEX_COLOUR, "aVertexColour", 12, true, 10},
        {SV_A_TEXTURE_UV_HALF2, "aTextureUV", 26, false, 5},
        {SV_A_DUMMY0_USHORT1, "aDummy0", 17, false, 15},
        {SV_A_DUMMY3_UBYTE1, "aDummy3", 9, false, 15},
    };
    for (const Case& c : cases) {
        const render::ShaderProgramVariable& v = *c.variable;
        EXPECT_STREQ(v.m_name.c_str(), c.name) << int(c.variable);
        EXPECT_EQ(int(v.m_format), c.format) << c.name;
        EXPECT_EQ(v.m_normalised, c.normalised) << c.name;
        EXPECT_EQ(v.m_usage, c.usage) << c.name;
    }
    EXPECT_EQ(int(SV_A_DUMMY3_UBYTE1), SHADER_VARIABLE_COUNT - 1);
}

TEST(ShaderVariables, UniformsAndAttributesKeepToTheirRanges) {
    for (int i = 0; i < SHADER_VARIABLE_COUNT; ++i) {
        const render::ShaderProgramVariable& v = *ShaderVariable(i);
        const std::string name = v.m_name.c_str();
        ASSERT_FALSE(name.empty()) << i;
        // The hash is the one uniform locations are looked up by.
        EXPECT_EQ(v.m_name.GetHash(), HashStringFNV1(v.m_name.c_str())) << name;
        // The enum is split in two: everything before the first attribute is a uniform or sampler.
        // A uniform inserted after this enumerator would fail the attribute checks.
        if (i < int(SV_A_VERTEX_POSITION_2D_SHORT2)) {
            EXPECT_TRUE(name[0] == 'u' || name[0] == 's') << name;
            EXPECT_FALSE(v.m_normalised) << name;
            EXPECT_EQ(v.m_usage, 14) << name;
        } else {
            EXPECT_EQ(name[0], 'a') << name;
            // Compares two conditions, so it works both ways: a dummy must have usage 15, and
            // nothing else may have it.
            EXPECT_EQ(v.m_usage == 15, name.find("aDummy") == 0) << name;
        }
    }
}

}  // namespace
}  // namespace tvk::graphics
