#pragma once
// Writers of the classic sprite file and font-metrics formats, for fixtures
// and generated caches. They write what the decoders read: a sprite file is
// the sprites' pixel indices from the start, then the palette, then the
// trailer (full size, palette size, per-sprite offsets and sizes, count); a
// font-metrics file is form A (257 bytes: advances, baseline) or form B
// (advances, row counts, first rows, delta-coded left and right gaps).
#include <array>
#include <cstdint>
#include <vector>

namespace tvk::cachegen {

struct SpriteImage {
    int width = 0;
    int height = 0;
    int offsetX = 0;
    int offsetY = 0;
    // 0 rows, 1 columns, anything else: no pixel bytes (transparent).
    int pixelOrder = 0;
    std::vector<uint8_t> indices{};  // row-major, width x height, whatever the order
    // When not empty (row-major, width x height): an alpha plane follows the
    // indices in the same order, flagged in the sprite's first byte. Only with
    // pixel order 0 or 1.
    std::vector<uint8_t> alpha{};
};

struct SpriteFile {
    int fullWidth = 0;
    int fullHeight = 0;
    std::vector<uint32_t> palette{};  // entries 1..n as 0xRRGGBB (entry 0 is implicit)
    std::vector<SpriteImage> sprites{};
};

std::vector<uint8_t> EncodeSpriteFile(const SpriteFile& file);

// The all-colour form: every sprite of one size, 24-bit colours row by row,
// and, when the file has alpha, an alpha plane after each sprite's colours.
// The first byte is the colour format (0 stored colours).
struct AllColourSpriteFile {
    int format = 0;
    int width = 0;
    int height = 0;
    bool hasAlpha = false;
    std::vector<std::vector<uint32_t>> colours{};  // per sprite, 0xRRGGBB row-major
    std::vector<std::vector<uint8_t>> alpha{};     // per sprite when hasAlpha
};

std::vector<uint8_t> EncodeAllColourSpriteFile(const AllColourSpriteFile& file);

// One sprite from 0xAARRGGBB pixels: a pixel with alpha byte 0 is
// transparent, every other colour gets a palette entry. At most 255 colours.
SpriteFile SpriteFileFromPixels(const std::vector<uint32_t>& pixels, int width, int height);

// Several sprites the same way, sharing one palette; the full size is the
// largest sprite's.
struct PixelSprite {
    int width = 0;
    int height = 0;
    std::vector<uint32_t> pixels{};  // 0xAARRGGBB, row-major
};
SpriteFile SpriteFileFromPixelSprites(const std::vector<PixelSprite>& sprites);

// A bitmap font's glyphs: per code a mask (non-zero = ink) with its box.
struct FontGlyph {
    int width = 0;
    int height = 0;
    int offsetX = 0;
    int offsetY = 0;  // from the top of the character cell
    std::vector<uint8_t> mask;
};

// The glyphs as a 256-sprite file with a one-colour palette.
std::vector<uint8_t> EncodeFontSprites(const std::array<FontGlyph, 256>& glyphs, int cellWidth, int cellHeight);

std::vector<uint8_t> EncodeFontMetricsA(const std::array<uint8_t, 256>& advances, uint8_t baseline);

struct FontMetricsB {
    std::array<uint8_t, 256> advances{};
    std::array<uint8_t, 256> rowCounts{};
    std::array<uint8_t, 256> firstRows{};
    std::array<std::vector<int8_t>, 256> leftGaps;  // rowCounts[c] values each
    std::array<std::vector<int8_t>, 256> rightGaps;
};

std::vector<uint8_t> EncodeFontMetricsB(const FontMetricsB& metrics);

// Form-B metrics measured from the glyphs: each glyph's rows, and per row
// the blank space from the cell's left edge to the first ink and from the
// last ink to the advance, less keptSpace columns (which the kerning the
// format derives then leaves between a pair's ink).
FontMetricsB MeasureFontMetrics(const std::array<FontGlyph, 256>& glyphs, const std::array<uint8_t, 256>& advances,
                                int keptSpace = 0);

// count sprites of width x height, every pixel the colour 0xRRGGBB.
std::vector<uint8_t> SolidSpriteFile(int width, int height, uint32_t colour, int count);

// The block font of fixtures: codes 33 to 126 are 4 x 7 blocks (with a notch
// so letters stay apart) from row 3 of a 6 x 12 cell, advance 6; space
// advances 4. Its sprite file and its form-B metrics.
std::vector<uint8_t> BlockFontSprites();
std::vector<uint8_t> BlockFontMetrics();

}  // namespace tvk::cachegen
