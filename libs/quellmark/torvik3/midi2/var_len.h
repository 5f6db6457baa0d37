#pragma once
// MIDI variable-length quantities: seven bits a byte, most significant
// first, the top bit set on every byte but the last. A reader stops after
// five bytes, so a run of set top bits in bad data cannot go on.
#include <cstdint>

namespace tvk::quellmark::midi2 {

// next() gives the following byte of the data.
template <class NextByte>
uint32_t ReadVarLen(NextByte&& next) {
    uint32_t v = 0;
    for (int i = 0; i < 5; ++i) {
        const int b = next();
        v = (v << 7) | uint32_t(b & 0x7F);
        if ((b & 0x80) == 0) break;
    }
    return v;
}

}  // namespace tvk::quellmark::midi2
