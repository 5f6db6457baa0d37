/*
 * Serialises font metrics and builds a sprite font from a rasterised typeface. The builder walks
 * the 256 codes twice: first to fix each code's box, its place on the sheet and the extreme ink
 * rows, then to paint the ink into the alpha plane. The second pass reads the sizes and positions
 * the first one stored in the record, which keeps metrics and sheet in step. The record is
 * returned unencoded beside the finished sheet, ready for the metrics writer.
 */
#include "cachegen/engine_font_encoder.h"

#include <algorithm>

#include "cachegen/byte_writer.h"
#include "cachegen/sprite_encoder.h"
#include "cachegen/typeface_font_encoder.h"

namespace tvk::cachegen {

namespace {

void PutProfiles(Bytes& out, const EngineFontRecord& record, const std::array<std::vector<int8_t>, 256>& profiles) {
    for (size_t c = 0; c < 256; ++c) {
        // Each code starts again from 0, so its profile can be decoded without its neighbours.
        // Blank counts 3, 5, 4 are written as 3, 2, -1, and a missing row after them as -4.
        int previous = 0;
        // No row count is stored with a profile: the heights written earlier in the record give
        // it.
        for (size_t row = 0; row < record.heights[c]; ++row) {
            const int value = row < profiles[c].size() ? profiles[c][row] : 0;
            P1(out, uint32_t(int8_t(value - previous)));
            previous = value;
        }
    }
}

}  // namespace

Bytes EncodeEngineFontMetrics(const EngineFontRecord& record) {
    Bytes out;
    P1(out, record.type);
    if (record.type == 2) {
        P4(out, uint32_t(record.sourcePackId));
        P1(out, record.pixelSize);
        return out;
    }
    // Types above 2 end after the type byte.
    if (record.type > 2) return out;
    P1(out, record.complexKerning ? 1 : 0);
    if (record.type == 1) P4(out, uint32_t(record.sourcePackId));
    for (uint8_t w : record.widths) P1(out, w);
    for (uint8_t h : record.heights) P1(out, h);
    for (int8_t b : record.bearingY) P1(out, uint32_t(uint8_t(b)));
    P2(out, record.sheetWidth);
    P2(out, record.sheetHeight);
    for (uint16_t x : record.sheetX) P2(out, x);
    for (uint16_t y : record.sheetY) P2(out, y);
    if (record.complexKerning) {
        PutProfiles(out, record, record.leftProfiles);
        PutProfiles(out, record, record.rightProfiles);
    } else {
        P1(out, record.verticalSpacing);
    }
    P1(out, record.upperCaseAscent);
    P1(out, record.lowerCaseAscent);
    P1(out, record.maxAscent);
    P1(out, record.maxDescent);
    P1(out, record.scale);
    return out;
}

Bytes EncodeEngineVectorFont(int32_t trueTypeGroup, uint8_t pixelSize) {
    EngineFontRecord record;
    record.type = 2;
    record.sourcePackId = trueTypeGroup;
    record.pixelSize = pixelSize;
    return EncodeEngineFontMetrics(record);
}

EngineSpriteFont EngineSpriteFontFromTypeface(const TypefaceFont& font) {
    EngineSpriteFont out;
    EngineFontRecord& record = out.record;
    constexpr int kRowWidth = 256;
    int x = 1;
    int y = 1;
    int rowHeight = 0;
    int top = font.baseline;
    int bottom = font.baseline;
    int upperTop = font.baseline;
    int lowerTop = font.baseline;
    for (size_t c = 0; c < 256; ++c) {
        const FontGlyph& glyph = font.glyphs[c];
        const int width = font.advances[c];
        const int height = glyph.mask.empty() ? 0 : glyph.height;
        record.widths[c] = uint8_t(width);
        record.heights[c] = uint8_t(height);
        record.bearingY[c] = int8_t(height == 0 ? 0 : glyph.offsetY);
        // A box needs its width and a one-pixel gap inside the 256-pixel row: width 10 at x 245
        // still fits (245 + 10 + 1 = 256), but at x 246 it starts a new row.
        if (x + width + 1 > kRowWidth) {
            x = 1;
            y += rowHeight + 1;
            rowHeight = 0;
        }
        record.sheetX[c] = uint16_t(x);
        record.sheetY[c] = uint16_t(y);
        x += width + 1;
        rowHeight = std::max(rowHeight, height);
        // Codes without ink keep their advance and sheet position but must not move the extremes
        // below.
        if (height == 0) continue;
        top = std::min(top, glyph.offsetY);
        bottom = std::max(bottom, glyph.offsetY + height);
        if (c >= 'A' && c <= 'Z') upperTop = std::min(upperTop, glyph.offsetY);
        if (c >= 'a' && c <= 'z') lowerTop = std::min(lowerTop, glyph.offsetY);
    }
    record.sheetWidth = kRowWidth;
    record.sheetHeight = uint16_t(y + rowHeight + 1);
    record.verticalSpacing = uint8_t(font.baseline);
    // Rows count downward, so an ascent is the baseline minus the topmost ink row: baseline 12 and
    // top 3 give 9. An extreme that no ink has moved stays at the baseline and gives 0.
    record.maxAscent = uint8_t(font.baseline - top);
    record.maxDescent = uint8_t(bottom - font.baseline);
    record.upperCaseAscent = uint8_t(font.baseline - upperTop);
    record.lowerCaseAscent = uint8_t(font.baseline - lowerTop);

    AllColourSpriteFile sheet;
    sheet.width = record.sheetWidth;
    sheet.height = record.sheetHeight;
    sheet.hasAlpha = true;
    sheet.colours.assign(1, std::vector<uint32_t>(size_t(sheet.width) * size_t(sheet.height), 0xFFFFFFu));
    sheet.alpha.assign(1, std::vector<uint8_t>(size_t(sheet.width) * size_t(sheet.height), 0));
    for (size_t c = 0; c < 256; ++c) {
        const FontGlyph& glyph = font.glyphs[c];
        for (int gy = 0; gy < record.heights[c]; ++gy) {
            for (int gx = 0; gx < glyph.width; ++gx) {
                const int bx = glyph.offsetX + gx;
                // Without this cut, ink outside the advance would land in the gap or in a
                // neighbouring code's box.
                if (bx < 0 || bx >= record.widths[c]) continue;
                if (glyph.mask[size_t(gy) * size_t(glyph.width) + size_t(gx)] == 0) continue;
                const size_t at = size_t(record.sheetY[c] + gy) * size_t(sheet.width) + size_t(record.sheetX[c] + bx);
                sheet.alpha[0][at] = 0xFF;
            }
        }
    }
    out.sheet = EncodeAllColourSpriteFile(sheet);
    return out;
}

}  // namespace tvk::cachegen
