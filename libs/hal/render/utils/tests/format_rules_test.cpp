// Format facts, size rules and the enumeration translations: pure tables
// that need no OpenGL context.
#include <gtest/gtest.h>

#include <GL/glew.h>

#include "assert_capture.h"
#include "hal/render/device/render_device_caps.h"
#include "hal/render/utils/OGL/gl_utils.h"
#include "hal/render/utils/format.h"
#include "hal/render/utils/render_types.h"

namespace tvk::render {
namespace {

// Several formats can share one OpenGL storage format, so this reverse lookup depends on the order
// of the format table: reordering it can change which Format comes back.
TEST(FormatFacts, RenderBufferFormatsMatchTheFirstStorageFormat) {
    struct Case {
        uint32_t glFormat;
        Format expected;
    };
    // Two rows guard special paths. FORMAT_A8_UNORM has storage format 0 and is found for GL_R8
    // through its internal format. For the same reason an input of 0 has to be turned away, or it
    // would match the first format without a storage format.
    const Case cases[] = {
        {GL_RGBA8, FORMAT_R8G8B8A8_UNORM},  // not B8G8R8A8: first match wins
        {GL_RGBA, FORMAT_UNKNOWN},          // 28 and 29 match only by storage format
        {GL_DEPTH24_STENCIL8, FORMAT_D24_S8_UINT},
        {GL_RGB5_A1, FORMAT_B5G5R5A1_UNORM},
        {GL_R8, FORMAT_A8_UNORM},
        {0, FORMAT_UNKNOWN},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(GetFormatByRenderBufferFormat(c.glFormat), c.expected) << std::hex << c.glFormat;
    }
}

TEST(FormatFacts, BitsChannelsDepthAndStencil) {
    // Bit counts are per texel: four 32-bit channels give 128, and three 8-bit channels give 24
    // bits, which is 3 bytes.
    EXPECT_EQ(GetFormatBitCount(FORMAT_R32G32B32A32_FLOAT), 128u);
    EXPECT_EQ(GetFormatByteCount(FORMAT_R8G8B8_UNORM), 3u);
    EXPECT_EQ(GetFormatChannelCount(FORMAT_L8R8_UNORM), 2u);
    EXPECT_EQ(GetFormatMaxValue(FORMAT_R8G8B8A8_UNORM), 0xFFFFFFFFu);
    // A maximum value exists only for integer-coded texels, so a float format answers 0 although
    // it is as wide as the 32-bit format above.
    EXPECT_EQ(GetFormatMaxValue(FORMAT_R32_FLOAT), 0u);
    EXPECT_EQ(GetFormatDepthBits(FORMAT_D24_X8_UINT), 24u);
    // The eight spare bits of D24_X8 are counted as stencil bits, yet HasStencilBits answers false
    // for it. To decide whether a stencil buffer is usable, ask HasStencilBits and do not compare
    // this count with zero.
    EXPECT_EQ(GetFormatStencilBits(FORMAT_D24_X8_UINT), 8u);
    EXPECT_FALSE(HasStencilBits(FORMAT_D24_X8_UINT));
    EXPECT_TRUE(HasStencilBits(FORMAT_D24_S8_UINT));
    EXPECT_TRUE(IsCompressedFormat(FORMAT_BC3_UNORM_SRGB));
    EXPECT_TRUE(IsETC2CompressedFormat(FORMAT_ETC2_UNORM));
    EXPECT_FALSE(IsCompressedFormat(FORMAT_B8G8R8A8_UNORM));
    EXPECT_TRUE(IsFloatFormat(FORMAT_R16_FLOAT));
    EXPECT_FALSE(IsFloatFormat(FORMAT_R16G16B16_FLOAT));
    EXPECT_EQ(GetSRGBFormat(FORMAT_BC1_UNORM), FORMAT_BC1_UNORM_SRGB);
    EXPECT_EQ(GetSRGBFormat(FORMAT_R8G8B8_UNORM), FORMAT_R8G8B8_UNORM_SRGB);
    // A format without an sRGB counterpart gives FORMAT_UNKNOWN, not the format passed in, so a
    // caller has to check the result before using it.
    EXPECT_EQ(GetSRGBFormat(FORMAT_R5G6B5_UNORM), FORMAT_UNKNOWN);

    // From here on the calls are expected to fail an assertion. The capture records the messages,
    // and LastMessage is read straight after each call because the next failure replaces it.
    test::AssertCapture capture;
    EXPECT_EQ(GetFormatChannelCount(FORMAT_D16_UINT), 0u);
    EXPECT_EQ(capture.LastMessage(), "Unknown texture format (22)");
    // BC1 stores 4 bits per texel, half a byte, so there is no whole byte count to return. Sizes
    // of compressed images come from GetImageByteSize, which counts blocks.
    EXPECT_EQ(GetFormatByteCount(FORMAT_BC1_UNORM), 0u);
    EXPECT_EQ(capture.LastMessage(),
              "Attempted to retrieve byte count for a format bit count (4) that is not divisible by 8");
}

TEST(FormatFacts, DepthFormatsFromBits) {
    struct Case {
        uint32_t depth, stencil;
        bool floatDepth;
        Format expected;
    };
    // The stencil count separates the two 24-bit formats and the float flag separates the two
    // 32-bit ones. A depth of 8 bits has no format and gives FORMAT_UNKNOWN.
    const Case cases[] = {{24, 0, false, FORMAT_D24_X8_UINT}, {24, 8, false, FORMAT_D24_S8_UINT},
                          {32, 0, true, FORMAT_D32_FLOAT},    {32, 0, false, FORMAT_D32_UINT},
                          {16, 0, false, FORMAT_D16_UINT},    {8, 0, false, FORMAT_UNKNOWN}};
    for (const Case& c : cases) {
        EXPECT_EQ(GetFormatFromDepthStencilBits(c.depth, c.stencil, c.floatDepth), c.expected);
    }
    // One caps object gains features step by step, so each expectation relies on the flags set
    // above it. The result is the smaller of the request and what the device offers: 24 is cut to
    // 16 at first, 32 is cut to 24 with packed depth-stencil, and a request for 24 stays 24 once
    // 32 bits are possible.
    RenderDeviceCaps caps;
    EXPECT_EQ(GetMaxDepthBufferBits(caps, 24), 16u);
    caps.m_PackedDepthStencilTextures = true;
    EXPECT_EQ(GetMaxDepthBufferBits(caps, 32), 24u);
    caps.m_32BitDepthTextures = true;
    EXPECT_EQ(GetMaxDepthBufferBits(caps, 24), 24u);
    EXPECT_EQ(GetAlpha8TextureFormat(caps), FORMAT_R5G6B5_UNORM);
    caps.m_Alpha8Targets = true;
    EXPECT_EQ(GetAlpha8TextureFormat(caps), FORMAT_A8_UNORM);
}

TEST(FormatSizes, CompressedImagesTakeWholeBlocks) {
    // Each side is rounded up to whole 4x4 blocks. BC1 has 8 bytes a block, BC3 and ETC2 here have
    // 16: 1x1 still costs one block (8), 6x6 needs 2x2 blocks (32), and 256x256 needs 64x64 blocks
    // of 16 bytes (65536).
    EXPECT_EQ(GetImageByteSize(1, 1, FORMAT_BC1_UNORM, 0), 8u);
    EXPECT_EQ(GetImageByteSize(4, 4, FORMAT_BC3_UNORM, 0), 16u);
    EXPECT_EQ(GetImageByteSize(6, 6, FORMAT_BC1_UNORM, 0), 32u);
    EXPECT_EQ(GetImageByteSize(256, 256, FORMAT_ETC2_UNORM, 0), 65536u);
    EXPECT_EQ(GetImageByteSize(3, 5, FORMAT_R8G8B8A8_UNORM, 0), 60u);
    // The three-argument overload takes the bytes per texel instead of a format: 3 * 5 * 2 = 30.
    EXPECT_EQ(GetImageByteSize(3, 5, 2), 30u);
}

// Every level down to 1x1 counts: a side stops halving at one texel.
TEST(FormatSizes, TextureDataCountsEveryLevel) {
    // 256x64 down to 1x1: 65536 + 16384 + 4096 + 1024 + 256 + 64 + 16 (4x1) + 8 (2x1) + 4 (1x1).
    const uint64_t chain = 65536 + 16384 + 4096 + 1024 + 256 + 64 + 16 + 8 + 4;
    EXPECT_EQ(GetTextureImageDataSize(TEXTURE_TYPE_2D, 256, 64, 1, FORMAT_R8G8B8A8_UNORM, 9), chain);
    // A cube multiplies the whole chain by its six faces, and an array by its layers. Layers do
    // not halve from level to level, unlike the depth of a 3-D texture below.
    EXPECT_EQ(GetTextureImageDataSize(TEXTURE_TYPE_CUBE, 256, 64, 1, FORMAT_R8G8B8A8_UNORM, 9), chain * 6);
    EXPECT_EQ(GetTextureImageDataSize(TEXTURE_TYPE_2D_ARRAY, 256, 64, 4, FORMAT_R8G8B8A8_UNORM, 9), chain * 4);
    // Multisample storage holds every sample of its one level.
    EXPECT_EQ(GetTextureImageDataSize(TEXTURE_TYPE_2D_MULTISAMPLE, 256, 64, 1, FORMAT_R8G8B8A8_UNORM, 1, 4),
              65536u * 4);
    // Rectangle textures are not sized by this function and give 0, so a zero total does not mean
    // an empty image.
    EXPECT_EQ(GetTextureImageDataSize(TEXTURE_TYPE_RECTANGLE, 256, 64, 1, FORMAT_R8G8B8A8_UNORM, 1), 0u);
    // A 3-D texture's depth halves with its levels: 4x4x4 + 2x2x2 + 1x1x1.
    EXPECT_EQ(GetTextureImageDataSize(TEXTURE_TYPE_3D, 4, 4, 4, FORMAT_A8_UNORM, 3), 64u + 8u + 1u);
    // The larger side decides the level count: 256 halves eight times to reach 1, giving 9 levels,
    // and 5 goes 5, 2, 1 with rounding down, giving 3.
    EXPECT_EQ(ComputeMaxMipLevels(1, 1), 1u);
    EXPECT_EQ(ComputeMaxMipLevels(256, 64), 9u);
    EXPECT_EQ(ComputeMaxMipLevels(5, 3), 3u);
}

TEST(RenderTypes, PrimitivesIndicesFacesAndCulling) {
    EXPECT_FALSE(VerifyVertexCount(GL_TRIANGLES, 2));
    EXPECT_TRUE(VerifyVertexCount(GL_LINES, 2));
    EXPECT_FALSE(VerifyVertexCount(GL_LINE_STRIP, 1));
    // Points have no minimum, so even an empty draw passes, while the line and triangle modes need
    // at least 2 and 3 vertices.
    EXPECT_TRUE(VerifyVertexCount(GL_POINTS, 0));
    EXPECT_TRUE(VerifyVertexCount(GL_TRIANGLE_FAN, 3));
    EXPECT_EQ(GetIndexTypeSize(-1), 0u);
    EXPECT_EQ(GetIndexTypeSize(GL_UNSIGNED_SHORT), 2u);
    EXPECT_EQ(GetIndexTypeSize(GL_UNSIGNED_INT), 4u);
    EXPECT_EQ(GetIndexTypeSize(GL_FLOAT), 2u);
    // GL_TEXTURE_2D (0x0DE1) lies below the first face (0x8515), so the difference is negative. A
    // signed test for "below 6" alone would accept it; values under the range must be rejected as
    // well.
    EXPECT_EQ(GetCubeMapFaceIndex(GL_TEXTURE_2D), -1);
    EXPECT_EQ(GetCubeMapFaceIndex(GL_TEXTURE_CUBE_MAP_NEGATIVE_Z), 5);
    EXPECT_EQ(GetCubeMapFace(2), CUBEFACE_POSITIVE_Y);
    EXPECT_EQ(GetCullModeIndex(GL_BACK), 2u);
    EXPECT_EQ(GetCullModeIndex(GL_LESS), 0xFFFFFFFFu);
    EXPECT_EQ(GetCullMode(3), CULL_FRONT_AND_BACK);
    EXPECT_EQ(TextureTypeForMipLevel(TEXTURE_TYPE_2D_MULTISAMPLE_ARRAY), TEXTURE_TYPE_2D);
    EXPECT_STREQ(GetTextureTypeName(TEXTURE_TYPE_CUBE), "TextureCube");
    EXPECT_EQ(GetTextureTypeName(TEXTURE_TYPE_RENDERBUFFER), nullptr);
}

TEST(RenderTypes, FiltersAndMipMapping) {
    GLMinMagFilter trilinear(FILTER_MIN_MAG_MIP_LINEAR);
    // Two levels leave the mip-mapped filter alone; one level reduces it to GL_LINEAR. The order
    // matters, because the call changes the object and the mip-mapped filter cannot be recovered
    // from it afterwards.
    trilinear.DisableMipMapping(2);
    EXPECT_EQ(trilinear.m_minFilter, static_cast<uint32_t>(GL_LINEAR_MIPMAP_LINEAR));
    trilinear.DisableMipMapping(1);
    EXPECT_EQ(trilinear.m_minFilter, static_cast<uint32_t>(GL_LINEAR));
    EXPECT_EQ(trilinear.m_magFilter, static_cast<uint32_t>(GL_LINEAR));
    const GLMinMagFilter comparison(FILTER_COMPARISON_MIN_MAG_MIP_POINT);
    EXPECT_EQ(comparison.m_minFilter, static_cast<uint32_t>(GL_NEAREST_MIPMAP_NEAREST));
    EXPECT_EQ(comparison.m_compareMode, static_cast<uint32_t>(GL_COMPARE_REF_TO_TEXTURE));
    EXPECT_TRUE(IsLinearFilter(FILTER_COMPARISON_MIN_MAG_LINEAR_MIP_POINT));
    EXPECT_FALSE(IsLinearFilter(FILTER_MIN_MAG_LINEAR));
    test::AssertCapture capture;
    // Zero levels is a caller error and raises exactly one assertion.
    trilinear.DisableMipMapping(0);
    EXPECT_EQ(capture.Count(), 1u);
}

TEST(RenderTypes, VertexFormatsLocksAndUpdates) {
    // The component size is the alignment unit, 4 bytes for each UINT3 member, whereas the element
    // size covers everything: a MAT3 is 9 floats, 36 bytes.
    EXPECT_EQ(GetShaderInputElementComponentSize(SHADER_INPUT_FORMAT_UINT3), 4u);
    EXPECT_EQ(GetShaderInputElementSize(SHADER_INPUT_FORMAT_MAT3), 36u);
    const GLVertexElementFormat alt(SHADER_INPUT_FORMAT_USHORT4_ALT);
    EXPECT_EQ(alt.m_componentType, static_cast<uint32_t>(GL_UNSIGNED_SHORT));
    EXPECT_EQ(alt.m_componentCount, 4u);
    EXPECT_STREQ(alt.m_glslType, "vec4");
    // Indexed by lock type minus one, in OpenGL map bits: read 1, write 2, invalidate range 4,
    // invalidate buffer 8, explicit flush 16, unsynchronized 32, persistent 64, coherent 128. So
    // 34 is an unsynchronized write, 193 a persistent coherent read, and 82 a persistent write
    // that needs explicit flushes. Type 0 is left out because it fails an assertion.
    const uint32_t lockBits[] = {1, 6, 3, 10, 2, 34, 193, 82};
    for (int type = 1; type <= 8; ++type) {
        EXPECT_EQ(GetGLMapLockFlags(static_cast<LockType>(type)), lockBits[type - 1]) << type;
    }
    EXPECT_EQ(GetGLMapAccessFlags(LOCK_TYPE_READ_WRITE), static_cast<uint32_t>(GL_READ_WRITE));
    test::AssertCapture capture;
    EXPECT_EQ(GetGLMapAccessFlags(LOCK_TYPE_WRITE), 0u);
    EXPECT_EQ(capture.LastMessage(), "Unsupported access type");
    EXPECT_TRUE(IsUpdateTypeCurrentThread(5));
    EXPECT_FALSE(IsUpdateTypeCurrentThread(2));
}

TEST(RenderTypes, DebugAndUniformNames) {
    EXPECT_STREQ(GetDebugMessageSeverityStr(GL_DEBUG_SEVERITY_LOW), "DEBUG_SEVERITY_LOW");
    EXPECT_STREQ(GetDebugMessageSourceStr(GL_DEBUG_SOURCE_THIRD_PARTY), "DEBUG_SOURCE_THIRD_PARTY");
    EXPECT_STREQ(GetDebugMessageTypeStr(GL_DEBUG_TYPE_POP_GROUP), "DEBUG_TYPE_POP_GROUP");
    EXPECT_EQ(GetDebugMessageTypeStr(0x1234), nullptr);
    EXPECT_EQ(GetGLShaderTypeElementCount(GL_FLOAT_MAT3), 9u);
    EXPECT_TRUE(IsBindingType(GL_IMAGE_2D));
    EXPECT_FALSE(IsBindingType(GL_SAMPLER_2D));
    EXPECT_TRUE(IsSamplerType(GL_SAMPLER_2D_SHADOW));
    // A shadow sampler reads an ordinary 2D texture, so it shares the binding query of the plain
    // 2D sampler.
    EXPECT_EQ(GetTextureTypeForSampler(GL_SAMPLER_2D_SHADOW), static_cast<uint32_t>(GL_TEXTURE_BINDING_2D));
}

TEST(GLSLVersion, ReadsNumbersAfterWordsAndFallsBackTo110) {
    struct Case {
        const char* text;
        int major, minor;
    };
    // Words before the number are skipped, and the minor part is read as an integer, so "3.00"
    // gives 0 and "4.50" gives 50. Text without a number and a major version of 0 both end in the
    // 1.10 fallback.
    const Case cases[] = {{"4.50", 4, 50},
                          {"OpenGL ES GLSL ES 3.00", 3, 0},
                          {"no number here", 1, 10},
                          {"0.9", 1, 10}};
    for (const Case& c : cases) {
        // Starting from -1, a value no case expects, shows up any path that leaves an output
        // unwritten.
        int major = -1, minor = -1;
        detail::ParseGLSLVersion(c.text, major, minor);
        EXPECT_EQ(major, c.major) << c.text;
        EXPECT_EQ(minor, c.minor) << c.text;
    }
}

}  // namespace
}  // namespace tvk::render
