#pragma once
// Writer of a map square's water patches (file 8 of the square's group in the
// newer engine's maps archive): a count byte, then per patch its tile, size
// in tiles, height, rotation axis and angle in turns, the renderer's value,
// flow and water type.
#include <cstdint>
#include <vector>

namespace tvk::cachegen {

struct MapWaterPatch {
    int8_t tileX = 0, tileZ = 0, sizeX = 1, sizeZ = 1;
    int16_t height = 0;
    float axis[3] = {0.0f, 1.0f, 0.0f};
    float angleTurns = 0.0f;
    uint16_t auxValue = 0;
    int8_t flowX = 0, flowZ = 0;
    uint16_t waterType = 0;
};

std::vector<uint8_t> EncodeMapWaterPatches(const std::vector<MapWaterPatch>& patches);

}  // namespace tvk::cachegen
