// Device textures from pixel data on Mesa: the format choice from a set of
// acceptable types, the levels of a chain laid back to back (read back with
// glGetTexImage), the default sampler, PNG bytes made into a texture, and a
// texture the device cannot hold logged and refused without stopping.
#include "graphics/graphicutils/texture_creation.h"

#include <GL/glew.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "cachegen/png_fixture_encoder.h"
#include "hal/render/state/builtin_states.h"
#include "hal/render/device/tests/caps_override.h"
#include "hal/render/shaders/tests/program_draw_fixture.h"
#include "hal/render/utils/format.h"
#include "log_capture.h"

namespace tvk::graphicutils {
namespace {

using render::TextureFormatBitSet;

// Turns bit numbers into a mask: {5, 7} gives 32 + 128 = 160, the number shown in the trace of a
// failing case.
TextureFormatBitSet Bits(std::initializer_list<unsigned> bits) {
    uint32_t mask = 0;
    for (unsigned b : bits) mask |= 1u << b;
    return TextureFormatBitSet(mask);
}

class TextureCreationTest : public test::ProgramDrawFixture {
protected:
    void SetUp() override {
        ProgramDrawFixture::SetUp();
        if (IsSkipped()) return;
        // A fatal failure inside StartDrawing would leave just that function; the wrapper makes it
        // end SetUp as well.
        ASSERT_NO_FATAL_FAILURE(StartDrawing());
    }
    // The texels of one level as the device holds them.
    static std::vector<uint8_t> ReadLevel(const render::Texture& texture, int level, uint32_t width,
                                          uint32_t height) {
        // The width and height must be those of the level asked for, not of the texture, because
        // glGetTexImage writes the whole level without knowing the size of the buffer.
        std::vector<uint8_t> texels(size_t(width) * height * 4);
        glBindTexture(GL_TEXTURE_2D, texture.GetNativeTextureId());
        // Rows are read without padding. The setting stays in force after the call, and the
        // binding is left at no texture.
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glGetTexImage(GL_TEXTURE_2D, level, GL_RGBA, GL_UNSIGNED_BYTE, texels.data());
        glBindTexture(GL_TEXTURE_2D, 0);
        return texels;
    }
};

TEST_F(TextureCreationTest, TheFirstAcceptableTypeGivesTheFormat) {
    test::CapsOverride caps;
    // Forced on so the sRGB rows do not depend on the device; it is turned off again for the check
    // at the end.
    caps.Get().m_sRGBTextures = true;
    struct Case {
        std::initializer_list<unsigned> bits;
        bool cube;
        render::Format format;
    };
    // In these rows the lowest set bit picks the format, so {1, 2, 4} gives BC3. Bit 7 names no
    // format of its own: it turns RGBA8 into its sRGB form, and alone it gives FORMAT_UNKNOWN.
    // Cubes differ for bit 4, which gives RGBA8 where a 2D texture gets RGB8.
    const Case cases[] = {
        {{5, 7}, false, render::FORMAT_R8G8B8A8_UNORM_SRGB},
        {{0, 5}, false, render::FORMAT_BC1_UNORM},
        {{1, 2, 4}, false, render::FORMAT_BC3_UNORM},
        {{2, 4}, false, render::FORMAT_ETC2_UNORM},
        {{4, 5}, false, render::FORMAT_R8G8B8_UNORM},
        {{5}, false, render::FORMAT_R8G8B8A8_UNORM},
        {{3}, false, render::GetAlpha8TextureFormat(caps.Get())},
        {{7}, false, render::FORMAT_UNKNOWN},
        {{4}, true, render::FORMAT_R8G8B8A8_UNORM},
        {{0, 2}, true, render::FORMAT_BC1_UNORM},
        {{2}, true, render::FORMAT_ETC2_UNORM},
        {{4, 7}, true, render::FORMAT_R8G8B8A8_UNORM_SRGB},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << (c.cube ? "cube " : "2d ") << Bits(c.bits).GetBits());
        const render::Format got = c.cube ? GetCubeTextureFormat(Bits(c.bits)) : GetTextureFormat(Bits(c.bits));
        EXPECT_EQ(got, c.format) << render::GetFormatName(got);
    }
    // Without sRGB support the base format stays.
    caps.Get().m_sRGBTextures = false;
    EXPECT_EQ(GetTextureFormat(Bits({5, 7})), render::FORMAT_R8G8B8A8_UNORM);
}

TEST_F(TextureCreationTest, LevelsLieBackToBackInTheBuffer) {
    const uint32_t width = 64, height = 32;
    // The levels are 64 * 32 * 4 = 8192, 32 * 16 * 4 = 2048 and 16 * 8 * 4 = 512 bytes, which add
    // up to 8192, 10240 and 10752.
    EXPECT_EQ(GetMipChainByteSize(width, height, 1, render::FORMAT_R8G8B8A8_UNORM), 8192u);
    EXPECT_EQ(GetMipChainByteSize(width, height, 2, render::FORMAT_R8G8B8A8_UNORM), 10240u);
    const uint32_t total = uint32_t(GetMipChainByteSize(width, height, 3, render::FORMAT_R8G8B8A8_UNORM));
    EXPECT_EQ(total, 10240u + 16 * 8 * 4);
    std::vector<uint8_t> chain(total);
    // The second term keeps the pattern from repeating every 256 bytes. Level 1 starts at byte
    // 8192 with the value 32, as 8192 * 7 is a multiple of 256 and 8192 / 251 is 32, while byte 0
    // is 0. A level taken from the wrong offset therefore shows.
    for (size_t i = 0; i < chain.size(); ++i) chain[i] = uint8_t(i * 7 + i / 251);
    render::Texture2D texture("level test");
    ASSERT_TRUE(CreateHALTexture2D(texture, width, height, chain.data(), 3, total, true, false, false,
                                   render::TextureFormatType::RGBA8, 0));
    const std::vector<uint8_t> level1 = ReadLevel(texture, 1, 32, 16);
    const std::vector<uint8_t> level2 = ReadLevel(texture, 2, 16, 8);
    // The two ranges meet at byte 10240 and the second runs to the end of the buffer, so no gap or
    // padding may lie between the levels.
    EXPECT_EQ(level1, std::vector<uint8_t>(chain.begin() + 8192, chain.begin() + 10240));
    EXPECT_EQ(level2, std::vector<uint8_t>(chain.begin() + 10240, chain.end()));
    texture.Destroy();
}

TEST_F(TextureCreationTest, AnEmptyTextureTakesTheSamplerOfItsFlags) {
    const render::BuiltinStates& states = render::BuiltinStates::Instance();
    struct Case {
        bool filtered, repeat;
        const render::SamplerState& sampler;
    };
    // The filtered flag chooses between point and trilinear sampling and the repeat flag between
    // clamp and wrap, so the four rows cover every combination.
    const Case cases[] = {
        {false, false, states.m_PointClampSamplerState},
        {false, true, states.m_PointWrapSamplerState},
        {true, false, states.m_TrilinearClampSamplerState},
        {true, true, states.m_TrilinearWrapSamplerState},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.filtered << c.repeat);
        render::Texture2D texture("sampler test");
        // No pixel data, no levels and no bytes are passed: the texture is made empty and still
        // has to get its sampler.
        ASSERT_TRUE(CreateHALTexture2D(texture, 8, 8, nullptr, 0, 0, false, c.filtered, c.repeat,
                                       render::TextureFormatType::RGBA8, 0));
        EXPECT_TRUE(texture.GetSamplerState() == c.sampler);
        texture.Destroy();
    }
}

