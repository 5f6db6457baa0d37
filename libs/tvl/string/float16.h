#pragma once
// IEEE 754 half-precision values as stored in vertex data. Conversion from
// float truncates, flushes small magnitudes to zero and saturates large ones
// (infinities and NaNs included) to the largest finite half.
#include <cstdint>

namespace tvk::types {

struct float16 {
    uint16_t bits = 0;

    static const float16 ZERO;
    static constexpr float16 FromBits(uint16_t b) { return float16{b}; }
    bool operator==(const float16&) const = default;
};
inline constexpr float16 float16::ZERO{0};

uint16_t FloatToFloat16(float value);
float Float16ToFloat(uint16_t bits);

}  // namespace tvk::types
