#pragma once
// Test support: engine model records of triangles (90 units along x and y),
// made by our encoder.
#include <cstdint>
#include <utility>
#include <vector>

#include "cachegen/engine_model_encoder.h"

namespace tvk::game::test {

// One triangle batch, a face colour a triangle.
inline cachegen::EngineBatchRecord Triangle(std::vector<uint16_t> colours = {0x1234}) {
    cachegen::EngineBatchRecord b;
    b.faceColours = std::move(colours);
    b.lods = {{}};
    for (uint16_t i = 0; i < 3 * b.faceColours.size(); ++i) b.lods[0].push_back(i % 3);
    b.positions = {{0, 0, 0}, {0, 90, 0}, {90, 0, 0}};
    b.uvs = {{0, 0}, {0, 0x3C00}, {0x3C00, 0}};
    return b;
}
inline std::vector<uint8_t> Record(std::vector<cachegen::EngineBatchRecord> batches) {
    return cachegen::EncodeEngineModel(cachegen::EngineModelRecord(2, 4, std::move(batches)));
}

}  // namespace tvk::game::test
