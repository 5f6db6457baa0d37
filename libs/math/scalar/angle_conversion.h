#pragma once
// Conversions between radians and the engine's angle units: 16384 steps per
// turn (2048 in the older unit), compass directions, and the half-turned
// atan2 the game's facing uses.
#include <cmath>

namespace tvk::math::conversion {

// Range (-pi, pi]; 8192 is +pi and 16384 wraps to 0.
inline float TorvikAngleToRadians(int a) {
    a %= 16384;
    if (a < 0) a += 16384;
    float r = static_cast<float>(a) * 0.0003834952f;
    if (a >= 8193) r -= 6.2831855f;
    return r;
}

inline float OldTorvikAngleToRadians(int a) { return TorvikAngleToRadians(a << 3); }

inline int RadiansToTorvikAngle(double r) {
    r = std::fmod(r, 6.283185307);
    if (r < 0.0) r += 6.283185307;
    return static_cast<int>(r * 2607.5945876921437);
}

inline int RadiansToTorvikAngle(float r) {
    r = std::fmod(r, 6.2831855f);
    if (r < 0.0f) r += 6.2831855f;
    return static_cast<int>(r * 2607.5945f);
}

inline int RadiansToOldTorvikAngle(float r) { return RadiansToTorvikAngle(r) >> 3; }

// Into (-pi, pi]. The period constant is the one the engine has always used.
inline double PrincipleAngle(double a) {
    while (a > 3.141592653589793) a -= 6.283185307;
    while (a <= -3.141592653589793) a += 6.283185307;
    return a;
}

inline float PrincipleAngle(float a) {
    while (a > 3.1415927f) a -= 6.2831855f;
    while (a <= -3.1415927f) a += 6.2831855f;
    return a;
}

inline float CompassToRadians(int c) {
    const float a = PrincipleAngle(static_cast<float>(c) * (3.1415927f / 4.0f));
    return a > 0.0f ? a - 3.1415927f : a + 3.1415927f;
}

// atan2 turned by half a turn; 0 when both arguments are 0.
inline double TvkAtan2(double y, double x) {
    if (y == 0.0 && x == 0.0) return 0.0;
    const double a = std::atan2(y, x);
    return a > 0.0 ? a - 3.141592653589793 : a + 3.141592653589793;
}

inline float TvkAtan2(float y, float x) {
    if (y == 0.0f && x == 0.0f) return 0.0f;
    const float a = std::atan2(y, x);
    return a > 0.0f ? a - 3.1415927f : a + 3.1415927f;
}

}  // namespace tvk::math::conversion
