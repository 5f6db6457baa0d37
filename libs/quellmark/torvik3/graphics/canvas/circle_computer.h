#pragma once
// The rows of a classic circle of radius R: on the row at vertical distance m
// from the centre it covers cx - h to cx + h, h the largest x in 0..R with
// x^2 + m^2 - m <= R^2 or x^2 - x + m^2 <= R^2. Rows are asked for in order
// (m falling to the centre, then rising), and the half-width is walked from
// the previous row's.
#include <cmath>
#include <cstdint>

namespace tvk::quellmark::graphics {

class CircleComputer {
public:
    explicit CircleComputer(int radius) : m_radius(radius), m_radiusSq(int64_t(radius) * radius) {}

    int HalfWidth(int m) {
        if (m_x < 0) {
            const double guess = std::sqrt(double(std::max<int64_t>(0, m_radiusSq - int64_t(m) * m + m)));
            m_x = std::min(m_radius, int(guess));
        }
        while (m_x < m_radius && Inside(m_x + 1, m)) ++m_x;
        while (m_x > 0 && !Inside(m_x, m)) --m_x;
        return m_x;
    }

private:
    bool Inside(int x, int m) const {
        const int64_t xx = int64_t(x) * x, mm = int64_t(m) * m;
        return xx + mm - m <= m_radiusSq || xx - x + mm <= m_radiusSq;
    }

    int m_radius;
    int64_t m_radiusSq;
    int m_x = -1;
};

}  // namespace tvk::quellmark::graphics
