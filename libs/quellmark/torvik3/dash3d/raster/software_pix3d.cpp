#include "quellmark/torvik3/dash3d/raster/software_pix3d.h"

#include <algorithm>
#include <climits>
#include <cstdlib>

#include "core/assert.h"
#include "quellmark/torvik3/dash3d/texture/texture_provider.h"
#include "quellmark/torvik3/graphics/canvas/blend.h"
#include "quellmark/torvik3/graphics/canvas/blend_rows.h"

namespace tvk::quellmark::dash3d {

namespace {

// Wrapping 32-bit arithmetic, for the values the span routines step: a
// pixel's colour, shade and texture-plane values are 32-bit, and sums taken
// modulo 2^32 come out right wherever the value itself fits.
inline int Mul(int a, int b) { return int(uint32_t(a) * uint32_t(b)); }
inline int Add(int a, int b) { return int(uint32_t(a) + uint32_t(b)); }
inline int Sub(int a, int b) { return int(uint32_t(a) - uint32_t(b)); }
inline int Div(int a, int b) {
    if (b == 0) return 0;
    if (b == -1) return int(0u - uint32_t(a));
    return a / b;
}

// A triangle's set-up (its edges, doubled area and gradients) is exact for
// any corners: where the 32-bit formulas stay inside 32 bits it gives their
// very values, and for corners far outside the view (where they would wrap)
// the edges still run where the corners put them. An edge's slope in 18.14
// fixed point is at most 2^32 * 2^14, and the edge's x on a row between its
// corners at most 2^47 before the shift; the doubled area and a gradient's
// numerator, products of two 33-bit differences, may take 128 bits.
using Wide = __int128;

// a / b truncated toward zero (b != 0), by the narrowest divide that holds
// both: for every triangle a view shows a 32-bit one, as the wider ones cost
// several times as much.
inline int64_t Quotient(int64_t a, int64_t b) {
    if (a > INT32_MIN && a <= INT32_MAX && b > INT32_MIN && b <= INT32_MAX) return int32_t(a) / int32_t(b);
    return a / b;  // a is above INT64_MIN: the numerators are below 2^56, and the wide form passes none
}
inline Wide Quotient(Wide a, Wide b) {
    if (a > INT64_MIN && a <= INT64_MAX && b > INT64_MIN && b <= INT64_MAX) return Quotient(int64_t(a), int64_t(b));
    return a / b;
}

// A triangle's doubled area D = (xB - xA)(yC - yA) - (yB - yA)(xC - xA) and
// the gradients of the corner values vA, vB, vC along x (per pixel) and y
// (per row) in 1 / scale units, formed in T: 64 bits where every corner
// coordinate and value lies within 2^22 of 0 (products of 23-bit differences
// times 512 stay below 2^56), else 128. False for a zero area. A gradient
// past 32 bits (a colour moving by more than 128 times its whole table from
// one pixel to the next: a sliver, or corner values far outside their range)
// is held at the 32-bit limit, which the span routines step as any other.
template <class T>
[[gnu::always_inline]] inline bool GradientsIn(int yA, int yB, int yC, int xA, int xB, int xC, int vA, int vB, int vC, int scale, int& stepX,
                 int& stepY) {
    const T d = T(int64_t(xB) - xA) * (int64_t(yC) - yA) - T(int64_t(yB) - yA) * (int64_t(xC) - xA);
    if (d == 0) return false;
    const T nx = T(int64_t(yC) - yA) * (int64_t(vB) - vA) - T(int64_t(yB) - yA) * (int64_t(vC) - vA);
    const T ny = T(int64_t(xB) - xA) * (int64_t(vC) - vA) - T(int64_t(xC) - xA) * (int64_t(vB) - vA);
    stepX = int(std::clamp<T>(Quotient(nx * scale, d), INT32_MIN, INT32_MAX));
    stepY = int(std::clamp<T>(Quotient(ny * scale, d), INT32_MIN, INT32_MAX));
    return true;
}

inline bool Near(int v) { return uint32_t(v) + (1u << 22) < (1u << 23); }

// Far-off corners or values: out of the way of the usual path.
[[gnu::noinline]] bool WideGradients(int yA, int yB, int yC, int xA, int xB, int xC, int vA, int vB, int vC, int scale,
                                     int& stepX, int& stepY) {
    return GradientsIn<Wide>(yA, yB, yC, xA, xB, xC, vA, vB, vC, scale, stepX, stepY);
}

// Inline where the triangle is set up, so that its two divides run beside
// the rest of the set-up.
[[gnu::always_inline]] inline bool Gradients(int yA, int yB, int yC, int xA, int xB, int xC, int vA, int vB, int vC,
                                             int scale, int& stepX, int& stepY) {
    if (Near(yA) && Near(yB) && Near(yC) && Near(xA) && Near(xB) && Near(xC) && Near(vA) && Near(vB) && Near(vC))
        return GradientsIn<int64_t>(yA, yB, yC, xA, xB, xC, vA, vB, vC, scale, stepX, stepY);
    return WideGradients(yA, yB, yC, xA, xB, xC, vA, vB, vC, scale, stepX, stepY);
}

inline uint32_t ColourAt(int value) {
    // Values past the table (colours outside the 16-bit range, or one pixel
    // of extrapolation) take its last entry.
    const int index = std::min(std::max(value, 0) >> 8, 65535);
    return Pix3D::GetColourTable()[size_t(index)];
}

#if defined(TVK_BLEND_ROWS_AVX2)
// Eight pixels a step where the colour moves at most one table entry a pixel
// (a face lit across its width, the usual case): their eight colours lie in
// eight neighbouring entries, loaded at once and put in place by a permute.
// Answers how many pixels it drew; the caller draws the rest.
__attribute__((target("avx2"))) int GouraudSpanNeighbouringEntries(uint32_t* p, int n, int value, int step,
                                                                    const uint32_t* table) {
    if (step < -256 || step > 256 || n < 8) return 0;
    const int64_t last = int64_t(value) + int64_t(step) * (n - 1);
    // The highest entry a load reaches stays inside the table.
    if ((std::max<int64_t>(value, last) >> 8) + 7 > 65535) return 0;
    __m256i values = _mm256_add_epi32(_mm256_set1_epi32(value),
                                      _mm256_mullo_epi32(_mm256_set1_epi32(step), _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7)));
    const __m256i step8 = _mm256_set1_epi32(step * 8);
    // The lowest of the eight: the first pixel's, or the last's when falling.
    int low = step < 0 ? value + 7 * step : value;
    int i = 0;
    for (; i + 8 <= n; i += 8, low += step * 8, values = _mm256_add_epi32(values, step8)) {
        const int base = low >> 8;
        const __m256i entries = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(table + base));
        const __m256i offsets = _mm256_sub_epi32(_mm256_srli_epi32(values, 8), _mm256_set1_epi32(base));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(p + i), _mm256_permutevar8x32_epi32(entries, offsets));
    }
    return i;
}
#endif

