#pragma once
// The pole/zero filter of a synthesised tone: up to four zero pairs
// (direction 0) and four pole pairs (direction 1), each given at the start
// and at the end of the filter envelope, with an overall gain at both ends.
// The coefficient tables are process-wide scratch state of the synthesiser.
#include <cstdint>
#include <vector>

#include "quellmark/torvik3/core/bytepacking/packet.h"

namespace tvk::quellmark::sound {

class Envelope;

class Filter {
public:
    static constexpr float MAX_GAIN = 100.0f;
    static constexpr float MAX_PITCH = 8.0f;
    static constexpr float MIN_FREQ = 32.703197f;
    static constexpr int MAX_PAIRS = 4;

    // False when the bytes run out or a direction claims more than four
    // pairs.
    bool Load(GamePacket& p, Envelope& filterEnvelope);
    bool LoadUncompressed(GamePacket& p);
    void SaveUncompressed(std::vector<uint8_t>& out) const;

    // The coefficients of one direction at envelope position t (0 <= t < 1)
    // into the static tables; their number (twice the pair count).
    int CalculateCoeffs(int direction, float t);
    float Radius(int direction, int pair, float t) const;
    float Frequency(int direction, int pair, float t) const;
    static float Frequency(float pitch);
    int RPitch(int direction, int phase, int pair) const { return m_pitch[direction][phase][pair]; }
    int RGain(int direction, int phase, int pair) const { return m_gain[direction][phase][pair]; }
    static float RCoeff(int direction, int index) { return m_coeff[direction][index]; }
    static int RCoeffInt(int direction, int index) { return m_coeffInt[direction][index]; }

    bool m_enabled = true;
    int m_pairCount[2] = {0, 0};
    int m_pitch[2][2][MAX_PAIRS] = {};
    int m_gain[2][2][MAX_PAIRS] = {};
    int m_unityGain[2] = {0, 0};

    static float m_coeff[2][2 * MAX_PAIRS];
    static int m_coeffInt[2][2 * MAX_PAIRS];
    static float m_reduceCoeff;
    static int m_reduceCoeffInt;

private:
    bool ReadPairCounts(int b);
};

}  // namespace tvk::quellmark::sound
