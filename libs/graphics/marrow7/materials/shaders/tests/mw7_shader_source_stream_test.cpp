// The engine's shader streams: header, effect defines and the mandatory
// fragments, as text and compiled on the device (Mesa under Xvfb).
#include "graphics/marrow7/materials/shaders/mw7_shader_source_stream.h"

#include <gtest/gtest.h>

#include <string>

#include "graphics/marrow7/materials/shaders/effect_shader_texts.h"
#include "graphics/marrow7/materials/shaders/shader_variables.h"
#include "graphics/shaderlib/shader_source_provider.h"
#include "graphics/shaderlib/tests/shader_compile_fixture.h"

namespace tvk::graphics {
namespace {

// A model vertex source's lists in miniature: SSAO is not among them.
class ListedSource : public ShaderSource {
public:
    // The two lists together are what this source understands. A requested effect found in
    // neither, such as SSAO, gets no define.
    ListedSource() : ShaderSource({VIEW_TRANSFORMS}, {DIFFUSE_MAP, TEXTURE_ATLAS}) {}
    std::string GetSource(const EffectManager&, const EffectList& requested) const override { return Text(requested); }
    // No source consults the effect manager.
    std::string Text(const EffectList& requested) const {
        // The stream's constructor already writes the header, the defines and the shared
        // fragments, so a main is all that is missing for text that compiles.
        MW7VertexShaderSourceStream stream(*this, requested);
        stream << "void main()\n{\n    gl_Position = vec4(0.0, 0.0, 0.0, 1.0);\n}\n";
        return stream.str();
    }
};

const char* const DEFINES_BANNER =
    "\n/***************************************************/\n"
    "/***************** Effect Defines ******************/\n"
    "/***************************************************/\n";

class MW7ShaderSourceStreamTest : public test::ShaderCompileFixture {};

TEST_F(MW7ShaderSourceStreamTest, AnEmptyRequestWritesHeaderEmptyDefinesAndTheMandatoryBlock) {
    MW7PixelShaderSourceStream stream{EffectList()};
    const std::string text = stream.str();
    // The expected header comes from the render layer's own stream with the same precisions, so a
    // change to the header's wording needs no change here.
    const std::string header = render::PixelShaderSourceStream(MW7PixelShaderSourceStream::DefaultPrecisions()).str();
    // rfind with position 0 tries a match only at the start, so a result of 0 means that the text
    // begins with the header. The checks below use the same idiom, each on what is left after the
    // piece before it.
    ASSERT_EQ(text.rfind(header, 0), 0u);
    const std::string rest = text.substr(header.size());
    // With no effects the opening and closing banners meet with nothing between them.
    const std::string emptyDefines =
        std::string(DEFINES_BANNER) + "\n/*************************************************/\n\n";
    ASSERT_EQ(rest.rfind(emptyDefines, 0), 0u);
    const std::string mandatory = rest.substr(emptyDefines.size());
    EXPECT_EQ(mandatory.rfind("\n/***************************************************/\n"
                              "/********** Mandatory Shader Fragments *************/\n",
                              0),
              0u);
    EXPECT_NE(mandatory.find("#define MATERIAL_SETTINGS_TEXTURE_RESOLUTION 128.0\n"), std::string::npos);
    // The shared files in their order.
    size_t last = 0;
    for (ShaderResource file : {MATH_UTILS_INC, CONVERSION_UTILS_INC, PACK_UTILS_INC, UNPACK_UTILS_INC,
                                SHARED_MULTISAMPLE_TEXTURE_INC, SHARED_VIEWPORT_LOOKUP_SCALE_UNIFORMS_INC}) {
        // Each search starts one character past the start of the previous match, so a file that
        // was written earlier than its turn is not found and the assert names it.
        const size_t at = mandatory.find(shadersourceprovider::GetShaderString(file), last);
        ASSERT_NE(at, std::string::npos) << GetResourceFilename(file);
        last = at + 1;
    }
    // The 56 characters are one newline, a banner line of 53 and two more newlines. They must be
    // the very last ones, since a source's own text follows directly.
    EXPECT_EQ(mandatory.substr(mandatory.size() - 56), "\n/***************************************************/\n\n");

    EXPECT_EQ(Compile(GL_FRAGMENT_SHADER, text + "void main()\n{\n    gl_FragColor = vec4(1.0);\n}\n"), "");
}

TEST_F(MW7ShaderSourceStreamTest, ASourceDefinesOnlyTheRequestedEffectsItUnderstands) {
    const ListedSource source;
    const std::string text = source.Text(EffectList{SSAO, TEXTURE_ATLAS, VIEW_TRANSFORMS});
    // The match runs from the banner through both defines into the closing line, so any extra
    // define between them fails the test. The request names VIEW_TRANSFORMS last and TEXTURE_ATLAS
    // before it, with SSAO in front.
    EXPECT_NE(text.find(std::string(DEFINES_BANNER) + "#define TEXTURE_ATLAS\n#define VIEW_TRANSFORMS\n\n/****"),
              std::string::npos);
    EXPECT_EQ(text.find("#define SSAO"), std::string::npos);
    EXPECT_EQ(Compile(GL_VERTEX_SHADER, text), "");

    // Without a source every requested effect is defined.
    MW7VertexShaderSourceStream all{EffectList{SSAO}};
    EXPECT_NE(all.str().find("#define SSAO\n"), std::string::npos);
}

// The effect modules' declarations name table variables and compile inside
// an engine pixel shader.
TEST_F(MW7ShaderSourceStreamTest, EffectDeclarationsCompileAndNameTableVariables) {
    MW7PixelShaderSourceStream stream{EffectList()};
    // The main reads each uniform that is checked below, so a missing declaration or a wrong type
    // shows up as a compile error. The scalar highlight is widened with vec4, and the tick fade
    // needs at least two components for its swizzle.
    stream << StippleCutoutEffect::BuildUniforms() << DebugMaterialHighlightEffect::BuildUniforms()
           << WaterCommonShaderEffect::BuildDefines() << WaterCommonShaderEffect::BuildUniforms()
           << "void main()\n{\n    gl_FragColor = uStippleCutoutPosDepthVisibility + "
              "uStippleCutoutStartRangeAndMinAlpha + vec4(uDebugMaterialHighlight) + uWaterFeatureFlags + "
              "uWaterNormalMapTextureScales_FlowNoiseScale + uWaterTickFade.xyxy;\n}\n";
    EXPECT_EQ(Compile(GL_FRAGMENT_SHADER, stream.str()), "");
    for (ShaderVariable v : {SV_U_STIPPLE_CUTOUT_POS_DEPTH_VISIBILITY, SV_U_STIPPLE_CUTOUT_START_RANGE_AND_MIN_ALPHA,
                             SV_U_DEBUG_MATERIAL_HIGHLIGHT, SV_U_WATER_FEATURE_FLAGS,
                             SV_U_WATER_NORMAL_MAP_TEXTURE_SCALES_FLOW_NOISE_SCALE, SV_U_WATER_TICK_FADE}) {
        // Looks for a space, the table's name and a semicolon at the end of a line. This ties the
        // declared name to the one in the variable table; compiling alone would not notice if the
        // two drifted apart.
        EXPECT_NE(stream.str().find(std::string(" ") + (*v).m_name.c_str() + ";\n"), std::string::npos)
            << (*v).m_name.c_str();
    }
    EXPECT_EQ(StippleCutoutEffect::BuildUniforms().rfind("   uniform highp vec4 ", 0), 0u);
    EXPECT_FALSE(WaterCommonShaderEffect::UseGLES2CompatMode());
    EXPECT_EQ(DebugMaterialHighlightEffect::m_materialHighlightID, -1);
}

TEST(ShaderTypes, NamesFollowTheTypes) {
    // The names are matched to the enum by position, so an entry added to or dropped from one side
    // alone shifts those after it. Checking several types spread over the enum catches such a
    // shift.
    EXPECT_STREQ(ShaderTypeStrings[SHADER_TYPE_MODEL_GEOMETRY], "MODEL_GEOMETRY");
    EXPECT_STREQ(ShaderTypeStrings[SHADER_TYPE_HBAO], "HBAO");
    EXPECT_STREQ(ShaderTypeStrings[SHADER_TYPE_DEFERRED_SHADOWS], "DEFERRED_SHADOWS");
    EXPECT_STREQ(ShaderTypeStrings[SHADER_TYPE_DEPTH_DOWNSAMPLE_PACKED], "DEPTH_DOWNSAMPLE_PACKED");
}

}  // namespace
}  // namespace tvk::graphics
