#pragma once
// The 64-bit key a drawable element is sorted by within its group. Six
// layouts combine a layer (8 bits), a sub-key (8 bits), a shader id (16
// bits) and a rounded distance; the top byte is the layer for types 0 to 3.
#include <cstdint>

namespace tvk::graphics {

using DrawableSortKey = uint64_t;

enum class DrawableSortKeyType : uint32_t {
    LAYER_NEAR_TO_FAR = 0,
    LAYER_FAR_TO_NEAR = 1,
    LAYER_SHADER_NEAR_TO_FAR = 2,
    LAYER_SHADER_FAR_TO_NEAR = 3,
    NEAR_TO_FAR_LAYER = 4,
    FAR_TO_NEAR_LAYER = 5,
};

inline uint8_t GetLayer(DrawableSortKey key) { return uint8_t(key >> 56); }

// d > 0 rounds to the nearest whole unit; anything else is 0.
uint32_t SortKeyDistance(float distance);

// An unknown type is a fatal assertion.
DrawableSortKey MakeDrawableSortKey(DrawableSortKeyType type, uint8_t layer, uint8_t subKey, uint16_t shaderId,
                                    float distance);

}  // namespace tvk::graphics
