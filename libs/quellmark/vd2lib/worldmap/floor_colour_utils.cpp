/*
 * Works out the map colours of floor types along two separate paths. An overlay's colour is packed
 * into a 16-bit HSL value by FindHslColtab, dimmed by ApplyLightingToColour and used as an index
 * into the 3-D colour table. An underlay skips the table: its hue, saturation and lightness are
 * scaled to fractions and converted directly by HslUtils::GetRgb.
 */
#include "quellmark/vd2lib/worldmap/floor_colour_utils.h"

#include <algorithm>

#include "quellmark/torvik3/dash3d/raster/pix3d.h"
#include "quellmark/torvik3/dash3d/texture/texture_provider.h"
#include "quellmark/vd2lib/configdecoder/flo_type.h"
#include "quellmark/vd2lib/configdecoder/flu_type.h"

namespace tvk::quellmark::vd2lib::worldmap {

namespace {

// One channel's strength at position t on the hue circle: it climbs from p to q over the first
// sixth, holds q up to a half, falls back to p at two thirds and stays there.
double Channel(double p, double q, double t) {
    if (6.0 * t < 1.0) return p + (q - p) * 6.0 * t;
    if (2.0 * t < 1.0) return q;
    if (3.0 * t < 2.0) return p + (q - p) * (4.0 - 6.0 * t);
    return p;
}

int32_t Byte(double v) { return std::clamp(int32_t(v * 256.0), 0, 255); }

}  // namespace

int32_t HslUtils::GetRgb(double h, double s, double l) {
    double red = l, green = l, blue = l;
    if (s != 0.0) {
        const double q = l < 0.5 ? l * (1.0 + s) : l + s - l * s;
        const double p = 2.0 * l - q;
        // Red and blue read the same curve a third of a turn to either side of the hue, wrapped
        // back into 0..1.
        double tr = h + 1.0 / 3.0;
        if (tr > 1.0) tr -= 1.0;
        double tb = h - 1.0 / 3.0;
        if (tb < 0.0) tb += 1.0;
        red = Channel(p, q, tr);
        green = Channel(p, q, h);
        blue = Channel(p, q, tb);
    }
    return (Byte(red) << 16) + (Byte(green) << 8) + Byte(blue);
}

int32_t FloorColourUtils::FindHslColtab(int32_t hue, int32_t saturation, int32_t lightness) {
    // The halvings add up: at lightness 220 the first three apply, and a saturation of 200 becomes
    // 25.
    if (lightness >= 180) saturation /= 2;
    if (lightness >= 193) saturation /= 2;
    if (lightness >= 218) saturation /= 2;
    if (lightness >= 244) saturation /= 2;
    // For hue 100, saturation 128 and lightness 100 the parts are 25, 4 and 50, which pack to
    // 25600 + 512 + 50 = 26162.
    return (hue / 4) << 10 | (saturation / 32) << 7 | lightness / 2;
}

int32_t FloorColourUtils::ApplyLightingToColour(int32_t hsl, int32_t light) {
    // Lies above the 16-bit range, so GetFloColour answers its default for it.
    if (hsl == -2) return 12345678;
    if (hsl == -1) {
        if (light < 0) return 127;
        if (light < 127) return 127 - light;
        return 0;
    }
    const int32_t l = (hsl & 127) * light;
    // Keeps lightness within 2..126, so it cannot spill into the saturation bits. With light 96, a
    // lightness of 50 gives 4800 / 128 = 37, and 26162 becomes 26149.
    const int32_t lightness = l < 256 ? 2 : std::min(l / 128, 126);
    return (hsl & 0xFF80) + lightness;
}

uint32_t FloorColourUtils::GetFloColour(int32_t overlayId, uint32_t def) {
    const configdecoder::FloType* type = configdecoder::FloType::List(overlayId);
    if (type == nullptr) return def;
    int32_t hsl;
    if (type->m_secondaryRgb != -1) {
        hsl = FindHslColtab(type->m_secondaryHue, type->m_secondarySaturation, type->m_secondaryLightness);
    } else if (type->m_texture != -1 && dash3d::Pix3D::GetTextures()) {
        hsl = dash3d::Pix3D::GetTextures()->GetTextureColour(type->m_texture);
    } else if (type->m_rgb == configdecoder::FloType::RGB_NOT_DRAWN) {
        return def;
    } else {
        hsl = FindHslColtab(type->m_hue, type->m_saturation, type->m_lightness);
    }
    const int32_t lit = ApplyLightingToColour(hsl, 96);
    // A texture average outside the table would come from bad data.
    if (lit < 0 || lit >= 65536) return def;
    return dash3d::Pix3D::GetColourTable()[size_t(lit)] | 0xFF000000u;
}

uint32_t FloorColourUtils::GetFluColour(int32_t underlayId, uint32_t def) {
    const configdecoder::FluType* type = configdecoder::FluType::List(underlayId);
    if (type == nullptr) return def;
    // A chroma of zero or less counts as 1, which keeps the division below defined.
    const double chroma = type->m_chroma > 0 ? type->m_chroma : 1;
    return uint32_t(HslUtils::GetRgb(type->m_weightedHue * 256 / (chroma * 256.0), type->m_saturation / 256.0,
                                     type->m_lightness / 256.0));
}

}  // namespace tvk::quellmark::vd2lib::worldmap
