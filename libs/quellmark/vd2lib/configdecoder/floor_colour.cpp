/*
 * Converts a packed colour to hue, saturation and lightness, as doubles and as clamped integers.
 */
#include "quellmark/vd2lib/configdecoder/floor_colour.h"

#include <algorithm>

namespace tvk::quellmark::configdecoder {

namespace {
int32_t TruncClamp(double v) {
    return std::clamp(static_cast<int32_t>(v), 0, 255);
}
}  // namespace

FloorHsl ConvertFloorColour(int32_t rgb) {
    const double r = ((rgb >> 16) & 0xFF) * 0.00390625;
    const double g = ((rgb >> 8) & 0xFF) * 0.00390625;
    const double b = (rgb & 0xFF) * 0.00390625;
    const double mn = std::min({r, g, b});
    const double mx = std::max({r, g, b});
    const double sum = mn + mx;
    FloorHsl out;
    out.l = 0.5 * sum;
    // Greys skip this and keep h and s at 0, since range would be 0 and, for black, sum too.
    if (mn != mx) {
        const double range = mx - mn;
        out.s = out.l < 0.5 ? range / sum : range / (2.0 - sum);
        if (r == mx)
            out.h = (g - b) / range;
        else if (g == mx)
            out.h = (b - r) / range + 2.0;
        else if (b == mx)
            out.h = (r - g) / range + 4.0;
    }
    // The clamp is needed at full saturation: 0xFF0000 has s = 1.0, so 256 becomes 255, while its
    // lightness is 127.5, cut to 127.
    out.saturation = TruncClamp(out.s * 256.0);
    out.lightness = TruncClamp(sum * 128.0);
    return out;
}

}  // namespace tvk::quellmark::configdecoder