// A Gouraud span whose values all lie inside the colour table: no clamp.
void GouraudSpanInTable(uint32_t* p, int n, int value, int step) {
    const uint32_t* table = Pix3D::GetColourTable().data();
    int i = 0;
#if defined(TVK_BLEND_ROWS_AVX2)
    if (graphics::avx2::Available()) {
        i = GouraudSpanNeighbouringEntries(p, n, value, step, table);
        value += step * i;
    }
#endif
    // Four independent values: the loads do not wait on one another's adds.
    // (Unsigned: past the span's end the sums may wrap; they are not used.)
    const uint32_t s = uint32_t(step), s4 = s * 4;
    uint32_t v0 = uint32_t(value), v1 = v0 + s, v2 = v1 + s, v3 = v2 + s;
    for (; i + 4 <= n; i += 4, v0 += s4, v1 += s4, v2 += s4, v3 += s4) {
        p[i] = table[v0 >> 8];
        p[i + 1] = table[v1 >> 8];
        p[i + 2] = table[v2 >> 8];
        p[i + 3] = table[v3 >> 8];
    }
    for (; i < n; ++i, v0 += s) p[i] = table[v0 >> 8];
}

// A span whose values all lie inside the table needs no clamp: they are
// linear, so both ends inside means every one is.
constexpr int64_t kTableEnd = int64_t(65536) << 8;  // the first value past the colour table

inline bool InTable(int value, int step, int64_t lastUsed) {
    const int64_t last = int64_t(value) + int64_t(step) * lastUsed;
    return value >= 0 && value < kTableEnd && last >= 0 && last < kTableEnd;
}

// How many pixels from value on, stepping by step (without wrapping), stay
// inside [low, high] (value is inside); at most n.
inline int RunInside(int value, int step, int64_t low, int64_t high, int n) {
    if (step == 0) return n;
    const int64_t run = step > 0 ? (high - value) / step + 1 : (value - low) / -int64_t(step) + 1;
    return int(std::min<int64_t>(run, n));
}

// An opaque full-detail span: each pixel its own value's entry. Values wrap
// as 32-bit integers, and those past either end of the table (a large face
// whose colour steps overflowed, or a span's end a pixel past its corner)
// take its end entry, so the span is drawn as runs of one colour before and
// past the table and of lookups inside it.
void GouraudSpan(uint32_t* p, int n, int value, int step) {
    const uint32_t* table = Pix3D::GetColourTable().data();
    if (InTable(value, step, n - 1)) {
        GouraudSpanInTable(p, n, value, step);
        return;
    }
    while (n > 0) {
        int run;
        if (value < 0) {
            run = RunInside(value, step, INT32_MIN, -1, n);
            std::fill_n(p, run, table[0]);
        } else if (value < kTableEnd) {
            run = RunInside(value, step, 0, kTableEnd - 1, n);
            GouraudSpanInTable(p, run, value, step);
        } else {
            run = RunInside(value, step, kTableEnd, INT32_MAX, n);
            std::fill_n(p, run, table[65535]);
        }
        p += run;
        n -= run;
        value = Add(value, Mul(step, run));
    }
}

