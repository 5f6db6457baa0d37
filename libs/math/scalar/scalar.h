#pragma once
// Scalar helpers shared by every geometric type: the library's float square
// root, rounding half away from zero, clamping, interpolation and power-of-two
// arithmetic.
#include <algorithm>
#include <cmath>
#include <cstdint>

#include "core/assert.h"

namespace tvk::math {

namespace literals_float {
inline constexpr float REAL_APPROX_ZERO = 1e-6f;
}

inline constexpr float PI = 3.14159265358979323846f;
inline constexpr float TWO_PI = 6.28318530717958647692f;
inline constexpr float HALF_PI = 1.57079632679489661923f;

// The float square root, correctly rounded; values below the smallest normal
// float give 0. Not the reciprocal-square-root estimate refined by a Newton
// step: that estimate differs from processor to processor (here it gives
// sqrt(1) = 0.99999994), and the exact rules built on lengths (a frustum's
// opposite near and far normals, an identity rotation staying the identity
// when normalised) would then hold on some machines and not on others.
inline float sqrt(float x) {
    if (std::fabs(x) < 1.1754944e-38f) return 0.0f;
    return std::sqrt(x);
}
inline double sqrt(double x) { return std::sqrt(x); }

inline float fabs(float x) { return std::fabs(x); }
inline double fabs(double x) { return std::fabs(x); }
inline float floor(float x) { return std::floor(x); }
inline double floor(double x) { return std::floor(x); }
inline float pow(float x, float y) { return std::pow(x, y); }
inline double pow(double x, double y) { return std::pow(x, y); }
inline float sin(float x) { return std::sin(x); }
inline double sin(double x) { return std::sin(x); }
inline float cos(float x) { return std::cos(x); }
inline double cos(double x) { return std::cos(x); }
inline float acos(float x) { return std::acos(x); }
inline double acos(double x) { return std::acos(x); }
inline float asin(float x) { return std::asin(x); }
inline double asin(double x) { return std::asin(x); }
inline float atan2(float y, float x) { return std::atan2(y, x); }
inline double atan2(double y, double x) { return std::atan2(y, x); }

// Half away from zero: -2.5 gives -3.
inline int RoundFloatToInt(float f) { return static_cast<int>(f < 0.0f ? f - 0.5f : f + 0.5f); }
inline int RoundFloatToInt(double f) { return static_cast<int>(f < 0.0 ? f - 0.5 : f + 0.5); }

template <class T>
constexpr T Clamp(const T& v, const T& lo, const T& hi) {
    return std::min(std::max(v, lo), hi);
}

// a + t (b - a), component-wise for vectors, colours and quaternions.
template <class T, class S>
constexpr T Lerp(const T& a, const T& b, S t) {
    return a + (b - a) * t;
}

template <class T>
constexpr T sign(T x) {
    return x > T(0) ? T(1) : (x < T(0) ? T(-1) : T(0));
}

template <class T>
constexpr T Smoothstep(T t) {
    return t * t * (T(3) - T(2) * t);
}

template <class T>
constexpr T Smootherstep(T t) {
    return t * t * t * (t * (t * T(6) - T(15)) + T(10));
}

// floor(log2 x); 0 for 0.
inline uint32_t Log2Int(uint32_t x) { return x == 0 ? 0u : 31u - static_cast<uint32_t>(__builtin_clz(x)); }
inline double Log2(double x) { return std::log(x) * 1.4426950408889634; }

// Index of the highest set bit; -1 for 0.
inline int GetPowerOf2(uint32_t x) { return x == 0 ? -1 : 31 - __builtin_clz(x); }

// Smallest power of two >= x; 1 for 0.
inline uint32_t NearestPowerOf2GreaterOrEqual(uint32_t x) {
    if (x <= 1) return 1;
    return static_cast<uint32_t>(uint64_t(1) << (32 - __builtin_clz(x - 1)));
}

// All bits set for 0.
inline uint32_t RoundDownToPowerOf2(uint32_t x) { return x == 0 ? 0xFFFFFFFFu : 1u << GetPowerOf2(x); }

inline uint32_t RoundUpToPowerOf2(uint32_t x) {
    if (x == 0) return 0xFFFFFFFFu;
    if ((x & (x - 1)) == 0) return x;
    return RoundDownToPowerOf2(x) << 1;
}

// Smallest multiple of `multiple` that is >= value; value must not be negative.
template <class T>
T RoundUpToMultiple(T value, T multiple) {
    TVK_ASSERT(multiple > 0);
    if (multiple <= 0) return value;
    const T remainder = static_cast<T>(static_cast<uint64_t>(value) % static_cast<uint64_t>(multiple));
    return remainder == 0 ? value : value + multiple - remainder;
}

// Number of decimal places f needs (at most 7).
int GetDecimalPlaces(float f);
// floor(f 10^n) / 10^n.
float RoundToDecimalPlaces(float f, int places);
// f rounded to the nearest multiple of `nearest`, in integers after scaling.
float RoundToNearest(float f, float nearest);

// Wraps v into [min, max): below min it is moved up by (max - min) until it is
// not; at or above max it is moved down.
template <class T>
T Wrap(T v, T min, T max) {
    while (v < min) v = v - min + max;
    while (v >= max) v = v + min - max;
    return v;
}

inline float Rad2Deg(float r) { return r * 57.295776f; }
inline float Deg2Rad(float d) { return d * 0.017453292f; }

}  // namespace tvk::math
