/*
 * Packs layer, sub-key, shader id and rounded distance into one integer, so that comparing two
 * keys as plain numbers compares their fields from the top bits down.
 */
#include "graphics/marrow7/renderer/drawable_sort_key.h"

#include "core/assert.h"

namespace tvk::graphics {

// NaN fails the comparison too and gives 0, so it never reaches the integer conversion.
uint32_t SortKeyDistance(float distance) {
    // Far beyond 2^32 units saturates instead of wrapping.
    if (!(distance > 0.0f)) return 0;
    // Adding one half and truncating rounds halves up: 10.4 gives 10 and 10.5 gives 11.
    const double rounded = double(distance) + 0.5;
    return rounded >= 4294967295.0 ? 0xFFFFFFFFu : uint32_t(rounded);
}

DrawableSortKey MakeDrawableSortKey(DrawableSortKeyType type, uint8_t layer, uint8_t subKey, uint16_t shaderId,
                                    float distance) {
    const uint64_t L = layer;
    const uint64_t S = subKey;
    // The complement is computed as an int, so without the cast its set upper bits would spill
    // over the fields above.
    const uint64_t notS = uint8_t(~subKey);
    const uint64_t I = shaderId;
    const uint64_t D = SortKeyDistance(distance);
    // Complementing within 32 bits reverses the distance order: 10 becomes 4294967285 and 11
    // becomes 4294967284, so the farther key is the smaller one.
    const uint64_t notD = uint32_t(~uint32_t(D));
    switch (type) {
        case DrawableSortKeyType::LAYER_NEAR_TO_FAR: return L << 56 | D << 24 | notS << 16 | I;
        case DrawableSortKeyType::LAYER_FAR_TO_NEAR: return L << 56 | notD << 24 | S << 16 | I;
        case DrawableSortKeyType::LAYER_SHADER_NEAR_TO_FAR: return L << 56 | I << 40 | D << 8 | notS;
        case DrawableSortKeyType::LAYER_SHADER_FAR_TO_NEAR: return L << 56 | I << 40 | notD << 8 | S;
        case DrawableSortKeyType::NEAR_TO_FAR_LAYER: return D << 32 | L << 24 | notS << 16 | I;
        case DrawableSortKeyType::FAR_TO_NEAR_LAYER: return notD << 32 | L << 24 | S << 16 | I;
    }
    TVK_FATAL("Unknown sort key type");
    return 0;
}

}  // namespace tvk::graphics
