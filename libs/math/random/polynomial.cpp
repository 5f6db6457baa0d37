/*
 * Finds real roots of low-degree polynomials, by closed formulas or by bracketing. The closed
 * cubic falls back to the quadratic when its leading coefficient is zero. The interval solver
 * calls itself on the derivative to find turning points, then looks for a sign change between
 * neighbouring ones and refines it with the Brent iteration. Results go into the caller's array
 * and the count is returned; no state is kept between calls. Coefficient order differs: the closed
 * forms take the highest power first, the array functions the constant first.
 */
#include "math/random/polynomial.h"

#include <algorithm>
#include <cmath>

#include "core/assert.h"

namespace tvk::math::polynomial {

namespace {

constexpr float FLOAT_EPSILON = 1.1920929e-7f;

// std::pow gives NaN for a negative base with a fractional exponent, so the sign is taken out
// first.
double CubeRealRoot(double v) { return v >= 0.0 ? std::pow(v, 1.0 / 3.0) : -std::pow(-v, 1.0 / 3.0); }

}  // namespace

int FindQuadraticRoots(float* roots, float a, float b, float c) {
    if (a == 0.0f) {
        if (b == 0.0f) return 0;
        roots[0] = -c / b;
        return 1;
    }
    const float disc = b * b - 4.0f * a * c;
    if (disc < 0.0f) return 0;
    if (disc == 0.0f) {
        roots[0] = -b / (2.0f * a);
        return 1;
    }
    const float s = std::sqrt(disc);
    roots[0] = (s - b) / (2.0f * a);
    roots[1] = (-s - b) / (2.0f * a);
    return 2;
}

int FindCubicRoots(float* roots, float a, float b, float c, float d) {
    if (a == 0.0f) return FindQuadraticRoots(roots, b, c, d);
    // Reduced to y^3 + p y + q = 0 with x = y - B/3; worked in double so that
    // a double root is not split or lost to rounding.
    const double B = double(b) / a, C = double(c) / a, D = double(d) / a;
    const double p = (3.0 * C - B * B) / 3.0;
    const double q = (2.0 * B * B * B - 9.0 * B * C + 27.0 * D) / 27.0;
    // For x^3 - 6x^2 + 11x - 6, p = -1, q = 0 and the shift is -2; y = 1, -1, 0 then gives the
    // roots 3, 1, 2. The closed form does not sort its roots.
    const double shift = B / 3.0;
    double y[3];
    int count = 0;
    if (p == 0.0) {
        // When q is zero as well this is a triple root, reported once.
        y[count++] = CubeRealRoot(-q);
    } else if (q == 0.0) {
        // y (y^2 + p) = 0: the two roots of the bracket only when p < 0, and
        // always y = 0.
        if (p < 0.0) {
            y[count++] = std::sqrt(-p);
            y[count++] = -std::sqrt(-p);
        }
        y[count++] = 0.0;
    } else {
        const double h = q / 2.0, t = p / 3.0;
        double disc = h * h + t * t * t;
        // Rounding rarely leaves an exact zero, so a discriminant tiny beside its own terms counts
        // as a repeated root.
        if (std::fabs(disc) <= 1e-12 * (h * h + std::fabs(t * t * t))) disc = 0.0;
        if (disc > 0.0) {
            const double s = std::sqrt(disc);
            y[count++] = CubeRealRoot(s - h) - CubeRealRoot(s + h);
        } else if (disc < 0.0) {
            const double r = std::sqrt(-(t * t * t));
            // Three distinct roots: disc < 0 implies t < 0, so r is real. The clamp keeps a ratio
            // rounded just past 1 from turning acos into NaN.
            const double theta = std::acos(std::clamp(-q / (2.0 * r), -1.0, 1.0));
            const double m = 2.0 * CubeRealRoot(r);
            const double third = 2.0 * 3.14159265358979323846 / 3.0;
            y[count++] = m * std::cos(theta / 3.0);
            y[count++] = m * std::cos(theta / 3.0 + third);
            y[count++] = m * std::cos(theta / 3.0 + 2.0 * third);
        } else {
            // One single and one double root. For x^3 - 3x + 2, h = 1 and u = -1, giving -2 and
            // the double root 1.
            const double u = CubeRealRoot(-h);
            y[count++] = 2.0 * u;
            y[count++] = -u;
        }
    }
    for (int i = 0; i < count; ++i) roots[i] = static_cast<float>(y[i] - shift);
    return count;
}

float HornersMethod(const float* coefficients, int degree, float x) {
    float v = coefficients[degree];
    for (int i = degree - 1; i >= 0; --i) v = v * x + coefficients[i];
    return v;
}

// b is the best estimate so far, a the previous one, and c the end across the root from b; d is
// the latest step and e the one before it.
float FindZeroOfPolynomialWithinInterval(const float* coefficients, int degree, float lo, float hi, float tolerance) {
    auto f = [&](float x) { return HornersMethod(coefficients, degree, x); };
    float a = lo, b = hi;
    float fa = f(a), fb = f(b);
    if (std::fabs(fa) < FLOAT_EPSILON) return a;
    if (std::fabs(fb) < FLOAT_EPSILON) return b;
    float c = a, fc = fa;
    float d = b - a, e = d;
    // Bounded so a bracket without a sign change cannot loop for ever.
    for (int iteration = 0; iteration < 200; ++iteration) {
        // b and c have come to lie on the same side, so c goes back to a, which restores the
        // bracket.
        if ((fb > 0.0f && fc > 0.0f) || (fb < 0.0f && fc < 0.0f)) {
            c = a;
            fc = fa;
            d = e = b - a;
        }
        // Keeps the end with the smaller residual in b, as that is the value returned.
        if (std::fabs(fc) < std::fabs(fb)) {
            a = b;
            b = c;
            c = a;
            fa = fb;
            fb = fc;
            fc = fa;
        }
        // Smallest useful step. With a tolerance of 0 it is set by float spacing at b alone.
        const float tol1 = 2.0f * FLOAT_EPSILON * std::fabs(b) + 0.5f * tolerance;
        const float xm = 0.5f * (c - b);
        if (std::fabs(xm) <= tol1 || fb == 0.0f) return b;
        if (std::fabs(e) >= tol1 && std::fabs(fa) > std::fabs(fb)) {
            // Secant or inverse quadratic interpolation.
            const float s = fb / fa;
            float p, q;
            // With only two distinct points this is a secant step; with three, inverse quadratic
            // interpolation.
            if (a == c) {
                p = 2.0f * xm * s;
                q = 1.0f - s;
            } else {
                const float qa = fa / fc, r = fb / fc;
                p = s * (2.0f * xm * qa * (qa - r) - (b - a) * (r - 1.0f));
                q = (qa - 1.0f) * (r - 1.0f) * (s - 1.0f);
            }
            if (p > 0.0f) q = -q;
            p = std::fabs(p);
            const float min1 = 3.0f * xm * q - std::fabs(tol1 * q);
            const float min2 = std::fabs(e * q);
            // The interpolated step is taken only if it stays well inside the bracket and is under
            // half of the step before last; otherwise the bracket is halved.
            if (2.0f * p < std::min(min1, min2)) {
                e = d;
                d = p / q;
            } else {
                d = xm;
                e = d;
            }
        } else {
            d = xm;
            e = d;
        }
        a = b;
        fa = fb;
        // Moving by at least tol1 towards c prevents stalling on steps too small to change b.
        b += std::fabs(d) > tol1 ? d : (xm >= 0.0f ? tol1 : -tol1);
        fb = f(b);
    }
    return b;
}

int FindPolynomialRoots(float* roots, const float* coefficients, int degree, float lo, bool includeLo, float hi,
                        bool includeHi) {
    if (!TVK_VERIFY(degree >= 0 && degree <= 3)) return 0;
    float scale = 0.0f;
    for (int i = 0; i <= degree; ++i) scale += std::fabs(coefficients[i]);
    // Grows with degree and interval: a cubic on 0..1 gets about 4.8e-7. Dividing by scale below
    // makes it relative to the size of the coefficients.
    const float eps = static_cast<float>(degree + 1) * FLOAT_EPSILON * (std::fabs(lo) + std::fabs(hi));
    if (scale <= eps) return -1;

    float c[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    for (int i = 0; i <= degree; ++i) c[i] = coefficients[i] / scale;
    int m = degree;
    while (m > 0 && std::fabs(c[m]) < eps) --m;

    if (m == 0) return 0;
    if (m == 1) {
        float r = -c[0] / c[1];
        // An included end accepts a root up to eps outside, which is then clamped onto it; an
        // excluded end rejects one up to eps inside.
        if (r + (includeHi ? -eps : eps) < hi && r + (includeLo ? eps : -eps) > lo) {
            if (includeHi && r > hi) r = hi;
            if (includeLo && r < lo) r = lo;
            roots[0] = r;
            return 1;
        }
        return 0;
    }

    // Turning points split the interval into monotonic pieces.
    float derivative[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    for (int i = 1; i <= m; ++i) derivative[i - 1] = static_cast<float>(i) * c[i];
    float turns[4];
    // Both ends are excluded because lo and hi are added to the list anyway. The degree drops with
    // each call, so the recursion stops at the linear case.
    int turnCount = FindPolynomialRoots(turns, derivative, m - 1, lo, false, hi, false);
    if (turnCount < 0) turnCount = 0;

    float ends[6];
    int endCount = 0;
    ends[endCount++] = lo;
    for (int i = 0; i < turnCount; ++i) ends[endCount++] = turns[i];
    ends[endCount++] = hi;

    int count = 0;
    auto add = [&](float r) {
        // The same root can turn up from two adjacent pieces; near-equal ones are averaged into
        // one.
        if (count > 0 && std::fabs(r - roots[count - 1]) < eps) {
            roots[count - 1] = (roots[count - 1] + r) * 0.5f;
        } else if (count < 4) {
            roots[count++] = r;
        }
    };
    float prev = HornersMethod(c, m, ends[0]);
    for (int i = 0; i < endCount; ++i) {
        const float value = i == 0 ? prev : HornersMethod(c, m, ends[i]);
        const bool zero = std::fabs(value) <= eps;
        if (i > 0) {
            // A near-zero end is not used as a bracket, since it is added as a root itself. This
            // is how a double root is found: (x - 0.5)^2 has no sign change but is zero at its
            // turning point.
            const bool prevZero = std::fabs(prev) <= eps;
            if (!zero && !prevZero && ((prev < 0.0f) != (value < 0.0f)))
                add(FindZeroOfPolynomialWithinInterval(c, m, ends[i - 1], ends[i], 0.0f));
        }
        if (zero && !(i == 0 && !includeLo) && !(i == endCount - 1 && !includeHi)) add(ends[i]);
        prev = value;
    }
    return count;
}

}  // namespace tvk::math::polynomial
