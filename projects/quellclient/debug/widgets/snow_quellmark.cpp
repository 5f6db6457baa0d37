/*
 * Draws the snow's flakes and piles through the context, at alphas of their own in place of its
 * opacity.
 */
#include "quellclient/debug/widgets/snow_quellmark.h"

#include "quellclient/debug/widgets/draw_context.h"

namespace tvk::quellmark::widgets {

void Snow_Quellmark::DrawSnowFlakes(int x, int y, int, int) {
    const FlakePool& flakes = GetSnowFlakes();
    for (int32_t i = 0; i < int32_t(flakes.size()); ++i) {
        const SnowFlake& flake = flakes[i];
        // Adding 0.5 before the cut rounds a positive position to the nearest pixel: 3.6 gives 4.
        m_context->FillRect(math::Rect<int>(x + int(flake.m_x + 0.5f), y + int(flake.m_y + 0.5f), 2, 2), 0xFFFFFF,
                            flake.m_shade);
    }
}

void Snow_Quellmark::DrawSnowPiles(int x, int, int width, int height) {
    const std::vector<uint16_t>& piles = GetSnowPiles();
    // The column on the canvas is also the index into the piles, so the loop stops at the list's
    // end too.
    for (int i = x; i < x + width && i < int(piles.size()); ++i) {
        const int pile = piles[size_t(i)];
        // Piles grow up from height: a pile of 5 at height 200 runs from 200 to 195.
        if (pile != 0) m_context->Line(i, height, i, height - pile, 0xFFFFFF, 40);
    }
}

}  // namespace tvk::quellmark::widgets
