#pragma once
// The world map's colour rules: a floor overlay's colour (second colour,
// else texture average, else its own colour; magenta means none) lit through
// the classic 3-D colour table, an underlay's colour from its blended hue,
// and the HSL helpers behind them.
#include <cstdint>

namespace tvk::quellmark::vd2lib::worldmap {

class HslUtils {
public:
    // h, s and l in 0..1; each channel is clamped to 255, so white is
    // 0xFFFFFF rather than carrying into the next byte.
    static int32_t GetRgb(double h, double s, double l);
};

class FloorColourUtils {
public:
    // 0xFF-alpha RGB of overlay type id, or def when there is no such type
    // or the type has no colour.
    static uint32_t GetFloColour(int32_t overlayId, uint32_t def);
    // RGB (no alpha byte) of underlay type id, or def when there is none.
    static uint32_t GetFluColour(int32_t underlayId, uint32_t def);

    // A 16-bit HSL value: 6 bits hue, 3 saturation, 7 lightness.
    static int32_t FindHslColtab(int32_t hue, int32_t saturation, int32_t lightness);
    static int32_t ApplyLightingToColour(int32_t hsl, int32_t light);
};

}  // namespace tvk::quellmark::vd2lib::worldmap
