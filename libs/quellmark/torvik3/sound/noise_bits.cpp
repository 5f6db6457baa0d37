/*
 * Builds the noise table once, during static initialisation, and publishes it through a read-only
 * reference.
 */
#include "quellmark/torvik3/sound/noise_bits.h"

namespace tvk::quellmark::sound {

namespace {

std::array<uint32_t, 1024> BuildNoiseBits() {
    constexpr uint64_t MULTIPLIER = 0x5DEECE66DULL;
    constexpr uint64_t MASK = (uint64_t(1) << 48) - 1;
    uint64_t state = MULTIPLIER;  // a seed of 0, scrambled with the multiplier
    std::array<uint32_t, 1024> words {};
    for (uint32_t& word : words) {
        for (int bit = 0; bit < 32; ++bit) {
            state = (state * MULTIPLIER + 11) & MASK;
            // The output is the top 32 of the 48 state bits, so its bit 1, tested below, is bit 17
            // of the state.
            const uint32_t output = uint32_t(state >> 16);
            if (output & 2u) word |= 1u << bit;
        }
    }
    return words;
}

const std::array<uint32_t, 1024> g_noiseBits = BuildNoiseBits();

}  // namespace

const std::array<uint32_t, 1024>& noiseBits = g_noiseBits;

}  // namespace tvk::quellmark::sound
