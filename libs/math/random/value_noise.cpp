/*
 * Builds smooth noise in layers from an integer hash. The hash is blurred over neighbouring
 * lattice points, the blurred values are joined by cosine interpolation, and octaves of doubling
 * frequency are summed. The tiled form blends four such sums so that opposite edges meet. No state
 * is kept, so equal arguments give equal results.
 */
#include "math/random/value_noise.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "math/scalar/scalar.h"

namespace tvk::math {

namespace {
// The sums always run this many octaves.
constexpr int SUMMED_OCTAVES = std::max(2, MAX_OCTAVES) - 1;
}

double Noise(int n, double /*octaveValue*/) {
    // Unsigned arithmetic makes the overflow in the hash wrap by definition. The mask leaves 31
    // bits, and scaling by 2^-30 maps them onto 1 down to -1; n = 0 gives about -0.28.
    uint32_t u = static_cast<uint32_t>(n);
    u = (u << 13) ^ u;
    const uint32_t m = (u * (u * u * 15731u + 789221u) + 1376312589u) & 0x7FFFFFFFu;
    return 1.0 + static_cast<double>(static_cast<float>(m) * -9.313225746154785e-10f);
}

double Noise2d(int x, int y, double octaveValue) {
    return Noise(static_cast<int>(static_cast<uint32_t>(x) + 57u * static_cast<uint32_t>(y)), octaveValue);
}

double Noise(int n) {
    const double v = std::fabs(Noise(n, 0.0));
    return v - std::floor(v);
}

double Noise2d(int x, int y) {
    const double v = std::fabs(Noise2d(x, y, 0.0));
    return v - std::floor(v);
}

double SmoothedNoise(double x, double octaveValue) {
    // The weights 1/2, 1/4 and 1/4 add up to 1, so the blur stays within the hash's range.
    return Noise(static_cast<int>(x), octaveValue) / 2.0 +
           (Noise(static_cast<int>(x - 1), octaveValue) + Noise(static_cast<int>(x + 1), octaveValue)) / 4.0;
}

double SmoothedNoise2d(double x, double y, double octaveValue) {
    const int ix = static_cast<int>(x), iy = static_cast<int>(y);
    const int xm = static_cast<int>(x - 1), xp = static_cast<int>(x + 1);
    const int ym = static_cast<int>(y - 1), yp = static_cast<int>(y + 1);
    const double corners = (Noise2d(xm, ym, octaveValue) + Noise2d(xp, ym, octaveValue) +
                            Noise2d(xm, yp, octaveValue) + Noise2d(xp, yp, octaveValue)) / 16.0;
    const double sides = (Noise2d(xm, iy, octaveValue) + Noise2d(xp, iy, octaveValue) + Noise2d(ix, ym, octaveValue) +
                          Noise2d(ix, yp, octaveValue)) / 8.0;
    // Centre 1/4, four sides at 1/8 and four corners at 1/16 again total 1.
    return Noise2d(ix, iy, octaveValue) / 4.0 + sides + corners;
}

double CosineInterpolate(double a, double b, double t) {
    const double c = std::cos(t * 3.1415927410125732);
    return (0.5 * c + 0.5) * a + (0.5 - 0.5 * c) * b;
}

double InterpolatedNoise(double x, double octaveValue) {
    const double i = std::trunc(x);
    const double t = x - i;
    // Truncation goes towards zero, so for negative x the next point lies further down and t is
    // negative: -1.3 gives i = -1, t = -0.3, next = -2. Cosine is even, so the sign of t does not
    // matter.
    const double next = x > 0.0 ? i + 1.0 : i - 1.0;
    return CosineInterpolate(SmoothedNoise(i, octaveValue), SmoothedNoise(next, octaveValue), t);
}

double InterpolatedNoise2d(double x, double y, double octaveValue) {
    const double ix = std::trunc(x), iy = std::trunc(y);
    const double tx = x - ix, ty = y - iy;
    const double nx = x > 0.0 ? ix + 1.0 : ix - 1.0;
    const double ny = y > 0.0 ? iy + 1.0 : iy - 1.0;
    const double top = CosineInterpolate(SmoothedNoise2d(ix, iy, octaveValue), SmoothedNoise2d(nx, iy, octaveValue), tx);
    const double bottom =
        CosineInterpolate(SmoothedNoise2d(ix, ny, octaveValue), SmoothedNoise2d(nx, ny, octaveValue), tx);
    return CosineInterpolate(top, bottom, ty);
}

double GetSummedNoise(double x, double persistence, int /*octaves*/) {
    double total = 0.0;
    for (int k = 0; k < SUMMED_OCTAVES; ++k) {
        const int frequency = 1 << k;
        // Octave 0 keeps weight 1 even for persistence 0, because pow(0, 0) is 1.
        total += InterpolatedNoise(x * frequency, PRIME_NUMBER[k]) * std::pow(persistence, k);
    }
    return total;
}

double GetSummedNoise2d(double x, double y, double persistence, int /*octaves*/) {
    double total = 0.0;
    for (int k = 0; k < SUMMED_OCTAVES; ++k) {
        const int frequency = 1 << k;
        total += InterpolatedNoise2d(x * frequency, y * frequency, PRIME_NUMBER[k]) * std::pow(persistence, k);
    }
    return total;
}

double GetTiledSummedNoise2d(double x, double y, double width, double height, double persistence, int octaves) {
    // The minimum of 2 keeps the divisor non-zero and gives Wrap a positive period, without which
    // its loops would not end.
    const double w = std::max(2.0, width), h = std::max(2.0, height);
    x = Wrap(x, 0.0, w);
    y = Wrap(y, 0.0, h);
    auto s = [&](double px, double py) { return GetSummedNoise2d(px, py, persistence, octaves); };
    // The four weights add up to w * h. At x = 0 just the unshifted samples count; as x nears w
    // the samples at x - w take over, which approach 0, so the edges join.
    return (s(x, y) * (w - x) * (h - y) + s(x - w, y) * x * (h - y) + s(x - w, y - h) * x * y +
            s(x, y - h) * (w - x) * y) /
           (w * h);
}

}  // namespace tvk::math
