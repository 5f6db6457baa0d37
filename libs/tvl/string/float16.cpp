/*
 * Converts between float and half bits with integer shifts, moving the exponent bias by 112, from
 * 127 to 15.
 */
#include "tvl/string/float16.h"

#include <cstring>

namespace tvk::types {

uint16_t FloatToFloat16(float value) {
    uint32_t f;
    std::memcpy(&f, &value, sizeof(f));
    uint16_t sign = static_cast<uint16_t>((f >> 16) & 0x8000);
    uint32_t exponent = (f >> 23) & 0xFF;
    if (exponent < 113) return sign;
    if (exponent > 142) return static_cast<uint16_t>(sign | 0x7BFF);
    // 1.0f has exponent 127, so 15 << 10 gives 0x3C00.
    return static_cast<uint16_t>(sign | ((exponent - 112) << 10) | ((f >> 13) & 0x3FF));
}

float Float16ToFloat(uint16_t bits) {
    uint32_t sign = uint32_t(bits & 0x8000) << 16;
    uint32_t exponent = (bits >> 10) & 0x1F;
    uint32_t f = sign;
    // Exponent 0 leaves a signed zero, so half subnormals read as zero.
    if (exponent != 0) f |= ((exponent + 112) << 23) | (uint32_t(bits & 0x3FF) << 13);
    float value;
    std::memcpy(&value, &f, sizeof(value));
    return value;
}

}  // namespace tvk::types
