// Sprite modes of the classic 2-D drawer. They share the placement (x, y is
// the top-left of the sprite's full box) and the clipping to the clip
// rectangle, and differ in which source pixels count as transparent and how
// the destination pixel is written.
#include <algorithm>
#include <cmath>

#include "quellmark/torvik3/graphics/canvas/blend.h"
#include "quellmark/torvik3/graphics/canvas/blend_rows.h"
#include "quellmark/torvik3/graphics/canvas/vyr_pix2d.h"

namespace tvk::quellmark::graphics {
namespace {

// Copies, blends, tints, scales, rotates and shrinks sprites into the canvas's pixel buffer. The
// unscaled modes pass a small pixel or row function to the PlotStored family, which shares
// ClipStored for placement, and the scaled modes do the same through PlotScaled with a source
// index. Masked, rotated, flipped and shrunk plots walk the destination or mask themselves and
// work back to a source pixel. A sprite stores only part of its full box, so the offsets place
// that part, and most modes must add or subtract them. Alpha arguments are clamped to 0 to 255,
// with 0 drawing nothing.
int ClampAlpha(int a) {
    return std::clamp(a, 0, 255);
}

// Source alpha rule: 255 copied, 0 skipped, else blended by that alpha.
inline void AlphaBytePixel(uint32_t& d, uint32_t s) {
    const uint32_t a = s >> 24;
    if (a == 255)
        d = s;
    else if (a != 0)
        d = BlendPixel(ComputeCompositeRGB(s, a), a, 255 - a, d);
}

// Ensures the buffer really holds width times height pixels, so the plots can index it by row and
// column. The product is taken in 64 bits so that large sizes can't overflow int.
bool HasPixels(const Pix32& s) {
    return s.m_width > 0 && s.m_height > 0 && s.m_pixels.size() >= uint64_t(s.m_width) * uint64_t(s.m_height);
}
bool HasPixels(const Pix8& s) {
    return s.m_width > 0 && s.m_height > 0 && s.m_pixels.size() >= uint64_t(s.m_width) * uint64_t(s.m_height);
}

}  // namespace

bool VYRPix2D::ClipStored(bool hasSource, uint64_t srcSize, int storedW, int storedH, int dx, int dy,
                          StoredClip& clip) const {
    // The size is checked again here, so the pointer arithmetic in the row and block walkers stays
    // within the source buffer.
    if (!hasSource || uint64_t(storedW) * uint64_t(storedH) > srcSize) return false;
    const int x0 = std::max(dx, m_clipLeft), y0 = std::max(dy, m_clipTop);
    const int x1 = std::min(dx + storedW, m_clipRight), y1 = std::min(dy + storedH, m_clipBottom);
    // The clip is filled in even when the result is false, and n or rows may then be 0 or
    // negative; callers have to test the result first. A 10-wide image at dx = -3 with a clip
    // starting at 0 gives x0 = 0 and n = 7.
    clip = {x0, y0, x1 - x0, y1 - y0};
    return x1 > x0 && y1 > y0;
}

template <class Src, class Fn>
void VYRPix2D::PlotStoredRows(const Src* src, uint64_t srcSize, int storedW, int storedH, int dx, int dy, Fn&& fn) {
    StoredClip c;
    if (!ClipStored(src != nullptr, srcSize, storedW, storedH, dx, dy, c)) return;
    for (int row = c.y0; row < c.y0 + c.rows; ++row) {
        uint32_t* d = Span(IndexOf(c.x0, row), uint64_t(c.n));
        if (!d) return;
        // The source pointer moves by the same amount that clipping removed, so a sprite cut at
        // the left or top shows its remaining part instead of sliding.
        fn(d, src + uint64_t(row - dy) * uint64_t(storedW) + uint64_t(c.x0 - dx), c.n);
    }
}

template <class Src, class Fn>
void VYRPix2D::PlotStoredBlock(const Src* src, uint64_t srcSize, int storedW, int storedH, int dx, int dy, Fn&& fn) {
    StoredClip c;
    if (!ClipStored(src != nullptr, srcSize, storedW, storedH, dx, dy, c)) return;
    // Rows lie at one stride, so the first and the last inside the buffer
    // means every one is.
    const uint64_t size = m_pixels.size(), first = IndexOf(c.x0, c.y0), last = IndexOf(c.x0, c.y0 + c.rows - 1);
    // The last comparison is written as size - last, which can't wrap because last < size has been
    // tested just before it.
    if (first < size && last < size && uint64_t(c.n) <= size - last) {
        fn(m_pixels.data() + first, ptrdiff_t(m_width),
           src + uint64_t(c.y0 - dy) * uint64_t(storedW) + uint64_t(c.x0 - dx), ptrdiff_t(storedW), c.n, c.rows);
        return;
    }
    // Falls back to one row per call; strides of 0 are enough since fn never steps to a second
    // row.
    PlotStoredRows(src, srcSize, storedW, storedH, dx, dy,
                   [&](uint32_t* d, const Src* s, int n) { fn(d, ptrdiff_t(0), s, ptrdiff_t(0), n, 1); });
}

// Per-pixel form of the row walk, for modes whose rule fits in one small function.
template <class Src, class Fn>
void VYRPix2D::PlotStored(const Src* src, uint64_t srcSize, int storedW, int storedH, int dx, int dy, Fn&& fn) {
    PlotStoredRows(src, srcSize, storedW, storedH, dx, dy, [&](uint32_t* d, const Src* s, int n) {
        for (int i = 0; i < n; ++i) fn(d[i], s[i]);
    });
}

// Copies every stored pixel, zeros included, so the sprite's empty pixels erase what was beneath
// them.
void VYRPix2D::QuickPlotSprite(const Pix32& sprite, int x, int y) {
    if (!HasPixels(sprite)) return;
    PlotStored(sprite.m_pixels.data(), sprite.m_pixels.size(), sprite.m_width, sprite.m_height, x + sprite.m_offsetX,
               y + sprite.m_offsetY, [](uint32_t& d, uint32_t s) { d = s; });
}

void VYRPix2D::PlotSprite(const Pix32& sprite, int x, int y) {
    if (!HasPixels(sprite)) return;
    PlotStoredRows(sprite.m_pixels.data(), sprite.m_pixels.size(), sprite.m_width, sprite.m_height,
                   x + sprite.m_offsetX, y + sprite.m_offsetY, KeyedCopyRow);
}

void VYRPix2D::PlotSprite(const Pix8& sprite, int x, int y) {
    if (!HasPixels(sprite)) return;
    const SharedArray<uint32_t>& palette = sprite.m_palette;
    PlotStored(sprite.m_pixels.data(), sprite.m_pixels.size(), sprite.m_width, sprite.m_height, x + sprite.m_offsetX,
               y + sprite.m_offsetY, [&](uint32_t& d, uint8_t index) {
                   // Index 0 is the transparent one and its palette entry is never read. Every
                   // other index used by the sprite needs a palette entry.
                   if (index != 0) d = palette[index];
               });
}

void VYRPix2D::TransPlotSprite(const Pix32& sprite, int x, int y, int alpha) {
    // A negative alpha becomes 0 here and draws nothing, whereas the shape methods treat it as
    // opaque.
    alpha = ClampAlpha(alpha);
    if (alpha == 0) return;
    if (alpha == 255) {
        PlotSprite(sprite, x, y);
        return;
    }
    if (!HasPixels(sprite)) return;
    const uint32_t a = uint32_t(alpha);
    // The row function gets the whole clipped block in one call when it fits the buffer, with the
    // strides needed to step between rows.
    PlotStoredBlock(sprite.m_pixels.data(), sprite.m_pixels.size(), sprite.m_width, sprite.m_height,
                    x + sprite.m_offsetX, y + sprite.m_offsetY,
                    [a](uint32_t* d, ptrdiff_t dStride, const uint32_t* s, ptrdiff_t sStride, int n, int rows) {
                        TransSpriteRows(d, dStride, s, sStride, n, rows, a);
                    });
}

void VYRPix2D::AddPlotSprite(const Pix32& sprite, int x, int y, int alpha) {
    alpha = ClampAlpha(alpha);
    if (alpha == 0 || !HasPixels(sprite)) return;
    const uint32_t a = uint32_t(alpha);
    PlotStored(sprite.m_pixels.data(), sprite.m_pixels.size(), sprite.m_width, sprite.m_height, x + sprite.m_offsetX,
               y + sprite.m_offsetY, [a](uint32_t& d, uint32_t s) {
                   if (s == 0) return;
                   if (a == 255) {
                       // Red and blue are added together in one word; the gap between them leaves
                       // room for each carry, at bit 8 for blue and bit 24 for red.
                       const uint32_t rb = (s & 0xFF00FFu) + (d & 0xFF00FFu);
                       // Subtracting rb leaves the green sum, whose carry sits at bit 16. The
                       // result has one bit set for each colour channel that passed 255.
                       const uint32_t carries = (rb & 0x1000100u) | ((s + d - rb) & 0x10000u);
                       // Takes the carries out of the sum, then turns each into 0xFF for its
                       // channel. Blue 0xC8 + 0x64 is 0x12C: removing 0x100 leaves 0x2C, and 0x100
                       // - 1 = 0xFF ORed in gives 0xFF.
                       d = (s + d - carries) | (carries - (carries >> 8));
                   } else {
                       // Below full alpha this is a weighted blend, not an addition.
                       d = BlendPixel(ComputeCompositeRGB(s, a), a, 255 - a, d);
                   }
               });
}

void VYRPix2D::LitPlotSprite(const Pix32& sprite, int x, int y, int weight, uint32_t colour) {
    if (weight >= 255) {
        PlotSprite(sprite, x, y);
        return;
    }
    if (!HasPixels(sprite)) return;
    const uint32_t w = uint32_t(std::max(weight, 0));
    // The tint's share is the same for the whole sprite, so it is worked out once. The two shares
    // sum to 255: a weight of 64 takes 64 parts of the sprite and 191 of the colour, and a weight
    // of 0 or less leaves a silhouette in the plain colour.
    const uint32_t tint = ComputeCompositeRGB(colour, 255 - w);
    PlotStored(sprite.m_pixels.data(), sprite.m_pixels.size(), sprite.m_width, sprite.m_height, x + sprite.m_offsetX,
               y + sprite.m_offsetY, [=](uint32_t& d, uint32_t s) {
                   if (s != 0) d = (tint + ComputeCompositeRGB(s, w)) | 0xFF000000u;
               });
}

void VYRPix2D::RecolourPlotSprite(const Pix32& sprite, int x, int y, uint32_t colour) {
    if (!HasPixels(sprite)) return;
    const uint32_t green = (colour >> 8) & 0xFF;
    PlotStored(sprite.m_pixels.data(), sprite.m_pixels.size(), sprite.m_width, sprite.m_height, x + sprite.m_offsetX,
               y + sprite.m_offsetY, [=](uint32_t& d, uint32_t s) {
                   if (s == 0) return;
                   const uint32_t g = s & 0xFF;
                   // Only pixels with equal red, green and blue are recoloured, with that grey
                   // level as brightness; others are copied. A level of 128 with a red of 255
                   // gives 128 * 255 >> 8 = 127. The pixel's own alpha byte is kept.
                   if (((s >> 16) & 0xFF) == g && ((s >> 8) & 0xFF) == g)
                       d = (s & 0xFF000000u) | ((g * green) & 0xFF00u) |
                           ((((colour & 0xFF00FFu) * g) >> 8) & 0xFF00FFu);
                   else
                       d = s;
               });
}

// ---- Scaled ----

template <class Fn>
void VYRPix2D::PlotScaled(int fullW, int fullH, int storedW, int storedH, int offX, int offY, int x, int y, int w,
                          int h, Fn&& fn) {
    if (w < 1 || h < 1 || storedW <= 0 || storedH <= 0) return;
    // Source distance per destination pixel in 16.16 fixed point, taken from the full box so that
    // sprites with different stored parts scale alike. Full width 10 drawn 5 wide gives 131072,
    // which is 2 pixels.
    const int64_t stepX = (int64_t(fullW) << 16) / w, stepY = (int64_t(fullH) << 16) / h;
    // A step of 0, from an empty full box or a huge enlargement, would divide by zero below.
    if (stepX <= 0 || stepY <= 0) return;
    int64_t srcX0 = 0, srcY0 = 0;
    int64_t dx = x, dy = y;
    if (offX >= 1) {
        // Destination columns that fall before the stored part, rounded up. With a step of 2
        // pixels and offX = 3, skip is 2 and the first sample is full column 4, which is stored
        // column 1.
        const int64_t skip = ((int64_t(offX) << 16) + stepX - 1) / stepX;
        dx += skip;
        srcX0 = skip * stepX - (int64_t(offX) << 16);
    }
    if (offY >= 1) {
        const int64_t skip = ((int64_t(offY) << 16) + stepY - 1) / stepY;
        dy += skip;
        srcY0 = skip * stepY - (int64_t(offY) << 16);
    }
    // Counts the samples that land in the stored part, rounded up. When the stored part is as wide
    // as the box, w is used directly, because the truncated step could add a column: 10 to 3 has
    // step 218453, and rounding up would give 4.
    int64_t cols = storedW < fullW ? ((int64_t(storedW) << 16) - srcX0 + stepX - 1) / stepX : w;
    int64_t rows = storedH < fullH ? ((int64_t(storedH) << 16) - srcY0 + stepY - 1) / stepY : h;
    // Clipped columns still advance the source position, so the visible part samples the same
    // pixels as it would unclipped.
    if (dx < m_clipLeft) {
        const int64_t skip = m_clipLeft - dx;
        srcX0 += skip * stepX;
        cols -= skip;
        dx = m_clipLeft;
    }
    if (dy < m_clipTop) {
        const int64_t skip = m_clipTop - dy;
        srcY0 += skip * stepY;
        rows -= skip;
        dy = m_clipTop;
    }
    cols = std::min<int64_t>(cols, m_clipRight - dx);
    rows = std::min<int64_t>(rows, m_clipBottom - dy);
    if (cols <= 0 || rows <= 0) return;
    int64_t sy = srcY0;
    for (int64_t r = 0; r < rows; ++r, sy += stepY) {
        // Keeps the row in the stored image, as the count above can be the full h even when an
        // offset has moved the start. Columns get the same clamp.
        const int64_t srcRow = std::min<int64_t>(sy >> 16, storedH - 1);
        uint32_t* d = Span(IndexOf(int(dx), int(dy + r)), uint64_t(cols));
        if (!d) return;
        int64_t sx = srcX0;
        for (int64_t c = 0; c < cols; ++c, sx += stepX) {
            const int64_t srcCol = std::min<int64_t>(sx >> 16, storedW - 1);
            fn(d[c], uint64_t(srcRow * storedW + srcCol));
        }
    }
}

void VYRPix2D::ScalePlotSprite(const Pix32& sprite, int x, int y, int w, int h) {
    if (!HasPixels(sprite)) return;
    const uint32_t* src = sprite.m_pixels.data();
    PlotScaled(sprite.m_fullWidth, sprite.m_fullHeight, sprite.m_width, sprite.m_height, sprite.m_offsetX,
               sprite.m_offsetY, x, y, w, h, [src](uint32_t& d, uint64_t i) {
                   // A source pixel of 0 is transparent, so the canvas shows through.
                   if (src[i] != 0) d = src[i];
               });
}

void VYRPix2D::ScalePlotSprite(const Pix8& sprite, int x, int y, int w, int h) {
    if (!HasPixels(sprite)) return;
    const uint8_t* src = sprite.m_pixels.data();
    const SharedArray<uint32_t>& palette = sprite.m_palette;
    PlotScaled(sprite.m_fullWidth, sprite.m_fullHeight, sprite.m_width, sprite.m_height, sprite.m_offsetX,
               sprite.m_offsetY, x, y, w, h, [&](uint32_t& d, uint64_t i) {
                   if (src[i] != 0) d = palette[src[i]];
               });
}

void VYRPix2D::TransScalePlotSprite(const Pix32& sprite, int x, int y, int w, int h, int alpha) {
    alpha = ClampAlpha(alpha);
    if (alpha == 0) return;
    if (alpha == 255) {
        // Full alpha is a keyed copy, so the cheaper plot does it; the clamp above guarantees that
        // larger values come here too.
        ScalePlotSprite(sprite, x, y, w, h);
        return;
    }
    if (!HasPixels(sprite)) return;
    const uint32_t* src = sprite.m_pixels.data();
    const uint32_t a = uint32_t(alpha);
    PlotScaled(sprite.m_fullWidth, sprite.m_fullHeight, sprite.m_width, sprite.m_height, sprite.m_offsetX,
               sprite.m_offsetY, x, y, w, h, [src, a](uint32_t& d, uint64_t i) {
                   if (src[i] != 0) TransPixel(d, src[i], a);
               });
}

// ---- Masked ----

void VYRPix2D::ScanlinePlotSprite(const Pix32& sprite, int x, int y, int maskX, int maskY, int maskWidth,
                                  int maskHeight, const Array<int32_t>& offsets, const Array<int32_t>& lengths) {
    (void)maskWidth;
    if (!HasPixels(sprite)) return;
    for (int j = 0; j < sprite.m_height; ++j) {
        // Here x and y are relative to the mask, not the canvas, and the sprite's stored offset is
        // not added. offsets and lengths need one entry for each of the maskHeight rows.
        const int r = y + j;
        if (r < 0 || r >= maskHeight) continue;
        const int start = offsets[uint64_t(r)], end = start + lengths[uint64_t(r)];
        for (int i = 0; i < sprite.m_width; ++i) {
            const int mx = x + i;
            // Only columns in the run [start, end) show. With x = 5, sprite column 3 is mask
            // column 8, visible in a run starting at 6 with length 4, and is written at canvas
            // column maskX + 8.
            if (mx < 0 || mx < start || mx >= end) continue;
            const uint32_t s = sprite.m_pixels[uint64_t(j) * uint64_t(sprite.m_width) + uint64_t(i)];
            if (s != 0) m_pixels[IndexOf(maskX + mx, maskY + r)] = s;
        }
    }
}

namespace {
// Sine and cosine in 16.16 fixed point, scaled by zoom / 256. They step through the source per
// destination pixel, so a zoom of 256 keeps the size and 512 moves 2 source pixels at a time,
// drawing at half size.
struct RotationSteps {
    int64_t sinZ, cosZ;
    RotationSteps(double radians, int zoom) {
        sinZ = (int64_t(std::sin(radians) * 65536.0) * zoom) >> 8;
        cosZ = (int64_t(std::cos(radians) * 65536.0) * zoom) >> 8;
    }
};
}  // namespace

void VYRPix2D::ScanlineRotatePlotSprite(const Pix32& sprite, int x, int y, int w, int h, int anchorX, int anchorY,
                                        int angle, int zoom, const Array<int32_t>& offsets,
                                        const Array<int32_t>& lengths) {
    if (h < 1 || sprite.m_pixels.empty()) return;
    // This method scales its integer angle to radians; RotateTransPlotSprite takes radians
    // already.
    const RotationSteps steps(angle * 0.003066449970868725, zoom);
    const int halfW = w / 2, halfH = h / 2;
    const int64_t srcSize = int64_t(sprite.m_pixels.size());
    const int64_t dstSize = int64_t(m_pixels.size());
    for (int v = 0; v < h; ++v) {
        // Each row draws only its own run of columns, so the arrays need an entry for each of the
        // h rows.
        const int first = offsets[uint64_t(v)], count = lengths[uint64_t(v)];
        for (int u = first; u < first + count; ++u) {
            // Works back from destination to source, which leaves no gaps in the result. The
            // middle of the w by h box maps to the anchor: at angle 0 and zoom 256, three columns
            // right of the middle reads anchorX + 3.
            const int64_t col = (int64_t(anchorX) << 16) + (u - halfW) * steps.cosZ + (v - halfH) * steps.sinZ;
            const int64_t row = (int64_t(anchorY) << 16) - (u - halfW) * steps.sinZ + (v - halfH) * steps.cosZ;
            const int64_t si = (row >> 16) * sprite.m_width + (col >> 16);
            const int64_t di = int64_t(x + u) + int64_t(y + v) * m_width;
            if (si < 0 || si >= srcSize || di < 0 || di >= dstSize) continue;
            // Source pixels of 0 are copied as well; the row runs alone give the shape its
            // outline.
            m_pixels[uint64_t(di)] = sprite.m_pixels[uint64_t(si)];
        }
    }
}

void VYRPix2D::RotateTransPlotSprite(const Pix32& sprite, int x, int y, int w, int h, int anchorX, int anchorY,
                                     double angle, int zoom) {
    if (h < 1 || sprite.m_pixels.empty()) return;
    const RotationSteps steps(angle, zoom);
    const int halfW = w / 2, halfH = h / 2;
    const int64_t srcSize = int64_t(sprite.m_pixels.size());
    const int64_t dstSize = int64_t(m_pixels.size());
    for (int v = 0; v < h; ++v)
        for (int u = 0; u < w; ++u) {
            const int64_t col = (int64_t(anchorX) << 16) + (u - halfW) * steps.cosZ + (v - halfH) * steps.sinZ;
            const int64_t row = (int64_t(anchorY) << 16) - (u - halfW) * steps.sinZ + (v - halfH) * steps.cosZ;
            const int64_t si = (row >> 16) * sprite.m_width + (col >> 16);
            const int64_t di = int64_t(x + u) + int64_t(y + v) * m_width;
            if (si < 0 || si >= srcSize || di < 0 || di >= dstSize) continue;
            const uint32_t s = sprite.m_pixels[uint64_t(si)];
            // There is no row mask here, so the transparent value 0 has to be skipped to keep the
            // background.
            if (s != 0) m_pixels[uint64_t(di)] = s;
        }
}

// ---- Partial, flipped ARGB ----

void VYRPix2D::XPlotSpriteARGB(const Pix32& sprite, int x, int y, int srcX, int srcY, int srcW, int srcH, int alpha,
                               SpriteFlip flip) {
    alpha = ClampAlpha(alpha);
    // srcX and srcY are positions in the full box, not in the stored part; the stored offset is
    // taken off later, per pixel.
    if (alpha == 0 || srcX >= sprite.m_fullWidth || srcY >= sprite.m_fullHeight || !HasPixels(sprite)) return;
    // A negative or oversized width means the full width; the count is cut to the stored part
    // below.
    if (srcW < 0 || srcW > sprite.m_fullWidth) srcW = sprite.m_fullWidth;
    if (srcH < 0 || srcH > sprite.m_fullHeight) srcH = sprite.m_fullHeight;
    int dx0 = x, dy0 = y, cols = srcW, rows = srcH;
    if (dx0 < m_clipLeft) {
        const int skip = m_clipLeft - dx0;
        srcX += skip;
        cols -= skip;
        dx0 = m_clipLeft;
    }
    if (dy0 < m_clipTop) {
        const int skip = m_clipTop - dy0;
        srcY += skip;
        rows -= skip;
        dy0 = m_clipTop;
    }
    // Ends the range at the right edge of the stored part, so the column index needs only a lower
    // check in the loop.
    cols = std::min({cols, m_clipRight - dx0, sprite.m_offsetX + sprite.m_width - srcX});
    rows = std::min({rows, m_clipBottom - dy0, sprite.m_offsetY + sprite.m_height - srcY});
    if (cols <= 0 || rows <= 0) return;
    const bool flipRows = flip == SPRITE_FLIP_VERTICAL || flip == SPRITE_FLIP_BOTH;
    const bool flipCols = flip == SPRITE_FLIP_HORIZONTAL || flip == SPRITE_FLIP_BOTH;
    const uint32_t a = uint32_t(alpha);
    for (int r = 0; r < rows; ++r) {
        // A flip reverses the range that is left after clipping. For columns, srcX = 2 and cols =
        // 4 read 5, 4, 3, 2 instead of 2, 3, 4, 5.
        const int storedRow = (flipRows ? srcY + rows - 1 - r : srcY + r) - sprite.m_offsetY;
        // The range may begin in the empty margin before the stored part, where there is nothing
        // to draw.
        if (storedRow < 0) continue;
        uint32_t* d = Span(IndexOf(dx0, dy0 + r), uint64_t(cols));
        if (!d) return;
        for (int c = 0; c < cols; ++c) {
            const int storedCol = (flipCols ? srcX + cols - 1 - c : srcX + c) - sprite.m_offsetX;
            if (storedCol < 0) continue;
            const uint32_t s = sprite.m_pixels[uint64_t(storedRow) * uint64_t(sprite.m_width) + uint64_t(storedCol)];
            // Full alpha has its own path because the product below would turn an opaque pixel
            // into 255 * 255 >> 8 = 254 and it would no longer be copied exactly.
            if (a == 255) {
                AlphaBytePixel(d[c], s);
                continue;
            }
            // Combines the pixel's alpha with the call's: 255 with 128 gives 127.
            const uint32_t eff = ((s >> 24) * a) >> 8;
            if (eff != 0) d[c] = BlendPixel(ComputeCompositeRGB(s, eff), eff, 255 - eff, d[c]);
        }
    }
}

// ---- Pixel-exact rotation and scale ----

void VYRPix2D::PixelPerfectRotateScalePlotSprite(const Pix32& sprite, int pivotX, int pivotY, int destX, int destY,
                                                 int angle, int scale) {
    if (scale == 0 || !HasPixels(sprite)) return;
    // 65536 units make a full turn, and the mask wraps larger or negative angles.
    const double radians = double(angle & 0xFFFF) * 3.141592653589793 / 32768.0;
    const double sine = std::sin(radians), cosine = std::cos(radians);
    // Pivot and destination are in sixteenths of a pixel. Taking off the stored offset makes the
    // pivot relative to the stored pixels.
    const int64_t px = int64_t(pivotX) - 16 * int64_t(sprite.m_offsetX);
    const int64_t py = int64_t(pivotY) - 16 * int64_t(sprite.m_offsetY);
    // Forward rotation, used only to find the bounding box. A scale of 4096 is actual size.
    const int64_t fs = int64_t(std::floor(sine * scale + 0.5)), fc = int64_t(std::floor(cosine * scale + 0.5));
    const int64_t w = sprite.m_width, h = sprite.m_height;
    int64_t minX = INT64_MAX, maxX = INT64_MIN, minY = INT64_MAX, maxY = INT64_MIN;
    for (const int64_t cornerX : {-px, 16 * w - px})
        for (const int64_t cornerY : {-py, 16 * h - py}) {
            // Turns the four corners about the pivot. A point to the right of the pivot moves up
            // for a small positive angle, so the turn is anticlockwise on screen.
            const int64_t tx = cornerX * fc + cornerY * fs, ty = -cornerX * fs + cornerY * fc;
            minX = std::min(minX, tx);
            maxX = std::max(maxX, tx);
            minY = std::min(minY, ty);
            maxY = std::max(maxY, ty);
        }
    // The shift by 12 removes the scale and the shift by 4 turns sixteenths into pixels. Left and
    // top round down, right and bottom round up, so partly covered edge pixels are still visited.
    int64_t left = (destX + (minX >> 12)) >> 4, right = (destX + ((maxX + 4095) >> 12) + 15) >> 4;
    int64_t top = (destY + (minY >> 12)) >> 4, bottom = (destY + ((maxY + 4095) >> 12) + 15) >> 4;
    left = std::max<int64_t>(left, m_clipLeft);
    top = std::max<int64_t>(top, m_clipTop);
    right = std::min<int64_t>(right, m_clipRight);
    bottom = std::min<int64_t>(bottom, m_clipBottom);
    if (left >= right || top >= bottom) return;
    // Inverse scale, again with 4096 for one pixel: a scale of 8192 gives steps of 2048, half a
    // source pixel per column, and so a doubled size. The check for scale 0 at the top protects
    // this division.
    const double inverse = 16777216.0 / scale;
    const int64_t is = int64_t(std::floor(sine * inverse + 0.5)), ic = int64_t(std::floor(cosine * inverse + 0.5));
    // The + 8 is half a pixel, so sampling happens at pixel centres.
    const int64_t dx0 = 16 * left - destX + 8, dy0 = 16 * top - destY + 8;
    // Source positions are in 1/4096 of a pixel, so a pivot in sixteenths is multiplied by 256.
    // From here each column and row only adds the steps, which have to stay the exact inverse of
    // the rotation above.
    int64_t rowSx = 256 * px + ((dx0 * ic) >> 4) - ((dy0 * is) >> 4);
    int64_t rowSy = 256 * py + ((dx0 * is) >> 4) + ((dy0 * ic) >> 4);
    const int64_t limitX = w * 4096, limitY = h * 4096;
    for (int64_t row = top; row < bottom; ++row, rowSx -= is, rowSy += ic) {
        uint32_t* d = Span(IndexOf(int(left), int(row)), uint64_t(right - left));
        if (!d) return;
        int64_t sx = rowSx, sy = rowSy;
        for (int64_t col = left; col < right; ++col, sx += ic, sy += is) {
            // The bounding box is larger than a turned sprite, so samples that miss the sprite are
            // skipped.
            if (sx < 0 || sx >= limitX || sy < 0 || sy >= limitY) continue;
            AlphaBytePixel(d[col - left], sprite.m_pixels[uint64_t((sy >> 12) * w + (sx >> 12))]);
        }
    }
}

// ---- Antialiased shrink ----

void VYRPix2D::AntialiasedShrinkPlotSprite(const Pix32& sprite, int x, int y, int w, int h) {
    // Equal sizes are accepted. Each destination pixel then covers at least one source pixel in
    // both directions, which the box averaging depends on.
    if (!TVK_VERIFY_MSG(w <= sprite.m_fullWidth && h <= sprite.m_fullHeight,
                        "This is only suitable for scaling down, not up"))
        return;
    if (w <= 0 || h <= 0 || !HasPixels(sprite)) return;
    const int64_t fw = sprite.m_fullWidth, fh = sprite.m_fullHeight;
    const int64_t ox = sprite.m_offsetX, oy = sprite.m_offsetY, sw = sprite.m_width, sh = sprite.m_height;
    // Destination columns touched by the stored part: the first rounds down and the end rounds up,
    // then both are clipped.
    const int64_t c0 = std::max<int64_t>(x + (w * ox) / fw, m_clipLeft);
    const int64_t c1 = std::min<int64_t>(x + (w * (ox + sw) + fw - 1) / fw, m_clipRight);
    const int64_t r0 = std::max<int64_t>(y + (h * oy) / fh, m_clipTop);
    const int64_t r1 = std::min<int64_t>(y + (h * (oy + sh) + fh - 1) / fh, m_clipBottom);
    // The weight of stored position p in 1/16 pixel units for a box [start, end).
    auto weight = [](int64_t p, int64_t first, int64_t last, int64_t start, int64_t end, bool useLastWhenOne) {
        // A source pixel wholly inside the box weighs 16, and the first and last weigh only the
        // part covered. A box from 40 to 80 covers pixels 2, 3 and 4 with weights 8, 16 and 16,
        // which sum to its width of 40.
        if (first == last) return useLastWhenOne ? ((end - 1) & 15) + 1 : 16 - (start & 15);
        if (p == first) return 16 - (start & 15);
        if (p == last) return ((end - 1) & 15) + 1;
        return int64_t(16);
    };
    for (int64_t py = r0; py < r1; ++py) {
        // The source rows behind one destination row, in sixteenths and relative to the stored
        // part. For columns, a full width of 10 drawn 4 wide makes pixel 1 cover 40 to 80, before
        // the offset is taken off.
        int64_t y0 = (fh * 16 * (py - y)) / h - 16 * oy, y1 = (fh * (16 * (py - y) + 16)) / h - 16 * oy;
        // Taken before the clamping below, so the part of a box that lies outside the stored image
        // still counts as uncovered area.
        const int64_t areaH = y1 - y0;
        y0 = std::max<int64_t>(y0, 0);
        y1 = std::min<int64_t>(y1, 16 * sh);
        for (int64_t px = c0; px < c1; ++px) {
            int64_t x0 = (fw * 16 * (px - x)) / w - 16 * ox, x1 = (fw * (16 * (px - x) + 16)) / w - 16 * ox;
            const int64_t area = (x1 - x0) * areaH;
            x0 = std::max<int64_t>(x0, 0);
            x1 = std::min<int64_t>(x1, 16 * sw);
            if (x1 <= x0 || y1 <= y0) continue;
            const int64_t firstCol = x0 >> 4, lastCol = (x1 - 1) >> 4, firstRow = y0 >> 4, lastRow = (y1 - 1) >> 4;
            uint64_t coverage = 0, rs = 0, gs = 0, bs = 0;
            for (int64_t sr = firstRow; sr <= lastRow; ++sr) {
                const int64_t wr = weight(sr, firstRow, lastRow, y0, y1, true);
                for (int64_t sc = firstCol; sc <= lastCol; ++sc) {
                    const uint32_t s = sprite.m_pixels[uint64_t(sr * sw + sc)];
                    // Empty pixels add neither colour nor coverage, so they don't darken the
                    // average at the sprite's edges.
                    if (s == 0) continue;
                    const uint64_t wt = uint64_t(wr * weight(sc, firstCol, lastCol, x0, x1, false));
                    coverage += wt;
                    rs += wt * ((s >> 16) & 0xFF);
                    gs += wt * ((s >> 8) & 0xFF);
                    bs += wt * (s & 0xFF);
                }
            }
            // Draws only where at least half of the box holds sprite pixels: a 40 by 40 box has an
            // area of 1600 and needs a coverage of 800. The zero test also protects the divisions
            // below.
            if (coverage == 0 || int64_t(coverage) < (area >> 1)) continue;
            // Dividing by coverage, not area, averages just the pixels that counted. The result is
            // written opaque over the canvas, without blending.
            m_pixels[IndexOf(int(px), int(py))] =
                uint32_t((rs / coverage) << 16 | (gs / coverage) << 8 | (bs / coverage)) | 0xFF000000u;
        }
    }
}

}  // namespace tvk::quellmark::graphics
