/*
 * Turns a count of finished cycles into an eased fraction, the alpha, and that into positions and
 * angles. The constructor checks the easing and sets the first alpha; each AdvanceCycle then
 * recomputes it, and the value getters only read it, so they can be called freely between
 * advances. The arc works out its circle and its two end angles once, when built, and afterwards
 * only maps alpha to an angle between them.
 */
#include "quellclient/camera/cinema_camera_tween.h"

#include <cmath>
#include <numbers>

#include "logger/logger.h"

namespace tvk::quellmark {

namespace {

constexpr double kPi = std::numbers::pi;
constexpr double kHalfPi = 1.5707963267948966;
constexpr double kBack = 1.70158;
constexpr double kBackIn = kBack + 1.0;  // 2.70158

double Pow2(double x) { return std::exp2(x); }

// The curve at t strictly inside (0, 1).
double Eased(double t, int32_t easing) {
    const double u = 1.0 - t;
    const double w = 2.0 - 2.0 * t;  // the second half's mirrored parameter
    const bool firstHalf = t < 0.5;
    switch (easing) {
        case 1: return 1.0 - std::cos(t * kHalfPi);
        case 2: return std::sin(t * kHalfPi);
        case 3: return 0.5 - 0.5 * std::cos(kPi * t);
        case 4: return t * t;
        case 5: return 1.0 - u * u;
        // The in-out curves run the in curve at double speed to 0.5, then its mirror image. At t =
        // 0.25 this gives 0.125; at t = 0.75, w is 0.5 and the result 0.875, the same distance
        // from the end.
        case 6: return firstHalf ? 2.0 * t * t : 1.0 - 0.5 * w * w;
        case 7: return t * t * t;
        case 8: return 1.0 - u * u * u;
        case 9: return firstHalf ? 4.0 * t * t * t : 1.0 - 0.5 * w * w * w;
        case 10: return t * t * t * t;
        case 11: return 1.0 - u * u * u * u;
        case 12: return firstHalf ? 8.0 * t * t * t * t : 1.0 - 0.5 * w * w * w * w;
        case 13: return t * t * t * t * t;
        case 14: return 1.0 - u * u * u * u * u;
        case 15: return firstHalf ? 16.0 * t * t * t * t * t : 1.0 - 0.5 * w * w * w * w * w;
        // At t = 0 this would be 2 to the power of -10, about 0.001, not 0. CalculateEasedAlpha
        // answers both ends itself, so the start and the end are still exact.
        case 16: return Pow2(10.0 * t - 10.0);
        case 17: return 1.0 - Pow2(-10.0 * t);
        case 18: return firstHalf ? 0.5 * Pow2(20.0 * t - 10.0) : 1.0 - 0.5 * Pow2(10.0 - 20.0 * t);
        case 19: return 1.0 - std::sqrt(1.0 - t * t);
        case 20: return std::sqrt(1.0 - (t - 1.0) * (t - 1.0));
        case 21:
            return firstHalf ? 0.5 - 0.5 * std::sqrt(1.0 - (2.0 * t) * (2.0 * t)) : 0.5 + 0.5 * std::sqrt(1.0 - w * w);
        // Negative until t is about 0.63, so the value first backs away past its start: t = 0.5
        // gives about -0.088. Case 23 passes the end in the same way before settling on it.
        case 22: return t * t * (kBackIn * t - kBack);
        case 23: return 1.0 + kBackIn * (t - 1.0) * (t - 1.0) * (t - 1.0) + kBack * (t - 1.0) * (t - 1.0);
        case 24: {
            // Both halves give 0.5 at t = 0.5; the constants of the two formulas belong together,
            // and changing one alone makes the camera jump midway.
            if (firstHalf) return (2.0 * t) * (2.0 * t) * (3.5949095 * t - 1.29745475);
            const double v = 2.0 * t - 2.0;
            return 1.0 + v * v * (1.79745475 * v + 1.29745475);
        }
        // The elastic curves are a sine under an exponential envelope, so alpha swings outside 0
        // to 1. The phase offsets make the curve meet its end, and in case 27 make both halves
        // meet at 0.5.
        case 25: return Pow2(10.0 * t - 10.0) * std::sin(22.51474735072685 - 20.94395102393195 * t);
        case 26: return 1.0 + Pow2(-10.0 * t) * std::sin(20.94395102393195 * t - kHalfPi);
        case 27: {
            const double s = std::sin(27.925268031909273 * t - 15.533430342749533);
            return firstHalf ? -0.5 * Pow2(20.0 * t - 10.0) * s : 1.0 + 0.5 * Pow2(10.0 - 20.0 * t) * s;
        }
        // Linear, and also where an unknown easing passed straight to CalculateEasedAlpha ends up.
        default: return t;
    }
}

}  // namespace

// The alpha is computed from the checked m_easing, which works because m_easing is declared before
// m_alpha. It starts at 0, or at 1 when there are no cycles to run.
CinemaCameraTween::CinemaCameraTween(int32_t cycles, int32_t easing)
    : m_cycles(cycles), m_easing(CheckedEasing(easing)), m_alpha(CalculateEasedAlpha(0, cycles, m_easing)) {}

int32_t CinemaCameraTween::CheckedEasing(int32_t easing) {
    if (easing >= 0 && easing < EASING_COUNT) return easing;
    LOG_ERROR("Error: CinemaCameraTween - Invalid easing mode provided, reverting to linear. Supplied easing: %d.",
              easing);
    return LINEAR;
}

void CinemaCameraTween::AdvanceCycle() {
    if (m_done >= m_cycles) return;
    ++m_done;
    m_alpha = CalculateEasedAlpha(m_done, m_cycles, m_easing);
}

double CinemaCameraTween::CalculateEasedAlpha(int32_t done, int32_t count, int32_t easing) {
    double t = 1.0;
    // A count of 0 or less skips the division and leaves t at 1, the end. 3 of 4 cycles give 0.75,
    // which easing 4 turns into 0.5625.
    if (count > 0) t = std::fmin(std::fmax(double(done) / double(count), 0.0), 1.0);
    if (t <= 0.0) return 0.0;
    if (t >= 1.0) return 1.0;
    return Eased(t, easing);
}

int32_t CinemaCameraTween::Interpolate(int32_t start, int32_t end, double alpha) {
    // The subtraction is done in doubles, so far-apart ends cannot overflow. Alpha is not clamped:
    // from 100 to 200 at -0.088 the result is 91.
    return static_cast<int32_t>(std::round(double(start) + alpha * (double(end) - double(start))));
}

ArcMovementTween::ArcMovementTween(int32_t xI, int32_t zI, int32_t initialHeight, int32_t xG, int32_t zG,
                                   int32_t goalHeight, int32_t xT, int32_t zT, int32_t cycles, int32_t easing)
    : CinemaCameraMovementTween(cycles, easing), m_startHeight(initialHeight), m_goalHeight(goalHeight) {
    // Twice the signed area of the triangle: zero exactly when the three
    // points are on one line (whole numbers, so the test is exact).
    const int64_t area = (int64_t(zG) - zT) * (int64_t(xT) - xI) - (int64_t(zT) - zI) * (int64_t(xG) - xT);
    if (area == 0) {
        LOG_ERROR("Error: ArcMovementTween - given points for an arc are co-linear and no circle can be found. "
                  "Points: Initial - (%d, %d), Tertiary - (%d, %d), Goal - (%d, %d).",
                  xI, zI, xT, zT, xG, zG);
        // Radius and angles stay 0, so the getters return this centre, the goal, at any alpha.
        m_centreX = double(xG);
        m_centreZ = double(zG);
        return;
    }
    // The circumcentre in the general form, which needs no bisector slopes
    // and so has no trouble with chords of equal z (vertical bisectors).
    const double ax = xI, az = zI, bx = xT, bz = zT, cx = xG, cz = zG;
    const double a2 = ax * ax + az * az, b2 = bx * bx + bz * bz, c2 = cx * cx + cz * cz;
    // Zero only for points on one line, which have returned above, so the divisions below are
    // sound.
    const double d = 2.0 * (ax * (bz - cz) + bx * (cz - az) + cx * (az - bz));
    m_centreX = (a2 * (bz - cz) + b2 * (cz - az) + c2 * (az - bz)) / d;
    m_centreZ = (a2 * (cx - bx) + b2 * (ax - cx) + c2 * (bx - ax)) / d;
    m_radius = std::sqrt((m_centreZ - az) * (m_centreZ - az) + (m_centreX - ax) * (m_centreX - ax));
    m_startAngle = std::atan2(az - m_centreZ, ax - m_centreX);
    const double middle = std::atan2(bz - m_centreZ, bx - m_centreX);
    m_endAngle = std::atan2(cz - m_centreZ, cx - m_centreX);
    // atan2 gives angles from -pi to pi, so the direct sweep may miss the third point. From (100,
    // 0) to (-100, 0) by way of (0, -100) the angles are 0, pi and -pi/2; the end becomes -pi, and
    // the sweep passes -pi/2 halfway.
    const bool between = (m_startAngle <= middle && middle <= m_endAngle) ||
                         (m_startAngle >= middle && middle >= m_endAngle);
    // The other way round the circle passes the tertiary point.
    if (!between) m_endAngle += m_startAngle > m_endAngle ? 2.0 * kPi : -2.0 * kPi;
}

int32_t ArcMovementTween::GetValueX() const {
    return static_cast<int32_t>(std::round(std::cos(Angle()) * m_radius + m_centreX));
}

int32_t ArcMovementTween::GetValueZ() const {
    return static_cast<int32_t>(std::round(std::sin(Angle()) * m_radius + m_centreZ));
}

}  // namespace tvk::quellmark
