/*
 * Flattens water patches into one byte vector in list order, the same run of fields for each.
 */
#include "cachegen/map_water_encoder.h"

#include "cachegen/config_record_encoder.h"

namespace tvk::cachegen {

std::vector<uint8_t> EncodeMapWaterPatches(const std::vector<MapWaterPatch>& patches) {
    ConfigRecordWriter w;
    // One byte holds the count, so pass at most 255 patches.
    w.P1(uint32_t(patches.size()));
    for (const MapWaterPatch& p : patches) {
        w.P1(uint8_t(p.tileX)).P1(uint8_t(p.tileZ)).P1(uint8_t(p.sizeX)).P1(uint8_t(p.sizeZ)).P2(uint16_t(p.height));
        for (float a : p.axis) w.PFloat(a);
        w.PFloat(p.angleTurns).P2(p.auxValue).P1(uint8_t(p.flowX)).P1(uint8_t(p.flowZ)).P2(p.waterType);
    }
    return w.Finish(false);
}

}  // namespace tvk::cachegen
