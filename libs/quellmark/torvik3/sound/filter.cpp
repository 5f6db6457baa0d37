/*
 * Reads, writes and evaluates a filter given as pairs of pitch and gain. CalculateCoeffs
 * interpolates each pair at t, multiplies the pairs' quadratics into one polynomial and leaves it
 * in static tables as float and as 16.16 fixed point. The tables are shared by all filters, so
 * results must be used before the next call for the same direction, and two threads must not
 * calculate at once.
 */
#include "quellmark/torvik3/sound/filter.h"

#include <cmath>

#include "quellmark/torvik3/sound/envelope.h"

namespace tvk::quellmark::sound {

float Filter::m_coeff[2][2 * MAX_PAIRS] = {};
int Filter::m_coeffInt[2][2 * MAX_PAIRS] = {};
float Filter::m_reduceCoeff = 0.0f;
int Filter::m_reduceCoeffInt = 0;

bool Filter::ReadPairCounts(int b) {
    // The high four bits count direction 0 and the low four direction 1: 0x21 means two pairs and
    // one. Rejected counts stay stored, so a filter that failed to load must not be evaluated.
    m_pairCount[0] = b >> 4;
    m_pairCount[1] = b & 15;
    // Only four pairs a direction exist; more is malformed data.
    return m_pairCount[0] <= MAX_PAIRS && m_pairCount[1] <= MAX_PAIRS;
}

bool Filter::Load(GamePacket& p, Envelope& filterEnvelope) {
    const int b = p.g1();
    if (!p.Ok() || !ReadPairCounts(b)) return false;
    // A filter without pairs is stored as this single byte, with no gains or mask after it.
    if (b == 0) {
        m_unityGain[0] = m_unityGain[1] = 0;
        return true;
    }
    m_unityGain[0] = p.g2();
    m_unityGain[1] = p.g2();
    const int mask = p.g1();
    for (int direction = 0; direction < 2; ++direction) {
        for (int k = 0; k < m_pairCount[direction]; ++k) {
            m_pitch[direction][0][k] = p.g2();
            m_gain[direction][0][k] = p.g2();
        }
    }
    for (int direction = 0; direction < 2; ++direction) {
        for (int k = 0; k < m_pairCount[direction]; ++k) {
            // Bits 0 to 3 belong to direction 0 and bits 4 to 7 to direction 1, so bit 5 is pair 1
            // of direction 1. A clear bit means the pair does not move, and its start values serve
            // as end values.
            if (mask & (1 << (direction * 4 + k))) {
                m_pitch[direction][1][k] = p.g2();
                m_gain[direction][1][k] = p.g2();
            } else {
                m_pitch[direction][1][k] = m_pitch[direction][0][k];
                m_gain[direction][1][k] = m_gain[direction][0][k];
            }
        }
    }
    if (!p.Ok()) return false;
    // Envelope points follow in the data only when something changes between start and end;
    // otherwise the envelope keeps the points it had.
    if (mask != 0 || m_unityGain[1] != m_unityGain[0]) return filterEnvelope.LoadPoints(p);
    return true;
}

bool Filter::LoadUncompressed(GamePacket& p) {
    // Unlike the packed form, the gains precede the pair counts and are present even without
    // pairs, and each direction stores its start and end phases in full. SaveUncompressed writes
    // this same order.
    m_enabled = p.g1() != 0;
    m_unityGain[0] = p.g2();
    m_unityGain[1] = p.g2();
    const int b = p.g1();
    if (!p.Ok() || !ReadPairCounts(b)) return false;
    if (b != 0) {
        for (int direction = 0; direction < 2; ++direction) {
            for (int phase = 0; phase < 2; ++phase) {
                for (int k = 0; k < m_pairCount[direction]; ++k) {
                    m_pitch[direction][phase][k] = p.g2();
                    m_gain[direction][phase][k] = p.g2();
                }
            }
        }
    }
    return p.Ok();
}

void Filter::SaveUncompressed(std::vector<uint8_t>& out) const {
    Put1(out, m_enabled ? 1 : 0);
    Put2(out, m_unityGain[0]);
    Put2(out, m_unityGain[1]);
    const int b = (m_pairCount[0] << 4) | m_pairCount[1];
    Put1(out, b);
    if (b == 0) return;
    for (int direction = 0; direction < 2; ++direction) {
        for (int phase = 0; phase < 2; ++phase) {
            for (int k = 0; k < m_pairCount[direction]; ++k) {
                Put2(out, m_pitch[direction][phase][k]);
                Put2(out, m_gain[direction][phase][k]);
            }
        }
    }
}

float Filter::Radius(int direction, int pair, float t) const {
    const float g = float(m_gain[direction][1][pair] - m_gain[direction][0][pair]) * t + float(m_gain[direction][0][pair]);
    // A gain of 0 gives radius 0; 13107.2 gives an exponent of -1 and so 0.9. Larger gains bring
    // the root closer to the unit circle.
    return 1.0f - std::pow(10.0f, g * -0.0000762939453125f);
}

// Each 8192 units of pitch double the result, which CalculateCoeffs uses as an angle in radians.
float Filter::Frequency(float pitch) { return std::pow(2.0f, pitch / 8192.0f) * 0.0093188323f; }

float Filter::Frequency(int direction, int pair, float t) const {
    const float p =
        float(m_pitch[direction][1][pair] - m_pitch[direction][0][pair]) * t + float(m_pitch[direction][0][pair]);
    return Frequency(p);
}

int Filter::CalculateCoeffs(int direction, float t) {
    // Done before the early return below, so the overall gain is updated even when direction 0 has
    // no pairs.
    if (direction == 0) {
        const float u = float(m_unityGain[1] - m_unityGain[0]) * t + float(m_unityGain[0]);
        m_reduceCoeff = std::pow(10.0f, -u * 0.000152587890625f);
        m_reduceCoeffInt = int(m_reduceCoeff * 65536.0f);
    }
    const int n = m_pairCount[direction];
    if (n == 0) return 0;
    float* c = m_coeff[direction];
    for (int k = 0; k < n; ++k) {
        const float r = Radius(direction, k, t);
        // A conjugate pair of roots at radius r gives the quadratic 1 + a z^-1 + b z^-2. The
        // leading 1 is not stored: c[j] belongs to z^-(j+1).
        const float a = -2.0f * r * std::cos(Frequency(direction, k, t));
        const float b = r * r;
        if (k == 0) {
            c[0] = a;
            c[1] = b;
            continue;
        }
        // Multiplies the polynomial by the next quadratic in place, from the highest term down, so
        // that each line still reads the old lower terms. Two pairs with a = -1 and b = 0.25 give
        // -2, 1.5, -0.5 and 0.0625.
        c[2 * k + 1] = c[2 * k - 1] * b;
        c[2 * k] = c[2 * k - 1] * a + c[2 * k - 2] * b;
        for (int j = 2 * k - 1; j >= 2; --j) c[j] += c[j - 1] * a + c[j - 2] * b;
        c[1] += c[0] * a + b;
        c[0] += a;
    }
    // The gain scales direction 0 alone. Its unstored leading 1 would become m_reduceCoeff itself,
    // which is kept separately.
    if (direction == 0)
        for (int j = 0; j < 2 * n; ++j) c[j] *= m_reduceCoeff;
    for (int j = 0; j < 2 * n; ++j) m_coeffInt[direction][j] = int(c[j] * 65536.0f);
    // Table entries from this count on may be left over from earlier calls.
    return 2 * n;
}

}  // namespace tvk::quellmark::sound
