// Shapes of the classic 2-D drawer: rectangles, gradients, pattern fills,
// lines, circles, rings, sectors and arcs.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "quellmark/torvik3/graphics/canvas/blend.h"
#include "quellmark/torvik3/graphics/canvas/blend_rows.h"
#include "quellmark/torvik3/graphics/canvas/circle_computer.h"
#include "quellmark/torvik3/graphics/canvas/vyr_pix2d.h"

namespace tvk::quellmark::graphics {
namespace {

// Draws rectangles, gradients, two-colour patterns, lines, circles, rings and wedges straight into
// the canvas's pixel buffer. Methods with a single alpha settle it before drawing: 0 draws
// nothing, while 255 or more, or a negative value seen as unsigned, takes the opaque path. They
// then pack the colour into a small write functor and hand it to a walker for rectangles, sloped
// lines or the circle family; the walker clips and picks pixels, the functor decides what is
// stored. Gradients, patterns and vertical lines run their own loops. A pixel value of 0 counts as
// empty, so translucent writes store a ready-made value there instead of blending.
bool IsOpaqueAlpha(int alpha) {
    return unsigned(alpha) >= 255u;
}

// The translucent write rule with a fixed value over an empty pixel.
struct TransWrite {
    // Stored unchanged where the pixel is 0, as there is nothing beneath to mix with. The blend
    // needs the colour already scaled by alpha, which is why the caller supplies two separate
    // values.
    uint32_t overEmpty;
    uint32_t premultiplied;
    uint32_t alpha;
    void operator()(uint32_t& d) const { d = d == 0 ? overEmpty : BlendPixel(premultiplied, alpha, 255 - alpha, d); }
    // Has to match operator() applied to each of the n pixels: FillArea writes whole rows, while
    // the line and circle walkers write single pixels.
    void Row(uint32_t* d, int n) const { BlendRow(d, n, premultiplied, alpha, true, overEmpty); }
};

// Offers the same two entry points as TransWrite, so the walkers can take either functor as a
// template argument.
struct OpaqueWrite {
    uint32_t value;
    void operator()(uint32_t& d) const { d = value; }
    void Row(uint32_t* d, int n) const { std::fill(d, d + n, value); }
};

// The circle family's opaque colour keeps a non-zero alpha byte.
uint32_t CircleOpaque(uint32_t colour) {
    // Only a zero top byte is replaced: 0x00FF0000 becomes 0xFFFF0000, but 0x80FF0000 stays as it
    // is. Rectangles and lines force the byte to 0xFF instead.
    return (colour & 0xFF000000u) ? colour : colour | 0xFF000000u;
}

// Decides whether an offset from the centre lies in the wedge that runs clockwise from the start
// angle to the end angle. A default-constructed test is inactive and accepts every pixel, which
// lets full circles use the same walk.
struct SectorTest {
    bool active = false;
    bool narrow = false;
    int64_t sx = 0, sy = 0, ex = 0, ey = 0;

