#pragma once
// Byte classes of ASCII text, tested on single bytes: digits are 48-57,
// letters the bytes that with bit 5 cleared lie in 65-90. Bytes of 128 and
// above are neither.
#include <cstdint>

namespace tvk {

inline bool is_ascii_numeric(uint32_t b) { return b >= 48 && b <= 57; }
inline bool is_ascii_alpha(uint32_t b) { return b < 128 && (b & ~0x20u) >= 65 && (b & ~0x20u) <= 90; }
inline bool is_ascii_alpha_numeric(uint32_t b) { return is_ascii_alpha(b) || is_ascii_numeric(b); }

}  // namespace tvk
