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

}  // namespace tvk::cachegen
