#include "cachegen/typeface_font_encoder.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <climits>

#include "tvl/string/text_conversion.h"

namespace tvk::cachegen {

const char* const kSansTypeface = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
const char* const kBoldSansTypeface = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";

namespace {

// A glyph as FreeType placed it: ink rows from bitmapTop above the baseline.
struct Rendered {
    int width = 0;
    int height = 0;
    int left = 0;
    int top = 0;
    int advance = 0;
    std::vector<uint8_t> mask;
};

// Owns the library and face for one rasterisation.
class Face {
public:
    ~Face() {
        if (m_face != nullptr) FT_Done_Face(m_face);
        if (m_library != nullptr) FT_Done_FreeType(m_library);
    }
    bool Open(const std::string& path, int pixelSize, std::string& error) {
        if (FT_Init_FreeType(&m_library) != 0) {
            error = "FreeType does not start";
            return false;
        }
        if (FT_New_Face(m_library, path.c_str(), 0, &m_face) != 0) {
            error = "the typeface \"" + path + "\" cannot be read";
            return false;
        }
        if (FT_Set_Pixel_Sizes(m_face, 0, FT_UInt(pixelSize)) != 0) {
            error = "the typeface has no size " + std::to_string(pixelSize);
            return false;
        }
        return true;
    }
    // mode 0 is hinted one-bit ink; the others grey coverage cut at a level,
    // for glyphs whose one-bit form another glyph already has.
    bool Render(char32_t code, int mode, Rendered& out) {
        struct Mode {
            FT_Int32 load;
            uint8_t cut;  // 0: one-bit
        };
        static const Mode kModes[] = {{FT_LOAD_TARGET_MONO, 0},         {FT_LOAD_TARGET_LIGHT, 110},
                                      {FT_LOAD_TARGET_LIGHT, 80},       {FT_LOAD_TARGET_LIGHT, 150},
                                      {FT_LOAD_NO_HINTING, 128},        {FT_LOAD_NO_HINTING, 90}};
        const FT_UInt index = FT_Get_Char_Index(m_face, FT_ULong(code));
        if (index == 0) return false;
        if (FT_Load_Glyph(m_face, index, FT_LOAD_RENDER | kModes[mode].load) != 0) return false;
        const FT_GlyphSlot slot = m_face->glyph;
        const FT_Bitmap& bitmap = slot->bitmap;
        out.width = int(bitmap.width);
        out.height = int(bitmap.rows);
        out.left = slot->bitmap_left;
        out.top = slot->bitmap_top;
        // The outline's own advance at the size, rounded; hinting would move it.
        out.advance = int((slot->linearHoriAdvance + 32768) >> 16);
        out.mask.assign(size_t(out.width) * size_t(out.height), 0);
        const bool oneBit = bitmap.pixel_mode == FT_PIXEL_MODE_MONO;
        for (int y = 0; y < out.height; ++y) {
            const uint8_t* row = bitmap.buffer + ptrdiff_t(y) * bitmap.pitch;
            for (int x = 0; x < out.width; ++x)
                out.mask[size_t(y) * size_t(out.width) + size_t(x)] =
                    oneBit ? (row[x >> 3] >> (7 - (x & 7))) & 1 : row[x] >= kModes[mode].cut ? 1 : 0;
        }
        return true;
    }
    static constexpr int kModeCount = 6;

private:
    FT_Library m_library = nullptr;
    FT_Face m_face = nullptr;
};

// Blank rows and columns at the edges carry nothing; the box is cut to the ink.
void TrimToInk(Rendered& r) {
    int top = r.height, bottom = -1, left = r.width, right = -1;
    for (int y = 0; y < r.height; ++y)
        for (int x = 0; x < r.width; ++x)
            if (r.mask[size_t(y) * size_t(r.width) + size_t(x)]) {
                top = std::min(top, y);
                bottom = std::max(bottom, y);
                left = std::min(left, x);
                right = std::max(right, x);
            }
    if (bottom < 0) {
        r.width = r.height = 0;
        r.mask.clear();
        return;
    }
    std::vector<uint8_t> mask;
    for (int y = top; y <= bottom; ++y)
        for (int x = left; x <= right; ++x) mask.push_back(r.mask[size_t(y) * size_t(r.width) + size_t(x)]);
    r.left += left;
    r.top -= top;
    r.width = right - left + 1;
    r.height = bottom - top + 1;
    r.mask = std::move(mask);
}

bool SameInk(const Rendered& a, const Rendered& b) {
    return a.height > 0 && a.width == b.width && a.height == b.height && a.left == b.left && a.top == b.top &&
           a.mask == b.mask;
}

constexpr int kKeptSpace = 1;

}  // namespace

bool RasteriseTypeface(const std::string& typefacePath, int pixelSize, TypefaceFont& out, std::string& error) {
    Face face;
    if (!face.Open(typefacePath, pixelSize, error)) return false;
    std::array<Rendered, 256> rendered{};
    std::array<bool, 256> present{};
    int ascent = 0, descent = 0;
    for (int c = 32; c < 256; ++c) {
        const char16_t code = stringtools::CP1252ToWide(char(c));
        if (code == 0 || c == 127) continue;
        Rendered& r = rendered[size_t(c)];
        // At small sizes the one-bit hinter can snap two codes (quotes,
        // accents) onto the same pixels: the later one is drawn another way.
        bool drawn = false;
        for (int mode = 0; mode < Face::kModeCount; ++mode) {
            Rendered candidate;
            if (!face.Render(code == 0xA0 ? u' ' : code, mode, candidate)) break;
            TrimToInk(candidate);
            const bool taken = candidate.height > 0 && std::any_of(rendered.begin(), rendered.begin() + c,
                                                                   [&](const Rendered& o) { return SameInk(o, candidate); });
            if (!drawn || !taken) {
                r = std::move(candidate);
                drawn = true;
            }
            if (!taken) break;
        }
        if (!drawn) continue;
        present[size_t(c)] = true;
        if (r.height > 0) {
            ascent = std::max(ascent, r.top);
            descent = std::max(descent, r.height - r.top);
        }
    }
    TypefaceFont font;
    font.baseline = ascent;
    font.cellHeight = ascent + descent;
    for (int c = 0; c < 256; ++c) {
        if (!present[size_t(c)]) continue;
        const Rendered& r = rendered[size_t(c)];
        FontGlyph& g = font.glyphs[size_t(c)];
        font.advances[size_t(c)] = uint8_t(std::clamp(r.advance, 0, 255));
        font.cellWidth = std::max(font.cellWidth, int(font.advances[size_t(c)]));
        if (r.height == 0) {
            // Blank glyphs (the spaces) stand on the baseline, as the
            // format reads the baseline from the space's rows.
            g.height = font.baseline;
            continue;
        }
        // Sprite offsets cannot be negative: ink left of the pen (the tail
        // of a "j") moves onto the pen.
        g.offsetX = std::max(r.left, 0);
        g.offsetY = font.baseline - r.top;
        g.width = r.width;
        g.height = r.height;
        g.mask = r.mask;
    }
    out = std::move(font);
    return true;
}

std::vector<uint8_t> TypefaceFontSprites(const TypefaceFont& font) {
    return EncodeFontSprites(font.glyphs, font.cellWidth, font.cellHeight);
}

std::vector<uint8_t> TypefaceFontMetrics(const TypefaceFont& font) {
    return EncodeFontMetricsB(MeasureFontMetrics(font.glyphs, font.advances, kKeptSpace));
}

std::vector<uint8_t> TypefaceFontMetricsA(const TypefaceFont& font) {
    return EncodeFontMetricsA(font.advances, uint8_t(font.baseline));
}

}  // namespace tvk::cachegen
