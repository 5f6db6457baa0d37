#pragma once
// The square root of the skeletal maths, as the maths library's: correctly
// rounded, the same on every processor; 0 for values below the smallest
// normal float.
#include <cfloat>
#include <cmath>

namespace tvk::quellmark::math {

inline float FastSqrt(float v) {
    if (std::fabs(v) < FLT_MIN) return 0.0f;
    return std::sqrt(v);
}

}  // namespace tvk::quellmark::math
