/*
 * Fills polygons row by row from an edge table, pairing the crossings on a row from left to right,
 * so an area enclosed twice stays empty. Fill runs Init, AddLoop and InitScanLines, then
 * GetScanLine until it returns false; each true result leaves one span in m_scanY, m_scanX1 and
 * m_scanX2. Edges are sorted by top row, so the active ones form a window that slides through the
 * table. Table and window are file-wide state, so only one polygon can be in progress at a time.
 * Rows are limited to the clip rectangle here, while columns are passed on unclipped.
 */
#include "quellmark/torvik3/graphics/canvas/polygon.h"

#include <algorithm>
#include <utility>

#include "core/assert.h"

namespace tvk::quellmark::graphics::polygon {

// Four ints an edge: upper x, upper y, lower x, lower y (upper = smaller y).
// Once active the upper x holds the 16.16 x on the current row and the lower
// x the slope.
static Array<int32_t> m_edges;
static int32_t m_edgesLen = 0;
static int32_t m_polygonCurrentStart = 0;  // active edges [start, end), in ints
static int32_t m_polygonCurrentEnd = 0;
static int32_t m_polygonCurrentPos = 0;
int32_t m_scanY = 0;
int32_t m_scanX1 = 0;
int32_t m_scanX2 = 0;

namespace {

constexpr int kUpperX = 0, kUpperY = 1, kLowerX = 2, kLowerY = 3;

int32_t& Edge(int32_t index, int field) {
    return m_edges[uint64_t(index + field)];
}

void SwapEdges(int32_t a, int32_t b) {
    for (int f = 0; f < 4; ++f) std::swap(Edge(a, f), Edge(b, f));
}

// Quicksort on upper y with the first record as pivot.
void SortEdges(int32_t first, int32_t last) {
    if (last - first < 8) return;
    const int32_t pivot = Edge(first, kUpperY);
    int32_t store = first;
    for (int32_t i = first + 4; i < last; i += 4)
        if (Edge(i, kUpperY) < pivot) {
            store += 4;
            SwapEdges(store, i);
        }
    // The records after first up to store are smaller than the pivot, so this swap puts the pivot
    // in its final place and both recursions can leave it out.
    SwapEdges(first, store);
    SortEdges(first, store);
    SortEdges(store + 4, last);
}

void Activate(int32_t e, int32_t row) {
    const int32_t upperX = Edge(e, kUpperX), upperY = Edge(e, kUpperY);
    const int32_t slope = int32_t((int64_t(Edge(e, kLowerX) - upperX) << 16) / (Edge(e, kLowerY) - upperY));
    // The added half makes the later shift by 16 round to the nearest pixel. An edge from (10, 0)
    // to (20, 4) has slope 2.5, and on row 3 it gives 10 + 7.5 + 0.5, so x is 18.
    Edge(e, kUpperX) = int32_t((int64_t(upperX) << 16) + int64_t(row - upperY) * slope + 0x8000);
    Edge(e, kLowerX) = slope;
}

// Bubble sort of the active edges by x.
void SortCurrentEdges() {
    bool swapped = true;
    while (swapped) {
        swapped = false;
        for (int32_t e = m_polygonCurrentStart; e + 4 < m_polygonCurrentEnd; e += 4)
            if (Edge(e, kUpperX) > Edge(e + 4, kUpperX)) {
                // The upper y stays behind because no decision depends on it once an edge is
                // active.
                std::swap(Edge(e, kUpperX), Edge(e + 4, kUpperX));
                std::swap(Edge(e, kLowerX), Edge(e + 4, kLowerX));
                std::swap(Edge(e, kLowerY), Edge(e + 4, kLowerY));
                swapped = true;
            }
    }
}

// Retires the edges that end on or above the row; the first active edge
// moves into each retired place.
void RetireEdges(int32_t row) {
    for (int32_t e = m_polygonCurrentStart; e < m_polygonCurrentEnd; e += 4) {
        // An edge covers its top row but not its bottom row, so where one edge ends and the next
        // begins the row counts one crossing, not two.
        if (Edge(e, kLowerY) > row) continue;
        // The edge moved in has already been checked and kept, as the loop is past the window's
        // start. The move breaks the x order, so SortCurrentEdges has to follow.
        if (e != m_polygonCurrentStart)
            for (int f = 0; f < 4; ++f) Edge(e, f) = Edge(m_polygonCurrentStart, f);
        m_polygonCurrentStart += 4;
    }
    // An edge count of zero is the end signal GetScanLine tests. An empty window with edges still
    // waiting further down does not set it, so a gap between loops is crossed.
    if (m_polygonCurrentStart >= m_edgesLen) m_edgesLen = m_polygonCurrentStart = m_polygonCurrentEnd = 0;
}

}  // namespace

void Init() {
    m_edgesLen = 0;
    m_polygonCurrentStart = m_polygonCurrentEnd = m_polygonCurrentPos = 0;
}

void AddLoop(const Array<int32_t>& points, int start, int length) {
    // Two ints a point become four an edge, so a triangle of length 6 needs room for 12 more.
    const int32_t needed = m_edgesLen + 2 * length;
    if (needed > int32_t(m_edges.size()))
        m_edges.set_max_size(uint64_t(needed), Array<int32_t>::RESIZE_EXISTING | Array<int32_t>::KEEP_EXISTING);
    for (int i = 0; i < length; i += 2) {
        // The first point is joined to the last one, which closes the loop without the caller
        // repeating a point.
        const int prev = i == 0 ? length - 2 : i - 2;
        int32_t x0 = points[uint64_t(start + prev)], y0 = points[uint64_t(start + prev + 1)];
        int32_t x1 = points[uint64_t(start + i)], y1 = points[uint64_t(start + i + 1)];
        // A horizontal edge would make Activate divide by zero.
        if (y0 == y1) continue;
        if (y1 < y0) {
            std::swap(x0, x1);
            std::swap(y0, y1);
        }
        Edge(m_edgesLen, kUpperX) = x0;
        Edge(m_edgesLen, kUpperY) = y0;
        Edge(m_edgesLen, kLowerX) = x1;
        Edge(m_edgesLen, kLowerY) = y1;
        m_edgesLen += 4;
    }
}

void InitScanLines(const Pix2D& canvas) {
    SortEdges(0, m_edgesLen);
    m_polygonCurrentStart = m_polygonCurrentEnd = m_polygonCurrentPos = 0;
    if (m_edgesLen == 0) return;
    m_scanY = std::max(Edge(0, kUpperY), canvas.GetClipTop());
    // Edges that start above the clip top are taken up too, with x computed directly for the first
    // row. Later rows advance by one, so GetScanLine can test for equality.
    while (m_polygonCurrentEnd < m_edgesLen && Edge(m_polygonCurrentEnd, kUpperY) <= m_scanY) {
        Activate(m_polygonCurrentEnd, m_scanY);
        m_polygonCurrentEnd += 4;
    }
    RetireEdges(m_scanY);
    SortCurrentEdges();
    m_polygonCurrentPos = m_polygonCurrentStart;
}

bool GetScanLine(const Pix2D& canvas) {
    for (;;) {
        if (m_edgesLen == 0 || m_scanY >= canvas.GetClipBottom()) return false;
        if (m_polygonCurrentPos + 4 < m_polygonCurrentEnd) {
            int32_t& a = Edge(m_polygonCurrentPos, kUpperX);
            int32_t& b = Edge(m_polygonCurrentPos + 4, kUpperX);
            m_scanX1 = a >> 16;
            m_scanX2 = b >> 16;
            // Both edges step to the next row's x only after their values are read, so a pair that
            // was skipped would fall behind.
            a += Edge(m_polygonCurrentPos, kLowerX);
            b += Edge(m_polygonCurrentPos + 4, kLowerX);
            m_polygonCurrentPos += 8;
            return true;
        }
        // Next row: take up the edges that start on it, drop those that end.
        ++m_scanY;
        if (m_scanY >= canvas.GetClipBottom()) return false;
        while (m_polygonCurrentEnd < m_edgesLen && Edge(m_polygonCurrentEnd, kUpperY) == m_scanY) {
            Activate(m_polygonCurrentEnd, m_scanY);
            m_polygonCurrentEnd += 4;
        }
        RetireEdges(m_scanY);
        if (m_edgesLen == 0) return false;
        SortCurrentEdges();
        m_polygonCurrentPos = m_polygonCurrentStart;
    }
}

namespace {

template <class Span>
void Fill(const Array<int32_t>& points, int start, int length, int32_t colour, Pix2D& canvas, Span&& span) {
    if (!TVK_VERIFY_MSG((length & 1) == 0, "len argument must be even")) return;
    if (!TVK_VERIFY_MSG(colour >= 0, "c must be a valid colour")) return;
    if (length < 6) return;
    Init();
    AddLoop(points, start, length);
    InitScanLines(canvas);
    while (GetScanLine(canvas)) span(m_scanX1, m_scanY, m_scanX2 - m_scanX1);
}

}  // namespace

void SimpleFill(const Array<int32_t>& points, int32_t colour, Pix2D& canvas) {
    SimpleFill(points, 0, int(points.size()), colour, canvas);
}

void SimpleFill(const Array<int32_t>& points, int start, int length, int32_t colour, Pix2D& canvas) {
    Fill(points, start, length, colour, canvas, [&](int x, int y, int n) { canvas.HLine(x, y, n, uint32_t(colour)); });
}

void TransFill(const Array<int32_t>& points, int32_t colour, int alpha, Pix2D& canvas) {
    TransFill(points, 0, int(points.size()), colour, alpha, canvas);
}

void TransFill(const Array<int32_t>& points, int start, int length, int32_t colour, int alpha, Pix2D& canvas) {
    Fill(points, start, length, colour, canvas,
         [&](int x, int y, int n) { canvas.HLineTrans(x, y, n, uint32_t(colour), alpha); });
}

}  // namespace tvk::quellmark::graphics::polygon