TEST_F(TextureCreationTest, PackedPNGBecomesAFilteredRepeatingTexture) {
    // Two rows: red, green on top; blue, white below.
    cachegen::PngFixture png;
    png.width = 2;
    png.height = 2;
    // PNG samples run from the top row down, so the first eight bytes are the red and green texels
    // of the top.
    png.samples = {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 255, 255};
    const std::vector<uint8_t> bytes = cachegen::EncodePngFixture(png);
    ASSERT_FALSE(bytes.empty());
    const std::vector<uint8_t> top = {255, 0, 0, 255, 0, 255, 0, 255};
    const std::vector<uint8_t> bottom = {0, 0, 255, 255, 255, 255, 255, 255};
    for (bool flip : {false, true}) {
        SCOPED_TRACE(flip);
        render::Texture2D texture("png test");
        ASSERT_TRUE(LoadPackedPNGIntoTexture2D(texture, bytes.data(), bytes.size(), flip));
        EXPECT_EQ(texture.GetDesc().m_Format, render::FORMAT_R8G8B8A8_UNORM);
        EXPECT_TRUE(texture.GetSamplerState() == render::BuiltinStates::Instance().m_TrilinearWrapSamplerState);
        const std::vector<uint8_t> texels = ReadLevel(texture, 0, 2, 2);
        // Eight bytes are one row of two RGBA texels. Unflipped, the first row of the texture is
        // the top of the PNG; flipped, it is the bottom.
        const std::vector<uint8_t> first(texels.begin(), texels.begin() + 8);
        EXPECT_EQ(first, flip ? bottom : top);
        texture.Destroy();
    }
}

