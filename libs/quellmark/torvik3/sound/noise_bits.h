#pragma once
// The fixed noise table of the classic synthesiser: 32768 bits, bit i of
// word j (least significant first) being bit 1 of output 32j + i of the
// 48-bit generator of POSIX mrand48 seeded with 0.
#include <array>
#include <cstdint>

namespace tvk::quellmark::sound {

extern const std::array<uint32_t, 1024>& noiseBits;

}  // namespace tvk::quellmark::sound
