// The GLSL header for each accepted version and stage, and the fatal error
// of the versions the device does not accept.
#include <gtest/gtest.h>

#include <string>

#include "hal/render/shaders/shader_source.h"

namespace tvk::render {
namespace {

bool Has(const std::string& text, const char* piece) { return text.find(piece) != std::string::npos; }

// The piece arrays may hold fewer than four entries. Unused places are null and both loops of the
// test skip them.
struct HeaderCase {
    int major;
    int minor;
    ShaderType type;
    // Goes into caps.m_UniformBuffers, and the other capabilities keep the defaults of
    // RenderDeviceCaps.
    bool uniformBuffers;
    // Matched as plain substrings, so a leading "\n" ties a piece to the start of a line and a
    // trailing one to its end. Without them "#define precise" would also match inside a longer
    // line.
    const char* present[4];
    const char* absent[4];
};

// The rows pin choices that hang on more than one input. The 1.50 vertex and 1.30 pixel rows both
// have uniform buffers, yet the first expects std140 macros and the second empty ones. For
// gl_FragColor, 4.10 expects a declaration with a location, 1.30 one without, and 1.10 none.
const HeaderCase kCases[] = {
    {1, 20, SHADER_TYPE_VERTEX, false,
     {"\n#version 120\n", "#define in varying\n#define out varying\n\n",
      "\nbool isNaN(float val)\n{\n", "\n#define shadow2DCompat texture\n"},
     {"#define attribute in", "#define gl_FragColor FragColor", "#define isNaN isnan", nullptr}},
    {1, 10, SHADER_TYPE_PIXEL, false,
     {"\n#version 110\n", "return shadow2D(shadowMap, texCoord).x;", "inputMatrix[2][2]);\n}\n",
      "\n#define SHADER_TYPE_PIXEL\n"},
     {"out vec4 gl_FragColor;", nullptr, nullptr, nullptr}},
    {4, 10, SHADER_TYPE_PIXEL, false,
     {"\n#version 410\n", "\nlayout (location = 0) out vec4 gl_FragColor;\n", "\n#define isNaN isnan\n", nullptr},
     {"#define precise\n", " fma(", "#define in varying", nullptr}},
    {1, 50, SHADER_TYPE_VERTEX, true,
     {"\n#define UNIFORM_BUFFER_BEGIN(name) layout (std140) uniform name { \n#define UNIFORM_BUFFER_END }; \n",
      "#define precise\nfloat fma(float a, float b, float c)\n{\n   return (a * b) + c;\n}\n\n",
      "uint fma(uint a, uint b, uint c)", nullptr},
     {"SHADER_TYPE_PIXEL", nullptr, nullptr, nullptr}},
    {1, 30, SHADER_TYPE_PIXEL, true,
     {"\n#define UNIFORM_BUFFER_BEGIN(name) \n#define UNIFORM_BUFFER_END\n", "\nout vec4 gl_FragColor;\n",
      "\n#define texture2D texture\n", nullptr},
     {"layout (std140)", "layout (location = 0)", nullptr, nullptr}},
    {4, 50, SHADER_TYPE_COMPUTE, false,
     {"\n#define SHADER_TYPE_COMPUTE\n", "\n#define sampler _UNDEFINED_SAMPLER_TYPE\n", nullptr, nullptr},
     {"texture2DLodCompat", "textureGatherCompat", "gl_FragColor;", nullptr}},
};

TEST(ShaderHeaderTest, PiecesFollowVersionStageAndCapabilities) {
    for (const HeaderCase& c : kCases) {
        RenderDeviceCaps caps;
        caps.m_UniformBuffers = c.uniformBuffers;
        const std::string header = BuildGLSLHeader(c.major, c.minor, c.type, caps);
        // Names the version in a failure, as all rows run inside one test.
        SCOPED_TRACE(std::to_string(c.major) + "." + std::to_string(c.minor));
        for (const char* piece : c.present) {
            if (piece != nullptr) {
                EXPECT_TRUE(Has(header, piece)) << piece;
            }
        }
        for (const char* piece : c.absent) {
            if (piece != nullptr) {
                EXPECT_FALSE(Has(header, piece)) << piece;
            }
        }
        // Every header opens with its version line and closes the banner.
        EXPECT_EQ(header.rfind("\n#version ", 0), 0u);
        const std::string banner = "\n/***************************************************/\n\n";
        // The size is compared first because the subtraction is unsigned: a header shorter than
        // the banner would wrap to a huge offset and make compare throw.
        EXPECT_TRUE(header.size() > banner.size() &&
                    header.compare(header.size() - banner.size(), banner.size(), banner) == 0);
    }
}

TEST(ShaderHeaderTest, CapabilitiesAddTheirDefines) {
    RenderDeviceCaps caps;
    caps.m_TextureGather = true;
    caps.m_MultisampleTextures = true;
    caps.m_MaxTextureOffset = 2;
    caps.m_TextureLod = true;
    const std::string header = BuildGLSLHeader(3, 30, SHADER_TYPE_VERTEX, caps);
    EXPECT_TRUE(Has(header, "#extension GL_ARB_texture_gather : enable"));
    EXPECT_TRUE(Has(header, "\n#define MSAA_AVAILABLE\n"));
    EXPECT_TRUE(Has(header, "\n#define TEXTURE_OFFSET_AVAILABLE\n"));
    EXPECT_TRUE(Has(header, "\n#define texture2DLodCompat texture2DLod\n"));
    EXPECT_TRUE(Has(header, "textureGather(sampler, texCoord).wzxy"));
    // Nothing but the offset limit changes, so the define must hang on it: present at 2, gone at
    // 1.
    caps.m_MaxTextureOffset = 1;
    EXPECT_FALSE(Has(BuildGLSLHeader(3, 30, SHADER_TYPE_VERTEX, caps), "TEXTURE_OFFSET_AVAILABLE"));
}

TEST(ShaderHeaderTest, UnsupportedVersionsAreFatal) {
    // The child process starts the test binary afresh instead of going on from a fork, which
    // matters when other threads may be running.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // Near misses of versions the tests above accept: 1.25 lies between 1.20 and 1.30, and 3.20
    // just below 3.30.
    for (auto [major, minor] : {std::pair{2, 0}, std::pair{3, 20}, std::pair{1, 25}, std::pair{4, 70}}) {
        EXPECT_DEATH(BuildGLSLHeader(major, minor, SHADER_TYPE_VERTEX, RenderDeviceCaps()),
                     "Unsupported GLSL shader language version")
            << major << "." << minor;
    }
}

TEST(ShaderHeaderTest, SourceKeepsItsHashAfterTheTextGoes) {
    ShaderSource source;
    EXPECT_EQ(source.GetHash(), 0u);
    source.SetSource("abc");
    // A fixed value, so a change of the hash function shows up here even if it stays consistent
    // with itself.
    EXPECT_EQ(source.GetHash(), 0x439C2F4Bu);
    source.ClearSourceString();
    EXPECT_TRUE(source.GetSource().empty());
    // Compared with a fresh string rather than 0, since an empty std::string may report the room
    // it has in place.
    EXPECT_EQ(source.GetSource().capacity(), std::string().capacity());
    EXPECT_EQ(source.GetHash(), 0x439C2F4Bu);
}

}  // namespace
}  // namespace tvk::render
