#pragma once
// The fixed easing functions of interface animations (power, sine, expo,
// circular, overshoot, elastic and bounce, each in, out and in-out) and the
// loop modes that fold a play's progress back into 0..1. All single
// precision; a type or mode out of range is a programming error.
#include <cstdint>

#include "math/vector/vector2.h"

namespace tvk::math {

enum class EasingType : uint32_t {
    LINEAR = 0,
    QUADRATIC_IN = 1,
    QUADRATIC_OUT = 2,
    QUADRATIC_IN_OUT = 3,
    CUBIC_IN = 4,
    CUBIC_OUT = 5,
    CUBIC_IN_OUT = 6,
    SINE_IN = 7,
    SINE_OUT = 8,
    SINE_IN_OUT = 9,
    EXPO_IN = 10,
    EXPO_OUT = 11,
    EXPO_IN_OUT = 12,
    CIRCULAR_IN = 13,
    CIRCULAR_OUT = 14,
    CIRCULAR_IN_OUT = 15,
    OVERSHOOT_IN = 16,
    OVERSHOOT_OUT = 17,
    OVERSHOOT_IN_OUT = 18,
    ELASTIC_IN = 19,
    ELASTIC_OUT = 20,
    ELASTIC_IN_OUT = 21,
    BOUNCE_IN = 22,
    BOUNCE_OUT = 23,
    BOUNCE_IN_OUT = 24,
    _COUNT = 25,
};

enum class EasingLoopMode : uint32_t { CLAMP = 0, PING_PONG_ONCE = 1, PING_PONG = 2, REPEAT = 3, _COUNT = 4 };

namespace easings {
float PowerIn(float t, int n);
float PowerOut(float t, int n);
float PowerInOut(float t, int n);
float SineIn(float t);
float SineOut(float t);
float SineInOut(float t);
float ExpoIn(float t, int n);
float ExpoOut(float t, int n);
float ExpoInOut(float t, int n);
float CircularIn(float t);
float CircularOut(float t);
float CircularInOut(float t);
float OvershootIn(float t);
float OvershootOut(float t);
float OvershootInOut(float t);
float ElasticIn(float t);
float ElasticOut(float t);
float ElasticInOut(float t);
float BounceIn(float t);
float BounceOut(float t);
float BounceInOut(float t);
}  // namespace easings

float EvalEasing(EasingType type, float t);
float LoopEasing(float t, EasingLoopMode mode);

// (1-t)^3 p0 + 3t(1-t)^2 p1 + 3t^2(1-t) p2 + t^3 p3; t must lie in 0..1.
template <class T>
Vector2T<T> CubicBezier(const Vector2T<T>& p0, const Vector2T<T>& p1, const Vector2T<T>& p2, const Vector2T<T>& p3,
                        T t);

}  // namespace tvk::math
