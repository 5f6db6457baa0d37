/*
 * Packs point lights into one byte stream, in which a light's radius and flicker byte decide how
 * many bytes it takes.
 */
#include "cachegen/map_light_encoder.h"

#include "cachegen/config_record_encoder.h"

namespace tvk::cachegen {

std::vector<uint8_t> EncodeMapLights(const std::vector<MapLight>& lights) {
    ConfigRecordWriter w;
    w.P1(uint32_t(lights.size()));
    for (const MapLight& l : lights) {
        w.P1(uint32_t(l.level & 7) | (l.lightsAbove ? 0x08u : 0u) | (l.lightsBelow ? 0x10u : 0u));
        w.P2(l.x).P2(l.z).P2(l.y).P1(l.radiusGrid);
        const uint32_t columns = uint32_t(l.radiusGrid) * 2 + 1;
        // Radius 2 gives 5 columns; a missing entry becomes 5, which is first row 0 and 5 rows,
        // the whole column.
        for (uint32_t i = 0; i < columns; ++i) w.P2(i < l.ranges.size() ? l.ranges[i] : (columns & 0xFF));
        w.P2(l.hsl).P1(l.flicker).P2(uint16_t(l.scriptId));
        if ((l.flicker & 31) == 31) w.P2(l.lightType);
        w.PFloat(l.intensity).PFloat(l.attenuation).PFloat(l.backlight).P1(l.shadows ? 1 : 0).PFloat(l.shadowStrength);
    }
    return w.Finish(false);
}

}  // namespace tvk::cachegen
