#pragma once
// The game's angle conversions between radians and the classic 2048-unit
// angle (the engine angle has 16384 units a turn).
#include <cmath>

#include "math/scalar/angle_conversion.h"

namespace tvk::game {

struct Conversion {
    // Range (-pi, pi].
    static float OldTorvikAngleToRadians(int a) { return math::conversion::OldTorvikAngleToRadians(a); }
    // Range 0..2047 (2048 where float rounding reaches the full turn).
    static int RadiansToOldTorvikAngle(float r) { return math::conversion::RadiansToOldTorvikAngle(r); }
    // The classic facing (0..2047) of something standing (dx, dz) away from
    // what it faces: 0 faces decreasing z, 512 decreasing x. Rounded half
    // away from zero.
    static int Atan2InOldTorvikAngles(int dx, int dz) {
        return static_cast<int>(std::lround(std::atan2(double(dx), double(dz)) * 325.9493103027344)) & 2047;
    }
};

}  // namespace tvk::game
