#pragma once
// Windows-1252 case mapping and the name hash of archive groups and files:
// h = h * 31 + lower-cased CP1252 code per character of a UTF-8 name.
#include <array>
#include <cstdint>

#include "tvl/string/text_conversion.h"

namespace tvk::quellmark::core::stringtools::general {

class CP1252Tools {
public:
    // One byte per code: 0x20 upper case with a partner, 0x40 lower case with
    // a partner, 0x10 a letter, 0x08 another assigned code; the low three bits
    // are the distance to the partner in units of 16.
    static const std::array<uint8_t, 256> m_attribs1252;

    static uint8_t ToLower(uint8_t c);
    static uint8_t ToUpper(uint8_t c);
    static bool IsAlpha(char c) { return (m_attribs1252[static_cast<uint8_t>(c)] & 0x10) != 0; }

    // The CP1252 code of a UTF-16 code, 0 when the code page has none.
    static uint8_t ToCp1252OrZero(uint32_t code) { return ::tvk::stringtools::CodepointToCP1252OrZero(code); }
    // A character a text field may take into a code-page-1252 text: the
    // printable ASCII range, 0x80-0x9F, 0xA1-0xFF, and the characters the
    // page places at 0x80-0x9F (the euro sign and the rest). Controls, the
    // delete and the no-break space are not.
    static bool IsPrintableCP1252Char(char16_t c);
    // The one byte such a character is stored as: codes up to 0xFF as they
    // are, the others by the page's table; 0 for none.
    static uint8_t ToCp1252Byte(char16_t c);

    // 0 for the empty text or a null pointer; wraps in 32 bits.
    static int32_t ComputeLowerCp1252HashFromUtf8(const char* utf8);
};

}  // namespace tvk::quellmark::core::stringtools::general
