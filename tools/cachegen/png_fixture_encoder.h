#pragma once
// Writes PNG files of any colour type and bit depth, for decoder fixtures:
// samples are given as one value a channel (grey; grey, alpha; red, green,
// blue; red, green, blue, alpha; or palette indices), row by row, each value
// within the bit depth. A palette and tRNS entries are written when given.
#include <cstdint>
#include <vector>

namespace tvk::cachegen {

struct PngFixture {
    int width = 0;
    int height = 0;
    int colourType = 6;  // 0 grey, 2 RGB, 3 palette, 4 grey+alpha, 6 RGBA
    int bitDepth = 8;
    bool interlaced = false;
    std::vector<uint16_t> samples{};
    std::vector<uint32_t> palette{};  // 0xRRGGBB, colour type 3
    // Colour type 3: one alpha per palette entry; types 0 and 2: the one
    // transparent grey value or red, green, blue.
    std::vector<uint16_t> trns{};
};

// Empty when libpng refuses the description.
std::vector<uint8_t> EncodePngFixture(const PngFixture& png);

// A picture of width x height zero samples (grey or RGB, bit depth as given),
// written a row at a time at deflate's best ratio: the smallest file whose
// data truly fills a picture of that size, made with the memory of one row.
// 8192 x 8192 grey at 1 bit is about 8 KB, for 256 MiB of decoded pixels.
// Empty when libpng refuses the description.
std::vector<uint8_t> EncodeBlankPng(int width, int height, int colourType, int bitDepth);

// A "png mipped" group as the stores keep it: the image count, then per
// image its mip count and per level a big-endian length and the level's PNG
// file (bytes as given, so that a test may put in one that does not decode).
std::vector<uint8_t> EncodeMippedPngGroup(const std::vector<std::vector<std::vector<uint8_t>>>& images);

}  // namespace tvk::cachegen
