#pragma once
// Classic bitmap fonts rasterised from an outline typeface with FreeType:
// each code page 1252 code's glyph rendered in one-bit ink at a pixel size,
// hinted, with the typeface's advance rounded to whole pixels. The cell's
// top is the highest ink of the set, so no glyph starts above it; the
// baseline sits below that by the set's largest ascent. The typeface is
// read at build time only (Debian's fonts-dejavu-core); nothing of it is
// kept but the rendered pixels.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "cachegen/sprite_encoder.h"

namespace tvk::cachegen {

// The typefaces fixtures are made from.
extern const char* const kSansTypeface;
extern const char* const kBoldSansTypeface;

struct TypefaceFont {
    std::array<FontGlyph, 256> glyphs{};
    std::array<uint8_t, 256> advances{};
    int cellWidth = 0;
    int cellHeight = 0;
    int baseline = 0;  // rows from the cell's top
};

// Renders every code of the code page at pixelSize (the em's height in
// pixels). Codes the code page leaves undefined, and the controls, get no
// ink and no advance. False with error when the typeface cannot be read.
bool RasteriseTypeface(const std::string& typefacePath, int pixelSize, TypefaceFont& out, std::string& error);

// The font's 256-sprite file and its form-B metrics. The metrics' right
// gaps keep one clear column after each glyph's ink, so the kerning the
// format derives from them closes pairs up to one column, not to touching.
std::vector<uint8_t> TypefaceFontSprites(const TypefaceFont& font);
std::vector<uint8_t> TypefaceFontMetrics(const TypefaceFont& font);

// The form-A metrics (advances and baseline) of the font, for readers that
// take no kerning.
std::vector<uint8_t> TypefaceFontMetricsA(const TypefaceFont& font);

}  // namespace tvk::cachegen
