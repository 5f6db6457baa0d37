// The world's tile grounds: setting them, and drawing them flat for the
// minimap.
#include <algorithm>
#include <cmath>

#include "logger/logger.h"
#include "quellmark/torvik3/dash3d/raster/pix3d.h"
#include "quellmark/torvik3/dash3d/world/ground.h"
#include "quellmark/torvik3/dash3d/world/world.h"

namespace tvk::quellmark::dash3d {

// One row per shape, each a 4 by 4 grid read row by row: 1 takes the tile's overlay colour, 0 its
// underlay colour. Row 0 is all underlay and row 1 all overlay, so the mixed outlines start at row
// 2.
const std::array<std::array<int8_t, 16>, 13> world::MINIMAP_SHAPE = {{
    {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
    {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1},
    {1, 0, 0, 0, 1, 1, 0, 0, 1, 1, 1, 0, 1, 1, 1, 1},
    {1, 1, 0, 0, 1, 1, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0},
    {0, 0, 1, 1, 0, 0, 1, 1, 0, 0, 0, 1, 0, 0, 0, 1},
    {0, 1, 1, 1, 0, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1},
    {1, 1, 1, 0, 1, 1, 1, 0, 1, 1, 1, 1, 1, 1, 1, 1},
    {1, 1, 0, 0, 1, 1, 0, 0, 1, 1, 0, 0, 1, 1, 0, 0},
    {0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 1, 1, 0, 0},
    {1, 1, 1, 1, 1, 1, 1, 1, 0, 1, 1, 1, 0, 0, 1, 1},
    {1, 1, 1, 1, 1, 1, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0},
    {0, 0, 0, 0, 0, 0, 1, 1, 0, 1, 1, 1, 0, 1, 1, 1},
    {0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 0, 1, 1, 1, 1},
}};

// For each angle, the shape cell to read at each drawn cell. Row 1 is a quarter turn: drawn cells
// 0 to 3 read cells 12, 8, 4 and 0, the first column taken from its last row up.
const std::array<std::array<int8_t, 16>, 4> world::MINIMAP_ROTATE = {{
    {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15},
    {12, 8, 4, 0, 13, 9, 5, 1, 14, 10, 6, 2, 15, 11, 7, 3},
    {15, 14, 13, 12, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1, 0},
    {3, 7, 11, 15, 2, 6, 10, 14, 1, 5, 9, 13, 0, 4, 8, 12},
}};

void world::SetGround(int32_t level, int32_t x, int32_t z, int32_t shape, int32_t angle, int32_t texture, int32_t hSW,
                      int32_t hSE, int32_t hNE, int32_t hNW, int32_t uSW, int32_t uSE, int32_t uNE, int32_t uNW,
                      int32_t oSW, int32_t oSE, int32_t oNE, int32_t oNW, int32_t minimapRgb,
                      int32_t minimapOverlayRgb) {
    // Tested before CreateDown, so a refused shape creates no tile. Render2DGround indexes
    // MINIMAP_SHAPE by the stored shape with no test of its own.
    if (shape < 0 || shape >= Ground::SHAPES) {
        LOG_WARN("world::SetGround: shape %d at level %d (%d, %d) is outside 0 to 12; tile left as it was", shape,
                 level, x, z);
        return;
    }
    if (!Inside(level, x, z)) return;
    CreateDown(level, x, z);
    Square& s = *Find(level, x, z);
    if (shape == 0) {
        s.m_quickGround = make_shared<QuickGround>(uSW, uSE, uNE, uNW, -1, minimapRgb, false, false);
    } else if (shape == 1) {
        // Flat needs all four corner heights equal: 10, 10, 10, 10 is flat, 10, 10, 10, 11 is not.
        const bool flat = hSW == hSE && hSW == hNE && hSW == hNW;
        s.m_quickGround = make_shared<QuickGround>(oSW, oSE, oNE, oNW, texture, minimapOverlayRgb, flat, true);
    } else {
        s.m_ground = make_shared<Ground>(shape, angle, texture, x, z, hSW, hSE, hNE, hNW, uSW, uSE, uNE, uNW, oSW, oSE,
                                         oNE, oNW, minimapRgb, minimapOverlayRgb);
    }
}

void world::ColourGround(int32_t level, int32_t x, int32_t z, int32_t colour) {
    Square* s = Find(level, x, z);
    // Only a shaped ground is recoloured, and just the first entry of its three colour lists; an
    // empty list has no entry to write.
    if (!s || !s->m_ground || s->m_ground->m_colour1.empty()) return;
    Ground& g = *s->m_ground;
    g.m_colour1[0] = g.m_colour2[0] = g.m_colour3[0] = colour;
}

void world::Render2DGround(std::span<int32_t> pixels, int32_t offset, int32_t stride, int32_t size, int32_t level,
                           int32_t x, int32_t z) const {
    const Square* s = Find(level, x, z);
    if (!s || size <= 0) return;
    auto put = [&pixels](int64_t at, int32_t rgb) {
        // Clips against the whole buffer, not against a row, so offset and stride must keep the
        // tile within its row. The 64-bit position cannot wrap before the test.
        if (at >= 0 && uint64_t(at) < pixels.size()) pixels[size_t(at)] = rgb;
    };
    if (const QuickGround* q = s->m_quickGround.get()) {
        // Colour 0 leaves the pixels as they were.
        if (q->m_minimapRgb == 0) return;
        for (int32_t i = 0; i < size; ++i)
            for (int32_t j = 0; j < size; ++j) put(int64_t(offset) + int64_t(i) * stride + j, q->m_minimapRgb);
        return;
    }
    const Ground* g = s->m_ground.get();
    if (!g) return;
    const std::array<int8_t, 16>& mask = MINIMAP_SHAPE[size_t(g->m_shape)];
    const std::array<int8_t, 16>& order = MINIMAP_ROTATE[size_t(g->m_angle & 3)];
    // An underlay of 0 in its low 24 bits is skipped, while the overlay cells are still painted.
    const bool drawUnder = (g->m_minimapRgb & 0xFFFFFF) != 0;
    const float step = 4.0f / float(size);
    for (int32_t i = 0; i < size; ++i) {
        // v runs over the 16 cells. At size 8 the step is 0.5: row 5 starts at 4 * floor(2.5) = 8,
        // and column 3 adds 1.5, so 9.5 picks entry 9 of the rotation row.
        float v = 4.0f * std::floor(float(i) * step);
        for (int32_t j = 0; j < size; ++j) {
            const int32_t cell = order[size_t(std::clamp(int32_t(v), 0, 15))];
            const int64_t at = int64_t(offset) + int64_t(i) * stride + j;
            if (mask[size_t(cell)])
                put(at, g->m_minimapOverlayRgb);
            else if (drawUnder)
                put(at, g->m_minimapRgb);
            v += step;
        }
    }
}

int32_t world::TextureLightCol(int32_t hsl, int32_t light) { return Pix3D::TextureLightColour(hsl, light); }

}  // namespace tvk::quellmark::dash3d
