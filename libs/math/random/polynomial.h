#pragma once
// Real roots of polynomials in single precision: quadratic, cubic (Cardano),
// and a bracketing solver for degree up to 3 built on Brent's method.
// Coefficient i belongs to x^i in the general solver.
namespace tvk::math::polynomial {

// a x^2 + b x + c = 0. Every real root: two, one (a double root, or a = 0
// with b != 0) or none. roots holds three floats.
int FindQuadraticRoots(float* roots, float a, float b, float c);
// a x^3 + b x^2 + c x + d = 0; every real root (a repeated root once), a = 0
// defers to the quadratic. roots holds three floats.
int FindCubicRoots(float* roots, float a, float b, float c, float d);
// c[n] x^n + ... + c[0].
float HornersMethod(const float* coefficients, int degree, float x);
// Brent's method on [lo, hi]; f(lo) and f(hi) must differ in sign.
float FindZeroOfPolynomialWithinInterval(const float* coefficients, int degree, float lo, float hi, float tolerance);
// Roots within the interval in ascending order, ends included as flagged;
// -1 when the polynomial is zero within tolerance. roots holds four floats,
// coefficients four (degree at most 3).
int FindPolynomialRoots(float* roots, const float* coefficients, int degree, float lo, bool includeLo, float hi,
                        bool includeHi);

}  // namespace tvk::math::polynomial