inline uint32_t Blend(uint32_t rgb, int trans, uint32_t dst) {
    const uint32_t a = uint32_t(256 - trans);
    return graphics::BlendPixel(graphics::ComputeCompositeRGB(rgb, a), a, uint32_t(trans - 1), dst);
}

}  // namespace

SoftwarePix3D::SoftwarePix3D(SharedArray<unsigned int>& pixels, int width, int height) {
    SetDest(pixels, width, height);
}

void SoftwarePix3D::SetDest(SharedArray<unsigned int>& pixels, int width, int height) {
    m_dest.ref_assign(pixels);
    m_width = width;
    m_height = height;
    SetClipping(0, 0, width, height);
    SetRenderClipping();
}

bool SoftwarePix3D::ClipSpan(int rowBase, int& start, int& end) const {
    if (m_hClip) {
        end = std::min(end, m_xClip3);
        start = std::max(start, 0);
    }
    if (start >= end) return false;
    const int64_t size = int64_t(m_dest.size());
    const int64_t first = int64_t(rowBase) + start, last = int64_t(rowBase) + end;
    if (!TVK_VERIFY_MSG(first >= 0 && last <= size, "Index of %d outside range 0 to %d",
                        int(first < 0 ? first : last - 1), int(size - 1))) {
        start = int(std::max<int64_t>(first, 0) - rowBase);
        end = int(std::min<int64_t>(last, size) - rowBase);
        return start < end;
    }
    return true;
}

template <class RowFn>
void SoftwarePix3D::WalkTriangle(int yA, int yB, int yC, int xA, int xB, int xC, RowFn row) {
    // Corners within 2^16 of 0 (every triangle a view shows): an edge's
    // numerator, (x1 - x0) * 16384, and its sums on any row between its
    // corners stay inside 32 bits.
    const auto near = [](int v) { return uint32_t(v) + (1u << 16) < (1u << 17); };
    if (near(yA) && near(yB) && near(yC) && near(xA) && near(xB) && near(xC))
        WalkEdges<int32_t>(yA, yB, yC, xA, xB, xC, row);
    else
        WalkEdges<int64_t>(yA, yB, yC, xA, xB, xC, row);
}

template <class Int, class RowFn>
void SoftwarePix3D::WalkEdges(int yA, int yB, int yC, int xA, int xB, int xC, RowFn& row) {
    const int ys[3] = {yA, yB, yC}, xs[3] = {xA, xB, xC};
    const auto slopeOf = [](int x0, int y0, int x1, int y1) {
        return y0 == y1 ? Int(0) : Int((Int(x1) - x0) * 16384 / (Int(y1) - y0));
    };
    // slope[i]: the edge from vertex i to vertex i + 1 (AB, BC, CA).
    const Int slope[3] = {slopeOf(xA, yA, xB, yB), slopeOf(xB, yB, xC, yC), slopeOf(xC, yC, xA, yA)};
    auto edge = [&](int i, int j) { return (i + 1) % 3 == j ? slope[i] : slope[j]; };

    const int top = (yA <= yB && yA <= yC) ? 0 : (yC < yB ? 2 : 1);
    const int topY = ys[top];
    if (topY >= m_yClip3) return;
    const int next = (top + 1) % 3, prev = (top + 2) % 3;
    const int yNext = std::min(ys[next], m_yClip3), yPrev = std::min(ys[prev], m_yClip3);
    const int mid = yNext < yPrev ? next : prev;
    const int bot = mid == next ? prev : next;
    const int midY = std::min(ys[mid], m_yClip3), botY = std::min(ys[bot], m_yClip3);

    const Int sTM = edge(top, mid), sTB = edge(top, bot), sMB = edge(mid, bot);
    const int upperFrom = std::max(topY, 0), upperTo = std::max(midY, 0);
    bool leftIsTopMid;  // upper part: top-mid on the left
    bool lowerLeftIsMid;  // lower part: mid-bottom on the left
    if (upperFrom < upperTo) {
        if (sTM != sTB)
            leftIsTopMid = sTM < sTB;
        else
            leftIsTopMid = mid == next;  // AB for top A, BC for top B, CA for top C
        lowerLeftIsMid = leftIsTopMid;
    } else {
        leftIsTopMid = false;
        lowerLeftIsMid = mid == next ? true : sMB > sTB;
    }

    // An edge's whole x on row y, which lies between the edge's corners' rows;
    // past the 32-bit range it is far outside any window, and kept at its end.
    auto at = [&](int vertex, Int s, int y) {
        const Int x = (Int(xs[vertex]) * 16384 + (Int(y) - ys[vertex]) * s) >> 14;
        return int(std::clamp<int64_t>(x, INT32_MIN, INT32_MAX));
    };
    for (int y = upperFrom; y < upperTo; ++y) {
        const int e1 = at(top, sTM, y), e2 = at(top, sTB, y);
        row(y, leftIsTopMid ? e1 : e2, leftIsTopMid ? e2 : e1);
    }
    for (int y = upperTo; y < botY; ++y) {
        const int e1 = at(mid, sMB, y), e2 = at(top, sTB, y);
        row(y, lowerLeftIsMid ? e1 : e2, lowerLeftIsMid ? e2 : e1);
    }
}

