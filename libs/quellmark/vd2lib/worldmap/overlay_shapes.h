#pragma once
// The pixel masks of the eight base overlay shapes in four rotations for one
// tile size, and the painting of a shaped tile with them: the overlay colour
// where the mask is 255, the colour beneath where it is 0. The world-map
// renderer keeps one instance per render scale.
#include <cstdint>

#include "tvl/containers/array.h"

namespace tvk::quellmark::graphics {
class Pix2D;
}

namespace tvk::quellmark::vd2lib::worldmap {

class OverlayShapes {
public:
    static constexpr int32_t BASE_SHAPES = 8;
    static constexpr int32_t ROTATIONS = 4;
    // Shapes 9 to 11 are turned forms of base shapes 1 and 8.
    static constexpr int32_t MAX_SHAPE = 11;

    // A size of 0 (or below) draws nothing.
    explicit OverlayShapes(int32_t size) : m_size(size) {}

    // Builds all 32 masks once.
    void CalcOverlayShapes();
    bool IsCalculated() const { return m_masks.size() != 0; }
    int32_t GetSize() const { return m_size; }

    static int32_t AdjustShape(int32_t shape);
    static int32_t AdjustRotation(int32_t rotation, int32_t shape);
    // Mask of base shape b (0 for shape 1) in rotation q, row by row from the top.
    const Array<uint8_t>& RShapes(int32_t base, int32_t rotation) const { return m_masks[base + rotation * BASE_SHAPES]; }

    // Shape 0 draws nothing (the caller fills such tiles); shapes above 11
    // are not in valid data and are skipped with a warning.
    void DrawOverlayShape(int32_t x, int32_t y, uint32_t colourBeneath, uint32_t overlayColour, int32_t width,
                          int32_t height, int32_t shape, int32_t rotation, graphics::Pix2D& canvas) const;

private:
    // The condition of base shape b (0..7) in rotation q at row r, column c.
    bool Covers(int32_t base, int32_t rotation, int32_t r, int32_t c) const;

    int32_t m_size;
    Array<Array<uint8_t>> m_masks;
};

}  // namespace tvk::quellmark::vd2lib::worldmap
