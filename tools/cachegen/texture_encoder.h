#pragma once
// Writer of the classic texture record: average colour, solid flag, layer
// count, layer sprite ids, combine operations and arguments of the upper
// layers, layer colours and the scroll animation. layerCount overrides the
// written count (to make records the decoder must refuse).
#include <cstddef>
#include <cstdint>
#include <vector>

namespace tvk::cachegen {

struct TextureRecord {
    uint16_t averageColour = 0;
    uint8_t solid = 1;
    std::vector<uint16_t> spriteIds;
    std::vector<uint8_t> combineOps;   // layers 2..L
    std::vector<uint8_t> combineArgs;  // layers 2..L
    std::vector<uint32_t> layerColours;
    uint8_t animDirection = 0;
    uint8_t animSpeed = 0;
    int layerCount = -1;  // -1: the number of sprite ids
};

std::vector<uint8_t> EncodeTextureRecord(const TextureRecord& record);

}  // namespace tvk::cachegen