void SoftwarePix3D::FlatTriangle(int yA, int yB, int yC, int xA, int xB, int xC, uint32_t rgb) {
    if (m_trans > 255) return;
    WalkTriangle(yA, yB, yC, xA, xB, xC,
                 [&](int y, int start, int end) { FlatRaster(m_lineOffsets[size_t(y)], rgb, start, end); });
}

void SoftwarePix3D::FlatRaster(int rowBase, uint32_t rgb, int start, int end) {
    if (!ClipSpan(rowBase, start, end)) return;
    uint32_t* p = m_dest.data() + rowBase + start;
    const int n = end - start;
    if (m_trans == 0 || m_trans == 1) {
        std::fill(p, p + n, rgb);
    } else if (m_trans == 254) {
        // Each pixel takes its right-hand neighbour; the buffer's last pixel
        // has none and keeps its value.
        const int64_t room = int64_t(m_dest.size()) - (int64_t(rowBase) + start) - 1;
        const int shifted = int(std::min<int64_t>(n, room));
        for (int i = 0; i < shifted; ++i) p[i] = p[i + 1];
    } else {
        const uint32_t a = uint32_t(256 - m_trans);
        graphics::BlendRow(p, n, graphics::ComputeCompositeRGB(rgb, a), a);
    }
}

void SoftwarePix3D::GouraudTriangle(int yA, int yB, int yC, int xA, int xB, int xC, int cA, int cB, int cC) {
    if (m_trans > 255) return;
    int stepX, stepY;
    if (!Gradients(yA, yB, yC, xA, xB, xC, cA, cB, cC, 256, stepX, stepY)) return;
    const int top = (yA <= yB && yA <= yC) ? 0 : (yC < yB ? 2 : 1);
    const int xs[3] = {xA, xB, xC}, ys[3] = {yA, yB, yC}, cs[3] = {cA, cB, cC};
    const int base = Add(Sub(Mul(cs[top], 256), Mul(xs[top], stepX)), stepX);
    WalkTriangle(yA, yB, yC, xA, xB, xC, [&](int y, int start, int end) {
        GouraudRaster(m_lineOffsets[size_t(y)], start, end, Add(base, Mul(Sub(y, ys[top]), stepY)), stepX);
    });
}

void SoftwarePix3D::GouraudRaster(int rowBase, int start, int end, int value, int step) {
    if (!ClipSpan(rowBase, start, end)) return;
    uint32_t* p = m_dest.data() + rowBase + start;
    const int n = end - start;
    value = Add(value, Mul(step, start));
    // Held in locals: the pixel stores may alias the members.
    const int trans = m_trans;
    if (trans > 1) {
        auto blend = [&](int i, uint32_t c) { p[i] = Blend(c, trans, p[i]); };
        if (!m_lowDetail) {
            for (int i = 0; i < n; ++i, value = Add(value, step)) blend(i, ColourAt(value));
            return;
        }
        int i = 0;
        for (; i + 4 <= n; i += 4, value = Add(value, Mul(step, 4))) {
            const uint32_t c = ColourAt(value);
            blend(i, c), blend(i + 1, c), blend(i + 2, c), blend(i + 3, c);
        }
        const uint32_t c = ColourAt(value);
        for (; i < n; ++i) blend(i, c);
        return;
    }
    if (!m_lowDetail) {
        GouraudSpan(p, n, value, step);
        return;
    }
    auto inTable = [&](int64_t lastUsed) { return InTable(value, step, lastUsed); };
    int i = 0;
#if defined(__SSE2__)
    // Low detail: one colour each four pixels, two lookups under way at once.
    if (inTable((n - 1) & ~3)) {
        const uint32_t* table = Pix3D::GetColourTable().data();
        const uint32_t s4 = uint32_t(step) * 4, s8 = s4 * 2;
        uint32_t v0 = uint32_t(value), v1 = v0 + s4;
        for (; i + 8 <= n; i += 8, v0 += s8, v1 += s8) {
            _mm_storeu_si128(reinterpret_cast<__m128i*>(p + i), _mm_set1_epi32(int(table[v0 >> 8])));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(p + i + 4), _mm_set1_epi32(int(table[v1 >> 8])));
        }
        value = int(v0);
    }
    for (; i + 4 <= n; i += 4, value = Add(value, Mul(step, 4)))
        _mm_storeu_si128(reinterpret_cast<__m128i*>(p + i), _mm_set1_epi32(int(ColourAt(value))));
#else
    for (; i + 4 <= n; i += 4, value = Add(value, Mul(step, 4))) std::fill_n(p + i, 4, ColourAt(value));
#endif
    std::fill(p + i, p + n, ColourAt(value));
}

