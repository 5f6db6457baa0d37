#pragma once
// A floor of the shared packed-Vorbis setup: only the Vorbis I floor 1 (a
// piecewise line through points on an X list, in dB steps) is supported.
// Reading refuses book numbers outside the setup's codebooks and X lists
// that repeat a value (which would divide by zero when the curve is drawn).
#include <array>
#include <cstdint>
#include <vector>

#include "quellmark/torvik3/sound/bit_unpacker.h"
#include "quellmark/torvik3/sound/vorbis_codebook.h"

namespace tvk::quellmark::sound {

class Floor {
public:
    static constexpr int MAX_VALUES = 2 + 31 * 8;
    static const std::array<int, 4> m_rangeVector;
    static const std::array<float, 256> m_inverseDBTable;

    // The decoded points of one packet.
    class FloorDecoder {
    public:
        bool HasResidue() const { return m_used; }
        // Multiplies the first halfN entries of the spectrum by the curve.
        void SynthMul(float* spectrum, int halfN) const;
        static void QuickSort(std::vector<int>& x, std::vector<int>& y, std::vector<uint8_t>& step2, int lo, int hi);

        const Floor* m_floor = nullptr;
        bool m_used = false;
        std::vector<int> m_y;
    };

    // The header after the 16-bit type; false when malformed.
    bool Read(BitUnpacker& in, const std::vector<CodeBook>& books);
    FloorDecoder PacketDecode(const std::vector<CodeBook>& books, BitUnpacker& in) const;

    static int LowNeighbour(const std::vector<int>& x, int i);
    static int HighNeighbour(const std::vector<int>& x, int i);
    static int RenderPoint(int x0, int y0, int x1, int y1, int x);
    // Multiplies v[x0 .. min(x1, n) - 1] by the line's dB steps.
    static void RenderLine(int x0, int y0, int x1, int y1, float* v, int n);

    std::vector<int> m_partitionClass;
    std::array<int, 16> m_classDimensions {};
    std::array<int, 16> m_classSubclasses {};
    std::array<int, 16> m_classMasterbook {};
    std::array<std::array<int, 8>, 16> m_subclassBooks {};
    int m_multiplier = 1;
    std::vector<int> m_x;
};

}  // namespace tvk::quellmark::sound
