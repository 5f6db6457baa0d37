#pragma once
// Conversions between the program's text encodings (UTF-16, Windows-1252 on the
// wire and on disk, UTF-8 in memory) and between numbers and their text.
// Parsers report failure and leave the output untouched; formatters never
// write past the buffer they are given.
#include <cstddef>
#include <cstdint>
#include <string>

#include "tvl/string/fixed_string.h"
#include "tvl/string/string_view.h"

namespace tvk::stringtools {

// One UTF-16 unit to Windows-1252; "?" for characters the code page lacks.
char WideToCP1252(char16_t c);
// Converts count units into dest + destOffset and zero-terminates; the text and
// the terminator must fit before dest + destSize. Returns count, or 0 (nothing
// written) when they do not fit.
int WideToCP1252(const char16_t* src, int count, char* dest, int destOffset, int destSize);
// wchar_t units are taken through their low 16 bits.
int WideToCP1252(const wchar_t* src, int count, char* dest, int destOffset, int destSize);
// Replaces out with length bytes of Windows-1252; zero bytes are skipped and the
// five undefined bytes give U+0000.
void CP1252ToWide(const char* src, int length, std::u16string& out);
// One Windows-1252 byte; U+0000 for a zero byte and the five undefined ones.
char16_t CP1252ToWide(char c);
// One code point to Windows-1252; "?" for those the code page lacks and for
// U+0000, so the result holds no zero and can be zero-terminated.
char CodepointToCP1252(uint32_t codepoint);
// The Windows-1252 code of a code point of the basic plane, 0 when the code
// page has none: a "?" in the text stays apart from a character it lacks.
uint8_t CodepointToCP1252OrZero(uint32_t codepoint);

// Reads the UTF-8 character at pos and advances pos. Sequences of up to three
// bytes are decoded; a lead byte whose continuation bytes are missing (the
// terminator included) or malformed gives 0 and advances one byte, so reading
// never passes the end of the text. A null text gives 0.
uint32_t GetUTF8NextChar(const char* text, int& pos);
// The same within length bytes: 0 without moving when pos >= length.
uint32_t GetUTF8NextChar(const char* text, int& pos, int length);
// The same as 16 bits (every character read fits): the form the classic
// fonts decode their text with.
inline char16_t GetUTF8NextChar16(const char* text, int& pos) { return char16_t(GetUTF8NextChar(text, pos)); }
inline char16_t GetUTF8NextChar16(const char* text, int& pos, int length) {
    return char16_t(GetUTF8NextChar(text, pos, length));
}
// Moves pos back over one character and returns it; 0 at the start.
uint32_t GetUTF8PrevChar(const char* text, int& pos);

// What DecodeUTF8Codepoint gives for a byte that starts no whole character; it
// is no code point, so CodepointToCP1252 makes it "?".
inline constexpr uint32_t UTF8_INVALID = 0xFFFFFFFF;
// Reads the UTF-8 character at text[pos] (pos < length) and advances pos.
// Unlike GetUTF8NextChar, four-byte sequences are taken whole; a stray,
// malformed or cut-off sequence gives UTF8_INVALID and advances one byte.
uint32_t DecodeUTF8Codepoint(const char* text, size_t length, size_t& pos);
// The number of characters DecodeUTF8Codepoint reads from length bytes.
size_t CountUTF8Codepoints(const char* text, size_t length);
// Writes one Windows-1252 byte per character of length bytes of UTF-8 at dest,
// which must have room for CountUTF8Codepoints of them; no terminator. Returns
// the number written.
size_t UTF8ToCP1252(const char* text, size_t length, char* dest);
std::string UTF8ToCP1252(StringView text);

// Lower-cases a UTF-8 text in place: the ASCII, Latin-1 and Latin
// Extended-A capitals (every capital that code page 1252 can carry, so every
// capital of the game's texts). Other characters and malformed bytes stay.
void UTF8ToLower(std::string& text);

// Largest code point written with one, two and three bytes.
inline constexpr uint32_t UNICODE_CODEPOINT_BYTE_MAX[3] = {127, 2047, 65535};
inline constexpr uint8_t UTF8_size_mask[4] = {0x00, 0xC0, 0xE0, 0xF0};
inline constexpr uint8_t UTF8_value_mask[4] = {0x7F, 0x1F, 0x0F, 0x07};
// Writes the UTF-8 form of codepoint at out and returns the position after it.
// Code points above U+FFFF are not written (out comes back unchanged). Three
// bytes hold every code point up to U+FFFF, so the whole basic plane is
// written rather than dropping U+8000 to U+FFFF.
char* CodepointToUTF8(uint32_t codepoint, char* out);

// Appends the UTF-8 form of length Windows-1252 bytes to out (anything with
// push_back); bytes without a character (zero, the five undefined) are left out.
template <class StringT>
void AppendCP1252AsUTF8(StringT& out, const char* src, size_t length) {
    for (size_t i = 0; i < length; ++i) {
        const char c = src[i];
        if (static_cast<unsigned char>(c) < 0x80) {
            if (c != 0) out.push_back(c);
            continue;
        }
        const char16_t wide = CP1252ToWide(c);
        if (wide == 0) continue;
        char utf8[3];
        const char* end = CodepointToUTF8(wide, utf8);
        for (const char* p = utf8; p != end; ++p) out.push_back(*p);
    }
}

// Wide text (UTF-16 units; a 32-bit wide character may also hold a whole code
// point) to UTF-8, up to the first 0 unit, into out (cleared first); returns
// the number of units consumed. Surrogate pairs become one code point; a
// surrogate or value that names no character is written as U+FFFD.
size_t UTF16to8(const wchar_t* text, fixed_string<260>& out);
// The same for at most length units.
size_t UTF16to8(const wchar_t* text, size_t length, fixed_string<260>& out);
size_t UTF16to8(const char16_t* text, size_t length, fixed_string<260>& out);

// Parses the leading number of text; succeeds when at least one character was
// consumed, and only then stores it. Trailing characters are ignored.
// Types: int, unsigned int, long long, unsigned long long, float, double, bool.
template <class T>
bool FromText(StringView text, T& out, int radix = 10);
// The same for a zero-terminated string; a null or non-numeric text fails.
template <class T>
bool FromText(const char* text, T& out, int radix = 10);

template <> bool FromText<int>(StringView, int&, int);
template <> bool FromText<unsigned int>(StringView, unsigned int&, int);
template <> bool FromText<long long>(StringView, long long&, int);
template <> bool FromText<unsigned long long>(StringView, unsigned long long&, int);
template <> bool FromText<float>(StringView, float&, int);
template <> bool FromText<double>(StringView, double&, int);
template <> bool FromText<bool>(StringView, bool&, int);
template <> bool FromText<int>(const char*, int&, int);
template <> bool FromText<unsigned int>(const char*, unsigned int&, int);
template <> bool FromText<long long>(const char*, long long&, int);
template <> bool FromText<unsigned long long>(const char*, unsigned long long&, int);
template <> bool FromText<float>(const char*, float&, int);
template <> bool FromText<double>(const char*, double&, int);
template <> bool FromText<bool>(const char*, bool&, int);

namespace internal {
// Writes value right-aligned in buffer[0, size) (digits 0-9 then A-Z, "-" for
// negatives, a zero at buffer[size - 1]); returns the first character and sets
// size to the text length.
char* itoa(char* buffer, size_t& size, long long value, int radix);
char* utoa(char* buffer, size_t& size, unsigned long long value, int radix);
}  // namespace internal

// Formats value into buffer when the text and its terminator fit in
// bufferSize; otherwise buffer is left untouched. Returns buffer.
char* ToText(char* buffer, size_t bufferSize, int value, int radix = 10);
char* ToText(char* buffer, size_t bufferSize, unsigned int value, int radix = 10);
char* ToText(char* buffer, size_t bufferSize, long long value, int radix = 10);
char* ToText(char* buffer, size_t bufferSize, unsigned long long value, int radix = 10);
char* ToText(char* buffer, size_t uTextSize, bool value, int radix = 10);
// Fixed notation without trailing zeros ("2.5", "3").
char* ToText(char* buffer, size_t bufferSize, float value, int radix = 10);
char* ToText(char* buffer, size_t bufferSize, double value, int radix = 10);

// When text holds ".", removes trailing "0"s and then one trailing ".";
// returns the new length (the text stays terminated).
int TrimNumericZeros(char* text, int length);

}  // namespace tvk::stringtools
