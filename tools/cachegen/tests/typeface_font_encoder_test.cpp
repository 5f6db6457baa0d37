// Fonts rasterised from DejaVu: every printable code has a shape of its own
// (unless the typeface itself draws two codes alike), advances are the
// typeface's at the size, and the decoded font measures text as its advances
// and the kerning its metrics give, which leaves a clear column in each pair.
#include <gtest/gtest.h>

#include <ft2build.h>
#include FT_FREETYPE_H

#include <cmath>
#include <string>
#include <vector>

#include "cachegen/typeface_font_encoder.h"
#include "quellmark/torvik3/graphics/sprites/pixloader.h"
#include "quellmark/torvik3/jstring/pixfont_loader.h"
#include "tvl/string/text_conversion.h"

namespace tvk::cachegen {
namespace {

struct Size {
    bool bold;
    int pixels;
};
// The sizes the run fixture's fonts use.
const Size kSizes[] = {{false, 11}, {false, 12}, {true, 12}, {false, 13}, {false, 15}};

const char* Path(bool bold) { return bold ? kBoldSansTypeface : kSansTypeface; }

std::vector<int> PrintableCodes() {
    std::vector<int> codes;
    for (int c = 33; c < 256; ++c)
        if (c != 127 && c != 160 && stringtools::CP1252ToWide(char(c)) != 0) codes.push_back(c);
    return codes;
}

bool SameShape(const FontGlyph& a, const FontGlyph& b) {
    return a.width == b.width && a.height == b.height && a.offsetX == b.offsetX && a.offsetY == b.offsetY &&
           a.mask == b.mask;
}

TEST(TypefaceFontEncoder, EveryPrintableCodeHasItsOwnShapeUnlessTheTypefaceDrawsThemAlike) {
    for (const Size& size : kSizes) {
        SCOPED_TRACE(size.pixels);
        TypefaceFont font, large;
        std::string error;
        ASSERT_TRUE(RasteriseTypeface(Path(size.bold), size.pixels, font, error)) << error;
        // At 48 pixels every real difference of the outlines shows.
        ASSERT_TRUE(RasteriseTypeface(Path(size.bold), 48, large, error)) << error;
        const std::vector<int> codes = PrintableCodes();
        for (size_t i = 0; i < codes.size(); ++i) {
            const FontGlyph& a = font.glyphs[size_t(codes[i])];
            EXPECT_GT(a.width * a.height, 0) << codes[i];
            for (size_t j = i + 1; j < codes.size(); ++j) {
                if (!SameShape(a, font.glyphs[size_t(codes[j])])) continue;
                EXPECT_TRUE(SameShape(large.glyphs[size_t(codes[i])], large.glyphs[size_t(codes[j])]))
                    << "codes " << codes[i] << " and " << codes[j] << " share pixels at " << size.pixels;
            }
        }
    }
}

TEST(TypefaceFontEncoder, AdvancesAreTheTypefacesAtTheSizeRounded) {
    FT_Library library;
    ASSERT_EQ(FT_Init_FreeType(&library), 0);
    for (const Size& size : kSizes) {
        SCOPED_TRACE(size.pixels);
        TypefaceFont font;
        std::string error;
        ASSERT_TRUE(RasteriseTypeface(Path(size.bold), size.pixels, font, error)) << error;
        FT_Face face;
        ASSERT_EQ(FT_New_Face(library, Path(size.bold), 0, &face), 0);
        FT_Set_Pixel_Sizes(face, 0, FT_UInt(size.pixels));
        for (int c : PrintableCodes()) {
            ASSERT_EQ(FT_Load_Char(face, stringtools::CP1252ToWide(char(c)), FT_LOAD_NO_HINTING), 0);
            const double advance = double(face->glyph->linearHoriAdvance) / 65536.0;
            EXPECT_EQ(font.advances[size_t(c)], std::lround(advance)) << c;
        }
        EXPECT_GT(font.advances[' '], 0);
        EXPECT_EQ(font.advances[160], font.advances[' ']);
        EXPECT_EQ(font.advances[0], 0);
        FT_Done_Face(face);
    }
    FT_Done_FreeType(library);
}

// The columns of a glyph's ink in row r of the cell, from the pen.
std::pair<int, int> InkIn(const FontGlyph& g, int row) {
    int first = -1, last = -1;
    const int r = row - g.offsetY;
    if (r < 0 || r >= g.height) return {first, last};
    for (int x = 0; x < g.width; ++x)
        if (g.mask[size_t(r) * size_t(g.width) + size_t(x)]) {
            if (first < 0) first = g.offsetX + x;
            last = g.offsetX + x;
        }
    return {first, last};
}

TEST(TypefaceFontEncoder, TheDecodedFontMeasuresAdvancesAndKerningAndKeepsAClearColumn) {
    TypefaceFont font;
    std::string error;
    ASSERT_TRUE(RasteriseTypeface(kSansTypeface, 12, font, error)) << error;
    std::vector<uint8_t> sprites = TypefaceFontSprites(font);
    std::vector<uint8_t> metrics = TypefaceFontMetrics(font);
    quellmark::GamePacket s(sprites.data(), sprites.size());
    quellmark::GamePacket m(metrics.data(), metrics.size());
    const auto decoded = quellmark::graphics::pixloader::MakepixfontGeneric(s, m);
    ASSERT_TRUE(decoded);
    EXPECT_EQ(decoded->StringWid(" "), font.advances[' ']);

    const std::string sample = "Welcome to Quellmark AV";
    // The pen: advances, and each pair of glyphs closed up until one clear
    // column stays between their ink in the rows they share.
    int expected = 0;
    for (size_t i = 0; i < sample.size(); ++i) {
        const unsigned char c = sample[i];
        expected += font.advances[c];
        if (i > 0 && c != ' ' && sample[i - 1] != ' ') {
            const unsigned char p = sample[i - 1];
            int gap = std::min(font.advances[p], font.advances[c]);
            for (int row = 0; row < font.cellHeight; ++row) {
                const auto [pf, pl] = InkIn(font.glyphs[p], row);
                const auto [cf, cl] = InkIn(font.glyphs[c], row);
                if (pf < 0 || cf < 0) continue;
                gap = std::min(gap, (font.advances[p] - pl - 1 - 1) + cf);
            }
            expected -= gap;
        }
    }
    EXPECT_EQ(decoded->StringWid(sample), expected);
    // "AV": one clear column where the two meet.
    const int av = decoded->StringWid("AV") - font.advances['V'];
    int closest = 1000;
    for (int row = 0; row < font.cellHeight; ++row) {
        const auto [af, al] = InkIn(font.glyphs['A'], row);
        const auto [vf, vl] = InkIn(font.glyphs['V'], row);
        if (af >= 0 && vf >= 0) closest = std::min(closest, av + vf - al - 1);
    }
    EXPECT_EQ(closest, 1);
}

TEST(TypefaceFontEncoder, AnUnreadableTypefaceIsReported) {
    TypefaceFont font;
    std::string error;
    EXPECT_FALSE(RasteriseTypeface("/nonexistent/typeface.ttf", 12, font, error));
    EXPECT_NE(error.find("cannot be read"), std::string::npos) << error;
}

}  // namespace
}  // namespace tvk::cachegen
