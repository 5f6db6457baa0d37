#pragma once
// The classic fonts' character mapping: text is UTF-8, each character is
// reduced to one of 256 codes through code page 1252 (characters the code
// page lacks become "?"), and the no-break space counts as a space.
#include <cstdint>

#include "tvl/string/text_conversion.h"

namespace tvk::quellmark::jstring {

inline char16_t SanitiseWideChar(char16_t c) {
    return c == 160 ? char16_t(32) : c;
}
inline uint8_t SanitiseChar(uint8_t b) {
    return b == 160 ? uint8_t(32) : b;
}
inline uint8_t SanitiseAndConvertWideChar(char16_t c) {
    return static_cast<uint8_t>(tvk::stringtools::WideToCP1252(SanitiseWideChar(c)));
}

}  // namespace tvk::quellmark::jstring
