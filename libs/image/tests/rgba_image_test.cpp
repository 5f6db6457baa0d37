/*
 * Checks pixel order and the geometry of image operations by comparing whole images with word
 * lists written out by hand. One helper turns such a list into an image and the other reads an
 * image back, so a test reads as input grid, operation, expected grid. Padding, outline and shadow
 * return a new image, so one source serves several checks; upscaling and the flips work in place,
 * so their later checks build on the earlier calls.
 */
#include "image/rgba_image.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

using tvk::RGBAImage;

// Pixels as 0xRRGGBBAA words, row-major.
std::vector<uint32_t> Words(const RGBAImage& image) {
    std::vector<uint32_t> out;
    for (int32_t y = 0; y < image.GetHeight(); ++y) {
        for (int32_t x = 0; x < image.GetWidth(); ++x) {
            const uint8_t* p = image.PixelAt(x, y);
            // Each byte is widened before its shift: a plain uint8_t promotes to signed int, and
            // 0xFF << 24 does not fit there.
            out.push_back(uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3]);
        }
    }
    return out;
}

// Create gets no length, so words must hold at least w * h entries. EXPECT is used because ASSERT
// needs a function returning void.
RGBAImage FromWords(int32_t w, int32_t h, const std::vector<uint32_t>& words) {
    std::vector<uint8_t> bytes;
    for (uint32_t v : words) {
        bytes.push_back(uint8_t(v >> 24));
        bytes.push_back(uint8_t(v >> 16));
        bytes.push_back(uint8_t(v >> 8));
        bytes.push_back(uint8_t(v));
    }
    RGBAImage image;
    EXPECT_TRUE(image.Create(w, h, bytes.data()));
    return image;
}

// The bytes of A to D all differ, so a swapped channel or a misplaced pixel shows up as a wrong
// word.
constexpr uint32_t A = 0x11223344, B = 0x55667788, C = 0x99AABBCC, D = 0xDDEEFF01, O = 0xFF0000FF;

TEST(RGBAImage, CreateFromARGBReordersToRGBA) {
    const uint32_t argb[] = {0x80102030, 0x00FFFFFF};
    RGBAImage image;
    ASSERT_TRUE(image.CreateFromARGB(2, 1, argb));
    // In 0x80102030 the alpha 0x80 moves from the top byte to the last. The second pixel keeps its
    // white although its alpha is 0.
    EXPECT_EQ(image.GetColourData(), (std::vector<uint8_t>{0x10, 0x20, 0x30, 0x80, 0xFF, 0xFF, 0xFF, 0x00}));
    EXPECT_EQ(image.GetMargins(), (RGBAImage::Margins{0, 0, 0, 0}));
}

TEST(RGBAImage, CreateReplacesContentsAndRefusesAnImpossibleSize) {
    RGBAImage image = FromWords(2, 2, {A, B, C, D});
    image.SetMargins(1, 2, 3, 4, 10);
    // The fifth argument is added to each margin: 1 + 10 = 11.
    EXPECT_EQ(image.GetMargins(), (RGBAImage::Margins{11, 12, 13, 14}));
    ASSERT_TRUE(image.Create(1, 1));
    EXPECT_EQ(Words(image), (std::vector<uint32_t>{0}));
    EXPECT_EQ(image.GetMargins(), (RGBAImage::Margins{0, 0, 0, 0}));
    // At four bytes a pixel this would take 17,179,344,900 bytes, more than 32 bits can count. The
    // refusal also drops the 1x1 image held before.
    EXPECT_FALSE(image.Create(65535, 65535));
    EXPECT_FALSE(image.IsValid());
    EXPECT_EQ(image.GetWidth(), 0);
    // A zero width is accepted, unlike the size above, yet the image still counts as not valid.
    ASSERT_TRUE(image.Create(0, 5));
    EXPECT_FALSE(image.IsValid());
}

