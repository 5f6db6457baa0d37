/*
 * Checks RAW sprite decoding by encoding described sprites and comparing the decoded pixels and
 * margins with known values. Decode wraps the bytes in a view, and Words turns an image into one
 * number per pixel, so a whole picture compares as a short list. The indexed and the all-colour
 * forms are tested apart, since black is handled differently in them. Bad files are made by
 * changing bytes counted back from the end of a good one, or by building short or unsupported
 * ones, and are told apart by the logged message.
 */
#include "image/raw_decoder.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "bytepacking/packet_view.h"
#include "cachegen/sprite_encoder.h"
#include "image/rgba_image.h"
#include "log_capture.h"

namespace {

using tvk::RGBAImage;
using tvk::cachegen::AllColourSpriteFile;
using tvk::cachegen::SpriteFile;
using tvk::cachegen::SpriteImage;
using Bytes = std::vector<uint8_t>;

bool Decode(const Bytes& file, std::vector<RGBAImage>& images) {
    tvk::PacketView view(file.data(), file.size());
    return tvk::RAWDecoder::LoadFromPacket(images, view);
}

// Pixels as 0xRRGGBBAA words, row-major.
std::vector<uint32_t> Words(const RGBAImage& image) {
    std::vector<uint32_t> out;
    for (size_t i = 0; i < image.GetByteSize(); i += 4) {
        const uint8_t* p = image.GetColourDataPtr() + i;
        // The casts keep the shifts unsigned: a byte of 0x80 or more shifted by 24 would not fit
        // an int. Red 0x12, green 0x34, blue 0x56 and alpha 0xFF give 0x123456FF.
        out.push_back(uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3]);
    }
    return out;
}

TEST(RAWDecoder, IndexedSpriteGetsPaletteColoursAndCanvasMargins) {
    // Index 0 means transparent, so index n picks palette entry n - 1: index 1 is 0xFF0000 and
    // index 3 is 0x00FF00.
    SpriteFile file{.fullWidth = 32, .fullHeight = 32, .palette = {0xFF0000, 0x000000, 0x00FF00}};
    SpriteImage sprite{.width = 10, .height = 12, .offsetX = 4, .offsetY = 6};
    sprite.indices.assign(120, 0);
    sprite.indices[0] = 1;
    sprite.indices[1] = 2;  // stored black: shown as 0x000001, not transparent
    sprite.indices[2] = 3;
    sprite.indices[3] = 9;  // past the palette: transparent
    file.sprites.push_back(sprite);
    std::vector<RGBAImage> images;
    ASSERT_TRUE(Decode(tvk::cachegen::EncodeSpriteFile(file), images));
    ASSERT_EQ(images.size(), 1u);
    EXPECT_EQ(images[0].GetWidth(), 10);
    EXPECT_EQ(images[0].GetHeight(), 12);
    // Right is 32 - 4 - 10 = 18 and bottom is 32 - 6 - 12 = 14, what the canvas leaves beside the
    // sprite.
    EXPECT_EQ(images[0].GetMargins(), (RGBAImage::Margins{4, 6, 18, 14}));
    const std::vector<uint32_t> words = Words(images[0]);
    EXPECT_EQ(std::vector<uint32_t>(words.begin(), words.begin() + 5),
              (std::vector<uint32_t>{0xFF0000FF, 0x000001FF, 0x00FF00FF, 0, 0}));
}

