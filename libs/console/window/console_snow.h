#pragma once
// The console window's snow, drawn: the console's snow simulation over the
// history area, its flakes as small translucent squares and its piles as
// faint columns standing on the area's bottom edge, through the core's GUI
// manager.
#include "console/snow.h"

namespace tvk::graphics {
class MW7Core;
}

namespace tvk::ui {

class ConsoleSnow : public game::console::Snow {
public:
    static constexpr uint32_t FLAKE_COLOUR = 0xffffff00;
    static constexpr uint32_t PILE_COLOUR = 0xffffff28;

    explicit ConsoleSnow(graphics::MW7Core& core) : m_core(core) {}

    void DrawSnowFlakes(int x, int y, int width, int height) override;
    void DrawSnowPiles(int x, int y, int width, int height) override;

private:
    graphics::MW7Core& m_core;
};

}  // namespace tvk::ui