template <class Raster>
void SoftwarePix3D::TexturedTriangle(int yA, int yB, int yC, int xA, int xB, int xC, int sA, int sB, int sC, int xP,
                                     int xM, int xN, int yP, int yM, int yN, int zP, int zM, int zN, int texture,
                                     bool affine, Raster raster) {
    shared_ptr<TexturePixels> texels;
    ErrorCapture capture(true);
    TextureProvider* provider = m_textureProvider.get();
    if (provider) texels = provider->GetTextureData(texture, capture);
    if (!texels || capture.IsRaised()) {
        const int colour = provider ? provider->GetTextureColour(texture) : 0;
        GouraudTriangle(yA, yB, yC, xA, xB, xC, TextureLightColour(colour, sA), TextureLightColour(colour, sB),
                        TextureLightColour(colour, sC));
        return;
    }
    m_textureSmall = provider->GetTextureSmall(texture);
    m_textureSolid = provider->GetTextureSolid(texture);
    // A texture with fewer texels than its size needs is drawn from nothing.
    if (texels->size() < (m_textureSmall ? 4096u : 16384u)) return;
    int shadeX, shadeY;
    if (!Gradients(yA, yB, yC, xA, xB, xC, sA, sB, sC, 512, shadeX, shadeY)) return;
    const int top = (yA <= yB && yA <= yC) ? 0 : (yC < yB ? 2 : 1);
    const int xs[3] = {xA, xB, xC}, ys[3] = {yA, yB, yC}, ss[3] = {sA, sB, sC};
    const int shadeBase = Add(Sub(Mul(ss[top], 512), Mul(xs[top], shadeX)), shadeX);

    // The texture planes are 32-bit: their values wrap with the texel
    // position, which wraps at the texture's edges.
    const int ux = Sub(xM, xP), uy = Sub(yM, yP), uz = Sub(zM, zP);
    const int vx = Sub(xN, xP), vy = Sub(yN, yP), vz = Sub(zN, zP);
    struct Plane {
        int constant, rowStep, xStep;
    };
    const int pixelShift = affine ? 16384 : 131072;
    auto plane = [&](int cx, int cy, int cz) {
        return Plane{Mul(cz, 16384), int(int64_t(cy) * 16384 / m_zoom), int(int64_t(cx) * pixelShift / m_zoom)};
    };
    const Plane col = plane(Sub(Mul(vy, zP), Mul(vz, yP)), Sub(Mul(vz, xP), Mul(vx, zP)), Sub(Mul(vx, yP), Mul(vy, xP)));
    const Plane row = plane(Sub(Mul(yP, uz), Mul(zP, uy)), Sub(Mul(zP, ux), Mul(xP, uz)), Sub(Mul(xP, uy), Mul(yP, ux)));
    const Plane den = plane(Sub(Mul(uy, vz), Mul(uz, vy)), Sub(Mul(uz, vx), Mul(ux, vz)), Sub(Mul(ux, vy), Mul(uy, vx)));
    const uint32_t* data = texels->data();
    WalkTriangle(yA, yB, yC, xA, xB, xC, [&](int y, int start, int end) {
        const int dy = Sub(y, m_yOrigin);
        (this->*raster)(data, m_lineOffsets[size_t(y)], start, end, Add(shadeBase, Mul(Sub(y, ys[top]), shadeY)), shadeX,
                        Add(col.constant, Mul(dy, col.rowStep)), Add(row.constant, Mul(dy, row.rowStep)),
                        Add(den.constant, Mul(dy, den.rowStep)), col.xStep, row.xStep, den.xStep);
    });
}

void SoftwarePix3D::TextureTriangle(int yA, int yB, int yC, int xA, int xB, int xC, int sA, int sB, int sC, int xP,
                                    int xM, int xN, int yP, int yM, int yN, int zP, int zM, int zN, int texture) {
    TexturedTriangle(yA, yB, yC, xA, xB, xC, sA, sB, sC, xP, xM, xN, yP, yM, yN, zP, zM, zN, texture, false,
                     &SoftwarePix3D::TextureRaster);
}

void SoftwarePix3D::TextureTriangleAffine(int yA, int yB, int yC, int xA, int xB, int xC, int sA, int sB, int sC,
                                          int xP, int xM, int xN, int yP, int yM, int yN, int zP, int zM, int zN,
                                          int texture) {
    TexturedTriangle(yA, yB, yC, xA, xB, xC, sA, sB, sC, xP, xM, xN, yP, yM, yN, zP, zM, zN, texture, true,
                     &SoftwarePix3D::TextureRasterAffine);
}

