/*
 * Holds a canvas's shared pixel buffer, size and clip rectangle, and builds a few drawing
 * operations on them. Single pixels and gradients are limited to the clip rectangle here, while
 * the outline methods hand their sides to the virtual line slots of the deriving class. Size and
 * clip start at zero, so SetPixels has to run before clipped drawing can show.
 */
#include "quellmark/torvik3/graphics/canvas/pix2d.h"

#include <algorithm>

namespace tvk::quellmark::graphics {

void Pix2D::SetPixels(const SharedArray<uint32_t>& pixels, int width, int height) {
    TVK_ASSERT(pixels.size() >= uint64_t(std::max(width, 0)) * uint64_t(std::max(height, 0)));
    m_pixels.ref_assign(pixels);
    m_width = width;
    m_height = height;
    // Comes last because it reads the width and height just stored; a clip rectangle kept from a
    // larger buffer would admit indexes outside the new one.
    ResetClipping();
}

void Pix2D::ResetClipping() {
    m_clipLeft = 0;
    m_clipTop = 0;
    m_clipRight = m_width;
    m_clipBottom = m_height;
}

void Pix2D::SetClipping(int left, int top, int right, int bottom) {
    m_clipLeft = std::max(left, 0);
    m_clipTop = std::max(top, 0);
    m_clipRight = std::min(right, m_width);
    m_clipBottom = std::min(bottom, m_height);
}

void Pix2D::SetSubClipping(int left, int top, int right, int bottom) {
    m_clipLeft = std::max(m_clipLeft, left);
    m_clipTop = std::max(m_clipTop, top);
    m_clipRight = std::min(m_clipRight, right);
    m_clipBottom = std::min(m_clipBottom, bottom);
}

void Pix2D::SaveClipping(ClipRecord& record) const {
    record = {m_clipLeft, m_clipTop, m_clipRight, m_clipBottom};
}

void Pix2D::RestoreClipping(const ClipRecord& record) {
    m_clipLeft = record.left;
    m_clipTop = record.top;
    m_clipRight = record.right;
    m_clipBottom = record.bottom;
}

void Pix2D::SetPixel(int x, int y, uint32_t colour) {
    if (x < m_clipLeft || x >= m_clipRight || y < m_clipTop || y >= m_clipBottom) return;
    m_pixels[IndexOf(x, y)] = colour;
}

void Pix2D::FillRectVGrad(int x, int y, int w, int h, uint32_t topColour, uint32_t bottomColour) {
    if (w <= 0 || h <= 0) return;
    const int x0 = std::max(x, m_clipLeft), y0 = std::max(y, m_clipTop);
    const int x1 = std::min(x + w, m_clipRight), y1 = std::min(y + h, m_clipBottom);
    if (y1 <= y0) return;
    const uint32_t step = 65536u / uint32_t(h);
    for (int row = y0; row < y1; ++row) {
        // Counted from the unclipped top, so clipping cuts rows off without shifting the gradient.
        // With h = 4 the step is 16384 and the fourth row gets weights 64 and 192, so the last row
        // still holds some of the top colour.
        const uint32_t pos = uint32_t(row - y) * step;
        const uint32_t inv = (65536u - pos) >> 8, p = pos >> 8;
        // Red and blue share one multiply; the weights add up to at most 256, so no channel spills
        // into the next.
        const uint32_t colour = ((((topColour & 0xFF00FFu) * inv + (bottomColour & 0xFF00FFu) * p) & 0xFF00FF00u) |
                                 (((topColour & 0xFF00u) * inv + (bottomColour & 0xFF00u) * p) & 0xFF0000u)) >>
                                8;
        if (x1 <= x0) continue;
        uint32_t* d = Span(IndexOf(x0, row), uint64_t(x1 - x0));
        if (d) std::fill(d, d + (x1 - x0), colour);
    }
}

void Pix2D::DrawRect(int x, int y, int w, int h, uint32_t colour) {
    HLine(x, y, w, colour);
    HLine(x, y + h - 1, w, colour);
    VLine(x, y, h, colour);
    VLine(x + w - 1, y, h, colour);
}

void Pix2D::DrawRectTrans(int x, int y, int w, int h, uint32_t colour, int alpha) {
    HLineTrans(x, y, w, colour, alpha);
    HLineTrans(x, y + h - 1, w, colour, alpha);
    // The sides skip the two rows already blended: h = 5 leaves three rows, h = 2 none.
    if (h >= 3) {
        VLineTrans(x, y + 1, h - 2, colour, alpha);
        VLineTrans(x + w - 1, y + 1, h - 2, colour, alpha);
    }
}

void Pix2D::FillScanLine(int x, int y, uint32_t colour, const Array<int32_t>& offsets, const Array<int32_t>& lengths) {
    for (uint64_t i = 0; i < offsets.size(); ++i) {
        const int n = lengths[i];
        if (n <= 0) continue;
        uint32_t* d = Span(IndexOf(x + offsets[i], y + int(i)), uint64_t(n));
        if (d) std::fill(d, d + n, colour);
    }
}

void Pix2D::PixelPerfectRotateScalePlotSprite(const Pix32& sprite, int x, int y, int angle, int scale) {
    // Pivot and target are in sixteenths of a pixel: a width of 32 gives 256, which is 16 whole
    // pixels.
    PixelPerfectRotateScalePlotSprite(sprite, sprite.m_fullWidth * 8, sprite.m_fullHeight * 8, x * 16, y * 16, angle,
                                      scale);
}

}  // namespace tvk::quellmark::graphics
