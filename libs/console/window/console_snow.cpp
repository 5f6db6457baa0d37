/*
 * Turns the flakes and piles held by the base class into GUI elements at the caller's offset,
 * without moving a flake or changing a pile.
 */
#include "console/window/console_snow.h"

#include "graphics/marrow7/gui/gui_manager.h"
#include "graphics/marrow7/mw7_core.h"

namespace tvk::ui {

void ConsoleSnow::DrawSnowFlakes(int x, int y, int, int) {
    graphics::GUIManager& gui = m_core.GetGUIManager();
    const FlakePool& flakes = GetSnowFlakes();
    for (int32_t i = 0; i < int32_t(flakes.size()); ++i) {
        const SnowFlake& flake = flakes[i];
        // Adding 0.5 rounds to the nearest pixel, so 3.6 becomes 4. The shade fills the colour's
        // empty low byte.
        gui.AddColouredRectangle(x + int(flake.m_x + 0.5f), y + int(flake.m_y + 0.5f), 2, 2,
                                 FLAKE_COLOUR | flake.m_shade, graphics::GUIManager::BLEND_ALPHA);
    }
}

// The piles stand on the bottom of the area drawn over, wherever it is on
// the screen.
void ConsoleSnow::DrawSnowPiles(int x, int y, int width, int height) {
    graphics::GUIManager& gui = m_core.GetGUIManager();
    const std::vector<uint16_t>& piles = GetSnowPiles();
    for (int i = 0; i < width && size_t(i) < piles.size(); ++i) {
        const int p = piles[size_t(i)];
        // With y 0, height 200 and a pile of 5, the column starts at 195.
        if (p > 0) gui.AddVerticalLine(x + i, y + height - p, p, 1, PILE_COLOUR, graphics::GUIManager::BLEND_ALPHA);
    }
}

}  // namespace tvk::ui