namespace {

struct TexelSample {
    int col = 0, row = 0;
};

inline TexelSample Sample(int c, int r, int w, bool small, bool clampColumn) {
    const uint32_t threshold = small ? 4096u : 16384u;
    if (uint32_t(w) < threshold) return {};
    const int divisor = w >> (small ? 12 : 14);
    if (divisor == 0) return {};
    int col = Div(c, divisor);
    if (clampColumn) col = std::clamp(col, 0, small ? 4032 : 16256);
    return {col, Div(r, divisor)};
}

#if defined(TVK_BLEND_ROWS_AVX2)
struct SamplesAvx2 {
    __m256i col, row;
};

// c / d truncated, lane by lane, d given as doubles (its low and high four).
__attribute__((target("avx2"))) inline __m256i Quotients(__m256i c, __m256d low, __m256d high) {
    const __m128i qLow = _mm256_cvttpd_epi32(_mm256_div_pd(_mm256_cvtepi32_pd(_mm256_castsi256_si128(c)), low));
    const __m128i qHigh = _mm256_cvttpd_epi32(_mm256_div_pd(_mm256_cvtepi32_pd(_mm256_extracti128_si256(c, 1)), high));
    return _mm256_inserti128_si256(_mm256_castsi128_si256(qLow), qHigh, 1);
}

// The perspective samples of a span (Sample above) at eight points (u, v
// and w by lane), each quotient a double-precision divide: for 32-bit
// operands the truncated quotient is exact (the nearest double to c / d is
// never past the next integer).
template <bool kSmall>
__attribute__((target("avx2"))) inline SamplesAvx2 Samples8(__m256i uk, __m256i vk, __m256i wk) {
    constexpr int kDivisorShift = kSmall ? 12 : 14, kMaxCol = kSmall ? 4032 : 16256;
    constexpr uint32_t kThreshold = kSmall ? 4096u : 16384u;
    // uint32(w) >= threshold, as a signed compare of flipped values.
    const __m256i flip = _mm256_set1_epi32(int(0x80000000u));
    const __m256i valid =
        _mm256_cmpgt_epi32(_mm256_xor_si256(wk, flip), _mm256_set1_epi32(int((kThreshold - 1) ^ 0x80000000u)));
    const __m256i divisor = _mm256_blendv_epi8(_mm256_set1_epi32(1), _mm256_srai_epi32(wk, kDivisorShift), valid);
    const __m256d dLow = _mm256_cvtepi32_pd(_mm256_castsi256_si128(divisor));
    const __m256d dHigh = _mm256_cvtepi32_pd(_mm256_extracti128_si256(divisor, 1));
    __m256i col = Quotients(uk, dLow, dHigh);
    col = _mm256_min_epi32(_mm256_max_epi32(col, _mm256_setzero_si256()), _mm256_set1_epi32(kMaxCol));
    return {_mm256_and_si256(col, valid), _mm256_and_si256(Quotients(vk, dLow, dHigh), valid)};
}

// Lanes 1 to 7 of a, then lane 0 of b.
__attribute__((target("avx2"))) inline __m256i NextLanes(__m256i a, __m256i b) {
    const __m256i rotate = _mm256_setr_epi32(1, 2, 3, 4, 5, 6, 7, 0);
    return _mm256_blend_epi32(_mm256_permutevar8x32_epi32(a, rotate), _mm256_permutevar8x32_epi32(b, rotate), 0x80);
}

// Whole blocks of eight textured pixels, eight blocks (a group) at a time.
// The samples at the blocks' ends are worked out a lane a block, and from
// them each block's eight texel indices and its shade; then each block's
// eight texels are loaded and shaded together, or by the per-pixel rule
// where the shade is past 256. The divides of the group after next are
// issued before the current group's loads, so that they run beside them
// instead of in a pass of their own. u, v and w end at the sample after the
// last block; ends gets the samples there and one block further, already
// worked out with the last group, so that the span's last few pixels need
// no divide of their own.
template <bool kSmall, bool kSolid>
__attribute__((target("avx2"))) void TextureBlocksAvx2(const uint32_t* __restrict texels, uint32_t* __restrict p,
                                                       int blocks, int x, int shade, int shadeStep, int& u, int& v,
                                                       int& w, int uStep, int vStep, int wStep,
                                                       TexelSample (&ends)[2]) {
    constexpr int kColShift = kSmall ? 20 : 18, kStepShift = kSmall ? 17 : 15, kTopShift = kSmall ? 26 : 25;
    constexpr uint32_t kRowMask = kSmall ? 0xFC0u : 0x3F80u;
    // indices[k][b]: the texel of pixel k of block b of the group.
    alignas(32) uint32_t indices[8][8], shades[8];
    const __m256i lanes = _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7);
    const __m256i rowMask = _mm256_set1_epi32(int(kRowMask));
    const __m256i opaque = _mm256_set1_epi32(int(0xFF000000u));
    const __m256i zero = _mm256_setzero_si256();
    // The sample points and the blocks' shades, eight blocks ahead at a time.
    const auto ahead = [&](int a, int step) __attribute__((target("avx2"))) {
        return _mm256_add_epi32(_mm256_set1_epi32(a), _mm256_mullo_epi32(_mm256_set1_epi32(step), lanes));
    };
    __m256i uk = ahead(u, uStep), vk = ahead(v, vStep), wk = ahead(w, wStep), shadeAt = ahead(Add(shade, Mul(shadeStep, x)), Mul(shadeStep, 8));
    const __m256i u8 = _mm256_set1_epi32(Mul(uStep, 8)), v8 = _mm256_set1_epi32(Mul(vStep, 8));
    const __m256i w8 = _mm256_set1_epi32(Mul(wStep, 8)), shade64 = _mm256_set1_epi32(Mul(shadeStep, 64));
    // The samples at this group's block starts and at the next group's.
    SamplesAvx2 first = Samples8<kSmall>(uk, vk, wk);
    uk = _mm256_add_epi32(uk, u8), vk = _mm256_add_epi32(vk, v8), wk = _mm256_add_epi32(wk, w8);
    SamplesAvx2 next = Samples8<kSmall>(uk, vk, wk);
    u = Add(u, Mul(uStep, blocks));
    v = Add(v, Mul(vStep, blocks));
    w = Add(w, Mul(wStep, blocks));
    for (; blocks > 0; blocks -= 8) {
        const int group = std::min(blocks, 8);
        const __m256i c0 = first.col, r0 = first.row;
        const __m256i c1 = NextLanes(c0, next.col), r1 = NextLanes(r0, next.row);
        const __m256i g = _mm256_add_epi32(r0, _mm256_slli_epi32(c0, kColShift));
        const __m256i step = _mm256_add_epi32(
            _mm256_slli_epi32(_mm256_and_si256(_mm256_sub_epi32(c1, c0), _mm256_set1_epi32(~7)), kStepShift),
            _mm256_srai_epi32(_mm256_sub_epi32(r1, r0), 3));
        __m256i gk = g;
        for (int k = 0; k < 8; ++k, gk = _mm256_add_epi32(gk, step))
            _mm256_store_si256(reinterpret_cast<__m256i*>(indices[k]),
                               _mm256_or_si256(_mm256_srli_epi32(gk, kTopShift), _mm256_and_si256(gk, rowMask)));
        _mm256_store_si256(reinterpret_cast<__m256i*>(shades), _mm256_srai_epi32(shadeAt, 8));
        shadeAt = _mm256_add_epi32(shadeAt, shade64);
        if (blocks <= 8) {
            // The span's last few pixels start at block `group` of this
            // group's samples (past the eighth: the next group's first).
            alignas(32) int col[16], row[16];
            _mm256_store_si256(reinterpret_cast<__m256i*>(col), c0);
            _mm256_store_si256(reinterpret_cast<__m256i*>(row), r0);
            _mm256_store_si256(reinterpret_cast<__m256i*>(col + 8), next.col);
            _mm256_store_si256(reinterpret_cast<__m256i*>(row + 8), next.row);
            ends[0] = {col[group], row[group]};
            ends[1] = {col[group + 1], row[group + 1]};
        } else {
            // The group after next, its divides in flight while this
            // group's texels load.
            first = next;
            uk = _mm256_add_epi32(uk, u8), vk = _mm256_add_epi32(vk, v8), wk = _mm256_add_epi32(wk, w8);
            next = Samples8<kSmall>(uk, vk, wk);
        }
        for (int b = 0; b < group; ++b, p += 8) {
            const uint32_t sh = shades[b];
            // Eight plain loads put together by unpacking: on the processors
            // measured the gather instruction costs more than the loads it
            // makes.
            const auto at = [&](int k) __attribute__((target("avx2"))) {
                return _mm_cvtsi32_si128(int(texels[indices[k][b]]));
            };
            const __m128i p01 = _mm_unpacklo_epi32(at(0), at(1));
            const __m128i p23 = _mm_unpacklo_epi32(at(2), at(3));
            const __m128i p45 = _mm_unpacklo_epi32(at(4), at(5));
            const __m128i p67 = _mm_unpacklo_epi32(at(6), at(7));
            const __m256i tex = _mm256_inserti128_si256(_mm256_castsi128_si256(_mm_unpacklo_epi64(p01, p23)),
                                                        _mm_unpacklo_epi64(p45, p67), 1);
            if (sh > 256) {
                alignas(32) uint32_t in[8];
                _mm256_store_si256(reinterpret_cast<__m256i*>(in), tex);
                for (int i = 0; i < 8; ++i)
                    if (kSolid || in[i] != 0) p[i] = TextureRasterWithAlphaChannel(in[i], sh);
                continue;
            }
            __m256i shaded = _mm256_or_si256(graphics::avx2::Scale(tex, graphics::avx2::Factor(sh)), opaque);
            if (!kSolid)
                shaded = _mm256_blendv_epi8(shaded, _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p)),
                                            _mm256_cmpeq_epi32(tex, zero));
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(p), shaded);
        }
    }
}
#endif

}  // namespace