TEST(RAWDecoder, ColumnOrderAndAlphaPlanes) {
    // Row-major 3 × 2: indices 1 2 0 / 0 1 2, alphas 10 20 30 / 40 50 60.
    const Bytes indices = {1, 2, 0, 0, 1, 2};
    struct Case {
        const char* name;
        int order;
        Bytes alpha;
        std::vector<uint32_t> words;
    };
    // Colours already in word position with the alpha bits clear, so r | 10 is red with alpha 10.
    // A bare 30 is index 0 with alpha 30: black, but not fully transparent.
    const uint32_t r = 0xAA000000, g = 0x00BB0000;
    const Case cases[] = {
        {"rows, no alpha", 0, {}, {r | 255, g | 255, 0, 0, r | 255, g | 255}},
        {"columns with alpha", 1, {10, 20, 30, 40, 50, 60}, {r | 10, g | 20, 30, 40, r | 50, g | 60}},
        {"rows with alpha", 0, {10, 20, 30, 40, 50, 60}, {r | 10, g | 20, 30, 40, r | 50, g | 60}},
        // An all-opaque plane changes nothing: index 0 stays transparent.
        {"columns, alpha all 255", 1, Bytes(6, 255), {r | 255, g | 255, 0, 0, r | 255, g | 255}},
    };
    // Indices and alphas are given by rows whichever order is stored, so both orders must decode
    // to the same words. The picture is not square, so mixing up the axes would change the result.
    for (const Case& c : cases) {
        SpriteFile file{.fullWidth = 3, .fullHeight = 2, .palette = {0xAA0000, 0x00BB00}};
        file.sprites.push_back(
            {.width = 3, .height = 2, .pixelOrder = c.order, .indices = indices, .alpha = c.alpha});
        const Bytes bytes = tvk::cachegen::EncodeSpriteFile(file);
        // Bit 0 of the first byte is the column order and bit 1 the alpha plane: columns with
        // alpha give 1 | 2 = 3.
        EXPECT_EQ(bytes[0], c.order | (c.alpha.empty() ? 0 : 2)) << c.name;
        std::vector<RGBAImage> images;
        ASSERT_TRUE(Decode(bytes, images)) << c.name;
        ASSERT_EQ(images.size(), 1u) << c.name;
        EXPECT_EQ(Words(images[0]), c.words) << c.name;
    }
}

TEST(RAWDecoder, SeveralSpritesInOrder) {
    SpriteFile file{.fullWidth = 4, .fullHeight = 4, .palette = {0x123456}};
    file.sprites.push_back({.width = 1, .height = 1, .indices = {1}});
    file.sprites.push_back({.width = 2, .height = 1, .offsetX = 2, .offsetY = 3, .indices = {0, 1}});
    std::vector<RGBAImage> images;
    ASSERT_TRUE(Decode(tvk::cachegen::EncodeSpriteFile(file), images));
    ASSERT_EQ(images.size(), 2u);
    EXPECT_EQ(Words(images[0]), (std::vector<uint32_t>{0x123456FF}));
    EXPECT_EQ(Words(images[1]), (std::vector<uint32_t>{0, 0x123456FF}));
    EXPECT_EQ(images[1].GetMargins(), (RGBAImage::Margins{2, 3, 0, 0}));
}

TEST(RAWDecoder, AllColourForm) {
    AllColourSpriteFile file{.width = 2, .height = 1, .hasAlpha = true};
    file.colours = {{0x010203, 0x000000}, {0xFFFFFF, 0x808080}};
    file.alpha = {{255, 7}, {0, 128}};
    std::vector<RGBAImage> images;
    ASSERT_TRUE(Decode(tvk::cachegen::EncodeAllColourSpriteFile(file), images));
    ASSERT_EQ(images.size(), 2u);
    // Black with alpha 7 stays 0x000000 here: this form has no transparent index, so black is not
    // moved to 0x000001.
    EXPECT_EQ(Words(images[0]), (std::vector<uint32_t>{0x010203FF, 0x00000007}));
    EXPECT_EQ(Words(images[1]), (std::vector<uint32_t>{0xFFFFFF00, 0x80808080}));

    // Without alpha planes every pixel is opaque, black included.
    file.hasAlpha = false;
    ASSERT_TRUE(Decode(tvk::cachegen::EncodeAllColourSpriteFile(file), images));
    EXPECT_EQ(Words(images[0]), (std::vector<uint32_t>{0x010203FF, 0x000000FF}));

    const AllColourSpriteFile none{.width = 5, .height = 5};
    // Zero sprites make a valid file; the three images put here must be gone afterwards.
    images.assign(3, RGBAImage(1, 1));
    ASSERT_TRUE(Decode(tvk::cachegen::EncodeAllColourSpriteFile(none), images));
    EXPECT_TRUE(images.empty());
}

