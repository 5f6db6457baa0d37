/*
 * Turns a shape number and a quarter-turn angle into the vertices and coloured triangles of one
 * tile. The constructor looks up the shape's vertex codes, rotates them, places each vertex and
 * takes its height and both colours from the tile corners, then emits the faces with their indices
 * turned to match. Corner vertices stay in place and only the face indices turn, while the other
 * vertices move and keep their indices.
 */
#include "quellmark/torvik3/dash3d/world/ground.h"

#include "core/assert.h"

namespace tvk::quellmark::dash3d {

// Each list must begin with 1, 3, 5, 7: the constructor treats indices 0 to 3 as the corners SW,
// SE, NE and NW and turns just those. Extra vertices start at index 4.
const std::array<std::vector<int32_t>, Ground::SHAPES> Ground::m_defShapeP = {{
    {1, 3, 5, 7},
    {1, 3, 5, 7},
    {1, 3, 5, 7},
    {1, 3, 5, 7, 6},
    {1, 3, 5, 7, 6},
    {1, 3, 5, 7, 6},
    {1, 3, 5, 7, 6},
    {1, 3, 5, 7, 2, 6},
    {1, 3, 5, 7, 2, 8},
    {1, 3, 5, 7, 2, 8},
    {1, 3, 5, 7, 11, 12},
    {1, 3, 5, 7, 11, 12},
    {1, 3, 5, 7, 13, 14},
}};

// The three indices point into the same shape's list above, not at vertex codes. In the third
// shape, face {1, 0, 1, 3} is an overlay triangle on SW, SE and NW.
const std::array<std::vector<Ground::ShapeFace>, Ground::SHAPES> Ground::m_defShapeF = {{
    {{0, 1, 2, 3}, {0, 0, 1, 3}},
    {{1, 1, 2, 3}, {1, 0, 1, 3}},
    {{0, 1, 2, 3}, {1, 0, 1, 3}},
    {{0, 0, 1, 2}, {0, 0, 2, 4}, {1, 0, 4, 3}},
    {{0, 0, 1, 4}, {0, 0, 4, 3}, {1, 1, 2, 4}},
    {{0, 0, 4, 3}, {1, 0, 1, 2}, {1, 0, 2, 4}},
    {{0, 1, 2, 4}, {1, 0, 1, 4}, {1, 0, 4, 3}},
    {{0, 4, 1, 2}, {0, 4, 2, 5}, {1, 0, 4, 5}, {1, 0, 5, 3}},
    {{0, 4, 1, 2}, {0, 4, 2, 3}, {0, 4, 3, 5}, {1, 0, 4, 5}},
    {{0, 0, 4, 5}, {1, 4, 1, 2}, {1, 4, 2, 3}, {1, 4, 3, 5}},
    {{0, 0, 1, 5}, {0, 1, 4, 5}, {0, 1, 2, 4}, {1, 0, 5, 3}, {1, 5, 4, 3}, {1, 4, 2, 3}},
    {{1, 0, 1, 5}, {1, 1, 4, 5}, {1, 1, 2, 4}, {0, 0, 5, 3}, {0, 5, 4, 3}, {0, 4, 2, 3}},
    {{1, 0, 5, 4}, {1, 0, 1, 5}, {0, 0, 4, 3}, {0, 4, 5, 3}, {0, 5, 2, 3}, {0, 1, 2, 5}},
}};

namespace {

// Where each vertex code lies in the tile and which corners (SW 0, SE 1,
// NE 2, NW 3) its height and colours come from: a corner itself, or the mean
// of two.
struct VertexCode {
    // Offset from the tile's south-west corner in fine units; the entry for a code is at index
    // code - 1.
    int32_t dx, dz;
    int32_t cornerA, cornerB;
};
constexpr std::array<VertexCode, 16> kVertexCodes = {{
    {0, 0, 0, 0},
    {64, 0, 0, 1},
    {128, 0, 1, 1},
    {128, 64, 1, 2},
    {128, 128, 2, 2},
    {64, 128, 2, 3},
    {0, 128, 3, 3},
    {0, 64, 0, 3},
    {64, 32, 0, 1},
    {96, 64, 1, 2},
    {64, 96, 2, 3},
    {32, 64, 0, 3},
    {32, 32, 0, 0},
    {96, 32, 1, 1},
    {96, 96, 2, 2},
    {32, 96, 3, 3},
}};

// The code a vertex code moves to when the tile turns by angle quarter turns.
// The corners stay: the faces turn their corner indices instead.
int32_t RotateCode(int32_t code, int32_t angle) {
    // Even codes are edge midpoints and step back two per quarter turn, wrapping within 1 to 8:
    // code 2 (south) at angle 1 gives (-1 & 7) + 1 = 8 (west).
    if (code < 9) return (code & 1) ? code : ((code - 2 * angle - 1) & 7) + 1;
    // The two inner rings have four codes each, so they step by one: 9 at angle 1 becomes 12, and
    // 13 becomes 16.
    if (code <= 12) return ((code - 9 - angle) & 3) + 9;
    return ((code - 13 - angle) & 3) + 13;
}

// The shift rounds a mean down, also below zero: -5 and -8 give -7.
int32_t Pick(const std::array<int32_t, 4>& corners, const VertexCode& v) {
    if (v.cornerA == v.cornerB) return corners[size_t(v.cornerA)];
    return (corners[size_t(v.cornerA)] + corners[size_t(v.cornerB)]) >> 1;
}

}  // namespace

Ground::Ground(int32_t shape, int32_t angle, int32_t texture, int32_t x, int32_t z, int32_t hSW, int32_t hSE,
               int32_t hNE, int32_t hNW, int32_t uSW, int32_t uSE, int32_t uNE, int32_t uNW, int32_t oSW,
               int32_t oSE, int32_t oNE, int32_t oNW, int32_t minimapRgb, int32_t minimapOverlayRgb)
    : m_flat(hSW == hSE && hSW == hNE && hSW == hNW),
      m_shape(shape),
      m_angle(angle),
      m_minimapRgb(minimapRgb),
      m_minimapOverlayRgb(minimapOverlayRgb) {
    TVK_ASSERT_MSG(shape >= 0 && shape < SHAPES, "Ground shape out of range.");
    if (shape < 0 || shape >= SHAPES) return;  // an empty ground draws nothing
    const std::array<int32_t, 4> heights = {hSW, hSE, hNE, hNW};
    const std::array<int32_t, 4> under = {uSW, uSE, uNE, uNW};
    const std::array<int32_t, 4> over = {oSW, oSE, oNE, oNW};
    const std::vector<int32_t>& codes = m_defShapeP[size_t(shape)];
    const size_t vertices = codes.size();
    m_vertexX.resize(vertices);
    m_vertexY.resize(vertices);
    m_vertexZ.resize(vertices);
    // A vertex on the border of overlay and underlay needs a colour for each, so both are kept
    // here and chosen per face below.
    std::vector<int32_t> vertexU(vertices), vertexO(vertices);
    for (size_t i = 0; i < vertices; ++i) {
        const VertexCode& v = kVertexCodes[size_t(RotateCode(codes[i], angle) - 1)];
        m_vertexX[i] = x * 128 + v.dx;
        m_vertexZ[i] = z * 128 + v.dz;
        m_vertexY[i] = Pick(heights, v);
        vertexU[i] = Pick(under, v);
        vertexO[i] = Pick(over, v);
    }

    const std::vector<ShapeFace>& faces = m_defShapeF[size_t(shape)];
    const size_t count = faces.size();
    m_point1.resize(count);
    m_point2.resize(count);
    m_point3.resize(count);
    m_colour1.resize(count);
    m_colour2.resize(count);
    m_colour3.resize(count);
    if (texture != -1) m_faceTexture.resize(count);
    // With shape 3 at angle 1, overlay face (0, 4, 3) becomes (3, 4, 2), while vertex 4 moves from
    // code 6 (north) to code 4 (east).
    auto turn = [angle](int32_t index) { return index < 4 ? (index - angle) & 3 : index; };
    for (size_t j = 0; j < count; ++j) {
        const ShapeFace& f = faces[j];
        const int32_t a = turn(f.a), b = turn(f.b), c = turn(f.c);
        m_point1[j] = a;
        m_point2[j] = b;
        m_point3[j] = c;
        const std::vector<int32_t>& colours = f.overlay ? vertexO : vertexU;
        m_colour1[j] = colours[size_t(a)];
        m_colour2[j] = colours[size_t(b)];
        m_colour3[j] = colours[size_t(c)];
        if (f.overlay) m_overlayFaces |= 1 << j;
        if (texture != -1) m_faceTexture[j] = f.overlay ? texture : -1;
    }
}

bool Ground::IsOverlay(int32_t face) const {
    // The cast makes a negative face a huge value, so one comparison rejects both ends.
    TVK_ASSERT_MSG(size_t(face) < m_colour1.size(), "Face index was out-of-range.");
    if (size_t(face) >= m_colour1.size()) return false;
    return (m_overlayFaces >> face) & 1;
}

}  // namespace tvk::quellmark::dash3d
