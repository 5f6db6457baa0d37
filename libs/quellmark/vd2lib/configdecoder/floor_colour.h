#pragma once
// The hue, saturation and lightness that floor colours are blended in,
// worked out once per record at load so the map builder reads integers only.
#include <cstdint>

namespace tvk::quellmark::configdecoder {

struct FloorHsl {
    double h = 0;            // sixths of a turn, -1 to 5; red wins ties, then green
    double s = 0;            // unclamped
    double l = 0;            // unclamped
    int32_t saturation = 0;  // 0 to 255
    int32_t lightness = 0;   // 0 to 255
};

// rgb is 0xRRGGBB; each component counts in 256ths.
FloorHsl ConvertFloorColour(int32_t rgb);

}  // namespace tvk::quellmark::configdecoder
