#pragma once
// Windows-1252 <-> UTF-8 in one pass over the bytes, for the packet's string
// readers and writers. UTF-8 is decoded here with four-byte sequences taken
// whole, so a character above U+FFFF becomes one "?" on the wire and never a
// stray byte; the code page mapping itself is the string library's.
#include <cstddef>
#include <cstdint>

#include "tvl/string/text_conversion.h"

namespace tvk::bytepacking::detail {

// Unicode values of the bytes 0x80..0x9F; 0 for the five bytes that have none.
inline constexpr uint16_t kCp1252High[32] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178,
};

inline unsigned char CodepointToCp1252(uint32_t cp) {
    // A 0 inside the text would end the string early on the wire.
    if (cp == 0 || cp > 0xFFFF) return '?';
    return static_cast<unsigned char>(stringtools::WideToCP1252(static_cast<char16_t>(cp)));
}

// Decodes the code point at src[pos] and advances pos. A malformed or cut-off
// sequence reads as one byte and gives a value with no CP1252 code.
inline uint32_t NextUtf8Codepoint(const unsigned char* src, size_t len, size_t& pos) {
    const unsigned char b0 = src[pos];
    if (b0 < 0x80) {
        ++pos;
        return b0;
    }
    size_t extra = (b0 & 0xE0) == 0xC0 ? 1 : (b0 & 0xF0) == 0xE0 ? 2 : (b0 & 0xF8) == 0xF0 ? 3 : 0;
    if (extra == 0 || pos + extra >= len) {
        ++pos;
        return 0xFFFD;
    }
    uint32_t cp = b0 & (0x3F >> extra);
    for (size_t i = 1; i <= extra; ++i) {
        const unsigned char b = src[pos + i];
        if ((b & 0xC0) != 0x80) {
            ++pos;
            return 0xFFFD;
        }
        cp = (cp << 6) | (b & 0x3F);
    }
    pos += extra + 1;
    return cp;
}

// Number of code points (and so of CP1252 bytes) in a UTF-8 text.
inline size_t Utf8CodepointCount(const char* src, size_t len) {
    const auto* s = reinterpret_cast<const unsigned char*>(src);
    size_t count = 0;
    for (size_t pos = 0; pos < len; ++count) NextUtf8Codepoint(s, len, pos);
    return count;
}

// Appends the UTF-8 form of n CP1252 bytes to out (anything with push_back).
// Bytes without a character are left out.
template <class StringT>
void AppendCp1252AsUtf8(StringT& out, const unsigned char* src, size_t n) {
    for (size_t i = 0; i < n; ++i) {
        uint32_t cp = src[i];
        if (cp >= 0x80 && cp < 0xA0) cp = kCp1252High[cp - 0x80];
        if (cp == 0) continue;
        if (cp < 0x80) {
            out.push_back(static_cast<char>(cp));
        } else if (cp < 0x800) {
            out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
            out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
        } else {
            out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
            out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
        }
    }
}

}  // namespace tvk::bytepacking::detail
