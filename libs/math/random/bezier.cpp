/*
 * Inverts a one-dimensional cubic Bezier, finding the t at which it takes the value x, either by
 * bisection over CubicBezierGetY or by expanding the curve into powers of t for FindCubicRoots.
 */
#include "math/random/bezier.h"

#include <cmath>

#include "logger/logger.h"
#include "math/random/polynomial.h"

namespace tvk::math {

float CubicBezierCalcInterpolator(float p0, float p1, float p2, float p3, float x) {
    float lo = 0.0f, hi = 1.0f;
    for (;;) {
        const float mid = (lo + hi) * 0.5f;
        const float y = CubicBezierGetY(p0, p1, p2, p3, mid);
        if (y < x) lo = mid;
        else hi = mid;
        // The width test alone ends the loop by the eighth halving (1/256 is about 0.0039), so an
        // x outside p0..p3 still returns, with t close to 0 or 1.
        if (hi - lo <= 0.005f || std::fabs(y - x) <= 0.005f) return mid;
    }
}

float CubicBezierCalcInterpolatorReference(float p0, float p1, float p2, float p3, float x) {
    const float a = -p0 + 3.0f * p1 - 3.0f * p2 + p3;
    const float b = 3.0f * p0 - 6.0f * p1 + 3.0f * p2;
    const float c = 3.0f * (p1 - p0);
    const float d = p0 - x;
    float roots[3];
    const int count = polynomial::FindCubicRoots(roots, a, b, c, d);
    if (count <= 0) {
        LOG_ERROR("Could not solve cubic bezier polynomial a=%.2f b=%.2f c=%.2f d=%.2f | x0=%.2f x1=%.2f x2=%.2f x3=%.2f",
                  a, b, c, d, p0, p1, p2, p3);
        return x;
    }
    float best = roots[0];
    for (int i = 1; i < count; ++i)
        if (std::fabs(roots[i] - x) < std::fabs(best - x)) best = roots[i];
    return best;
}

}  // namespace tvk::math
