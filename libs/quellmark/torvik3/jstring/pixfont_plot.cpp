// Glyph masks written into a canvas: opaque, translucent, turned a quarter
// turn, or limited to a span mask.
#include <algorithm>

#include "quellmark/torvik3/graphics/canvas/blend.h"
#include "quellmark/torvik3/jstring/pixfont_generic.h"

namespace tvk::quellmark::jstring {
namespace {

using graphics::BlendPixel;
using graphics::Pix2D;

// A pixel of exactly 0 counts as untouched: it takes the colour with its alpha instead of being
// blended with black. Colour 0xFF4040 at alpha 128 is stored there as 0x80FF4040.
inline void TransInk(uint32_t& d, const PixfontGeneric::TransparentFontColour& r) {
    d = d == 0 ? r.colourWithAlpha : BlendPixel(r.premultipliedColour, r.alpha, r.inverseAlpha, d);
}

// Visits the visible mask pixels of an unrotated glyph: fn(pixel, maskByte).
template <class Fn>
void ForEachClipped(const Array<uint8_t>& glyph, int x, int y, int width, int height, Pix2D& canvas, Fn&& fn) {
    // The mask holds one byte per pixel, row by row; an array too short for its stated size plots
    // nothing. The signs are tested first because the product is taken unsigned.
    if (width <= 0 || height <= 0 || glyph.size() < uint64_t(width) * uint64_t(height)) return;
    // The clip rectangle is turned into glyph columns and rows once, so the loops need no test per
    // pixel. With a clip from 0 to 40, x = -3 starts at column 3, and x = 36 with width 8 ends
    // before column 4.
    const int c0 = std::max(0, canvas.GetClipLeft() - x), c1 = std::min(width, canvas.GetClipRight() - x);
    const int r0 = std::max(0, canvas.GetClipTop() - y), r1 = std::min(height, canvas.GetClipBottom() - y);
    if (c0 >= c1 || r0 >= r1) return;
    const SharedArray<uint32_t>& pixels = canvas.GetPixels();
    const uint8_t* mask = glyph.data();
    for (int r = r0; r < r1; ++r) {
        const uint64_t row = uint64_t(y + r) * uint64_t(canvas.GetWidth());
        for (int c = c0; c < c1; ++c)
            if (mask[size_t(r) * width + c] != 0) fn(pixels[row + uint64_t(x + c)]);
    }
}

// The same for a glyph turned counter-clockwise: mask (gx, gy) of a glyph
// glyphW wide lands on (x + gy, y + glyphW - 1 - gx).
template <class Fn>
void ForEachClippedUpwards(const Array<uint8_t>& glyph, int x, int y, int glyphW, int glyphH, Pix2D& canvas, Fn&& fn) {
    if (glyphW <= 0 || glyphH <= 0 || glyph.size() < uint64_t(glyphW) * uint64_t(glyphH)) return;
    const SharedArray<uint32_t>& pixels = canvas.GetPixels();
    // Each glyph row becomes a screen column, and clipping is tested per column and per pixel. For
    // a glyph 5 wide at (10, 20), mask (0, 0) lands on (10, 24) and mask (4, 0) on (10, 20), so
    // text reads from bottom to top.
    for (int gy = 0; gy < glyphH; ++gy) {
        const int cx = x + gy;
        if (cx < canvas.GetClipLeft() || cx >= canvas.GetClipRight()) continue;
        for (int gx = 0; gx < glyphW; ++gx) {
            const int cy = y + glyphW - 1 - gx;
            if (cy < canvas.GetClipTop() || cy >= canvas.GetClipBottom()) continue;
            if (glyph[uint64_t(gy) * uint64_t(glyphW) + uint64_t(gx)] != 0)
                fn(pixels[uint64_t(cx) + uint64_t(cy) * uint64_t(canvas.GetWidth())]);
        }
    }
}

}  // namespace

// An alpha outside 1 to 255, or colour -1, gives back the record as constructed. The top byte of
// the colour must be clear, since the alpha is ORed into it. Alpha 128 gives an inverse of 127.
PixfontGeneric::TransparentFontColour PrecalculateTransparentFontColour(int alpha, int colour) {
    PixfontGeneric::TransparentFontColour r;
    if (alpha < 1 || alpha > 255 || colour == -1) return r;
    const uint32_t a = uint32_t(alpha), c = uint32_t(colour);
    r.alpha = a;
    r.inverseAlpha = 255 - a;
    r.colourWithAlpha = c | a << 24;
    r.premultipliedColour = graphics::ComputeCompositeRGB(c, a);
    return r;
}

// The stored offsets move the position from the cell's corner to the mask's corner. Codes without
// a glyph plot nothing.
void PixfontGeneric::PlotLetter(int code, int x, int y, uint32_t colour, Pix2D& canvas) const {
    if (code < 0 || uint64_t(code) >= m_glyphs.size()) return;
    PlotLetter(m_glyphs[uint64_t(code)], x + m_glyphOffsetsX[code], y + m_glyphOffsetsY[code], m_glyphWidths[code],
               m_glyphHeights[code], colour, canvas);
}

// The forced top byte keeps black ink, 0xFF000000, distinct from the untouched value 0 that
// TransInk looks for.
void PixfontGeneric::PlotLetter(const Array<uint8_t>& glyph, int x, int y, int width, int height, uint32_t colour,
                                Pix2D& canvas) {
    const uint32_t ink = colour | 0xFF000000u;
    ForEachClipped(glyph, x, y, width, height, canvas, [ink](uint32_t& d) { d = ink; });
}

void PixfontGeneric::PlotLetterTrans(const Array<uint8_t>& glyph, int x, int y, int width, int height,
                                     const TransparentFontColour& record, Pix2D& canvas) {
    if (record.alpha == 0) return;
    // Full alpha needs no blending, so the opaque path overwrites the pixels; it sets the top byte
    // itself, hence the mask.
    if (record.alpha >= 255) {
        PlotLetter(glyph, x, y, width, height, record.colourWithAlpha & 0xFFFFFFu, canvas);
        return;
    }
    ForEachClipped(glyph, x, y, width, height, canvas, [&record](uint32_t& d) { TransInk(d, record); });
}

// The size is the one seen on screen after the turn, so the two are swapped for the helper: a
// glyph 5 wide and 8 tall comes in as screenWidth 8, screenHeight 5.
void PixfontGeneric::PlotLetterUpwards(const Array<uint8_t>& glyph, int x, int y, int screenWidth, int screenHeight,
                                       uint32_t colour, Pix2D& canvas) {
    const uint32_t ink = colour | 0xFF000000u;
    ForEachClippedUpwards(glyph, x, y, screenHeight, screenWidth, canvas, [ink](uint32_t& d) { d = ink; });
}

void PixfontGeneric::PlotLetterUpwardsTrans(const Array<uint8_t>& glyph, int x, int y, int screenWidth,
                                            int screenHeight, const TransparentFontColour& record, Pix2D& canvas) {
    if (record.alpha == 0) return;
    if (record.alpha >= 255) {
        PlotLetterUpwards(glyph, x, y, screenWidth, screenHeight, record.colourWithAlpha & 0xFFFFFFu, canvas);
        return;
    }
    ForEachClippedUpwards(glyph, x, y, screenHeight, screenWidth, canvas,
                          [&record](uint32_t& d) { TransInk(d, record); });
}

// Here x and y are relative to the mask, whose row m lets through maskLengths[m] pixels from
// maskStarts[m]; the origin then places the mask on the canvas. The spans bound the writes instead
// of the clip rectangle, so the caller must keep them within the canvas, with maskHeight entries
// in both arrays.
void PixfontGeneric::PlotLetterScanline(const Array<uint8_t>& glyph, int x, int y, int width, int height,
                                        uint32_t colour, int originX, int originY, int maskHeight,
                                        const Array<int32_t>& maskStarts, const Array<int32_t>& maskLengths,
                                        Pix2D& canvas) {
    if (width <= 0 || height <= 0 || glyph.size() < uint64_t(width) * uint64_t(height)) return;
    const uint32_t ink = colour | 0xFF000000u;
    const SharedArray<uint32_t>& pixels = canvas.GetPixels();
    // Keeps y + k within the mask rows: y = -2 starts at glyph row 2.
    const int k0 = std::max(0, -y), k1 = std::min(height, maskHeight - y);
    for (int k = k0; k < k1; ++k) {
        const int m = y + k;
        const int start = maskStarts[uint64_t(m)], end = start + maskLengths[uint64_t(m)];
        // Intersects the span with the glyph. With x = 10, width 8 and a span of 4 from 12,
        // columns 2 to 5 are drawn.
        const int j0 = start > x ? start - x : std::max(0, -x);
        const int j1 = end < x + width ? end - x : width;
        for (int j = j0; j < j1; ++j)
            if (glyph[uint64_t(k) * uint64_t(width) + uint64_t(j)] != 0)
                pixels[uint64_t(originX + x + j) + uint64_t(originY + y + k) * uint64_t(canvas.GetWidth())] = ink;
    }
}

}  // namespace tvk::quellmark::jstring
