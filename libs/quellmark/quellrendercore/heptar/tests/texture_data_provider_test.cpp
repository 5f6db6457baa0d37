// The engine's texture data made from classic sprite images: files written
// by cachegen's sprite encoder, read by the real RAW decoder, bordered and
// mipped into one buffer; what is refused and what is asserted.
#include <gtest/gtest.h>

#include "assert_capture.h"
#include "cachegen/sprite_encoder.h"
#include "math/colour/marrow_colour.h"
#include "quellmark/quellrendercore/heptar/map_rebuild_results.h"
#include "quellmark/quellrendercore/heptar/quell_render_core_texture_data_provider.h"
#include "quellmark/quellrendercore/render_state.h"

namespace tvk::quellmark::heptar {
namespace {

using graphics::TextureData;


// Every pixel tells where it came from: red = x, green = y, blue 0x40.
uint32_t Source(int x, int y) { return uint32_t(x) << 16 | uint32_t(y) << 8 | 0x40; }

// Encodes one frame of Source pixels row by row, the order in which Texel's r and c are later
// checked. Source keeps x in the eight bits of red, so a pixel's origin can be read back up to x =
// 255; a wider image serves for its size alone.
torvik3::CaskPacketPtr Image(int width, int height) {
    cachegen::AllColourSpriteFile file;
    file.width = width;
    file.height = height;
    file.colours.emplace_back();
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) file.colours[0].push_back(Source(x, y));
    const std::vector<uint8_t> bytes = cachegen::EncodeAllColourSpriteFile(file);
    return make_shared<GamePacket>(bytes.data(), bytes.size());
}

// levelOffset is in bytes, side, r and c in texels of four bytes stored red, green, blue, alpha.
// With side 192, texel (32, 32) of level 0 is at byte (32 * 192 + 32) * 4 = 24704. Alpha that is
// not zero reads as 0xFF, so a comparison tells transparent from not transparent and no finer.
uint32_t Texel(const TextureData& data, size_t levelOffset, uint32_t side, uint32_t r, uint32_t c) {
    const uint8_t* p = data.m_rgbData.get() + levelOffset + (size_t(r) * side + c) * 4;
    return uint32_t(p[0]) << 16 | uint32_t(p[1]) << 8 | p[2] | (p[3] == 0 ? 0 : 0xFF000000u);
}

class TextureDataProvider : public ::testing::Test {
protected:
    // Hands over one image by way of a RenderState that ends with this call, so later requests
    // depend on what AddData kept. A null packet is a valid entry: the id is known but has no
    // image.
    void Give(int32_t id, torvik3::CaskPacketPtr packet) {
        RenderState state;
        state.m_textureDataHeptar.emplace(id, std::move(packet));
        m_provider.AddData(state);
    }
    QuellRenderCore_TextureDataProvider m_provider;
};

TEST_F(TextureDataProvider, AWideImageIsCentredInATiledBorderWithFivePointSampledMips) {
    m_provider.SetGamma(1.0f);  // channels pass unchanged
    Give(5, Image(128, 64));
    TextureData data;
    // Types and statuses are passed and compared by address, hence the & on both.
    ASSERT_EQ(m_provider.GetTextureDataUncompressed(data, &TextureType::TEXTURE, 5), &DataStatus::READY);
    // The longer side, 128, sets a square tile and 32 texels are added on each edge: 128 + 2 * 32
    // = 192. The 64 rows the image lacks are transparent.
    EXPECT_EQ(data.m_width, 192u);
    EXPECT_EQ(data.m_height, 192u);
    EXPECT_EQ(data.m_mipCount, 5u);
    const uint32_t sides[5] = {192, 96, 48, 24, 12};
    // The levels share one buffer with no padding between them: 49104 texels, 196416 bytes.
    uint32_t total = 0;
    for (uint32_t side : sides) total += side * side * 4;
    EXPECT_EQ(data.m_size, total);

    size_t offset = 0;
    for (uint32_t j = 0; j < 5; ++j) {
        SCOPED_TRACE(testing::Message() << "level " << j);
        const uint32_t n = sides[j];
        // Texel r of level j is row r << j of level 0, taken without averaging, which is why exact
        // equality holds on the small levels too. At level 3, column 5 stands for column 40, and
        // (96 + 40) % 128 gives source column 8. The 96 is 128 - 32, which keeps the unsigned sum
        // from going below zero.
        for (uint32_t r = 0; r < n; ++r)
            for (uint32_t c = 0; c < n; ++c) {
                // The border starts 32 texels before the image and wraps.
                const uint32_t sy = (96 + (r << j)) % 128, sx = (96 + (c << j)) % 128;
                const uint32_t expected = sy >= 64 ? 0 : 0xFF000000u | Source(int(sx), int(sy));
                ASSERT_EQ(Texel(data, offset, n, r, c), expected) << r << ", " << c;
            }
        offset += size_t(n) * n * 4;
    }
    // Level 0, as a person would check it: rows 0-31 and 96-159 are the
    // transparent black below the image; row 32 starts at the image's
    // column 96 and reaches column 0 at texel 32.
    EXPECT_EQ(Texel(data, 0, 192, 31, 100), 0u);
    EXPECT_EQ(Texel(data, 0, 192, 96, 0), 0u);
    EXPECT_EQ(Texel(data, 0, 192, 159, 191), 0u);
    EXPECT_EQ(Texel(data, 0, 192, 32, 0), 0xFF000000u | Source(96, 0));
    EXPECT_EQ(Texel(data, 0, 192, 32, 32), 0xFF000000u | Source(0, 0));
    // The last column has wrapped past the image's right edge: (96 + 191) % 128 = 31, while row 95
    // is the image's last, 63.
    EXPECT_EQ(Texel(data, 0, 192, 95, 191), 0xFF000000u | Source(31, 63));
}

TEST_F(TextureDataProvider, ColoursGoThroughTheGammaAndAlphaDoesNot) {
    m_provider.SetGamma(2.2f);
    Give(7, Image(64, 64));
    TextureData data;
    ASSERT_EQ(m_provider.GetTextureDataUncompressed(data, &TextureType::SPRITE, 7), &DataStatus::READY);
    ASSERT_EQ(data.m_width, 128u);
    // A 64-texel tile with its border is 128 wide. The samples are the image's first texel, its
    // right column, its bottom row and a border corner; (0, 0) wraps to source (32, 32), so the
    // border must be corrected as well.
    for (const auto& [r, c] : std::vector<std::pair<uint32_t, uint32_t>>{{32, 32}, {40, 95}, {95, 60}, {0, 0}}) {
        const uint32_t sx = (32 + c) % 64, sy = (32 + r) % 64;
        const uint32_t want = math::MarrowColour::GammaCorrectQMRK(0xFF000000u | Source(int(sx), int(sy)), 2.2f);
        EXPECT_EQ(Texel(data, 0, 128, r, c), want) << r << ", " << c;
    }
}

TEST_F(TextureDataProvider, TheFirstImageOfAnIdStaysAndRebuildsAddTheirs) {
    m_provider.SetGamma(1.0f);
    Give(3, Image(64, 64));
    // The two sizes tell which image was kept: 64 gives a width of 128, while 128 would give 192.
    Give(3, Image(128, 128));
    MapRebuildResults results;
    results.m_textureImages.emplace(4, Image(128, 128));
    results.m_textureImages.emplace(3, Image(128, 128));
    m_provider.HandleRebuild(results);
    // Ids 3 and 4; the rebuild's own image for 3 adds no second entry.
    EXPECT_EQ(m_provider.GetImageCount(), 2u);
    TextureData data;
    ASSERT_EQ(m_provider.GetTextureDataUncompressed(data, &TextureType::TEXTURE, 3), &DataStatus::READY);
    EXPECT_EQ(data.m_width, 128u) << "the 64-texel image given first";
    // The PNG request is answered from the same images, with the same border: 128 + 64 = 192.
    ASSERT_EQ(m_provider.GetTextureDataPNG(data, &TextureType::TEXTURE, 4), &DataStatus::READY);
    EXPECT_EQ(data.m_width, 192u);
}

TEST_F(TextureDataProvider, RequestsItCannotServeAreAssertedAndAnswered) {
    Give(9, nullptr);
    test::AssertCapture asserts;
    TextureData data;
    struct Case {
        const char* name;
        const TextureType* type;
        uint32_t id;
        const DataStatus* status;
        const char* message;
    };
    // The order matters, as the cases share one provider. The first request for id 9 finds the
    // null entry, answers MISSING and drops it, so the same request then answers NOTLOADED. The
    // cube map is refused for its type although id 9 is gone by then, so the type is checked
    // before the id.
    const Case cases[] = {
        {"never handed over", &TextureType::TEXTURE, 11, &DataStatus::NOTLOADED,
         "A texture (11) was needed by the render thread without the logic thread having provided it."},
        {"known to have no image", &TextureType::TEXTURE, 9, &DataStatus::MISSING, "Attempt to fetch missing texture 9"},
        {"the empty entry is gone", &TextureType::TEXTURE, 9, &DataStatus::NOTLOADED,
         "A texture (9) was needed by the render thread without the logic thread having provided it."},
        {"a cube map", &TextureType::CUBEMAP, 9, &DataStatus::MISSING,
         "TextureDataProvider::GetTextureDataUncompressed - Texture type cubemap not supported"},
    };
    for (const Case& c : cases) {
        // Without this, a case that asserts nothing could pass on the message of the one before.
        asserts.Clear();
        EXPECT_EQ(m_provider.GetTextureDataUncompressed(data, c.type, c.id), c.status) << c.name;
        EXPECT_EQ(asserts.LastMessage(), c.message) << c.name;
    }
    asserts.Clear();
    EXPECT_EQ(m_provider.GetTextureDataDXT(data, &TextureType::TEXTURE, 2), &DataStatus::MISSING);
    EXPECT_EQ(asserts.LastMessage(), "Attempt to fetch DXT texture 2, but dxt not supported by quell textures");
    EXPECT_EQ(m_provider.GetTextureDataETC(data, &TextureType::TEXTURE, 2), &DataStatus::MISSING);
    EXPECT_EQ(asserts.LastMessage(), "Attempt to fetch ETC texture 2, but etc not supported by quell textures");
    EXPECT_EQ(m_provider.GetTexturesCompressedDXTArchive(), nullptr);
    EXPECT_EQ(m_provider.GetSpritesArchive(), nullptr);
    // The same data went through all the refusals above, and none of them left a buffer in it.
    EXPECT_EQ(data.m_rgbData, nullptr);
}

// Outside data: a file that does not decode, and an image whose bordered
// form would be larger than any material, give no texture and no buffer.
TEST_F(TextureDataProvider, DamagedAndOversizedImagesAreMissingWithoutAnAssertion) {
    const std::vector<uint8_t> junk = {1, 2, 3, 4, 5, 6, 7, 0x80, 1};
    Give(1, make_shared<GamePacket>(junk.data(), junk.size()));
    // By the border rule this would need a side of 1100 + 64 = 1164; two rows are enough, since
    // the longer side decides.
    Give(2, Image(1100, 2));
    test::AssertCapture asserts;
    TextureData data;
    EXPECT_EQ(m_provider.GetTextureDataUncompressed(data, &TextureType::TEXTURE, 1), &DataStatus::MISSING);
    EXPECT_EQ(m_provider.GetTextureDataUncompressed(data, &TextureType::TEXTURE, 2), &DataStatus::MISSING);
    // The status is the same as for an id handed over as null, but that case asserts and these
    // must stay silent.
    EXPECT_EQ(asserts.Count(), 0u);
    EXPECT_EQ(data.m_rgbData, nullptr);
}

}  // namespace
}  // namespace tvk::quellmark::heptar
