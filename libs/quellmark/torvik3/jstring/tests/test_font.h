#pragma once
// A small bitmap font made for the tests by the fixture encoders: a few
// hand-drawn glyphs (capitals from row 2, small letters from row 5, the
// baseline at row 10) and simple blocks for the other printable codes.
#include <array>
#include <string>
#include <vector>

#include "quellmark/torvik3/graphics/sprites/pixloader.h"
#include "quellmark/torvik3/jstring/pixfont_loader.h"
#include "cachegen/sprite_encoder.h"
#include "cachegen/typeface_font_encoder.h"

namespace tvk::quellmark::jstring::test {

struct HandGlyph {
    char code;
    int top;
    std::vector<std::string> rows;  // '#' is ink
};

inline const std::vector<HandGlyph>& HandGlyphs() {
    static const std::vector<HandGlyph> glyphs = {
        {'A', 2, {".##.", "#..#", "#..#", "####", "#..#", "#..#", "#..#", "#..#"}},
        {'V', 2, {"#...#", "#...#", "#...#", "#...#", ".#.#.", ".#.#.", "..#..", "..#.."}},
        {'X', 2, {"#..#", "#..#", ".##.", ".##.", ".##.", ".##.", "#..#", "#..#"}},
        {'H', 2, {"#..#", "#..#", "#..#", "####", "#..#", "#..#", "#..#", "#..#"}},
        {'x', 5, {"#..#", ".##.", ".##.", ".##.", "#..#"}},
        {'a', 5, {".##.", "...#", ".###", "#..#", ".###"}},
        {'b', 2, {"#...", "#...", "#...", "###.", "#..#", "#..#", "#..#", "###."}},
        {'f', 2, {".##", "#..", "#..", "###", "#..", "#..", "#..", "#.."}},
        {'o', 5, {".##.", "#..#", "#..#", "#..#", ".##."}},
        {'r', 5, {"#.##", "##..", "#...", "#...", "#..."}},
        {'i', 3, {"#", ".", "#", "#", "#", "#", "#"}},
        {'-', 6, {"###"}},
        {'<', 4, {"..#", ".#.", "#..", ".#.", "..#"}},
        {'>', 4, {"#..", ".#.", "..#", ".#.", "#.."}},
        {'*', 4, {"#.#", ".#.", "#.#"}},
        {'?', 2, {"###", "..#", ".##", ".#.", "...", ".#."}},
        {'\'', 2, {"#", "#"}},
        {'.', 9, {"#"}},
        {'p', 5, {"###.", "#..#", "#..#", "###.", "#...", "#...", "#..."}},
    };
    return glyphs;
}

constexpr int kBaseline = 10;

inline std::array<cachegen::FontGlyph, 256> TestGlyphs(std::array<uint8_t, 256>& advances) {
    std::array<cachegen::FontGlyph, 256> glyphs;
    advances.fill(0);
    for (int c = 33; c < 127; ++c) {
        cachegen::FontGlyph& g = glyphs[c];
        g.width = 3;
        g.height = 6;
        g.offsetY = 4;
        g.mask.assign(18, 1);
        g.mask[7] = 0;
        g.mask[10] = 0;
        advances[c] = 4;
    }
    for (const HandGlyph& h : HandGlyphs()) {
        cachegen::FontGlyph& g = glyphs[uint8_t(h.code)];
        g.width = int(h.rows[0].size());
        g.height = int(h.rows.size());
        g.offsetY = h.top;
        g.mask.clear();
        for (const std::string& row : h.rows)
            for (char ch : row) g.mask.push_back(ch == '#' ? 1 : 0);
        advances[uint8_t(h.code)] = uint8_t(g.width + 1);
    }
    glyphs[' '].offsetY = kBaseline;  // no rows: the baseline is its first row
    advances[' '] = 3;
    advances[160] = 3;
    glyphs[160].offsetY = kBaseline;
    advances[128] = 7;  // the euro sign's code: an advance of its own
    return glyphs;
}

// The test font's two files: its glyph sprites and its metrics, form B
// (with kerning) unless formA, in which case the baseline byte is
// formABaseline.
struct TestFontFiles {
    std::vector<uint8_t> sprites;
    std::vector<uint8_t> metrics;
};

inline TestFontFiles EncodeTestFont(bool formA = false, int formABaseline = kBaseline) {
    std::array<uint8_t, 256> advances;
    const std::array<cachegen::FontGlyph, 256> glyphs = TestGlyphs(advances);
    return {cachegen::EncodeFontSprites(glyphs, 8, 14),
            formA ? cachegen::EncodeFontMetricsA(advances, uint8_t(formABaseline))
                  : cachegen::EncodeFontMetricsB(cachegen::MeasureFontMetrics(glyphs, advances))};
}

inline shared_ptr<PixfontGeneric> MakeTestFont(bool formA = false, int formABaseline = kBaseline) {
    const TestFontFiles files = EncodeTestFont(formA, formABaseline);
    GamePacket s(files.sprites.data(), files.sprites.size());
    GamePacket m(files.metrics.data(), files.metrics.size());
    return graphics::pixloader::MakepixfontGeneric(s, m);
}

// A font rasterised from an outline typeface at a pixel size, as the run
// fixture's fonts are made (the sans typeface at 11 pixels is its small
// font); empty when the typeface cannot be read.
inline shared_ptr<PixfontGeneric> MakeTypefaceFont(const char* typeface, int pixelSize) {
    cachegen::TypefaceFont face;
    std::string error;
    if (!cachegen::RasteriseTypeface(typeface, pixelSize, face, error)) return {};
    const std::vector<uint8_t> sprites = cachegen::TypefaceFontSprites(face);
    const std::vector<uint8_t> metrics = cachegen::TypefaceFontMetrics(face);
    GamePacket s(sprites.data(), sprites.size());
    GamePacket m(metrics.data(), metrics.size());
    return graphics::pixloader::MakepixfontGeneric(s, m);
}

}  // namespace tvk::quellmark::jstring::test
