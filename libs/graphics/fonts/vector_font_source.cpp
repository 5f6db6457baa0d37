/*
 * Opens TrueType faces from memory and turns their 256 code-map characters into metrics, kerning
 * and a packed glyph sheet. GenerateMetrics measures at the nominal pixel size, then switches the
 * face to the render size to place rectangles on the sheet; RenderGlyphs later takes those
 * rectangles back and draws into them. The current size is state held by the face and shared by
 * both passes, so both set it before loading glyphs. Sources must be gone before the loader,
 * because closing the FreeType library also frees faces still open on it.
 */
#include "graphics/fonts/vector_font_source.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_BITMAP_H

#include <algorithm>
#include <cstdlib>

#include "core/assert.h"
#include "graphics/fonts/font_helpers.h"
#include "image/rgba_image.h"
#include "logger/logger.h"

namespace tvk::graphics {

namespace {

// 26.6 fixed point to whole pixels, toward zero.
int FromFixed266(FT_Pos value) { return int(value / 64); }

// Saturates where a bare cast would wrap: 300 becomes 255 rather than 44, and -5 becomes 0.
uint8_t ClampToByte(int value) { return uint8_t(std::clamp(value, 0, 255)); }

}  // namespace

VectorFontLoader::~VectorFontLoader() {
    if (m_library != nullptr) FT_Done_FreeType(m_library);
}

bool VectorFontLoader::Initialise() {
    TVK_ASSERT_MSG(!m_library, "!m_library");
    // With asserts compiled out, a second call keeps the library already open instead of
    // overwriting the pointer and leaking it.
    if (m_library != nullptr) return true;
    if (FT_Init_FreeType(&m_library) != 0) {
        // Null is what IsInitialised and CreateFontSource test, so a failed start must leave it
        // that way; a later call can then try again.
        m_library = nullptr;
        LOG_ERROR("Could not initialise freetype");
        return false;
    }
    return true;
}

VectorFontSource VectorFontLoader::CreateFontSource(int32_t packId, const shared_ptr<Packet>& ttfData,
                                                    uint8_t pixelSize) {
    TVK_ASSERT_MSG(ttfData != nullptr, "ttfData != nullptr");
    FT_Face face = nullptr;
    // The null tests come first so that FreeType is not called without a library or data. Face
    // index 0 picks the first face when the data is a collection.
    if (m_library == nullptr || ttfData == nullptr ||
        FT_New_Memory_Face(m_library, ttfData->GetDataPtr(), FT_Long(ttfData->GetSize()), 0, &face) != 0) {
        LOG_ERROR("Could not create a font source from TTF data (pack id=%d).", packId);
        return VectorFontSource();
    }
    return VectorFontSource(this, face, ttfData, packId, pixelSize);
}

// The render size is fixed here: changing the scale factor later leaves existing sources as they
// are. The product is truncated, so size 15 at a factor of 1.5 renders at 22. Sharing ownership of
// the packet keeps the bytes alive as long as the face.
VectorFontSource::VectorFontSource(VectorFontLoader* loader, FT_FaceRec_* face, const shared_ptr<Packet>& ttfData,
                                   int32_t packId, uint8_t pixelSize)
    : m_loader(loader),
      m_fontFace(face),
      m_ttfData(ttfData),
      m_packId(packId),
      m_pixelSize(pixelSize),
      m_renderPixelSize(uint8_t(float(pixelSize) * m_renderScaleFactor)) {}

VectorFontSource::~VectorFontSource() { Release(); }

// Closes its own face before adopting the other's. Clearing the other's face pointer stops its
// destructor from closing the same face twice, and clearing its loader makes it report invalid.
// The move constructor also comes through here, relying on the default null face for Release to
// skip.
VectorFontSource& VectorFontSource::operator=(VectorFontSource&& other) noexcept {
    if (this == &other) return *this;
    Release();
    m_loader = other.m_loader;
    m_fontFace = other.m_fontFace;
    m_ttfData = std::move(other.m_ttfData);
    m_packId = other.m_packId;
    m_pixelSize = other.m_pixelSize;
    m_renderPixelSize = other.m_renderPixelSize;
    other.m_loader = nullptr;
    other.m_fontFace = nullptr;
    return *this;
}

void VectorFontSource::Release() {
    // The face goes before the packet, since FreeType may still read the data while closing it.
    if (m_fontFace != nullptr) FT_Done_Face(m_fontFace);
    m_fontFace = nullptr;
    m_ttfData.reset();
}

bool VectorFontSource::SetPixelSize(uint8_t size) {
    // A width of 0 tells FreeType to use the height for both. The null test here also guards the
    // public methods, which call this before touching the face.
    if (m_fontFace == nullptr || FT_Set_Pixel_Sizes(m_fontFace, 0, size) != 0) {
        LOG_ERROR("Could not set size for vector font source %d", m_packId);
        return false;
    }
    return true;
}

RuntimeGeneratedFontMetrics VectorFontSource::GenerateMetrics() {
    RuntimeGeneratedFontMetrics out;
    if (!SetPixelSize(m_pixelSize)) return out;
    const bool kerned = FT_HAS_KERNING(m_fontFace);
    if (kerned) out.kerning = std::make_unique<FontKerningData>();

    // Kept for the kerning and sheet passes below, which then need no second character lookup. A
    // code the face lacks gets index 0, its missing-glyph shape.
    FT_UInt glyphIndex[256];
    int maxAscent = 0;
    int maxDescent = 0;
    int upperAscent = 0;
    int lowerAscent = 0;
    out.glyphInfo.resize(256);
    for (uint32_t c = 0; c < 256; ++c) {
        glyphIndex[c] = FT_Get_Char_Index(m_fontFace, FontHelpers::FromCodeMap(c));
        if (FT_Load_Glyph(m_fontFace, glyphIndex[c], FT_LOAD_FORCE_AUTOHINT) != 0) {
            LOG_ERROR("Could not load glyph %u for vector font source %d", c, m_packId);
        }
        const FT_Glyph_Metrics& m = m_fontFace->glyph->metrics;
        FontGlyphInfo& glyph = out.glyphInfo[c];
        glyph.width = uint8_t(FromFixed266(m.width));
        glyph.height = uint8_t(FromFixed266(m.height));
        glyph.advance = uint8_t(FromFixed266(m.horiAdvance));
        glyph.bearingX = int8_t(FromFixed266(m.horiBearingX));
        glyph.bearingY = int8_t(FromFixed266(m.horiBearingY));
        const int b = glyph.bearingY;
        const int h = glyph.height;
        const int ascent = std::max(0, b);
        // With bearing 9 and height 12 the glyph has ascent 9 and descent 3; with bearing -2 and
        // height 3, wholly below the base line, it has ascent 0 and descent 5.
        const int descent = std::max(std::abs(std::min(0, b)), std::max(0, h - b));
        maxAscent = std::max(maxAscent, ascent);
        maxDescent = std::max(maxDescent, descent);
        if (c >= 'A' && c <= 'Z') upperAscent = std::max(upperAscent, ascent);
        if (c >= 'a' && c <= 'z') lowerAscent = std::max(lowerAscent, ascent);
        // Stored from the base line, down positive.
        glyph.bearingY = int8_t(-b);
    }
    out.maxAscent = ClampToByte(maxAscent);
    out.maxDescent = ClampToByte(maxDescent);
    out.upperCaseAscent = ClampToByte(upperAscent);
    out.lowerCaseAscent = ClampToByte(lowerAscent);

    // Default kerning is scaled to the face's current size, so this must run before the switch to
    // the render size. The first table index is the left character, the second the right.
    if (kerned) {
        for (size_t c = 0; c < 256; ++c) {
            for (size_t d = 0; d < 256; ++d) {
                FT_Vector delta{0, 0};
                // A pair FreeType cannot kern is not kerned.
                if (FT_Get_Kerning(m_fontFace, glyphIndex[c], glyphIndex[d], FT_KERNING_DEFAULT, &delta) != 0) {
                    delta.x = 0;
                }
                out.kerning->table[c][d] = int32_t(FromFixed266(delta.x));
            }
        }
    }

    // Four spaces, held at 255 rather than wrapped narrower than a letter.
    FontGlyphInfo tab = out.glyphInfo[FontHelpers::spaceCharCode];
    tab.advance = uint8_t(std::min(4 * int(tab.advance), 255));
    out.glyphInfo[FontHelpers::tabCharCode] = tab;
    out.verticalSpacing = int32_t(out.maxAscent) + int32_t(out.maxDescent);

    // From here the face is at the render size, so sheet rectangles may differ in scale from the
    // metrics above. On failure the metrics are still returned, with no sheet positions.
    if (!SetPixelSize(m_renderPixelSize)) return out;
    uint16_t x = 2;
    uint16_t y = 2;
    uint16_t rowHeight = 2;
    uint16_t widestRow = 0;
    out.fontSheetPositions.resize(256);
    for (uint32_t c = 0; c < 256; ++c) {
        if (FT_Load_Glyph(m_fontFace, glyphIndex[c], FT_LOAD_FORCE_AUTOHINT) != 0) {
            LOG_WARN("Could not load glyph %u for vector font source %d", c, m_packId);
        }
        const FT_Glyph_Metrics& m = m_fontFace->glyph->metrics;
        const uint16_t w = uint16_t(uint16_t(m.width) >> 6);
        const uint16_t h = uint16_t(uint16_t(m.height) >> 6);
        FontSheetPosition& position = out.fontSheetPositions[c];
        // At x = 390 a glyph 10 wide ends on the limit and stays; one 12 wide would reach 402, so
        // it opens a new row at x = 2 and the next glyph starts at 16.
        if (uint16_t(x + w) <= SHEET_ROW_LIMIT) {
            position = {x, y, w, h};
            x = uint16_t(x + w + 2);
            rowHeight = std::max(rowHeight, uint16_t(h + 2));
        } else {
            widestRow = std::max(widestRow, x);
            // Uses the height of the row just finished, so it must come before rowHeight is
            // restarted for the new one.
            y = uint16_t(y + rowHeight);
            position = {2, y, w, h};
            x = uint16_t(w + 4);
            rowHeight = uint16_t(h + 2);
        }
    }
    // The last row never reaches the wrap branch, so its width is compared here.
    out.fontSheetWidth = std::max(widestRow, x);
    out.fontSheetHeight = uint16_t(y + rowHeight + 2);
    return out;
}

// The positions must have been laid out at this same render size, or the bitmaps will not match
// their rectangles. A glyph that fails is logged and skipped, and the result is still true.
bool VectorFontSource::RenderGlyphs(RGBAImage* image, uint16_t width, uint16_t height,
                                    const fixed_vector<FontSheetPosition, 256>& positions) {
    if (!SetPixelSize(m_renderPixelSize)) return false;
    if (image == nullptr || !image->Create(width, height)) {
        LOG_INFO("Could not create %u x %u bitmap for font spritesheet for vector font source %d ", unsigned(width),
                 unsigned(height), m_packId);
        return false;
    }
    if (m_loader == nullptr) {
        LOG_INFO("Could not render glyphs for vector font source %d - owning cache has expired.", m_packId);
        return false;
    }
    // One-bit bitmaps are converted by the library that made the face.
    FT_Library library = m_fontFace->glyph->library;
    for (uint32_t c = 0; c < positions.size() && c < 256; ++c) {
        const FontSheetPosition& p = positions[c];
        if (p.width == 0 || p.height == 0) continue;
        const FT_UInt index = FT_Get_Char_Index(m_fontFace, FontHelpers::FromCodeMap(c));
        if (FT_Load_Glyph(m_fontFace, index, FT_LOAD_FORCE_AUTOHINT) != 0 ||
            FT_Render_Glyph(m_fontFace->glyph, FT_RENDER_MODE_NORMAL) != 0) {
            LOG_ERROR("Could not render glyph %u", c);
            continue;
        }
        FT_GlyphSlot slot = m_fontFace->glyph;
        FT_Bitmap converted;
        FT_Bitmap_Init(&converted);
        const FT_Bitmap* bitmap = &slot->bitmap;
        bool oneBit = false;
        if (bitmap->pixel_mode == FT_PIXEL_MODE_MONO) {
            // Alignment 1 pads no rows, so the pitch equals the width as the check below requires.
            // The converted bytes hold 0 or 1, not 0 to 255, which is why oneBit selects a
            // different alpha below.
            if (FT_Bitmap_Convert(library, bitmap, &converted, 1) != 0) {
                FT_Bitmap_Done(library, &converted);
                LOG_ERROR("Could not render glyph %u", c);
                continue;
            }
            bitmap = &converted;
            oneBit = true;
        }
        // Faces come from the store: a bitmap that does not match its
        // rectangle, or is not grey, is a face fault, left blank on the sheet.
        const bool fits = bitmap->width == p.width && bitmap->rows == p.height &&
                          unsigned(bitmap->pitch) == bitmap->width && bitmap->pixel_mode == FT_PIXEL_MODE_GRAY &&
                          unsigned(p.x) + p.width <= width && unsigned(p.y) + p.height <= height;
        if (!fits) {
            LOG_ERROR("Could not render glyph %u", c);
        } else {
            for (unsigned row = 0; row < p.height; ++row) {
                // Rows can be stepped by width because the check has made pitch and width equal; a
                // negative pitch, cast to unsigned, fails it.
                const uint8_t* grey = bitmap->buffer + size_t(row) * bitmap->width;
                for (unsigned column = 0; column < p.width; ++column) {
                    uint8_t* pixel = image->PixelAt(int32_t(p.x + column), int32_t(p.y + row));
                    pixel[0] = pixel[1] = pixel[2] = 255;
                    pixel[3] = oneBit ? (grey[column] != 0 ? 255 : 0) : grey[column];
                }
            }
        }
        if (oneBit) FT_Bitmap_Done(library, &converted);
    }
    return true;
}

}  // namespace tvk::graphics
