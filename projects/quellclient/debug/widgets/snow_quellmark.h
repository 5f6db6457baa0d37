#pragma once
// The console snow drawn on the classic canvas: each flake a 2 x 2 white
// square at its shade's alpha, each pile a white column line at alpha 40.
// The pile list has one entry per column of the width, so x must be 0.
#include "console/snow.h"

namespace tvk::quellmark::widgets {

class DrawContext;

class Snow_Quellmark : public game::console::Snow {
public:
    explicit Snow_Quellmark(DrawContext* context) : m_context(context) {}

    void DrawSnowFlakes(int x, int y, int width, int height) override;
    void DrawSnowPiles(int x, int y, int width, int height) override;

private:
    DrawContext* m_context;
};

}  // namespace tvk::quellmark::widgets
