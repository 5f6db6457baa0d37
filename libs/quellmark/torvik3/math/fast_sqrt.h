#pragma once
// The square root of the skeletal maths: the processor's reciprocal square
// root estimate refined by one Newton step; 0 for values below the smallest
// normal float.
#include <cfloat>
#include <cmath>
#if defined(__SSE__)
#include <xmmintrin.h>
#endif

namespace tvk::quellmark::math {

inline float FastSqrt(float v) {
    if (std::fabs(v) < FLT_MIN) return 0.0f;
#if defined(__SSE__)
    const float r = _mm_cvtss_f32(_mm_rsqrt_ss(_mm_set_ss(v)));
#else
    const float r = 1.0f / std::sqrt(v);
#endif
    return v * r * (3.0f - v * r * r) * 0.5f;
}

}  // namespace tvk::quellmark::math
