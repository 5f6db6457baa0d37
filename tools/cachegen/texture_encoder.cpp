#include "cachegen/texture_encoder.h"

namespace tvk::cachegen {

std::vector<uint8_t> EncodeTextureRecord(const TextureRecord& r) {
    std::vector<uint8_t> out;
    auto p1 = [&](uint32_t v) { out.push_back(uint8_t(v)); };
    auto p2 = [&](uint32_t v) { p1(v >> 8), p1(v); };
    p2(r.averageColour);
    p1(r.solid);
    const size_t layers = r.spriteIds.size();
    p1(r.layerCount >= 0 ? uint32_t(r.layerCount) : uint32_t(layers));
    for (uint16_t id : r.spriteIds) p2(id);
    if (layers > 1) {
        for (size_t i = 0; i + 1 < layers; ++i) p1(i < r.combineOps.size() ? r.combineOps[i] : 0);
        for (size_t i = 0; i + 1 < layers; ++i) p1(i < r.combineArgs.size() ? r.combineArgs[i] : 0);
    }
    for (size_t i = 0; i < layers; ++i) {
        const uint32_t c = i < r.layerColours.size() ? r.layerColours[i] : 0;
        p2(c >> 16), p2(c);
    }
    p1(r.animDirection);
    p1(r.animSpeed);
    return out;
}

}  // namespace tvk::cachegen
