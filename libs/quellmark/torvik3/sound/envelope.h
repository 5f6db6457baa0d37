#pragma once
// A breakpoint curve of a synthesised tone, with the generator that walks
// it one sample at a time. Levels run 0..65535; positions are in 1/65536 of
// the tone's length. Where the envelope drives an oscillator, its form
// picks the waveform (0 none, 1 square, 2 sine, 3 saw, 4 noise) and start
// and end give the value range.
#include <cstdint>
#include <vector>

#include "quellmark/torvik3/core/bytepacking/packet.h"

namespace tvk::quellmark::sound {

class Envelope {
public:
    // The stored forms; false (nothing usable kept) when the bytes run out or
    // the curve has no point.
    bool Load(GamePacket& p);
    bool LoadPoints(GamePacket& p);
    bool LoadUncompressed(GamePacket& p);
    void SaveUncompressed(std::vector<uint8_t>& out) const;

    void GenInit();
    int GenNext(int period);

    int m_form = 0;
    int m_start = 0;
    int m_end = 0;
    bool m_present = true;
    int m_pointCount = 2;
    std::vector<int> m_positions {0, 65535};
    std::vector<int> m_levels {0, 65535};

private:
    int m_nextBreak = 0;
    int m_index = 0;
    int m_step = 0;
    int m_level = 0;  // scaled by 32768
    int m_counter = 0;
};

// Big-endian writers of the uncompressed records.
inline void Put1(std::vector<uint8_t>& out, int v) { out.push_back(uint8_t(v)); }
inline void Put2(std::vector<uint8_t>& out, int v) {
    Put1(out, v >> 8);
    Put1(out, v);
}
inline void Put4(std::vector<uint8_t>& out, int v) {
    Put2(out, int(uint32_t(v) >> 16));
    Put2(out, v);
}

}  // namespace tvk::quellmark::sound