TEST_F(TextureCreationTest, BytesThatAreNoPNGMakeNoTexture) {
    // The bytes begin like a PNG signature and then break off, so looking at the first letters is
    // not enough to accept them. The null pointer with zero length must be refused as well.
    const uint8_t junk[] = {0x89, 'P', 'N', 'G', 1, 2, 3};
    render::Texture2D texture("junk");
    EXPECT_FALSE(LoadPackedPNGIntoTexture2D(texture, junk, sizeof(junk), false));
    EXPECT_FALSE(LoadPackedPNGIntoTexture2D(texture, nullptr, 0, false));
    EXPECT_FALSE(texture.IsCreated());
}

// PNG bytes are held to the device's largest texture before they are
// decoded: at it they make a texture; one texel past, or a file of 8 KB for
// 256 MiB, only the decoder's one warning.
TEST_F(TextureCreationTest, APNGPastTheDevicesLargestTextureIsRefusedAtItsHeader) {
    test::CapsOverride caps;
    // A small limit lets tiny images reach it, and the sizes one past it test both sides
    // separately.
    caps.Get().m_MaxTextureSize = 64;
    struct Case {
        const char* name;
        std::vector<uint8_t> png;
        bool ok;
    };
    // The last image is 8192 * 8192 texels, which at four bytes each would decode to 256 MiB. Its
    // size has to be judged from the header before memory is taken for the pixels.
    const Case cases[] = {
        {"at the device's largest", cachegen::EncodeBlankPng(64, 64, 6, 8), true},
        {"one column past", cachegen::EncodeBlankPng(65, 64, 6, 8), false},
        {"one row past", cachegen::EncodeBlankPng(64, 65, 6, 8), false},
        {"8 KB for 256 MiB", cachegen::EncodeBlankPng(8192, 8192, 0, 1), false},
    };
    for (const Case& c : cases) {
        ASSERT_FALSE(c.png.empty()) << c.name;
        // A new capture per case starts the count of lines at zero.
        test::LogCapture log;
        render::Texture2D texture("bounded png");
        EXPECT_EQ(LoadPackedPNGIntoTexture2D(texture, c.png.data(), c.png.size(), false), c.ok) << c.name;
        EXPECT_EQ(texture.IsCreated(), c.ok) << c.name;
        // The count covers all lines and not just the refusal, so neither a second warning nor a
        // failed texture creation may be logged after it.
        EXPECT_EQ(log.Lines().size(), c.ok ? 0u : 1u) << c.name;
        EXPECT_EQ(log.Count("refused"), c.ok ? 0u : 1u) << c.name;
        texture.Destroy();
    }
}

TEST_F(TextureCreationTest, ATextureTheDeviceCannotHoldIsLoggedAndRefused) {
    test::CapsOverride caps;
    caps.Get().m_MaxTextureSize = 64;
    test::LogCapture log;
    // The same object is first refused at a width of 128 and later created at 64, exactly the
    // limit, so a refusal has to leave it fit for use.
    render::Texture2D texture("too wide");
    EXPECT_FALSE(CreateHALTexture2D(texture, 128, 16, nullptr, 0, 0, false, false, false,
                                    render::TextureFormatType::RGBA8, 0));
    EXPECT_TRUE(log.Contains("Failed to create 2d texture 128x16 FORMAT_R8G8B8A8_UNORM"));
    EXPECT_FALSE(texture.IsCreated());
    // Here the height is the side that is too large. This form returns the texture itself, so a
    // refusal comes back as null.
    EXPECT_FALSE(CreateHALTexture2D(16, 128, nullptr, 0, 0, false, false, false, render::TextureFormatType::RGBA8, 0));
    EXPECT_FALSE(CreateHALTextureCube(128, 128, nullptr, 1, 0, false, false, render::TextureFormatType::RGBA8));
    EXPECT_TRUE(log.Contains("Failed to create cube texture 128x128"));
    // The process goes on, and a texture that fits is made as before.
    EXPECT_TRUE(CreateHALTexture2D(texture, 64, 16, nullptr, 0, 0, false, false, false,
                                   render::TextureFormatType::RGBA8, 0));
    texture.Destroy();
}

}  // namespace
}  // namespace tvk::graphicutils
