#include "math/scalar/scalar.h"

namespace tvk::math {

int GetDecimalPlaces(float f) {
    // The tolerance follows the value, so a step of 0.0001 still counts its
    // four places; a fixed one as large as the step itself would count none.
    const double v = static_cast<double>(f);
    const double tolerance = std::fabs(0.1 * v);
    double r = v - std::floor(v + 0.5);
    int places = 0;
    while (std::fabs(r) > tolerance && places < 16) {
        ++places;
        r *= 10.0;
        r = r - std::floor(r + 0.5);
    }
    return places;
}

float RoundToDecimalPlaces(float f, int places) {
    float scale = 1.0f;
    for (int i = 0; i < places; ++i) scale *= 10.0f;
    return std::floor(f * scale) / scale;
}

float RoundToNearest(float f, float nearest) {
    TVK_ASSERT(nearest > 0);
    if (!(nearest > 0)) return f;
    // Scale by ten per decimal place of the step so the rounding happens in
    // integers; stop scaling before a value would leave the 32-bit range.
    const int places = GetDecimalPlaces(nearest);
    double scale = 1.0;
    const double limit = 2147483648.0;
    for (int i = 0; i < places; ++i) {
        const double next = scale * 10.0;
        if (std::fabs(static_cast<double>(f)) * next > limit || static_cast<double>(nearest) * next > limit) break;
        scale = next;
    }
    const int64_t value = static_cast<int64_t>(std::llround(static_cast<double>(f) * scale));
    int64_t step = static_cast<int64_t>(std::llround(static_cast<double>(nearest) * scale));
    if (step <= 0) step = 1;
    int64_t q = value / step;
    int64_t r = value % step;
    if (r < 0) {
        r += step;
        --q;
    }
    if (2 * r >= step) ++q;
    return static_cast<float>(static_cast<double>(q * step) / scale);
}

}  // namespace tvk::math
