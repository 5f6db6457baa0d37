#pragma once
// A rectangle on the scene's pixel grid: x, y, width, height.
#include <cstdint>

namespace tvk::quellmark::dash3d {

struct GridRect {
    int32_t x = -1;
    int32_t y = -1;
    int32_t width = 0;
    int32_t height = 0;
    GridRect() = default;
    GridRect(int32_t x_, int32_t y_, int32_t w, int32_t h) : x(x_), y(y_), width(w), height(h) {}
    bool operator==(const GridRect&) const = default;
};

}  // namespace tvk::quellmark::dash3d
