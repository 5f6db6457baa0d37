/*
 * Computes easing curves, folds looping progress and evaluates a cubic Bezier curve. EvalEasing
 * picks a curve by type and passes t on unclamped, so progress outside 0..1 is for the caller to
 * fold first, for instance with LoopEasing. The in-out curves are built from two halves that meet
 * at 0.5 when t is 0.5. Nothing here keeps state.
 */
#include "math/easing/easing.h"

#include <cmath>
#include <limits>

#include "core/assert.h"

namespace tvk::math {

namespace {

// Tolerance within which the expo and elastic curves treat t as being exactly at an end.
constexpr float kEpsilon = std::numeric_limits<float>::epsilon();
constexpr float kPi = 3.14159265358979323846f;

float Clamp01(float t) { return t < 0.0f ? 0.0f : (t > 1.0f ? 1.0f : t); }

}  // namespace

namespace easings {

float PowerIn(float t, int n) { return std::pow(t, float(n)); }
float PowerOut(float t, int n) { return 1.0f - std::pow(1.0f - t, float(n)); }
// The factor 2^(n-1) makes the halves meet: at t = 0.5 the first tends to 2^(n-1) / 2^n = 0.5 and
// the second is 1 - 0.5. For n = 2, t = 0.25 gives 2 * 0.0625 = 0.125.
float PowerInOut(float t, int n) {
    if (t < 0.5f) return std::pow(2.0f, float(n - 1)) * std::pow(t, float(n));
    return 1.0f - 0.5f * std::pow(2.0f - 2.0f * t, float(n));
}
float SineIn(float t) { return 1.0f - std::cos(t * kPi * 0.5f); }
float SineOut(float t) { return std::sin(t * kPi * 0.5f); }
float SineInOut(float t) { return 0.5f - 0.5f * std::cos(kPi * t); }
float ExpoIn(float t, int n) {
    // The exponential never reaches 0: with n = 10 it would start at 2^-10, about 0.001, so the
    // start is pinned.
    if (t <= kEpsilon) return 0.0f;
    return std::exp2(float(n) * t - float(n));
}
float ExpoOut(float t, int n) {
    if (t >= 1.0f - kEpsilon) return 1.0f;
    return 1.0f - std::exp2(-float(n) * t);
}
float ExpoInOut(float t, int n) {
    if (t <= kEpsilon) return 0.0f;
    if (t >= 1.0f - kEpsilon) return 1.0f;
    if (t < 0.5f) return 0.5f * std::exp2(2.0f * float(n) * t - float(n));
    return 1.0f - 0.5f * std::exp2(float(n) - 2.0f * float(n) * t);
}
// Needs t within -1..1; beyond that the square root takes a negative number and the result is NaN.
float CircularIn(float t) { return 1.0f - std::sqrt(1.0f - t * t); }
float CircularOut(float t) { return std::sqrt(1.0f - (t - 1.0f) * (t - 1.0f)); }
float CircularInOut(float t) {
    if (t < 0.5f) return 0.5f * (1.0f - std::sqrt(1.0f - (2.0f * t) * (2.0f * t)));
    return 0.5f * (std::sqrt(1.0f - (2.0f - 2.0f * t) * (2.0f - 2.0f * t)) + 1.0f);
}
// Overshoot constant 2: the cubic coefficients are 2 + 1 and 2.
float OvershootIn(float t) { return t * t * (3.0f * t - 2.0f); }
// Mirrors OvershootIn, 1 - OvershootIn(1 - t), so it rises above 1 before settling: t = 0.5 gives
// 1 - 0.375 + 0.5 = 1.125.
float OvershootOut(float t) {
    const float u = t - 1.0f;
    return 1.0f + 3.0f * u * u * u + 2.0f * u * u;
}
// Leaves 0..1 on both sides: t = 0.25 gives 0.25 * (1 - 1.5) = -0.125. Both halves give 0.5 in the
// middle.
float OvershootInOut(float t) {
    if (t <= 0.5f) return (2.0f * t) * (2.0f * t) * (4.0f * t - 1.5f);
    const float u = 2.0f * t - 2.0f;
    return 0.5f * u * u * (4.0f * u + 3.0f) + 1.0f;
}
// Period 0.3 for in and out, 0.45 for in-out.
float ElasticIn(float t) {
    if (t <= kEpsilon) return 0.0f;
    if (t >= 1.0f - kEpsilon) return 1.0f;
    // 20.943951 is 2 pi / 0.3. The phase brings the sine to -1 at t = 1, so the curve arrives at 1
    // as the envelope does.
    return -std::exp2(10.0f * t - 10.0f) * std::sin(20.943951f * t - 22.514748f);
}
float ElasticOut(float t) {
    if (t <= kEpsilon) return 0.0f;
    if (t >= 1.0f - kEpsilon) return 1.0f;
    return std::exp2(-10.0f * t) * std::sin(-20.943951f * t - kPi * 0.5f) + 1.0f;
}
float ElasticInOut(float t) {
    if (t <= kEpsilon) return 0.0f;
    if (t >= 1.0f - kEpsilon) return 1.0f;
    // The angle is -pi / 2 at t = 0.5, so s is -1 there and both halves give 0.5.
    const float s = std::sin(27.925270f * t - 15.533431f);
    if (t < 0.5f) return -0.5f * std::exp2(20.0f * t - 10.0f) * s;
    return 0.5f * std::exp2(10.0f - 20.0f * t) * s + 1.0f;
}
// Four parabolas of the same steepness; the added constants lift the later ones so that each meets
// the next at 1. At t = 2 / 2.75 the second gives 0.25 + 0.75, and at t = 1 the last gives
// 0.015625 + 0.984375.
float BounceOut(float t) {
    constexpr float k = 7.5625f;
    if (t < 1.0f / 2.75f) return k * t * t;
    if (t < 2.0f / 2.75f) {
        const float u = t - 1.5f / 2.75f;
        return k * u * u + 0.75f;
    }
    if (t < 2.5f / 2.75f) {
        const float u = t - 2.25f / 2.75f;
        return k * u * u + 0.9375f;
    }
    const float u = t - 2.625f / 2.75f;
    return k * u * u + 0.984375f;
}
float BounceIn(float t) { return 1.0f - BounceOut(1.0f - t); }
float BounceInOut(float t) {
    if (t < 0.5f) return 0.5f * (1.0f - BounceOut(1.0f - 2.0f * t));
    return 0.5f * BounceOut(2.0f * t - 1.0f) + 0.5f;
}

}  // namespace easings

float EvalEasing(EasingType type, float t) {
    using namespace easings;
    switch (type) {
        case EasingType::LINEAR: return t;
        case EasingType::QUADRATIC_IN: return PowerIn(t, 2);
        case EasingType::QUADRATIC_OUT: return PowerOut(t, 2);
        case EasingType::QUADRATIC_IN_OUT: return PowerInOut(t, 2);
        case EasingType::CUBIC_IN: return PowerIn(t, 3);
        case EasingType::CUBIC_OUT: return PowerOut(t, 3);
        case EasingType::CUBIC_IN_OUT: return PowerInOut(t, 3);
        case EasingType::SINE_IN: return SineIn(t);
        case EasingType::SINE_OUT: return SineOut(t);
        case EasingType::SINE_IN_OUT: return SineInOut(t);
        case EasingType::EXPO_IN: return ExpoIn(t, 10);
        case EasingType::EXPO_OUT: return ExpoOut(t, 10);
        case EasingType::EXPO_IN_OUT: return ExpoInOut(t, 10);
        case EasingType::CIRCULAR_IN: return CircularIn(t);
        case EasingType::CIRCULAR_OUT: return CircularOut(t);
        case EasingType::CIRCULAR_IN_OUT: return CircularInOut(t);
        case EasingType::OVERSHOOT_IN: return OvershootIn(t);
        case EasingType::OVERSHOOT_OUT: return OvershootOut(t);
        case EasingType::OVERSHOOT_IN_OUT: return OvershootInOut(t);
        case EasingType::ELASTIC_IN: return ElasticIn(t);
        case EasingType::ELASTIC_OUT: return ElasticOut(t);
        case EasingType::ELASTIC_IN_OUT: return ElasticInOut(t);
        case EasingType::BOUNCE_IN: return BounceIn(t);
        case EasingType::BOUNCE_OUT: return BounceOut(t);
        case EasingType::BOUNCE_IN_OUT: return BounceInOut(t);
        // Breaks out to the assert below, where a value outside the enum also ends up; the result
        // is then linear.
        case EasingType::_COUNT: break;
    }
    TVK_ASSERT_ALWAYS("Unknown easing type %u", uint32_t(type));
    return t;
}

float LoopEasing(float t, EasingLoopMode mode) {
    switch (mode) {
        case EasingLoopMode::CLAMP: return Clamp01(t);
        // Up and back within one play, then held at 0: t = 0.75 doubles to 1.5 and folds to 0.5.
        case EasingLoopMode::PING_PONG_ONCE: {
            const float c = 2.0f * Clamp01(t);
            return c > 1.0f ? 2.0f - c : c;
        }
        case EasingLoopMode::PING_PONG: {
            const float twice = 2.0f * t;
            const float whole = std::trunc(twice);
            const float f = std::fabs(twice - whole);
            // The whole part counts the legs, and odd legs run backwards: t = 0.9 doubles to 1.8,
            // leg 1 with 0.8 done, giving 0.2.
            const int64_t i = int64_t(whole);
            return i % 2 == 1 ? 1.0f - f : f;
        }
        // A whole t gives 0, so a play that ends exactly at 1 shows the start of the curve.
        case EasingLoopMode::REPEAT: return std::fabs(t - std::trunc(t));
        case EasingLoopMode::_COUNT: break;
    }
    TVK_ASSERT_ALWAYS("Unknown easing loop mode %u", uint32_t(mode));
    return Clamp01(t);
}

template <class T>
Vector2T<T> CubicBezier(const Vector2T<T>& p0, const Vector2T<T>& p1, const Vector2T<T>& p2, const Vector2T<T>& p3,
                        T t) {
    TVK_ASSERT(t >= T(0) && t <= T(1));
    const T s = T(1) - t;
    // The four weights sum to 1; at t = 0.5 they are 1/8, 3/8, 3/8 and 1/8.
    const T a = s * s * s, b = T(3) * t * s * s, c = T(3) * t * t * s, d = t * t * t;
    return Vector2T<T>(a * p0.x + b * p1.x + c * p2.x + d * p3.x, a * p0.y + b * p1.y + c * p2.y + d * p3.y);
}

// The template's body is visible only in this source, so other sources can link just the
// instantiations listed here; another element type needs its own line.
template Vector2T<float> CubicBezier<float>(const Vector2T<float>&, const Vector2T<float>&, const Vector2T<float>&,
                                            const Vector2T<float>&, float);

}  // namespace tvk::math
