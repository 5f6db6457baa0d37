#include "graphics/marrow7/lighting/sphericalharmonics/spherical_harmonics.h"

#include <cmath>

namespace tvk::graphics {

namespace {

constexpr int MAX_BANDS = int(SH_MAXORDER);
constexpr double PI = 3.14159265358979323846;

// The Legendre polynomials P_0 .. P_5 by power of z, lowest first.
constexpr double LEGENDRE[MAX_BANDS][MAX_BANDS] = {
    {1, 0, 0, 0, 0, 0},
    {0, 1, 0, 0, 0, 0},
    {-0.5, 0, 1.5, 0, 0, 0},
    {0, -1.5, 0, 2.5, 0, 0},
    {0.375, 0, -3.75, 0, 4.375, 0},
    {0, 1.875, 0, -8.75, 0, 7.875},
};

double Factorial(int n) {
    double f = 1.0;
    for (int i = 2; i <= n; ++i) f *= double(i);
    return f;
}

// sqrt(2) * K(l, m) * (the m-th derivative of P_l as coefficients), with
// (-1)^m folded in, once: the basis is these polynomials in z times the
// real and imaginary parts of (x + iy)^m.
struct BasisTables {
    float m_zonal[MAX_BANDS][MAX_BANDS]{};                 // [l][power] for m = 0
    float m_sectoral[MAX_BANDS][MAX_BANDS][MAX_BANDS]{};   // [l][m][power]
    BasisTables() {
        for (int l = 0; l < MAX_BANDS; ++l) {
            for (int m = 0; m <= l; ++m) {
                const double k = std::sqrt(double(2 * l + 1) / (4.0 * PI) * Factorial(l - m) / Factorial(l + m));
                double derivative[MAX_BANDS] = {};
                for (int p = m; p < MAX_BANDS; ++p) {
                    derivative[p - m] = LEGENDRE[l][p] * Factorial(p) / Factorial(p - m);
                }
                const double scale = m == 0 ? k : (m % 2 == 0 ? 1.0 : -1.0) * std::sqrt(2.0) * k;
                for (int p = 0; p < MAX_BANDS; ++p) {
                    const float value = float(scale * derivative[p]);
                    if (m == 0) {
                        m_zonal[l][p] = value;
                    } else {
                        m_sectoral[l][m][p] = value;
                    }
                }
            }
        }
    }
};

const BasisTables& Tables() {
    static const BasisTables tables;
    return tables;
}

float Polynomial(const float (&coefficients)[MAX_BANDS], float z) {
    float value = 0.0f;
    for (int p = MAX_BANDS - 1; p >= 0; --p) value = value * z + coefficients[p];
    return value;
}

bool ValidOrder(unsigned long order) { return order >= SH_MINORDER && order <= SH_MAXORDER; }

}  // namespace

float* SHEvalDirection(float* out, unsigned long order, const math::Vector4T<float>& dir) {
    if (out == nullptr || !ValidOrder(order)) return nullptr;
    const BasisTables& tables = Tables();
    const float x = dir.x, y = dir.y, z = dir.z;
    // C_m + i S_m = (x + iy)^m.
    float c[MAX_BANDS] = {1.0f};
    float s[MAX_BANDS] = {0.0f};
    for (int m = 1; m < int(order); ++m) {
        c[m] = x * c[m - 1] - y * s[m - 1];
        s[m] = x * s[m - 1] + y * c[m - 1];
    }
    for (int l = 0; l < int(order); ++l) {
        const int centre = l * (l + 1);
        out[centre] = Polynomial(tables.m_zonal[l], z);
        for (int m = 1; m <= l; ++m) {
            const float d = Polynomial(tables.m_sectoral[l][m], z);
            out[centre + m] = d * c[m];
            out[centre - m] = d * s[m];
        }
    }
    return out;
}

float* SHAdd(float* out, unsigned long order, const float* a, const float* b) {
    if (out == nullptr || a == nullptr || b == nullptr) return nullptr;
    for (unsigned long i = 0; i < order * order; ++i) out[i] = a[i] + b[i];
    return out;
}

float* SHScale(float* out, unsigned long order, const float* in, float scale) {
    if (out == nullptr || in == nullptr) return nullptr;
    for (unsigned long i = 0; i < order * order; ++i) out[i] = in[i] * scale;
    return out;
}

float SHDot(unsigned long order, const float* a, const float* b) {
    if (a == nullptr || b == nullptr) return 0.0f;
    float sum = 0.0f;
    for (unsigned long i = 0; i < order * order; ++i) sum += a[i] * b[i];
    return sum;
}

float* SHMultiply2(float* out, const float* a, const float* b) {
    if (out == nullptr || a == nullptr || b == nullptr) return nullptr;
    constexpr float C = 0.2820948f;
    const float product0 = C * (a[0] * b[0] + a[1] * b[1] + a[2] * b[2] + a[3] * b[3]);
    for (int i = 1; i < 4; ++i) out[i] = C * (a[i] * b[0] + a[0] * b[i]);
    out[0] = product0;
    return out;
}

float* SHRotateZ(float* out, unsigned long order, float angle, const float* in) {
    if (out == nullptr || in == nullptr || out == in || !ValidOrder(order)) return nullptr;
    out[0] = in[0];
    // cos and sin of m * angle by the multiple-angle recurrences.
    float c[MAX_BANDS] = {1.0f, std::cos(angle)};
    float s[MAX_BANDS] = {0.0f, std::sin(angle)};
    for (int m = 2; m < int(order); ++m) {
        c[m] = 2.0f * c[1] * c[m - 1] - c[m - 2];
        s[m] = 2.0f * c[1] * s[m - 1] - s[m - 2];
    }
    for (int l = 1; l < int(order); ++l) {
        const int centre = l * (l + 1);
        out[centre] = in[centre];
        for (int m = 1; m <= l; ++m) {
            const float minus = in[centre - m];
            const float plus = in[centre + m];
            out[centre - m] = c[m] * minus + s[m] * plus;
            out[centre + m] = c[m] * plus - s[m] * minus;
        }
    }
    return out;
}

}  // namespace tvk::graphics
