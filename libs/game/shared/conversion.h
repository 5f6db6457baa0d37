#pragma once
// The game's angle conversions between radians and the classic 2048-unit
// angle (the engine angle has 16384 units a turn).
#include "math/scalar/angle_conversion.h"

namespace tvk::game {

struct Conversion {
    // Range (-pi, pi].
    static float OldTorvikAngleToRadians(int a) { return math::conversion::OldTorvikAngleToRadians(a); }
    // Range 0..2047 (2048 where float rounding reaches the full turn).
    static int RadiansToOldTorvikAngle(float r) { return math::conversion::RadiansToOldTorvikAngle(r); }
};

}  // namespace tvk::game
