#pragma once
// Cubic Bezier evaluation and inversion for animation curves whose x rises
// from p0 to p3.
#include "math/vector/vector3.h"

namespace tvk::math {

// p0 (1-t)^3 + 3 p1 t (1-t)^2 + 3 p2 t^2 (1-t) + p3 t^3; floats or vectors.
template <class T>
T CubicBezierGetY(const T& p0, const T& p1, const T& p2, const T& p3, float t) {
    const float s = 1.0f - t;
    return p0 * (s * s * s) + p1 * (3.0f * t * s * s) + p2 * (3.0f * t * t * s) + p3 * (t * t * t);
}

// Parameter at which the curve reaches x, by bisection to within 0.005.
float CubicBezierCalcInterpolator(float p0, float p1, float p2, float p3, float x);
// The same by solving the cubic; logs and returns x when there is no root.
float CubicBezierCalcInterpolatorReference(float p0, float p1, float p2, float p3, float x);

}  // namespace tvk::math
