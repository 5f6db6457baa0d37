#include "quellclient/camera/cinema_camera_tween.h"

#include <cmath>

namespace tvk::quellmark {

CinemaCameraTween::CinemaCameraTween(int32_t cycles, Easing easing)
    : m_cycles(cycles), m_easing(easing), m_alpha(CalculateEasedAlpha(0, cycles, easing)) {}

void CinemaCameraTween::AdvanceCycle() {
    if (m_done >= m_cycles) return;
    ++m_done;
    m_alpha = CalculateEasedAlpha(m_done, m_cycles, m_easing);
}

double CinemaCameraTween::CalculateEasedAlpha(int32_t done, int32_t count, Easing easing) {
    if (count < 1) return 1.0;
    double t = double(done) / double(count);
    if (t < 0.0) t = 0.0;
    if (t > 1.0) t = 1.0;
    switch (easing) {
        case Easing::EASE_IN: return t * t;
        case Easing::EASE_OUT: return 1.0 - (1.0 - t) * (1.0 - t);
        case Easing::EASE_IN_OUT: return t < 0.5 ? 2.0 * t * t : 1.0 - 2.0 * (1.0 - t) * (1.0 - t);
        case Easing::LINEAR:
        default: return t;
    }
}

int32_t CinemaCameraTween::Interpolate(int32_t start, int32_t end, double alpha) {
    return static_cast<int32_t>(std::round(double(start) + alpha * (double(end) - double(start))));
}

int32_t ArcMovementTween::Curve(int32_t start, int32_t third, int32_t end) const {
    const double t = GetAlpha();
    const double u = 1.0 - t;
    return static_cast<int32_t>(std::round(u * u * double(start) + 2.0 * u * t * double(third) + t * t * double(end)));
}

}  // namespace tvk::quellmark