TEST(RGBAImage, PadImageExtendsEdgesOrLeavesThemTransparent) {
    const RGBAImage one = FromWords(1, 1, {A});
    const RGBAImage solid = one.PadImage(2, false);
    ASSERT_EQ(solid.GetWidth(), 5);
    ASSERT_EQ(solid.GetHeight(), 5);
    EXPECT_EQ(Words(solid), std::vector<uint32_t>(25, A));

    const RGBAImage clear = one.PadImage(2, true);
    std::vector<uint32_t> expected(25, 0);
    // Row 2, column 2 of a 5-wide image, index 12: the old pixel sits in the centre.
    expected[2 * 5 + 2] = A;
    EXPECT_EQ(Words(clear), expected);

    // Each band repeats its edge; each corner block is its corner pixel.
    RGBAImage square = FromWords(2, 2, {A, B, C, D});
    square.SetMargins(1, 2, 3, 4);
    const RGBAImage padded = square.PadImage(1, false);
    EXPECT_EQ(Words(padded), (std::vector<uint32_t>{A, A, B, B,  //
                                                    A, A, B, B,  //
                                                    C, C, D, D,  //
                                                    C, C, D, D}));
    EXPECT_EQ(padded.GetMargins(), (RGBAImage::Margins{1, 2, 3, 4}));
}

TEST(RGBAImage, OutlineAndShadowOfOnePixel) {
    const RGBAImage dot = FromWords(1, 1, {A});
    // The image grows by one pixel on every side, and only the four side neighbours are drawn, not
    // the corners.
    EXPECT_EQ(Words(dot.AddOutline(O)), (std::vector<uint32_t>{0, O, 0,  //
                                                               O, A, O,  //
                                                               0, O, 0}));
    EXPECT_EQ(Words(dot.AddShadow(O)), (std::vector<uint32_t>{0, 0, 0,  //
                                                              0, A, 0,  //
                                                              0, 0, O}));
}

TEST(RGBAImage, OutlineIsOnePixelWideAndShadowOnlyWhereTransparent) {
    // A diagonal: the outline must not grow from pixels it has just drawn,
    // and the shadow of the upper pixel falls on the lower, opaque one.
    const RGBAImage diagonal = FromWords(2, 2, {A, 0, 0, B});
    EXPECT_EQ(Words(diagonal.AddOutline(O)), (std::vector<uint32_t>{0, O, 0, 0,  //
                                                                    O, A, O, 0,  //
                                                                    0, O, B, O,  //
                                                                    0, 0, O, 0}));
    // The shadow lies one right and one down: A at (1, 1) would shade (2, 2), where B stays, and B
    // shades (3, 3).
    EXPECT_EQ(Words(diagonal.AddShadow(O)), (std::vector<uint32_t>{0, 0, 0, 0,  //
                                                                   0, A, 0, 0,  //
                                                                   0, 0, B, 0,  //
                                                                   0, 0, 0, O}));
}

TEST(RGBAImage, UpscaleRepeatsEachPixelInABlock) {
    RGBAImage image = FromWords(2, 1, {A, B});
    image.SetMargins(1, 1, 1, 1);
    image.Upscale(1);
    EXPECT_EQ(Words(image), (std::vector<uint32_t>{A, B}));
    image.Upscale(3);
    ASSERT_EQ(image.GetWidth(), 6);
    ASSERT_EQ(image.GetHeight(), 3);
    for (int row = 0; row < 3; ++row) {
        const std::vector<uint32_t> words = Words(image);
        EXPECT_EQ(std::vector<uint32_t>(words.begin() + row * 6, words.begin() + row * 6 + 6),
                  (std::vector<uint32_t>{A, A, A, B, B, B}));
    }
    // Margins are not multiplied by the factor.
    EXPECT_EQ(image.GetMargins(), (RGBAImage::Margins{1, 1, 1, 1}));
}

TEST(RGBAImage, Flips) {
    RGBAImage image = FromWords(2, 3, {A, B, C, D, O, 0});
    image.FlipVertical();
    EXPECT_EQ(Words(image), (std::vector<uint32_t>{O, 0, C, D, A, B}));
    image.FlipHorizontal();
    // This flips the already flipped image, so the result is the starting list read backwards.
    EXPECT_EQ(Words(image), (std::vector<uint32_t>{0, O, D, C, B, A}));
    RGBAImage row = FromWords(3, 1, {A, B, C});
    row.FlipVertical();
    EXPECT_EQ(Words(row), (std::vector<uint32_t>{A, B, C}));
}

}  // namespace
