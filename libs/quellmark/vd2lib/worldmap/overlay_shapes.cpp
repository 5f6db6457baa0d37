/*
 * Builds one byte mask per base shape and rotation for a fixed tile size, then paints two-colour
 * tiles through them. CalcOverlayShapes must run before DrawOverlayShape, which otherwise returns
 * without drawing. Shapes 9 to 11 have no masks of their own and are mapped to a base shape with a
 * changed rotation.
 */
#include "quellmark/vd2lib/worldmap/overlay_shapes.h"

#include "logger/logger.h"
#include "quellmark/torvik3/graphics/canvas/pix2d.h"

namespace tvk::quellmark::vd2lib::worldmap {

bool OverlayShapes::Covers(int32_t base, int32_t rotation, int32_t r, int32_t c) const {
    const int32_t s = m_size;
    const int32_t h = s / 2;
    // The case number is base * 4 + rotation. Case 4 with s = 4 covers 2, 2, 1 and 1 pixels in
    // rows 0 to 3, a slope of one column per two rows.
    switch (base * ROTATIONS + rotation) {
        // The diagonal half; the diagonal itself is overlay.
        case 0: return c <= r;
        case 1: return c + r <= s - 1;
        case 2: return c >= r;
        case 3: return c + r >= s - 1;
        // The four half-steep wedges.
        case 4: return c <= (s - 1 - r) / 2;
        case 5: return c >= 2 * r;
        case 6: return c >= s - 1 - r / 2;
        case 7: return c <= 2 * r - s + 1;
        case 8: return c >= s - 1 - (s - 1 - r) / 2;
        case 9: return c >= 2 * (s - r) - 2;
        case 10: return c <= r / 2;
        case 11: return c <= s - 1 - 2 * r;
        case 12: return c >= (s - 1 - r) / 2;
        case 13: return c <= 2 * r;
        case 14: return c <= s - 1 - r / 2;
        case 15: return c >= 2 * r - s + 1;
        case 16: return c <= s - 1 - (s - 1 - r) / 2;
        case 17: return c <= 2 * (s - r) - 2;
        case 18: return c >= r / 2;
        case 19: return c >= s - 1 - 2 * r;
        // The straight half that includes the middle column or row.
        case 20: return c <= h;
        case 21: return r <= h;
        // For an even size the halves differ: with s = 4 this covers columns 2 and 3, while case
        // 20 covers 0 to 2.
        case 22: return c >= h;
        case 23: return r >= h;
        // The small corner triangle, and the tile less it.
        case 24: return c <= r - h;
        case 25: return c <= s - 1 - r - h;
        case 26: return c >= r + h;
        case 27: return c >= s - 1 - r + h;
        // The edge c = r - h belongs to this mask and to case 24 alike; with s = 8, row 4 column 0
        // is set in both.
        case 28: return c >= r - h;
        case 29: return c >= s - 1 - r - h;
        case 30: return c <= r + h;
        case 31: return c <= s - 1 - r + h;
        default: return false;
    }
}

void OverlayShapes::CalcOverlayShapes() {
    if (IsCalculated() || m_size <= 0) return;
    const size_t pixels = size_t(m_size) * size_t(m_size);
    m_masks = Array<Array<uint8_t>>(BASE_SHAPES * ROTATIONS);
    for (int32_t base = 0; base < BASE_SHAPES; ++base) {
        for (int32_t rotation = 0; rotation < ROTATIONS; ++rotation) {
            Array<uint8_t> mask(pixels, uint8_t(0));
            for (int32_t r = 0; r < m_size; ++r)
                for (int32_t c = 0; c < m_size; ++c)
                    if (Covers(base, rotation, r, c)) mask[size_t(r) * size_t(m_size) + size_t(c)] = 255;
            // Storage runs rotation by rotation, unlike the case numbers in Covers: base 1 in
            // rotation 2 is case 6 but sits at index 17, where RShapes looks for it.
            m_masks[base + rotation * BASE_SHAPES] = std::move(mask);
        }
    }
}

int32_t OverlayShapes::AdjustShape(int32_t shape) {
    if (shape == 9 || shape == 10) return 1;
    if (shape == 11) return 8;
    return shape;
}

int32_t OverlayShapes::AdjustRotation(int32_t rotation, int32_t shape) {
    // The mask with 3 wraps the turn both ways: rotation 3 plus 1 gives 0, and 0 minus 1 gives 3.
    if (shape == 9) return (rotation + 1) & 3;
    if (shape == 10 || shape == 11) return (rotation - 1) & 3;
    return rotation;
}

void OverlayShapes::DrawOverlayShape(int32_t x, int32_t y, uint32_t colourBeneath, uint32_t overlayColour,
                                     int32_t width, int32_t height, int32_t shape, int32_t rotation,
                                     graphics::Pix2D& canvas) const {
    if (shape == 0 || m_size <= 0 || !IsCalculated()) return;
    if (shape < 0 || shape > MAX_SHAPE) {
        LOG_WARN("OverlayShapes: skipping overlay shape %d outside 1-%d", shape, MAX_SHAPE);
        return;
    }
    // The rotation is adjusted with the original shape number, because AdjustShape has already
    // folded 9 and 10 into 1 and the extra turn would be lost. Subtracting 1 makes shape 1 base 0.
    const Array<uint8_t>& mask = RShapes(AdjustShape(shape) - 1, AdjustRotation(rotation & 3, shape));
    canvas.FillRect2Colour(x, y, width, height, colourBeneath, overlayColour, mask, m_size, true);
}

}  // namespace tvk::quellmark::vd2lib::worldmap