TEST(RAWDecoder, BadFilesFailSoftWithTheirMessage) {
    SpriteFile one{.fullWidth = 2, .fullHeight = 2, .palette = {0x111111}};
    one.sprites.push_back({.width = 2, .height = 2, .indices = {1, 1, 1, 1}});
    const Bytes good = tvk::cachegen::EncodeSpriteFile(one);
    // The sprite claims 258 × 258 pixels that the file does not hold.
    Bytes bigSprite = good;
    // The file ends with the width, the height and the count, two bytes each. Setting the high
    // byte of a size turns 2 into 0x0102 = 258.
    const size_t widths = good.size() - 2 - 4;
    bigSprite[widths] = 0x01;
    bigSprite[widths + 2] = 0x01;
    // More sprites than the trailer can describe.
    Bytes manySprites = good;
    // High byte of the count: 0x0001 becomes 0x7F01 = 32513. The top bit stays clear, so the file
    // is still read as the indexed form.
    manySprites[good.size() - 2] = 0x7F;
    // A palette larger than the bytes before it.
    Bytes bigPalette = good;
    // Eight bytes for the one sprite lie before the count, and the byte before them holds the
    // palette's size.
    bigPalette[good.size() - 2 - 8 - 1] = 200;
    AllColourSpriteFile jpeg{.format = 1, .width = 1, .height = 1, .colours = {{1}}};
    AllColourSpriteFile unknown{.format = 7, .width = 1, .height = 1, .colours = {{1}}};
    AllColourSpriteFile shortColours{.width = 50, .height = 50, .colours = {{1, 2, 3}}};
    struct Case {
        const char* name;
        Bytes file;
        const char* logged;
    };
    // In the last case the word 0xF801 has its top bit set, which picks the all-colour form with
    // 0x7801 = 30721 sprites.
    const Case cases[] = {
        {"one byte", {0x80}, "Invalid position for the sprite count!"},
        {"empty", {}, "Invalid position for the sprite count!"},
        {"sprite larger than the file", bigSprite, "runs past its pixel data"},
        {"count past the file", manySprites, "too short for 32513 sprites"},
        {"palette past the start", bigPalette, "starts before the file"},
        {"JPEG colours", tvk::cachegen::EncodeAllColourSpriteFile(jpeg),
         "SpriteRawLoader: Unsupported all colour sprite format: JPEG"},
        {"unknown colours", tvk::cachegen::EncodeAllColourSpriteFile(unknown),
         "RAWDecoder : Unknown all colour sprite format : 7"},
        {"all colour file too short", tvk::cachegen::EncodeAllColourSpriteFile(shortColours), "holds fewer pixels"},
        // Width 128, height 0xF801 and the sprite word share the last two bytes.
        {"all colour header over the trailer", {0, 0, 0x00, 0x80, 0xF8, 0x01}, "header is cut short"},
    };
    for (const Case& c : cases) {
        tvk::test::LogCapture log;
        std::vector<RGBAImage> images;
        EXPECT_FALSE(Decode(c.file, images)) << c.name;
        // A file could fail for another reason than the one it was built for; the message shows
        // which check stopped it.
        EXPECT_TRUE(log.Contains(c.logged)) << c.name;
    }
}

TEST(RAWDecoder, LoadSingleTakesTheOneSprite) {
    SpriteFile file{.fullWidth = 1, .fullHeight = 1, .palette = {0x0000FF}};
    file.sprites.push_back({.width = 1, .height = 1, .indices = {1}});
    const Bytes bytes = tvk::cachegen::EncodeSpriteFile(file);
    tvk::PacketView view(bytes.data(), bytes.size());
    RGBAImage image;
    ASSERT_TRUE(tvk::RAWDecoder::LoadSingle(image, view));
    EXPECT_EQ(Words(image), (std::vector<uint32_t>{0x0000FFFF}));

    // The extra sprite decodes to 0, so returning it in place of the first would be seen.
    file.sprites.push_back({.width = 1, .height = 1, .indices = {0}});
    const Bytes two = tvk::cachegen::EncodeSpriteFile(file);
    tvk::PacketView twoView(two.data(), two.size());
    tvk::test::LogCapture log;
    ASSERT_TRUE(tvk::RAWDecoder::LoadSingle(image, twoView));
    EXPECT_EQ(Words(image), (std::vector<uint32_t>{0x0000FFFF}));
    EXPECT_TRUE(log.Contains("imageVectorOut.size() == 1"));
}

}  // namespace
