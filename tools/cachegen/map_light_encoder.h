#pragma once
// Writer of a map square's static point lights (file 7 of the square's group
// in the newer engine's maps archive): a count byte, then per light its
// flags (level, lights-above, lights-below), fine x, z and height, the
// radius grid with one influence entry a grid column, colour, flicker byte,
// script id, the light type when the flicker names one, and intensity,
// attenuation, backlight, shadows and shadow strength.
#include <cstdint>
#include <vector>

namespace tvk::cachegen {

struct MapLight {
    int level = 0;
    bool lightsAbove = false, lightsBelow = false;
    uint16_t x = 64, z = 64, y = 0;  // fine units in the square
    uint8_t radiusGrid = 2;
    // One entry a grid column (first row << 8 | rows); all rows when empty.
    std::vector<uint16_t> ranges;
    uint16_t hsl = 0;
    uint8_t flicker = 0;  // bits 0-4 preset (31: a light type), bits 5-7 phase
    int16_t scriptId = -1;
    uint16_t lightType = 0;  // written only with preset 31
    float intensity = 15.0f, attenuation = 3.5f, backlight = 0.0f;
    bool shadows = false;
    float shadowStrength = 1.0f;
};

std::vector<uint8_t> EncodeMapLights(const std::vector<MapLight>& lights);

}  // namespace tvk::cachegen
