#pragma once
// The overlay's value colours: red at redAt, through yellow, to green at
// greenAt, pale blue-grey beyond it; 0xRRGGBBAA with alpha 0xFF (0 when the
// two bounds are equal).
#include <cstdint>

#include "math/colour/colour_storage.h"

namespace tvk {

inline uint32_t RedGreenGradient(int value, int redAt, int greenAt) {
    return math::ColourStorage8888<math::RGBA8StorageLayout>::RedGreenGradient(value, redAt, greenAt).GetValue();
}

// The same for a "<col=...>" tag, with the low bit of red set so that no
// colour reads as a tag without one.
inline uint32_t RedGreenTagColour(int value, int redAt, int greenAt) {
    return RedGreenGradient(value, redAt, greenAt) | 0x1000000u;
}

}  // namespace tvk
