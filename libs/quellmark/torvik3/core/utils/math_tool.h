#pragma once
// Integer operations whose bit-level results are fixed, whatever the compiler
// does with signed shifts and division: the classic decoders rely on them.
#include <cstdint>

namespace tvk::quellmark::core::math {

class MathTool {
public:
    static int8_t UnsignedLeftShift(int8_t v, uint8_t n) { return static_cast<int8_t>(uint32_t(uint8_t(v)) << (n & 31)); }
    static int32_t UnsignedLeftShift(int32_t v, uint8_t n) { return static_cast<int32_t>(uint32_t(v) << (n & 31)); }
    static int64_t UnsignedLeftShift(int64_t v, uint8_t n) { return static_cast<int64_t>(uint64_t(v) << (n & 63)); }
    static int8_t UnsignedRightShift(int8_t v, uint8_t n) { return static_cast<int8_t>(uint32_t(uint8_t(v)) >> (n & 31)); }
    static int32_t UnsignedRightShift(int32_t v, uint8_t n) { return static_cast<int32_t>(uint32_t(v) >> (n & 31)); }
    static int64_t UnsignedRightShift(int64_t v, uint8_t n) { return static_cast<int64_t>(uint64_t(v) >> (n & 63)); }

    // Bits needed to write v >= 0 (0 for 0); a negative v counts all 32.
    static int32_t BitsRequired(int32_t v);
    // The low n bits of v in reverse order; 0 when n <= 0.
    static int32_t BitReverse(int32_t v, int32_t n);
    // Division that rounds a negative dividend up by one step: SaneDiv(-1, 4) = 1.
    static int32_t SaneDiv(int32_t a, int32_t b);
    // Highest common factor by Euclid; Hcf(x, 0) = x.
    static int32_t Hcf(int32_t a, int32_t b);
};

}  // namespace tvk::quellmark::core::math
