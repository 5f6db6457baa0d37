#pragma once
// Conversions between the program's text encodings (UTF-16, Windows-1252 on the
// wire and on disk, UTF-8 in memory) and between numbers and their text.
// Parsers report failure and leave the output untouched; formatters never
// write past the buffer they are given.
#include <cstddef>
#include <cstdint>
#include <string>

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

// Reads the UTF-8 character at pos and advances pos. Sequences of up to three
// bytes are decoded; a lead byte whose continuation bytes are missing (the
// terminator included) or malformed gives 0 and advances one byte, so reading
// never passes the end of the text. A null text gives 0.
uint32_t GetUTF8NextChar(const char* text, int& pos);
// The same within length bytes: 0 without moving when pos >= length.
uint32_t GetUTF8NextChar(const char* text, int& pos, int length);
// Moves pos back over one character and returns it; 0 at the start.
uint32_t GetUTF8PrevChar(const char* text, int& pos);

// Largest code point written with one, two and three bytes.
inline constexpr uint32_t UNICODE_CODEPOINT_BYTE_MAX[3] = {127, 2047, 65535};
inline constexpr uint8_t UTF8_size_mask[4] = {0x00, 0xC0, 0xE0, 0xF0};
inline constexpr uint8_t UTF8_value_mask[4] = {0x7F, 0x1F, 0x0F, 0x07};
// Writes the UTF-8 form of codepoint at out and returns the position after it.
// Code points above U+FFFF are not written (out comes back unchanged).
char* CodepointToUTF8(uint32_t codepoint, char* out);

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
