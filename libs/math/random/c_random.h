#pragma once
// Draws from the C library generator (rand), which the client seeds at
// start-up; the colour tables take their brightness jitter from here.
#include <cstdlib>

namespace tvk::math {

// 0 <= result < max.
inline float frand(float max) { return max * static_cast<float>(std::rand()) * 4.656613e-10f; }
// min <= result < max.
inline float frand(float min, float max) {
    return min + (max - min) * static_cast<float>(std::rand()) * 4.656613e-10f;
}

}  // namespace tvk::math