void SoftwarePix3D::TextureRaster(const uint32_t* texels, int rowBase, int start, int end, int shade, int shadeStep,
                                  int u, int v, int w, int uStep, int vStep, int wStep) {
    if (!ClipSpan(rowBase, start, end)) return;
    const int n = end - start;
    const int dx = Sub(start, m_xOrigin);
    u = Add(u, Mul(dx, uStep >> 3));
    v = Add(v, Mul(dx, vStep >> 3));
    w = Add(w, Mul(dx, wStep >> 3));
    const bool small = m_textureSmall;
    const bool solid = m_textureSolid;
    const int colShift = small ? 20 : 18, stepShift = small ? 17 : 15;
    const int topShift = small ? 26 : 25;
    const uint32_t rowMask = small ? 0xFC0u : 0x3F80u;
    uint32_t* p = m_dest.data() + rowBase + start;
    int x = start;
    int blocks = n >> 3;
    TexelSample s0, tail;
    bool tailKnown = false;
#if defined(TVK_BLEND_ROWS_AVX2)
    if (graphics::avx2::Available() && blocks > 0) {
        auto run = small ? (solid ? TextureBlocksAvx2<true, true> : TextureBlocksAvx2<true, false>)
                         : (solid ? TextureBlocksAvx2<false, true> : TextureBlocksAvx2<false, false>);
        TexelSample ends[2];
        run(texels, p, blocks, x, shade, shadeStep, u, v, w, uStep, vStep, wStep, ends);
        p += blocks * 8;
        x += blocks * 8;
        blocks = 0;
        s0 = ends[0], tail = ends[1], tailKnown = true;
    }
#endif
    if (!tailKnown) s0 = Sample(u, v, w, small, true);
    const auto nextSample = [&] {
        u = Add(u, uStep);
        v = Add(v, vStep);
        w = Add(w, wStep);
        return Sample(u, v, w, small, true);
    };
    auto block = [&](int count, const TexelSample s1) {
        uint32_t g = uint32_t(s0.row) + (uint32_t(s0.col) << colShift);
        const uint32_t step = (uint32_t((s1.col - s0.col) & ~7) << stepShift) + uint32_t(Sub(s1.row, s0.row) >> 3);
        const uint32_t sh = uint32_t(Add(shade, Mul(shadeStep, x)) >> 8);
#if defined(__SSE2__)
        // Up to a full shade the per-channel products fit 16-bit lanes, and
        // the shading of four texels is one multiply.
        if (count == 8 && sh <= 256) {
            using namespace graphics::sse2;
            const __m128i sh16 = Factor(sh);
            const __m128i opaque = _mm_set1_epi32(int(0xFF000000u));
            for (int half = 0; half < 2; ++half, p += 4) {
                uint32_t t[4];
                for (uint32_t& texel : t) {
                    texel = texels[(g >> topShift) | (g & rowMask)];
                    g += step;
                }
                const __m128i tex = _mm_set_epi32(int(t[3]), int(t[2]), int(t[1]), int(t[0]));
                __m128i shaded = _mm_or_si128(Scale(tex, sh16), opaque);
                if (!solid) {
                    const __m128i kept = _mm_cmpeq_epi32(tex, _mm_setzero_si128());
                    shaded = Select(kept, _mm_loadu_si128(reinterpret_cast<const __m128i*>(p)), shaded);
                }
                _mm_storeu_si128(reinterpret_cast<__m128i*>(p), shaded);
            }
            x += count;
            s0 = s1;
            return;
        }
#endif
        for (int i = 0; i < count; ++i, g += step) {
            const uint32_t texel = texels[(g >> topShift) | (g & rowMask)];
            if (texel != 0 || solid) *p = TextureRasterWithAlphaChannel(texel, sh);
            ++p;
        }
        x += count;
        s0 = s1;
    };
    for (int b = 0; b < blocks; ++b) block(8, nextSample());
    if (n & 7) block(n & 7, tailKnown ? tail : nextSample());
}

