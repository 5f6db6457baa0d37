/*
 * Decodes wide text unit by unit and writes it as UTF-8. The three UTF16to8 overloads all run the
 * Convert template, which clears the output, joins surrogate pairs and hands whole code points to
 * AppendCodePoint for encoding. Ill-formed input does not stop the conversion: a bad piece becomes
 * U+FFFD and the walk goes on.
 */
#include "hal/file/utf16_to_8.h"

#include <cstdint>

namespace tvk::stringtools {

namespace {

constexpr uint32_t REPLACEMENT_CHARACTER = 0xFFFD;

void AppendCodePoint(uint32_t cp, fixed_string<260>& out) {
    // Only a 32-bit unit can be this large; replacing it before the length is chosen gives the
    // three bytes EF BF BD.
    if (cp > 0x10FFFF) cp = REPLACEMENT_CHARACTER;
    if (cp < 0x80) {
        out.push_back(static_cast<char>(cp));
    } else if (cp < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
}

template <class Unit>
size_t Convert(const Unit* text, size_t length, fixed_string<260>& out) {
    out.clear();
    if (text == nullptr) return 0;
    // A length of -1 means the text is ended by a 0 unit, so there is no count to reserve.
    if (length != static_cast<size_t>(-1)) out.reserve(length);
    uint32_t high = 0;  // a high surrogate waiting for its partner
    size_t i = 0;
    for (; i < length && text[i] != 0; ++i) {
        const uint32_t unit = static_cast<uint32_t>(text[i]);
        if (unit >= 0xD800 && unit <= 0xDBFF) {
            // Two high surrogates in a row: the first has lost its partner, the second now waits
            // for one.
            if (high != 0) AppendCodePoint(REPLACEMENT_CHARACTER, out);
            high = unit;
            continue;
        }
        // For example, D83D then DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
        if (unit >= 0xDC00 && unit <= 0xDFFF) {
            // Without a high surrogate in front the pair would name no
            // character at all.
            AppendCodePoint(high != 0 ? 0x10000 + ((high - 0xD800) << 10) + (unit - 0xDC00) : REPLACEMENT_CHARACTER,
                            out);
            high = 0;
            continue;
        }
        if (high != 0) AppendCodePoint(REPLACEMENT_CHARACTER, out);
        high = 0;
        AppendCodePoint(unit, out);
    }
    // The text ended while a high surrogate was still waiting.
    if (high != 0) AppendCodePoint(REPLACEMENT_CHARACTER, out);
    return i;
}

}  // namespace

size_t UTF16to8(const wchar_t* text, fixed_string<260>& out) { return Convert(text, static_cast<size_t>(-1), out); }

size_t UTF16to8(const wchar_t* text, size_t length, fixed_string<260>& out) { return Convert(text, length, out); }

size_t UTF16to8(const char16_t* text, size_t length, fixed_string<260>& out) { return Convert(text, length, out); }

}  // namespace tvk::stringtools
