/*
 * Evaluates, combines and rotates real spherical harmonics of up to six bands and projects simple
 * lights into them. An order n means n * n coefficients, with index m of band l at l * (l + 1) +
 * m. Three kinds of table are built on first use and then kept: basis polynomials, integrals of
 * triple products, and rotation weights, the last two computed from the basis in double precision.
 * The light functions evaluate the basis at a direction, scale each band by one factor and write
 * one coefficient set per colour channel. Directions need unit length, since the polynomials rely
 * on it.
 */
#include "graphics/marrow7/lighting/sphericalharmonics/spherical_harmonics.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace tvk::graphics {

namespace {

// The Legendre table and the light constants below hold exactly six bands. Raising the maximum
// would zero-fill their new entries without a compile error, so they have to be extended along
// with it.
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

// The largest argument used here is l + m = 10, and 10! = 3628800 is exact in a double.
double Factorial(int n) {
    double f = 1.0;
    for (int i = 2; i <= n; ++i) f *= double(i);
    return f;
}

// sqrt(2) * K(l, m) * (the m-th derivative of P_l as coefficients), with
// (-1)^m folded in, once: the basis is these polynomials in z times the
// real and imaginary parts of (x + iy)^m. Single precision for the
// routines, double for the tables built from the basis.
template <class T>
struct BasisTables {
    T m_zonal[MAX_BANDS][MAX_BANDS]{};                 // [l][power] for m = 0
    T m_sectoral[MAX_BANDS][MAX_BANDS][MAX_BANDS]{};   // [l][m][power]
    BasisTables() {
        for (int l = 0; l < MAX_BANDS; ++l) {
            for (int m = 0; m <= l; ++m) {
                const double k = std::sqrt(double(2 * l + 1) / (4.0 * PI) * Factorial(l - m) / Factorial(l + m));
                double derivative[MAX_BANDS] = {};
                // The m-th derivative of z^p is p! / (p - m)! * z^(p - m), so each coefficient
                // moves down m places. For l = 2, m = 1 the term 1.5 z^2 becomes 3 z.
                for (int p = m; p < MAX_BANDS; ++p) {
                    derivative[p - m] = LEGENDRE[l][p] * Factorial(p) / Factorial(p - m);
                }
                // For l = 2, m = 1, k is about 0.2575, so the scale is -0.3642 and the stored
                // coefficient of z is -1.0925. The sign alternates with m, which is why the linear
                // band comes out as -y, z, -x.
                const double scale = m == 0 ? k : (m % 2 == 0 ? 1.0 : -1.0) * std::sqrt(2.0) * k;
                for (int p = 0; p < MAX_BANDS; ++p) {
                    const T value = T(scale * derivative[p]);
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

// Each precision has its own tables, built on the first call; the language makes initialisation of
// a local static happen once even if threads race to it.
template <class T>
const BasisTables<T>& Tables() {
    static const BasisTables<T> tables;
    return tables;
}

// Horner's scheme from the highest power down. Powers above l - m hold zeros and add nothing.
template <class T>
T Polynomial(const T (&coefficients)[MAX_BANDS], T z) {
    T value = T(0);
    for (int p = MAX_BANDS - 1; p >= 0; --p) value = value * z + coefficients[p];
    return value;
}

// The bands 0 .. bands - 1 of the basis at (x, y, z).
template <class T>
void EvalBasis(T* out, int bands, T x, T y, T z) {
    // Writes bands * bands values, and bands may not exceed MAX_BANDS. The polynomials in z were
    // derived with x * x + y * y + z * z = 1, so another length gives values that are not a scaled
    // basis.
    const BasisTables<T>& tables = Tables<T>();
    // C_m + i S_m = (x + iy)^m.
    T c[MAX_BANDS] = {T(1)};
    T s[MAX_BANDS] = {T(0)};
    // One complex multiplication by x + iy per step, which avoids angles and stays defined at the
    // poles, where x and y are both zero.
    for (int m = 1; m < bands; ++m) {
        c[m] = x * c[m - 1] - y * s[m - 1];
        s[m] = x * s[m - 1] + y * c[m - 1];
    }
    for (int l = 0; l < bands; ++l) {
        // The cosine part goes above the centre and the sine part below it. Band 2 has its centre
        // at 6 and fills 4 to 8, with x * z at 7 and y * z at 5.
        const int centre = l * (l + 1);
        out[centre] = Polynomial(tables.m_zonal[l], z);
        for (int m = 1; m <= l; ++m) {
            const T d = Polynomial(tables.m_sectoral[l][m], z);
            out[centre + m] = d * c[m];
            out[centre - m] = d * s[m];
        }
    }
}

// The fixed arrays of MAX_BANDS and MAX_COEFFICIENTS entries rely on this check in the functions
// that fill them.
bool ValidOrder(unsigned long order) { return order >= SH_MINORDER && order <= SH_MAXORDER; }

constexpr int MAX_COEFFICIENTS = MAX_BANDS * MAX_BANDS;

// Gauss-Legendre nodes and weights on -1..1 by Newton's method.
template <int N>
void GaussLegendre(double (&nodes)[N], double (&weights)[N]) {
    for (int i = 0; i < N; ++i) {
        // A starting guess near the i-th root of P_N, counted down from z = 1, close enough for
        // Newton's method to settle on that root.
        double z = std::cos(PI * (double(i) + 0.75) / (double(N) + 0.5));
        double derivative = 1.0;
        for (int iteration = 0; iteration < 100; ++iteration) {
            double p0 = 1.0, p1 = z;
            // The three-term recurrence leaves P_N in p1 and P_(N-1) in p0, which is all the
            // derivative formula below needs.
            for (int k = 2; k <= N; ++k) {
                const double p2 = ((2.0 * k - 1.0) * z * p1 - (k - 1.0) * p0) / k;
                p0 = p1;
                p1 = p2;
            }
            derivative = N * (z * p1 - p0) / (z * z - 1.0);
            const double step = p1 / derivative;
            z -= step;
            // The step limit of the loop covers the case where rounding keeps the step from
            // falling under this threshold.
            if (std::fabs(step) < 1e-15) break;
        }
        nodes[i] = z;
        weights[i] = 2.0 / ((1.0 - z * z) * derivative * derivative);
    }
}

// The non-zero integrals over the sphere of the products of three basis
// functions, G(i, j, k), by order: Gauss-Legendre in z and evenly spaced
// angles about it integrate the products of bands up to 5 (polynomials of
// degree 15) exactly.
struct ProductTerm {
    uint8_t i, j, k;
    float g;
};

// Construction sums 36 * 36 * 36 products over 512 points, about 24 million steps, so the first
// use is much dearer than later ones. The lists for orders 0 and 1 stay empty.
struct ProductTables {
    std::vector<ProductTerm> m_terms[MAX_BANDS + 1];
    ProductTables() {
        // Sixteen nodes integrate polynomials in z up to degree 31 exactly, and 32 even angles do
        // so for angular frequencies below 32. Triple products reach 15 in both, so more bands
        // would need these counts checked again.
        constexpr int NZ = 16;
        constexpr int NPHI = 32;
        double nodes[NZ], weights[NZ];
        GaussLegendre(nodes, weights);
        std::vector<double> basis(size_t(NZ) * NPHI * MAX_COEFFICIENTS);
        std::vector<double> weight(size_t(NZ) * NPHI);
        for (int a = 0; a < NZ; ++a) {
            const double z = nodes[a];
            const double r = std::sqrt(std::max(0.0, 1.0 - z * z));
            for (int b = 0; b < NPHI; ++b) {
                const double phi = 2.0 * PI * double(b) / NPHI;
                const size_t point = size_t(a) * NPHI + size_t(b);
                EvalBasis(&basis[point * MAX_COEFFICIENTS], MAX_BANDS, r * std::cos(phi), r * std::sin(phi), z);
                weight[point] = weights[a] * 2.0 * PI / NPHI;
            }
        }
        const size_t points = weight.size();
        for (int k = 0; k < MAX_COEFFICIENTS; ++k) {
            for (int i = 0; i < MAX_COEFFICIENTS; ++i) {
                for (int j = 0; j < MAX_COEFFICIENTS; ++j) {
                    double g = 0.0;
                    for (size_t p = 0; p < points; ++p) {
                        const double* y = &basis[p * MAX_COEFFICIENTS];
                        g += weight[p] * y[i] * y[j] * y[k];
                    }
                    // Most triple products vanish by symmetry; what the sum leaves for them is
                    // rounding noise, which would only lengthen the lists.
                    if (std::fabs(g) < 1e-7) continue;
                    const int highest = std::max(i, std::max(j, k));
                    for (int order = 2; order <= MAX_BANDS; ++order) {
                        // A term belongs to an order only if all three indices fit in it. One
                        // whose highest index is 8 goes into orders 3 to 6, since 8 < 9 but not <
                        // 4. Indices stop at 35, so a byte holds them.
                        if (highest < order * order) m_terms[order].push_back({uint8_t(i), uint8_t(j), uint8_t(k), float(g)});
                    }
                }
            }
        }
    }
};

const ProductTables& Products() {
    static const ProductTables tables;
    return tables;
}

float* MultiplyOrder(float* out, int order, const float* a, const float* b) {
    if (out == nullptr || a == nullptr || b == nullptr) return nullptr;
    // The sum goes into a local array first, so out may be the same array as a or b. Bands of the
    // true product beyond the order are dropped.
    float result[MAX_COEFFICIENTS] = {};
    for (const ProductTerm& t : Products().m_terms[order]) result[t.k] += t.g * a[t.i] * b[t.j];
    for (int i = 0; i < order * order; ++i) out[i] = result[i];
    return out;
}

// A band l of a rotated function from the function's values at a fixed set
// of spread directions: with A_l the band's basis at those directions
// (a (2l + 1) x POINTS matrix), the weights v = A_l^T (A_l A_l^T)^-1 in_l
// rebuild in_l as the sum of v[c] times the basis at direction c, so the
// rotated band is the same sum over the rotated directions.
constexpr int ROTATION_POINTS = 24;

// Band l needs at least 2l + 1 directions in general position for its matrix to be invertible.
// Band 5 needs 11, and 24 leaves a margin.
struct RotationTables {
    double m_directions[ROTATION_POINTS][3];
    // [band][point][coefficient of the band]
    float m_weights[MAX_BANDS][ROTATION_POINTS][2 * MAX_BANDS - 1]{};
    RotationTables() {
        double basis[ROTATION_POINTS][MAX_COEFFICIENTS];
        for (int c = 0; c < ROTATION_POINTS; ++c) {
            // A Fibonacci spiral, turned off the axes.
            const double z = 1.0 - (2.0 * c + 1.0) / ROTATION_POINTS;
            // z runs from 23/24 down to -23/24 in equal steps, so r never reaches zero and no
            // direction sits on a pole.
            const double r = std::sqrt(1.0 - z * z);
            const double phi = c * PI * (3.0 - std::sqrt(5.0)) + 0.3;
            m_directions[c][0] = r * std::cos(phi);
            m_directions[c][1] = r * std::sin(phi);
            m_directions[c][2] = z;
            EvalBasis(basis[c], MAX_BANDS, m_directions[c][0], m_directions[c][1], m_directions[c][2]);
        }
        // SHRotate handles bands 0 and 1 directly, so their weights stay zero.
        for (int l = 2; l < MAX_BANDS; ++l) {
            const int n = 2 * l + 1;
            const int first = l * l;
            // G = A A^T, then its inverse by Gauss-Jordan elimination.
            double g[2 * MAX_BANDS - 1][2 * (2 * MAX_BANDS - 1)] = {};
            for (int r = 0; r < n; ++r) {
                for (int q = 0; q < n; ++q) {
                    double sum = 0.0;
                    for (int c = 0; c < ROTATION_POINTS; ++c) sum += basis[c][first + r] * basis[c][first + q];
                    g[r][q] = sum;
                }
                // The right half starts as the identity; the row operations that reduce the left
                // half to the identity turn it into the inverse.
                g[r][n + r] = 1.0;
            }
            for (int col = 0; col < n; ++col) {
                int pivot = col;
                for (int r = col + 1; r < n; ++r) {
                    if (std::fabs(g[r][col]) > std::fabs(g[pivot][col])) pivot = r;
                }
                // Bringing the largest remaining entry of the column to the diagonal keeps the
                // division below well conditioned. The whole row moves, the inverse's half
                // included.
                for (int q = 0; q < 2 * n; ++q) std::swap(g[col][q], g[pivot][q]);
                const double scale = 1.0 / g[col][col];
                for (int q = 0; q < 2 * n; ++q) g[col][q] *= scale;
                for (int r = 0; r < n; ++r) {
                    if (r == col) continue;
                    const double f = g[r][col];
                    for (int q = 0; q < 2 * n; ++q) g[r][q] -= f * g[col][q];
                }
            }
            for (int c = 0; c < ROTATION_POINTS; ++c) {
                for (int q = 0; q < n; ++q) {
                    // Entry (c, q) of A^T times the inverse, so that a dot product with the band's
                    // coefficients gives the weight of direction c.
                    double sum = 0.0;
                    for (int r = 0; r < n; ++r) sum += basis[c][first + r] * g[r][n + q];
                    m_weights[l][c][q] = float(sum);
                }
            }
        }
    }
};

const RotationTables& Rotations() {
    static const RotationTables tables;
    return tables;
}

// The band-weighted cap integrals and normalisations of the analytic lights.
constexpr float PI_F = 3.1415927f;
// Entry l equals sqrt(4 * pi / (2l + 1)). Multiplied by a zonal coefficient and the basis at a
// direction, it turns a function that is symmetric about the z axis to point along that direction.
const float EXTRA_NORM_FAC[MAX_BANDS] = {
    float(2.0 * std::sqrt(PI)),          float(2.0 / 3.0 * std::sqrt(3.0 * PI)), float(2.0 / 5.0 * std::sqrt(5.0 * PI)),
    float(2.0 / 7.0 * std::sqrt(7.0 * PI)), float(2.0 / 3.0 * std::sqrt(PI)),   float(2.0 / 11.0 * std::sqrt(11.0 * PI))};
const float CAP_T1 = std::sqrt(3.141593f);
// This and the next three are sqrt(2l + 1) for bands 1, 2, 3 and 5. Band 4 has sqrt(9) = 3, which
// is already folded into its numbers in ComputeCapInt.
const float CAP_T5 = std::sqrt(3.0f);
const float CAP_T11 = std::sqrt(5.0f);
const float CAP_T18 = std::sqrt(7.0f);
const float CAP_T32 = std::sqrt(11.0f);
const float HEMISPHERE_SQRT_PI = std::sqrt(PI_F);
const float HEMISPHERE_SQRT_PI3 = std::sqrt(PI_F / 3.0f);

// The values equal the bands of a clamped cosine lobe summed at its peak: 1/4 + 1/2 = 0.75, plus
// 5/16 = 1.0625, less 3/32 = 0.96875. Bands 3 and 5 of that lobe are zero, so orders 3 and 4 share
// a value, as do 5 and 6.
float CosWtInt(unsigned long order) {
    if (order <= 2) return 0.75f;
    if (order <= 4) return 1.0625f;
    return 0.96875f;
}

// The zonal integrals of a constant over a cap of half-angle `angle`.
void ComputeCapInt(unsigned long order, float angle, float* out) {
    const float t1 = CAP_T1;
    const float c = std::cos(angle);
    const float s = std::sin(angle);
    // Each entry is 2 * pi times the zonal basis function integrated over z from cos(angle) to 1.
    // For a half-sphere c = 0 and s = 1, giving sqrt(pi) for band 0, 0.5 * sqrt(3 * pi) for band
    // 1, and zero for bands 2 and 4. Entries from the order upwards are left untouched.
    out[0] = t1 - t1 * c;
    out[1] = s * s * (0.5f * t1) * CAP_T5;
    if (order > 2) out[2] = c * (-0.5f) * (c * c - 1.0f) * t1 * CAP_T11;
    if (order > 3) out[3] = (0.75f * c * c - 0.625f * c * c * c * c - 0.125f) * (CAP_T18 * t1);
    if (order > 4) out[4] = (7.0f * c * c * c * c - 10.0f * c * c + 3.0f) * (t1 * c * (-0.375f));
    if (order > 5) {
        const float c2 = c * c;
        out[5] = (c2 * c2 * (2.1875f - 1.3125f * c2) + 0.0625f) * (t1 * CAP_T32) - 0.9375f * c2 * (t1 * CAP_T32);
    }
}

// Each non-null channel: band l of the basis times perBand[l] times the
// channel's colour component.
void ScaleBandsIntoChannels(unsigned long order, const float* basis, const float* perBand,
                            const math::Vector4T<float>& colour, float* r, float* g, float* b) {
    const float components[3] = {colour.x, colour.y, colour.z};
    float* channels[3] = {r, g, b};
    for (int channel = 0; channel < 3; ++channel) {
        float* out = channels[channel];
        // A caller can ask for fewer channels by passing null; the light functions themselves
        // insist only on r.
        if (out == nullptr) continue;
        for (int l = 0; l < int(order); ++l) {
            const float scale = perBand[l] * components[channel];
            for (int i = l * l; i < (l + 1) * (l + 1); ++i) out[i] = basis[i] * scale;
        }
    }
}

// The caller passes the length it has already computed. The result's w is zero whatever v held.
math::Vector4T<float> Normalised(const math::Vector4T<float>& v, float length) {
    // A zero vector has no direction: the polar axis stands in.
    if (length <= 0.0f) return math::Vector4T<float>(0.0f, 0.0f, 1.0f, 0.0f);
    return math::Vector4T<float>(v.x / length, v.y / length, v.z / length, 0.0f);
}

}  // namespace

// Writes order * order values, or nothing when it returns null. The direction is used as given,
// without normalising.
float* SHEvalDirection(float* out, unsigned long order, const math::Vector4T<float>& dir) {
    if (out == nullptr || !ValidOrder(order)) return nullptr;
    EvalBasis(out, int(order), dir.x, dir.y, dir.z);
    return out;
}

// Works element by element, so out may be a or b. The order is not checked here or in SHScale and
// SHDot: the arrays must hold order * order values.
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

// The basis is orthonormal, so this sum is the integral over the sphere of the product of the two
// functions. Null input gives zero, which cannot be told from a true zero.
float SHDot(unsigned long order, const float* a, const float* b) {
    if (a == nullptr || b == nullptr) return 0.0f;
    float sum = 0.0f;
    for (unsigned long i = 0; i < order * order; ++i) sum += a[i] * b[i];
    return sum;
}

float* SHMultiply2(float* out, const float* a, const float* b) {
    if (out == nullptr || a == nullptr || b == nullptr) return nullptr;
    constexpr float C = 0.2820948f;
    // The constant is the value of the band 0 function, 1 / (2 * sqrt(pi)). Two linear terms
    // multiply into bands 0 and 2 only, and band 2 is dropped at this order. The loop still reads
    // a[0] and b[0], so out[0] is written last, which lets out alias an input.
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
    // cos(m * t) = 2 * cos(t) * cos((m - 1) * t) - cos((m - 2) * t), and likewise for sine, so
    // only one cosine and one sine are computed.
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
            // Each pair m, -m turns as a plane vector by m * angle, and the centre term does not
            // depend on the angle about z. A lobe along x has coefficient 3 = -1 and coefficient 1
            // = 0; a quarter turn gives 0 and -1, a lobe along y.
            out[centre - m] = c[m] * minus + s[m] * plus;
            out[centre + m] = c[m] * plus - s[m] * minus;
        }
    }
    return out;
}

// An order outside 2 to 6 returns null and leaves out untouched.
float* SHMultiply(float* out, unsigned long order, const float* a, const float* b) {
    switch (order) {
        case 2: return SHMultiply2(out, a, b);
        case 3: return SHMultiply3(out, a, b);
        case 4: return SHMultiply4(out, a, b);
        case 5: return SHMultiply5(out, a, b);
        case 6: return SHMultiply6(out, a, b);
        default: return nullptr;
    }
}

float* SHMultiply3(float* out, const float* a, const float* b) { return MultiplyOrder(out, 3, a, b); }
float* SHMultiply4(float* out, const float* a, const float* b) { return MultiplyOrder(out, 4, a, b); }
float* SHMultiply5(float* out, const float* a, const float* b) { return MultiplyOrder(out, 5, a, b); }
float* SHMultiply6(float* out, const float* a, const float* b) { return MultiplyOrder(out, 6, a, b); }

// The upper 3 x 3 part has to be a rotation: scale would give EvalBasis directions that are not of
// unit length. Translation in the last row is not read. In-place use is refused because later
// outputs still read the inputs.
float* SHRotate(float* out, unsigned long order, const math::Matrix44T<float>& m, const float* in) {
    if (out == nullptr || in == nullptr || out == in) return nullptr;
    // Written ahead of the order check, so an invalid order returns null with out[0] already set.
    out[0] = in[0];
    if (!ValidOrder(order)) return nullptr;
    // The linear band carries (-y, z, -x): it turns with the matrix itself.
    const math::Vector4T<float>* row = m.m;
    // Reads the band as the vector (-in[3], -in[1], in[2]), multiplies it as a row by the matrix
    // and stores the result back as (-y, z, -x). The basis scale is common to all three, so it
    // drops out.
    out[1] = row[1].y * in[1] - row[2].y * in[2] + row[0].y * in[3];
    out[2] = -row[1].z * in[1] + row[2].z * in[2] - row[0].z * in[3];
    out[3] = row[1].x * in[1] - row[2].x * in[2] + row[0].x * in[3];
    if (order == 2) return out;
    const RotationTables& tables = Rotations();
    const int bands = int(order);
    // The loop below adds one direction's share at a time, so the higher bands have to start from
    // zero.
    for (int i = 4; i < bands * bands; ++i) out[i] = 0.0f;
    float rotated[MAX_COEFFICIENTS];
    for (int c = 0; c < ROTATION_POINTS; ++c) {
        const double* d = tables.m_directions[c];
        // The direction as a row vector times the matrix.
        const float x = float(d[0]) * row[0].x + float(d[1]) * row[1].x + float(d[2]) * row[2].x;
        const float y = float(d[0]) * row[0].y + float(d[1]) * row[1].y + float(d[2]) * row[2].y;
        const float z = float(d[0]) * row[0].z + float(d[1]) * row[1].z + float(d[2]) * row[2].z;
        EvalBasis(rotated, bands, x, y, z);
        for (int l = 2; l < bands; ++l) {
            const int first = l * l;
            float weight = 0.0f;
            // The weight comes from the unrotated coefficients and the fixed tables; only the
            // basis it multiplies depends on the matrix.
            for (int q = 0; q < 2 * l + 1; ++q) weight += tables.m_weights[l][c][q] * in[first + q];
            for (int q = 0; q < 2 * l + 1; ++q) out[first + q] += weight * rotated[first + q];
        }
    }
    return out;
}

bool SHEvalDirectionalLight(unsigned long order, const math::Vector4T<float>& dir,
                            const math::Vector4T<float>& colour, float* r, float* g, float* b) {
    if (r == nullptr || !ValidOrder(order)) return false;
    float basis[MAX_COEFFICIENTS];
    SHEvalDirection(basis, order, dir);
    // Dividing by the lobe's peak makes the truncation cancel: a surface facing the light receives
    // pi times the colour after cosine convolution, whatever the order.
    const float scale = PI_F / CosWtInt(order);
    const float perBand[MAX_BANDS] = {scale, scale, scale, scale, scale, scale};
    ScaleBandsIntoChannels(order, basis, perBand, colour, r, g, b);
    return true;
}

bool SHEvalSphericalLight(unsigned long order, const math::Vector4T<float>& position, float radius,
                          const math::Vector4T<float>& colour, float* r, float* g, float* b) {
    // Written as a negated comparison so that a NaN radius is refused along with a negative one.
    if (r == nullptr || !ValidOrder(order) || !(radius >= 0.0f)) return false;
    const float distance = std::sqrt(position.x * position.x + position.y * position.y + position.z * position.z);
    // The half-angle the sphere covers as seen from the origin: radius 1 at distance 2 gives
    // asin(0.5), or 30 degrees. On or inside the sphere it stays at a quarter turn, which also
    // keeps the ratio from passing 1.
    const float angle = distance > radius ? std::asin(radius / distance) : PI_F * 0.5f;
    float basis[MAX_COEFFICIENTS];
    SHEvalDirection(basis, order, Normalised(position, distance));
    float perBand[MAX_BANDS] = {};
    ComputeCapInt(order, angle, perBand);
    // The factors are per band, so the cap integrals found about the z axis serve for a light in
    // whichever direction the basis was evaluated.
    for (int l = 0; l < int(order); ++l) perBand[l] *= EXTRA_NORM_FAC[l];
    ScaleBandsIntoChannels(order, basis, perBand, colour, r, g, b);
    return true;
}

bool SHEvalConeLight(unsigned long order, const math::Vector4T<float>& dir, float angle,
                     const math::Vector4T<float>& colour, float* r, float* g, float* b) {
    // The upper limit lies slightly above pi, so an angle of pi that was rounded up still passes.
    // The negated comparison refuses NaN.
    if (r == nullptr || !ValidOrder(order) || !(angle >= 0.0f) || angle > 3.1416242f) return false;
    // The squared sine below runs to zero with the angle, so a very narrow cone is treated as a
    // directional light instead of being divided by it.
    if (angle < 1e-4f) return SHEvalDirectionalLight(order, dir, colour, r, g, b);
    float basis[MAX_COEFFICIENTS];
    SHEvalDirection(basis, order, dir);
    // Past a quarter turn the sine would fall again and inflate the light, so it is held at 1
    // there; at pi it would otherwise lead to a division by almost zero.
    const float s = std::sin(std::min(angle, PI_F * 0.5f));
    const float q = 1.0f / (s * s);
    float perBand[MAX_BANDS] = {};
    ComputeCapInt(order, angle, perBand);
    for (int l = 0; l < int(order); ++l) perBand[l] *= q * EXTRA_NORM_FAC[l];
    ScaleBandsIntoChannels(order, basis, perBand, colour, r, g, b);
    return true;
}

bool SHEvalHemisphereLight(unsigned long order, const math::Vector4T<float>& dir, const math::Vector4T<float>& top,
                           const math::Vector4T<float>& bottom, float* r, float* g, float* b) {
    if (r == nullptr || !ValidOrder(order)) return false;
    float basis[MAX_COEFFICIENTS];
    // A blend that is linear along the axis has no content above band 1, so four basis values are
    // enough whatever the order.
    SHEvalDirection(basis, 2, dir);
    const float tops[3] = {top.x, top.y, top.z};
    const float bottoms[3] = {bottom.x, bottom.y, bottom.z};
    float* channels[3] = {r, g, b};
    for (int channel = 0; channel < 3; ++channel) {
        float* out = channels[channel];
        if (out == nullptr) continue;
        const float t = tops[channel];
        const float u = bottoms[channel];
        // l0 carries the mean of both colours and l1 half their difference. Top 1 and bottom 0
        // give l0 = 1.7725 and l1 = 1.0233; equal colours give l1 = 0, leaving a constant.
        const float l0 = (t + u) * HEMISPHERE_SQRT_PI;
        const float l1 = 2.0f * HEMISPHERE_SQRT_PI3 * (t - (t + u) * 0.5f);
        out[0] = basis[0] * (l0 * 1.5f * EXTRA_NORM_FAC[0]);
        for (int i = 1; i < 4; ++i) out[i] = basis[i] * (l1 * 1.5f * EXTRA_NORM_FAC[1]);
        // The caller's array may hold old values, and it is read as a full set of the requested
        // order.
        for (unsigned long i = 4; i < order * order; ++i) out[i] = 0.0f;
    }
    return true;
}

}  // namespace tvk::graphics