void SoftwarePix3D::TextureRasterAffine(const uint32_t* texels, int rowBase, int start, int end, int shade,
                                        int shadeStep, int u, int v, int w, int uStep, int vStep, int wStep) {
    if (!ClipSpan(rowBase, start, end)) return;
    const int n = end - start;
    const int dx = Sub(start, m_xOrigin);
    u = Add(u, Mul(dx, uStep));
    v = Add(v, Mul(dx, vStep));
    w = Add(w, Mul(dx, wStep));
    const bool small = m_textureSmall;
    const TexelSample s0 = Sample(u, v, w, small, false);
    const TexelSample s1 = Sample(Add(u, Mul(n, uStep)), Add(v, Mul(n, vStep)), Add(w, Mul(n, wStep)), small, false);
    const int colShift = small ? 20 : 18, topShift = small ? 26 : 25;
    const uint32_t rowMask = small ? 0xFC0u : 0x3F80u;
    uint32_t g = uint32_t(s0.row) + (uint32_t(s0.col) << colShift);
    const uint32_t step = (uint32_t(Div(Sub(s1.col, s0.col), n)) << colShift) + uint32_t(Div(Sub(s1.row, s0.row), n));
    uint32_t* p = m_dest.data() + rowBase + start;
    for (int i = 0; i < n; ++i, g += step) {
        const int x = start + (i & ~7);
        const uint32_t sh = uint32_t(Add(shade, Mul(shadeStep, x)) >> 8);
        const uint32_t texel = texels[(g >> topShift) | (g & rowMask)];
        if (texel != 0 || m_textureSolid) p[i] = TextureRasterWithAlphaChannel(texel, sh);
    }
}

}  // namespace tvk::quellmark::dash3d