    SectorTest() = default;
    SectorTest(int radius, int startAngle, int endAngle) : active(true) {
        auto dir = [&](int a, int64_t& vx, int64_t& vy) {
            // Angles have 65536 units to a turn, so the mask wraps any value, negative ones
            // included. Rows grow downwards and vy is the negated cosine, so 0 points up and 16384
            // points right: with radius 10 they give (0, -10) and (10, 0).
            const double theta = double(a & 0xFFFF) * 9.587379913330079e-5;
            vx = int64_t(std::sin(theta) * (radius + 0.5));
            vy = -int64_t(std::cos(theta) * (radius + 0.5));
        };
        dir(startAngle, sx, sy);
        dir(endAngle, ex, ey);
        const int span = (endAngle - startAngle) & 0xFFFF;
        // A wedge under half a turn is the overlap of two half planes; a wider one is tested
        // through its complement. A span of 0 counts as wide.
        narrow = span > 0 && span < 32768;
    }
    bool Inside(int px, int py) const {
        if (!active) return true;
        const int32_t crossS = int32_t(int64_t(px) * sy - int64_t(py) * sx);
        const int32_t crossE = int32_t(int64_t(px) * ey - int64_t(py) * ex);
        // The start ray belongs to the wedge and the end ray does not, so adjoining wedges don't
        // both write the shared ray. From 0 to 16384 at radius 10, offset (5, -5) gives crossS =
        // -50 and crossE = 50, inside; (5, 0) gives crossE = 0, outside.
        if (narrow) return crossS <= 0 && crossE > 0;
        // With equal angles both cross products are the same number, so the excluded case can't
        // occur and the whole disc is drawn.
        return !(crossE <= 0 && crossS > 0);
    }
};

}  // namespace

// ---- Rectangles ----

void VYRPix2D::Cls() {
    // Clears the entire buffer, whatever the clip rectangle is.
    uint32_t* d = Span(0, m_pixels.size());
    if (d) std::memset(d, 0, m_pixels.size() * sizeof(uint32_t));
}

// Cuts the rectangle to the clip rectangle and passes each visible row to write.Row. With x = -3,
// w = 10 and a clip starting at 0, x0 is 0 and vw is 7. Empty or negative sizes end up with vw or
// vh at 0 or below and draw nothing; a null row pointer ends the fill.
template <class Write>
void VYRPix2D::FillArea(int x, int y, int w, int h, Write&& write) {
    const int x0 = std::max(x, m_clipLeft), y0 = std::max(y, m_clipTop);
    const int vw = std::min(x + w, m_clipRight) - x0, vh = std::min(y + h, m_clipBottom) - y0;
    if (vh <= 0 || vw <= 0) return;
    for (int row = y0; row < y0 + vh; ++row) {
        uint32_t* d = Span(IndexOf(x0, row), uint64_t(vw));
        if (!d) return;
        write.Row(d, vw);
    }
}

void VYRPix2D::ClearRect(int x, int y, int w, int h) {
    // Writes 0, the value the translucent writes treat as an empty pixel.
    FillArea(x, y, w, h, OpaqueWrite{0});
}

void VYRPix2D::FillRect(int x, int y, int w, int h, uint32_t colour) {
    FillArea(x, y, w, h, OpaqueWrite{colour | 0xFF000000u});
}

void VYRPix2D::FillRectTrans(int x, int y, int w, int h, uint32_t colour, int alpha) {
    if (alpha == 0) return;
    if (IsOpaqueAlpha(alpha)) {
        FillRect(x, y, w, h, colour);
        return;
    }
    const uint32_t a = uint32_t(alpha);
    // The mask drops the colour's own top byte, so the alpha stored over an empty pixel is exactly
    // a.
    FillArea(x, y, w, h, TransWrite{(colour & 0xFFFFFFu) | a << 24, ComputeCompositeRGB(colour, a), a});
}

void VYRPix2D::FillRectVGradTrans(int x, int y, int w, int h, uint32_t topColour, uint32_t bottomColour, int topAlpha,
                                  int bottomAlpha) {
    if (w <= 0 || h <= 0) return;
    const int x0 = std::max(x, m_clipLeft), y0 = std::max(y, m_clipTop);
    const int x1 = std::min(x + w, m_clipRight), y1 = std::min(y + h, m_clipBottom);
    if (x1 <= x0 || y1 <= y0) return;
    // Fixed-point share of the bottom colour gained per row, with 65536 as the whole. The early
    // return on h <= 0 also protects this division.
    const uint32_t step = 65536u / uint32_t(h);
    for (int row = y0; row < y1; ++row) {
        // Measured from the unclipped y, so clipping the top doesn't shift the gradient. With h =
        // 4 the step is 16384: row 0 has inv = 256 and p = 0, row 1 has 192 and 64, and row 3 has
        // 64 and 192, so the last row still holds some of the top colour.
        const uint32_t pos = uint32_t(row - y) * step;
        const uint32_t inv = (65536u - pos) >> 8, p = pos >> 8;
        const uint32_t rowAlpha = ((inv * uint32_t(topAlpha) + p * uint32_t(bottomAlpha)) >> 8) & 0xFF;
        if (rowAlpha == 0) continue;
        const uint32_t rowColour = ComputeCompositeRGB(topColour, inv) + ComputeCompositeRGB(bottomColour, p);
        const uint32_t plain = rowColour | rowAlpha << 24;
        const uint32_t premultiplied = ComputeCompositeRGB(rowColour, rowAlpha);
        uint32_t* d = Span(IndexOf(x0, row), uint64_t(x1 - x0));
        if (!d) return;
        // A fully opaque row needs no blending and overwrites what was there.
        if (rowAlpha == 255)
            std::fill(d, d + (x1 - x0), plain);
        else
            BlendRow(d, x1 - x0, premultiplied, rowAlpha, true, plain);
    }
}

void VYRPix2D::FillRect2Colour(int x, int y, int w, int h, uint32_t colour0, uint32_t colour1,
                               const Array<uint8_t>& pattern, int patternWidth, bool blend) {
    // This fill is bounded by the canvas size, not by the clip rectangle.
    if (x + w < 0 || y + h < 0 || x >= m_width || y >= m_height) return;
    // At least one whole pattern row must exist, otherwise rows would be 0 and the modulo below
    // would divide by zero.
    if (!TVK_VERIFY(patternWidth > 0 && pattern.size() >= uint64_t(patternWidth))) return;
    // Rounds down, so an incomplete last pattern row is ignored: 20 entries at width 8 give 2
    // rows.
    const int rows = int(pattern.size() / uint64_t(patternWidth));
    const bool plain = !blend || ((colour0 >> 24) == 0xFF && (colour1 >> 24) == 0xFF);
    const int x0 = std::max(x, 0), y0 = std::max(y, 0);
    const int x1 = std::min(x + w, m_width), y1 = std::min(y + h, m_height);
    for (int py = y0; py < y1; ++py) {
        // The pattern repeats from the unclipped (x, y). With an 8 by 8 pattern, the pixel 9 right
        // and 10 down reads entry 2 * 8 + 1 = 17.
        const int prow = ((py - y) % rows) * patternWidth;
        uint32_t* d = Span(IndexOf(x0, py), uint64_t(std::max(x1 - x0, 0)));
        if (!d) continue;
        for (int px = x0; px < x1; ++px) {
            const uint32_t c = pattern[uint64_t(prow + (px - x) % patternWidth)] ? colour1 : colour0;
            uint32_t& dst = d[px - x0];
            if (plain) {
                dst = c;
                continue;
            }
            const uint32_t a = c >> 24;
            // An empty pixel takes the colour with its alpha byte intact, even when that alpha is
            // 0; over a drawn pixel an alpha of 0 changes nothing.
            if (dst == 0 || a == 0xFF)
                dst = c;
            else if (a != 0)
                dst = BlendPixel(ComputeCompositeRGB(c, a), a, 255 - a, dst);
        }
    }
}

// ---- Lines ----

void VYRPix2D::HLine(int x, int y, int length, uint32_t colour) {
    FillArea(x, y, length, 1, OpaqueWrite{colour | 0xFF000000u});
}

void VYRPix2D::VLine(int x, int y, int length, uint32_t colour) {
    // The buffer is indexed directly below, so the column is checked here and the rows are clamped
    // before the loop.
    if (x < m_clipLeft || x >= m_clipRight) return;
    const int y0 = std::max(y, m_clipTop), y1 = std::min(y + length, m_clipBottom);
    for (int row = y0; row < y1; ++row) m_pixels[IndexOf(x, row)] = colour | 0xFF000000u;
}

void VYRPix2D::HLineTrans(int x, int y, int length, uint32_t colour, int alpha) {
    if (alpha == 0) return;
    if (IsOpaqueAlpha(alpha)) {
        HLine(x, y, length, colour);
        return;
    }
    const uint32_t a = uint32_t(alpha), pre = ComputeCompositeRGB(colour, a);
    // Unlike FillRectTrans, the value stored over an empty pixel is the alpha-scaled colour, not
    // the plain one.
    FillArea(x, y, length, 1, TransWrite{pre | a << 24, pre, a});
}

void VYRPix2D::VLineTrans(int x, int y, int length, uint32_t colour, int alpha) {
    if (alpha == 0) return;
    if (IsOpaqueAlpha(alpha)) {
        VLine(x, y, length, colour);
        return;
    }
    if (x < m_clipLeft || x >= m_clipRight) return;
    const uint32_t a = uint32_t(alpha), pre = ComputeCompositeRGB(colour, a);
    const TransWrite write{pre | a << 24, pre, a};
    const int y0 = std::max(y, m_clipTop), y1 = std::min(y + length, m_clipBottom);
    for (int row = y0; row < y1; ++row) write(m_pixels[IndexOf(x, row)]);
}

template <class Write>
void VYRPix2D::LineShape(int x0, int y0, int x1, int y1, Write&& write) {
    int dx = x1 - x0, dy = y1 - y0;
    int sx = x0, sy = y0;
    // Swaps the ends when needed so that the longer axis runs upwards in value. The sum has the
    // sign of the larger difference, and after this step the divisor in the branch taken is
    // positive for two distinct points.
    if (dx + dy < 0) {
        sx = x1;
        sy = y1;
        dx = -dx;
        dy = -dy;
    }
    if (dx > dy) {
        // Slope in 16.16 fixed point, rounded to nearest. From (0, 0) to (4, 2) it is 32768, and
        // the five columns land on rows 0, 1, 1, 2 and 2.
        const int64_t slope = int64_t(std::floor(double(int64_t(dy) << 16) / dx + 0.5));
        const int first = std::max(sx, m_clipLeft), last = std::min(sx + dx, m_clipRight - 1);
        // 0x8000 is half a pixel, so the shift below rounds to the nearest row. Moving ahead by
        // the clipped columns keeps the visible part on the same pixels as the unclipped line.
        int64_t fixed = (int64_t(sy) << 16) + 0x8000 + int64_t(first - sx) * slope;
        for (int col = first; col <= last; ++col, fixed += slope) {
            const int64_t row = fixed >> 16;
            if (row >= m_clipTop && row < m_clipBottom) write(m_pixels[IndexOf(col, int(row))]);
        }
    } else {
        const int64_t slope = int64_t(std::floor(double(int64_t(dx) << 16) / dy + 0.5));
        const int first = std::max(sy, m_clipTop), last = std::min(sy + dy, m_clipBottom - 1);
        int64_t fixed = (int64_t(sx) << 16) + 0x8000 + int64_t(first - sy) * slope;
        for (int row = first; row <= last; ++row, fixed += slope) {
            const int64_t col = fixed >> 16;
            if (col >= m_clipLeft && col < m_clipRight) write(m_pixels[IndexOf(int(col), row)]);
        }
    }
}

void VYRPix2D::Line(int x0, int y0, int x1, int y1, uint32_t colour) {
    if (y1 == y0) {
        // Both end points are drawn, hence the + 1: from x = 2 to x = 7 is 6 pixels.
        HLine(std::min(x0, x1), y0, std::abs(x1 - x0) + 1, colour);
        return;
    }
    if (x1 == x0) {
        VLine(x0, std::min(y0, y1), std::abs(y1 - y0) + 1, colour);
        return;
    }
    LineShape(x0, y0, x1, y1, OpaqueWrite{colour | 0xFF000000u});
}

void VYRPix2D::LineTrans(int x0, int y0, int x1, int y1, uint32_t colour, int alpha) {
    if (alpha == 0) return;
    if (IsOpaqueAlpha(alpha)) {
        Line(x0, y0, x1, y1, colour);
        return;
    }
    // Straight lines go to the span methods, so LineShape never gets two equal points, for which
    // its slope would divide by zero.
    if (y1 == y0) {
        HLineTrans(std::min(x0, x1), y0, std::abs(x1 - x0) + 1, colour, alpha);
        return;
    }
    if (x1 == x0) {
        VLineTrans(x0, std::min(y0, y1), std::abs(y1 - y0) + 1, colour, alpha);
        return;
    }
    const uint32_t a = uint32_t(alpha);
    LineShape(x0, y0, x1, y1, TransWrite{colour | a << 24, ComputeCompositeRGB(colour, a), a});
}

// ---- Circles, rings, sectors, arcs ----

template <class Write>
void VYRPix2D::CircleShape(int cx, int cy, int radius, int inner, bool filled, SectorMode sector, int startAngle,
                           int endAngle, Write&& write) {
    if (radius < 0) return;
    if (cy - radius >= m_clipBottom || cy + radius + 1 < m_clipTop) return;
    // Quick rejection for filled shapes only; rings and arcs rely on runSpan to clip their
    // columns.
    if (filled && (cx - radius >= m_clipRight || cx + radius + 1 < m_clipLeft)) return;
    const SectorTest test = sector == SectorMode::SECTOR ? SectorTest(radius, startAngle, endAngle) : SectorTest();
    CircleComputer outer(radius);
    CircleComputer hole(inner < 0 ? 0 : inner);
    const int firstRow = std::max(cy - radius, m_clipTop), endRow = std::min(cy + radius + 1, m_clipBottom);
    // Both ends are inclusive. The sector test takes offsets from the centre, so clipping a run
    // doesn't alter which pixels belong to the wedge.
    auto runSpan = [&](int row, int from, int to) {
        from = std::max(from, m_clipLeft);
        to = std::min(to, m_clipRight - 1);
        if (to < from) return;
        uint32_t* d = Span(IndexOf(from, row), uint64_t(to - from + 1));
        if (!d) return;
        for (int px = from; px <= to; ++px)
            if (test.Inside(px - cx, row - cy)) write(d[px - from]);
    };
    for (int row = firstRow; row < endRow; ++row) {
        const int m = std::abs(row - cy);
        const int h = outer.HalfWidth(m);
        // Rows that cross the hole are split in two. With cx = 50, h = 10 and hi = 7 the runs are
        // 40 to 42 and 58 to 60. They never overlap, so a translucent ring blends each pixel once.
        if (inner >= 0 && m <= inner) {
            const int hi = hole.HalfWidth(m);
            runSpan(row, cx - h, cx - hi - 1);
            runSpan(row, cx + hi + 1, cx + h);
        } else {
            runSpan(row, cx - h, cx + h);
        }
    }
}

void VYRPix2D::FillCircle(int cx, int cy, int radius, uint32_t colour) {
    CircleShape(cx, cy, radius, -1, true, SectorMode::NONE, 0, 0, OpaqueWrite{CircleOpaque(colour)});
}

void VYRPix2D::FillCircleTrans(int cx, int cy, int radius, uint32_t colour, int alpha) {
    if (alpha == 0) return;
    if (IsOpaqueAlpha(alpha)) {
        CircleShape(cx, cy, radius, -1, true, SectorMode::NONE, 0, 0, OpaqueWrite{CircleOpaque(colour)});
        return;
    }
    const uint32_t a = uint32_t(alpha);
    CircleShape(cx, cy, radius, -1, true, SectorMode::NONE, 0, 0,
                TransWrite{colour | a << 24, ComputeCompositeRGB(colour, a), a});
}

void VYRPix2D::DrawCircle(int cx, int cy, int radius, int thickness, uint32_t colour) {
    if (radius <= 0) return;
    // A ring thicker than its radius has no hole left: radius 3 with thickness 5 becomes a filled
    // circle.
    if (radius < thickness) {
        FillCircle(cx, cy, radius, colour);
        return;
    }
    CircleShape(cx, cy, radius, radius - thickness, false, SectorMode::NONE, 0, 0, OpaqueWrite{CircleOpaque(colour)});
}

void VYRPix2D::DrawCircleTrans(int cx, int cy, int radius, int thickness, uint32_t colour, int alpha) {
    if (radius <= 0) return;
    // Comes before the alpha checks because FillCircleTrans does its own.
    if (radius < thickness) {
        FillCircleTrans(cx, cy, radius, colour, alpha);
        return;
    }
    if (alpha == 0) return;
    if (IsOpaqueAlpha(alpha)) {
        CircleShape(cx, cy, radius, radius - thickness, false, SectorMode::NONE, 0, 0,
                    OpaqueWrite{CircleOpaque(colour)});
        return;
    }
    const uint32_t a = uint32_t(alpha);
    CircleShape(cx, cy, radius, radius - thickness, false, SectorMode::NONE, 0, 0,
                TransWrite{colour | a << 24, ComputeCompositeRGB(colour, a), a});
}

void VYRPix2D::FillSector(int cx, int cy, int radius, int startAngle, int endAngle, uint32_t colour) {
    CircleShape(cx, cy, radius, -1, true, SectorMode::SECTOR, startAngle, endAngle, OpaqueWrite{CircleOpaque(colour)});
}

void VYRPix2D::FillSectorTrans(int cx, int cy, int radius, int startAngle, int endAngle, uint32_t colour, int alpha) {
    if (alpha == 0) return;
    if (IsOpaqueAlpha(alpha)) {
        FillSector(cx, cy, radius, startAngle, endAngle, colour);
        return;
    }
    const uint32_t a = uint32_t(alpha);
    CircleShape(cx, cy, radius, -1, true, SectorMode::SECTOR, startAngle, endAngle,
                TransWrite{colour | a << 24, ComputeCompositeRGB(colour, a), a});
}

void VYRPix2D::DrawCircularArc(int cx, int cy, int radius, int startAngle, int endAngle, int thickness,
                               uint32_t colour) {
    // Needs no test for a thickness above the radius: the inner radius turns negative, which
    // CircleShape takes as no hole, so the arc becomes a full wedge.
    CircleShape(cx, cy, radius, radius - thickness, false, SectorMode::SECTOR, startAngle, endAngle,
                OpaqueWrite{CircleOpaque(colour)});
}

void VYRPix2D::DrawCircularArcTrans(int cx, int cy, int radius, int startAngle, int endAngle, int thickness,
                                    uint32_t colour, int alpha) {
    if (alpha == 0) return;
    if (IsOpaqueAlpha(alpha)) {
        DrawCircularArc(cx, cy, radius, startAngle, endAngle, thickness, colour);
        return;
    }
    const uint32_t a = uint32_t(alpha);
    CircleShape(cx, cy, radius, radius - thickness, false, SectorMode::SECTOR, startAngle, endAngle,
                TransWrite{colour | a << 24, ComputeCompositeRGB(colour, a), a});
}

}  // namespace tvk::quellmark::graphics
