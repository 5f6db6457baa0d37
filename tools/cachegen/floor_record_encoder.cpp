#include "cachegen/floor_record_encoder.h"

#include "cachegen/config_record_encoder.h"

namespace tvk::cachegen {

std::vector<uint8_t> EncodeUnderlay(const UnderlayRecord& r) {
    ConfigRecordWriter w;
    if (r.rgb) w.Op(1).P3(*r.rgb);
    w.Raw(r.raw);
    return w.Finish(r.end);
}

std::vector<uint8_t> EncodeOverlay(const OverlayRecord& r) {
    ConfigRecordWriter w;
    if (r.rgb) w.Op(1).P3(*r.rgb);
    if (r.texture) w.Op(2).P1(*r.texture);
    if (r.noOcclude) w.Op(5);
    if (r.secondaryRgb) w.Op(7).P3(*r.secondaryRgb);
    if (r.defaultWater) w.Op(8);
    w.Raw(r.raw);
    return w.Finish(r.end);
}

}  // namespace tvk::cachegen
