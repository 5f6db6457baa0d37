#pragma once
// The ground of one tile. A plain underlay, or an overlay covering the whole
// tile, is a QuickGround: four corner colours drawn as two triangles. A
// shaped overlay (a diagonal edge, a curve, a corner) is a Ground: up to six
// vertices and six faces, each an underlay or an overlay face, built from one
// of 13 shape definitions turned by quarter turns. Colours are packed HSL
// light values; 12345678 marks a hidden corner. Immutable once built apart
// from the world's ColourGround.
#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace tvk::quellmark::dash3d {

class QuickGround {
public:
    QuickGround(int32_t colourSW, int32_t colourSE, int32_t colourNE, int32_t colourNW, int32_t texture,
                int32_t minimapRgb, bool flat, bool overlay)
        : m_minimapRgb(minimapRgb),
          m_colourSW(colourSW),
          m_colourSE(colourSE),
          m_colourNE(colourNE),
          m_colourNW(colourNW),
          m_texture(texture),
          m_flat(flat),
          m_overlay(overlay) {}

    int32_t m_minimapRgb;  // 0: not drawn on the minimap
    int32_t m_colourSW, m_colourSE, m_colourNE, m_colourNW;
    int32_t m_texture;  // -1 for none
    bool m_flat;        // the four corners at one height; always false for an underlay
    bool m_overlay;
};

class Ground {
public:
    static constexpr int32_t SHAPES = 13;
    // A shape's faces: overlay flag, then three indices into its vertex list.
    struct ShapeFace {
        int32_t overlay, a, b, c;
    };
    // Per shape, its vertex codes (1 to 8 round the edge from the south-west
    // corner anticlockwise, 9 to 16 inside the tile) and its faces.
    static const std::array<std::vector<int32_t>, SHAPES> m_defShapeP;
    static const std::array<std::vector<ShapeFace>, SHAPES> m_defShapeF;

    // shape 0 to 12 (callers check), angle in quarter turns; h are the corner
    // heights, u the underlay and o the overlay colours, corners SW, SE, NE,
    // NW; texture -1 for none.
    Ground(int32_t shape, int32_t angle, int32_t texture, int32_t x, int32_t z, int32_t hSW, int32_t hSE, int32_t hNE,
           int32_t hNW, int32_t uSW, int32_t uSE, int32_t uNE, int32_t uNW, int32_t oSW, int32_t oSE, int32_t oNE,
           int32_t oNW, int32_t minimapRgb, int32_t minimapOverlayRgb);

    // Whether face is an overlay face; a face past the last asserts.
    bool IsOverlay(int32_t face) const;

    std::vector<int32_t> m_vertexX, m_vertexY, m_vertexZ;
    std::vector<int32_t> m_colour1, m_colour2, m_colour3;
    int32_t m_overlayFaces = 0;  // bit j: face j is an overlay face
    std::vector<int32_t> m_point1, m_point2, m_point3;
    std::vector<int32_t> m_faceTexture;  // -1 for underlay faces; empty without a texture
    bool m_flat = false;
    int32_t m_shape = 0;
    int32_t m_angle = 0;
    int32_t m_minimapRgb = 0;
    int32_t m_minimapOverlayRgb = 0;
};

}  // namespace tvk::quellmark::dash3d
