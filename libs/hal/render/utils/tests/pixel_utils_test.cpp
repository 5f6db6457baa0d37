// Gamma correction of pixels and compressed blocks, and the wrapped border
// of compressed level chains.
#include <gtest/gtest.h>

#include <vector>

#include "assert_capture.h"
#include "hal/render/utils/pixel_utils.h"

namespace tvk::render {
namespace {

TEST(GammaCorrect, RgbOnlyAtEachStride) {
    std::vector<uint8_t> pixels = {128, 255, 0, 77, 128, 128, 128, 99};
    GammaCorrect(pixels.data(), 4, static_cast<uint32_t>(pixels.size()), 2.0f);
    EXPECT_EQ(pixels, (std::vector<uint8_t>{64, 255, 0, 77, 64, 64, 64, 99}));  // alpha untouched
    GammaCorrect(pixels.data(), 4, static_cast<uint32_t>(pixels.size()), 1.0f);
    EXPECT_EQ(pixels[0], 64);
}

// A four-colour block whose end points change order under correction keeps
// its mode: the end points are written swapped and every index follows.
TEST(GammaCorrect, Dxt1BlockKeepsItsModeAndColours) {
    uint8_t block[8] = {0x00, 0x08,   // red 1 of 31: 0x0800
                        0xE0, 0x07,   // green 63: 0x07E0, so the block has four colours
                        0xE4, 0, 0, 0};  // texels 0..3 use indices 0, 1, 2, 3
    GammaCorrectDXT1(block, sizeof(block), 2.0f);
    const uint16_t c0 = uint16_t(block[0] | (block[1] << 8));
    const uint16_t c1 = uint16_t(block[2] | (block[3] << 8));
    EXPECT_GT(c0, c1);
    EXPECT_EQ(c0, 0x07E0);  // the corrected green, now first
    EXPECT_EQ(c1, 0x0000);  // red 1 fades to black
    EXPECT_EQ(block[4], 0xB1);  // 0<->1 and 2<->3 in every texel
}

TEST(GammaCorrect, Dxt1EndPointsMadeEqualClearTheIndices) {
    uint8_t block[8] = {0x01, 0x00, 0x00, 0x00, 0xFF, 0xFF, 0xFF, 0xFF};  // blue 1 vs black
    GammaCorrectDXT1(block, sizeof(block), 2.0f);
    EXPECT_EQ(block[0] | (block[1] << 8), 0);
    EXPECT_EQ(block[4], 0);
    EXPECT_EQ(block[7], 0);
}

TEST(GammaCorrect, Dxt5CorrectsOnlyTheColourEndPoints) {
    std::vector<uint8_t> block(16, 0);
    block[0] = 0xFF;  // alpha end point
    block[8] = 0x00;
    block[9] = 0x84;  // 0x8400: red 16
    GammaCorrectDXT5(block.data(), 16, 2.0f);
    EXPECT_EQ(block[0], 0xFF);
    EXPECT_LT(block[8] | (block[9] << 8), 0x8400);
}

TEST(Gutter, BordersCopyTheOppositeEdges) {
    // A 2x2-block source (8 texels) padded by one block a side (16 texels).
    std::vector<uint8_t> source(4 * 16);
    for (int b = 0; b < 4; ++b) std::fill(source.begin() + b * 16, source.begin() + (b + 1) * 16, uint8_t('A' + b));
    uint32_t size = static_cast<uint32_t>(source.size());
    shared_ptr<uint8_t[]> padded = GutterCompressedTextureData(source.data(), size, 8, 16);
    ASSERT_TRUE(padded);
    EXPECT_EQ(size, 16u * 16u);
    std::string layout;
    for (int i = 0; i < 16; ++i) layout.push_back(char(padded[i * 16]));
    // Rows top to bottom: the bottom row wraps to the top, columns likewise.
    EXPECT_EQ(layout, "DCDC" "BABA" "DCDC" "BABA");
    test::AssertCapture capture;
    uint32_t bad = 64;
    EXPECT_FALSE(GutterCompressedTextureData(source.data(), bad, 8, 14));
    EXPECT_EQ(capture.Count(), 1u);
}

}  // namespace
}  // namespace tvk::render
