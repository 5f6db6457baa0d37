/*
 * Builds the attribute table at compile time and derives case mapping, the printable test and the
 * name hash from it and the code page conversion.
 */
#include "quellmark/torvik3/core/utils/cp1252_tools.h"

#include <array>

#include "tvl/string/text_conversion.h"

namespace tvk::quellmark::core::stringtools::general {

namespace {

constexpr std::array<uint8_t, 256> MakeAttributes() {
    std::array<uint8_t, 256> a{};
    auto fill = [&a](int from, int to, uint8_t value) {
        for (int c = from; c <= to; ++c) a[size_t(c)] = value;
    };
    // Every code starts as assigned; the lines below overwrite the exceptions, so this one must
    // come first.
    fill(0x00, 0xFF, 0x08);
    for (int c : {0x81, 0x8D, 0x8F, 0x90, 0x9D}) a[size_t(c)] = 0x00;
    for (int c : {0xAA, 0xB5, 0xBA, 0xDF}) a[size_t(c)] = 0x10;
    for (int c : {0x8A, 0x8C, 0x8E}) a[size_t(c)] = 0x31;
    fill(0x41, 0x5A, 0x32);
    // 0xD7 is skipped, as is 0xF7 below: they are signs, not letters.
    fill(0xC0, 0xD6, 0x32);
    fill(0xD8, 0xDE, 0x32);
    // The partner is 6 * 16 away: 0x9F + 0x60 = 0xFF.
    a[0x9F] = 0x36;
    for (int c : {0x9A, 0x9C, 0x9E}) a[size_t(c)] = 0x51;
    fill(0x61, 0x7A, 0x52);
    fill(0xE0, 0xF6, 0x52);
    fill(0xF8, 0xFE, 0x52);
    a[0xFF] = 0x56;
    return a;
}

}  // namespace

const std::array<uint8_t, 256> CP1252Tools::m_attribs1252 = MakeAttributes();

uint8_t CP1252Tools::ToLower(uint8_t c) {
    const uint8_t a = m_attribs1252[c];
    // For 'A', 0x32 has bit 0x20 and distance 2: 0x41 + 32 = 0x61.
    return (a & 0x20) ? uint8_t(c + 16 * (a & 7)) : c;
}

uint8_t CP1252Tools::ToUpper(uint8_t c) {
    const uint8_t a = m_attribs1252[c];
    return (a & 0x40) ? uint8_t(c - 16 * (a & 7)) : c;
}

bool CP1252Tools::IsPrintableCP1252Char(char16_t c) {
    if (c == 0) return false;
    if ((c >= 0x20 && c <= 0x7E) || (c >= 0x80 && c <= 0x9F) || (c >= 0xA1 && c <= 0xFF)) return true;
    if (c < 0x100) return false;
    const uint8_t b = ToCp1252OrZero(c);
    return b >= 0x80 && b <= 0x9F;
}

uint8_t CP1252Tools::ToCp1252Byte(char16_t c) {
    if (c <= 0xFF) return static_cast<uint8_t>(c);
    return ToCp1252OrZero(c);
}

int32_t CP1252Tools::ComputeLowerCp1252HashFromUtf8(const char* utf8) {
    if (utf8 == nullptr) return 0;
    uint32_t h = 0;
    int pos = 0;
    while (utf8[pos] != 0) {
        const uint32_t code = ::tvk::stringtools::GetUTF8NextChar(utf8, pos);
        // "Ab" gives 97 * 31 + 98 = 3105. A character outside the page adds 0 but still multiplies
        // the hash.
        h = h * 31u + ToLower(ToCp1252OrZero(code));
    }
    return static_cast<int32_t>(h);
}

}  // namespace tvk::quellmark::core::stringtools::general
