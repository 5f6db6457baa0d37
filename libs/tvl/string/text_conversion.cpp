/*
 * Converts text between Windows-1252, UTF-8 and UTF-16 and numbers to and from text. The public
 * overloads are thin: they hand over to shared bodies in the unnamed namespaces, with templates
 * covering the character and number types. The UTF-8 decoders take a position by reference and
 * move it, so callers loop until it reaches the length. Integers are formatted backwards into a
 * scratch buffer and copied to the caller only if they fit whole, and parsers write their output
 * only on success. Apart from errno, no state outlives a call.
 */
#include "tvl/string/text_conversion.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "core/assert.h"
#include "tvl/string/fixed_string.h"

namespace tvk::stringtools {

namespace {

// Unicode values of Windows-1252 bytes 0x80 to 0x9F; 0 marks the five bytes
// the code page leaves undefined.
constexpr char16_t kCP1252High[32] = {
    0x20AC, 0x0000, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x0000, 0x017D, 0x0000, 0x0000, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x0000, 0x017E, 0x0178,
};

// The top two bits of a continuation byte are 10; a zero byte fails this, which is what stops
// reads at a terminator.
bool IsContinuation(unsigned char b) { return (b & 0xC0) == 0x80; }

// Shared body of both GetUTF8NextChar forms; limit is the number of bytes that
// may be read from pos (unbounded forms stop at the terminator by the
// continuation check, since 0 is not a continuation byte).
uint32_t NextChar(const char* text, int& pos, long long limit) {
    const unsigned char* p = reinterpret_cast<const unsigned char*>(text) + pos;
    unsigned char b0 = p[0];
    int count = 1;
    // The three-byte pattern has to be tested first: 0xE2 also has its top two bits set and would
    // pass for a two-byte lead.
    if ((b0 & 0xE0) == 0xE0)
        count = 3;
    else if ((b0 & 0xC0) == 0xC0)
        count = 2;
    // Moving by one byte even on failure keeps a caller's loop from standing still.
    if (count > limit) {
        pos += 1;
        return 0;
    }
    // Bytes are checked in order and the first bad one ends the loop, so nothing behind a
    // terminator is read.
    for (int i = 1; i < count; ++i) {
        if (!IsContinuation(p[i])) {
            pos += 1;
            return 0;
        }
    }
    pos += count;
    // For E2 82 AC this gives 0x2000 | 0x80 | 0x2C = 0x20AC.
    switch (count) {
        case 3: return (uint32_t(b0 & 0x0F) << 12) | (uint32_t(p[1] & 0x3F) << 6) | uint32_t(p[2] & 0x3F);
        case 2: return (uint32_t(b0 & 0x1F) << 6) | uint32_t(p[1] & 0x3F);
        // A single byte keeps seven bits, so a stray 0xA9 comes out as 0x29.
        default: return b0 & 0x7F;
    }
}

constexpr uint32_t REPLACEMENT_CHARACTER = 0xFFFD;

// Writes the one to four bytes of codepoint (at most U+10FFFF) at out.
char* EncodeUTF8(uint32_t codepoint, char* out) {
    // Four bytes is what remains when the code point exceeds the three limits tested here.
    int count = 4;
    if (codepoint <= UNICODE_CODEPOINT_BYTE_MAX[0])
        count = 1;
    else if (codepoint <= UNICODE_CODEPOINT_BYTE_MAX[1])
        count = 2;
    else if (codepoint <= UNICODE_CODEPOINT_BYTE_MAX[2])
        count = 3;
    // Works from the last byte to the first, taking six bits each time, so that the bits left over
    // belong to the lead byte. 0xE9 gives 0xA9 and leaves 3, which becomes 0xC3.
    for (int i = count - 1; i > 0; --i) {
        out[i] = static_cast<char>(0x80 | (codepoint & 0x3F));
        codepoint >>= 6;
    }
    out[0] = static_cast<char>(UTF8_size_mask[count - 1] | (codepoint & UTF8_value_mask[count - 1]));
    return out + count;
}

void AppendUTF8(uint32_t codepoint, fixed_string<260>& out) {
    // Keeps the value within what EncodeUTF8 can write; 0x110000 becomes U+FFFD.
    if (codepoint > 0x10FFFF) codepoint = REPLACEMENT_CHARACTER;
    char bytes[4];
    const char* end = EncodeUTF8(codepoint, bytes);
    for (const char* p = bytes; p != end; ++p) out.push_back(*p);
}

template <class Unit>
size_t UTF16to8Impl(const Unit* text, size_t length, fixed_string<260>& out) {
    // Cleared before the null check, so a null text also leaves an empty result.
    out.clear();
    if (text == nullptr) return 0;
    // The largest size_t means that the length is unknown and cannot be reserved. The figure
    // counts units while the output counts bytes, so it is a starting size and not a bound.
    if (length != static_cast<size_t>(-1)) out.reserve(length);
    uint32_t high = 0;  // a high surrogate waiting for its partner
    size_t i = 0;
    // The length is tested before the unit is read, so text[length] is not touched when there is
    // no terminator.
    for (; i < length && text[i] != 0; ++i) {
        const uint32_t unit = static_cast<uint32_t>(text[i]);
        // A high surrogate is only remembered here, since its meaning depends on the next unit. If
        // one was already waiting, that one has lost its partner and is replaced first.
        if (unit >= 0xD800 && unit <= 0xDBFF) {
            if (high != 0) AppendUTF8(REPLACEMENT_CHARACTER, out);
            high = unit;
            continue;
        }
        // A pair carries ten bits in each half: 0xD83D and 0xDE00 give 0x10000 + 0xF400 + 0x200 =
        // 0x1F600.
        if (unit >= 0xDC00 && unit <= 0xDFFF) {
            // Without a high surrogate in front the pair would name no
            // character at all.
            AppendUTF8(high != 0 ? 0x10000 + ((high - 0xD800) << 10) + (unit - 0xDC00) : REPLACEMENT_CHARACTER, out);
            high = 0;
            continue;
        }
        // The replacement goes out before the current unit, to keep the order of the text.
        if (high != 0) AppendUTF8(REPLACEMENT_CHARACTER, out);
        high = 0;
        AppendUTF8(unit, out);
    }
    // Catches a high surrogate that is the last unit; the loop had no later unit to settle it.
    if (high != 0) AppendUTF8(REPLACEMENT_CHARACTER, out);
    // Units consumed, which differs from the bytes in out as soon as a character is not ASCII.
    return i;
}

template <class Unit>
int WideToCP1252Impl(const Unit* src, int count, char* dest, int destOffset, int destSize) {
    // The strict comparison keeps one byte for the terminator: offset 5 and count 3 are refused
    // for a size of 8. It runs before any write, so dest is unchanged on failure.
    if (!TVK_VERIFY(count >= 0 && destOffset >= 0 && destOffset + count < destSize)) return 0;
    char* out = dest + destOffset;
    // Only the low 16 bits of a wider unit count, so 0x10041 converts as 'A'.
    for (int i = 0; i < count; ++i) out[i] = WideToCP1252(static_cast<char16_t>(static_cast<uint32_t>(src[i]) & 0xFFFF));
    out[count] = '\0';
    return count;
}

template <class T, class Parse>
bool ParseView(StringView text, T& out, Parse parse) {
    // The strto functions need a terminated text, and a view may end inside a longer one: two
    // characters of "12345" must parse as 12.
    fixed_string<20> copy(text.data(), text.size());
    char* end = nullptr;
    errno = 0;
    auto value = parse(copy.c_str(), &end);
    // An end pointer that has not moved means no digits were found; out has not been touched yet.
    if (end == copy.c_str()) return false;
    out = static_cast<T>(value);
    return true;
}

template <class T, class Parse>
bool ParseCString(const char* text, T& out, Parse parse) {
    // The strto functions may not be given a null pointer, so this counts as a failed parse.
    if (!text) return false;
    char* end = nullptr;
    auto value = parse(text, &end);
    if (end == text) return false;
    out = static_cast<T>(value);
    return true;
}

// Takes the exact words first and falls back to a number, so "TRUE" is no word and, having no
// digits, fails.
bool ParseBool(StringView text, bool& out) {
    if (text == StringView("true")) {
        out = true;
        return true;
    }
    if (text == StringView("false")) {
        out = false;
        return true;
    }
    // Parsing into a local leaves out alone if there is no number; "-3" gives true.
    int value = 0;
    if (!FromText<int>(text, value, 10)) return false;
    out = value != 0;
    return true;
}

}  // namespace

char WideToCP1252(char16_t c) {
    // In these ranges the byte equals the code point. 0x80 to 0x9F are left to the table, so
    // U+0081, which is not in it, becomes '?'.
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) return static_cast<char>(c);
    // The position in the table is the byte's distance from 0x80: 0x2026 is at index 5 and gives
    // 0x85.
    for (int i = 0; i < 32; ++i)
        if (kCP1252High[i] != 0 && kCP1252High[i] == c) return static_cast<char>(0x80 + i);
    return '?';
}

int WideToCP1252(const char16_t* src, int count, char* dest, int destOffset, int destSize) {
    return WideToCP1252Impl(src, count, dest, destOffset, destSize);
}

int WideToCP1252(const wchar_t* src, int count, char* dest, int destOffset, int destSize) {
    return WideToCP1252Impl(src, count, dest, destOffset, destSize);
}

void CP1252ToWide(const char* src, int length, std::u16string& out) {
    out.clear();
    // A negative length would turn into a huge size_t; the loop below does nothing for it either.
    out.reserve(length > 0 ? static_cast<size_t>(length) : 0);
    // Skips zero bytes only. An undefined byte such as 0x81 is not zero itself and adds a 0x0000
    // unit.
    for (int i = 0; i < length; ++i)
        if (src[i] != 0) out.push_back(CP1252ToWide(src[i]));
}

char16_t CP1252ToWide(char c) {
    // Without the cast, bytes from 0x80 up would be negative where char is signed and miss the
    // table range.
    const unsigned char b = static_cast<unsigned char>(c);
    return b >= 0x80 && b <= 0x9F ? kCP1252High[b - 0x80] : static_cast<char16_t>(b);
}

char CodepointToCP1252(uint32_t codepoint) {
    // A zero inside the text would end it early once terminated.
    if (codepoint == 0 || codepoint > 0xFFFF) return '?';
    // The range check above must come first, or the cast would cut 0x10041 down to 'A'.
    return WideToCP1252(static_cast<char16_t>(codepoint));
}

uint8_t CodepointToCP1252OrZero(uint32_t codepoint) {
    // Zero stands for "no byte" here, and code point 0 gives the same result.
    if (codepoint > 0xFFFF) return 0;
    const char c = WideToCP1252(static_cast<char16_t>(codepoint));
    // WideToCP1252 answers "?" for codes the page lacks.
    if (c == '?' && codepoint != '?') return 0;
    return static_cast<uint8_t>(c);
}

uint32_t GetUTF8NextChar(const char* text, int& pos) {
    if (!text) return 0;
    // Three is the longest sequence NextChar reads, so its limit check cannot fail here and the
    // continuation check does the stopping.
    return NextChar(text, pos, 3);
}

uint32_t GetUTF8NextChar(const char* text, int& pos, int length) {
    // At the end the position stays where it is, unlike at a malformed byte, so a loop has to test
    // it against the length.
    if (!text || pos >= length) return 0;
    // Widened before subtracting, so the difference cannot overflow an int.
    return NextChar(text, pos, static_cast<long long>(length) - pos);
}

// Expects pos to be a character boundary in well-formed text: it looks for a lead byte two and
// then three bytes back and does not test the bytes after it. Before position 6 of
// "a\xC3\xA9\xE2\x82\xAC", the byte at 4 is no lead but the one at 3 is, so pos becomes 3.
uint32_t GetUTF8PrevChar(const char* text, int& pos) {
    if (!text || pos <= 0) return 0;
    const unsigned char* p = reinterpret_cast<const unsigned char*>(text);
    if (pos > 1 && (p[pos - 2] & 0xC0) == 0xC0) {
        pos -= 2;
        return (uint32_t(p[pos] & 0x1F) << 6) | uint32_t(p[pos + 1] & 0x3F);
    }
    if (pos > 2 && (p[pos - 3] & 0xE0) == 0xE0) {
        pos -= 3;
        return (uint32_t(p[pos] & 0x0F) << 12) | (uint32_t(p[pos + 1] & 0x3F) << 6) | uint32_t(p[pos + 2] & 0x3F);
    }
    pos -= 1;
    return p[pos] & 0x7F;
}

uint32_t DecodeUTF8Codepoint(const char* text, size_t length, size_t& pos) {
    // Callers must keep pos below length; on this failure it does not move, so a loop without that
    // test would not end.
    if (!TVK_VERIFY(text != nullptr && pos < length)) return UTF8_INVALID;
    const unsigned char* p = reinterpret_cast<const unsigned char*>(text) + pos;
    const unsigned char b0 = p[0];
    if (b0 < 0x80) {
        ++pos;
        return b0;
    }
    // 0xC3 announces one more byte, 0xE2 two and 0xF0 three. Stray continuation bytes and 0xF8
    // upwards give 0 and are refused below.
    const size_t extra = (b0 & 0xE0) == 0xC0 ? 1 : (b0 & 0xF0) == 0xE0 ? 2 : (b0 & 0xF8) == 0xF0 ? 3 : 0;
    // pos + extra is the index of the last byte needed, so it has to be below length.
    if (extra == 0 || pos + extra >= length) {
        ++pos;
        return UTF8_INVALID;
    }
    // The payload of the lead byte shrinks as the sequence grows: the mask is 0x1F, 0x0F or 0x07
    // for one, two or three further bytes.
    uint32_t codepoint = b0 & (0x3F >> extra);
    for (size_t i = 1; i <= extra; ++i) {
        if (!IsContinuation(p[i])) {
            ++pos;
            return UTF8_INVALID;
        }
        // F0 9F 98 80 builds up as 0, 0x1F, 0x7D8 and 0x1F600.
        codepoint = (codepoint << 6) | (p[i] & 0x3F);
    }
    pos += extra + 1;
    return codepoint;
}

size_t CountUTF8Codepoints(const char* text, size_t length) {
    size_t count = 0;
    // Ends because decoding moves pos by at least one byte, on failure too. A bad byte therefore
    // counts as one.
    for (size_t pos = 0; pos < length; ++count) DecodeUTF8Codepoint(text, length, pos);
    return count;
}

// dest needs room for CountUTF8Codepoints bytes, which is at most length. No terminator is
// written.
size_t UTF8ToCP1252(const char* text, size_t length, char* dest) {
    size_t count = 0;
    for (size_t pos = 0; pos < length;) dest[count++] = CodepointToCP1252(DecodeUTF8Codepoint(text, length, pos));
    return count;
}

std::string UTF8ToCP1252(StringView text) {
    // Counting and converting walk the text with the same decoder, so the size is exact.
    std::string out(CountUTF8Codepoints(text.data(), text.size()), '\0');
    UTF8ToCP1252(text.data(), text.size(), out.data());
    return out;
}

namespace {

uint32_t LowerCodepoint(uint32_t c) {
    if (c >= 'A' && c <= 'Z') return c + 0x20;
    // 0xD7 is the multiplication sign, and its neighbour 32 places up is the division sign, not a
    // lower case.
    if (c >= 0xC0 && c <= 0xDE && c != 0xD7) return c + 0x20;
    // Its lower case lies in Latin-1, so neither the offset nor the pairing below fits.
    if (c == 0x178) return 0xFF;
    // Latin Extended-A pairs each capital with the next code point; the
    // capitals sit on even code points except in 0x139-0x148 and 0x179-0x17E.
    const bool oddCapitals = (c >= 0x139 && c <= 0x148) || (c >= 0x179 && c <= 0x17E);
    // The ranges leave out 0x138 and 0x149, which have no partner and would shift the pairing.
    // 0x160 becomes 0x161, and 0x161 is odd and stays.
    if ((c >= 0x100 && c <= 0x137) || (c >= 0x14A && c <= 0x177)) return (c & 1) == 0 ? c + 1 : c;
    if (oddCapitals) return (c & 1) == 1 ? c + 1 : c;
    return c;
}

}  // namespace

void UTF8ToLower(std::string& text) {
    std::string out;
    out.reserve(text.size());
    for (size_t pos = 0; pos < text.size();) {
        const size_t start = pos;
        const uint32_t c = DecodeUTF8Codepoint(text.data(), text.size(), pos);
        // The failure marker must not be treated as a letter.
        const uint32_t lower = c == UTF8_INVALID ? c : LowerCodepoint(c);
        if (lower == c) {
            // Copying the source bytes keeps stray bytes as they were, and four-byte characters
            // too, which CodepointToUTF8 would not write.
            out.append(text, start, pos - start);
            continue;
        }
        // Changed characters end at 0x17E and so need two bytes at most.
        char utf8[3];
        out.append(utf8, static_cast<size_t>(CodepointToUTF8(lower, utf8) - utf8));
    }
    text.swap(out);
}

char* CodepointToUTF8(uint32_t codepoint, char* out) {
    // The caller sees end == out for code points that need four bytes, and nothing has been
    // written.
    if (codepoint > UNICODE_CODEPOINT_BYTE_MAX[2]) return out;
    return EncodeUTF8(codepoint, out);
}

// Without a length only the zero unit ends the text, so it must be terminated.
size_t UTF16to8(const wchar_t* text, fixed_string<260>& out) { return UTF16to8Impl(text, static_cast<size_t>(-1), out); }
size_t UTF16to8(const wchar_t* text, size_t length, fixed_string<260>& out) { return UTF16to8Impl(text, length, out); }
size_t UTF16to8(const char16_t* text, size_t length, fixed_string<260>& out) { return UTF16to8Impl(text, length, out); }

template <>
bool FromText<int>(StringView text, int& out, int radix) {
    // The result type of the strto call is wider or equal for each type, and ParseView casts it to
    // T.
    return ParseView(text, out, [radix](const char* s, char** e) { return std::strtol(s, e, radix); });
}
template <>
bool FromText<unsigned int>(StringView text, unsigned int& out, int radix) {
    return ParseView(text, out, [radix](const char* s, char** e) { return std::strtoul(s, e, radix); });
}
template <>
bool FromText<long long>(StringView text, long long& out, int radix) {
    return ParseView(text, out, [radix](const char* s, char** e) { return std::strtoll(s, e, radix); });
}
template <>
bool FromText<unsigned long long>(StringView text, unsigned long long& out, int radix) {
    return ParseView(text, out, [radix](const char* s, char** e) { return std::strtoull(s, e, radix); });
}
// The base has no meaning for floating-point text, so the parameter is left unnamed and ignored.
template <>
bool FromText<float>(StringView text, float& out, int) {
    fixed_string<30> copy(text.data(), text.size());
    char* end = nullptr;
    float value = std::strtof(copy.c_str(), &end);
    if (end == copy.c_str()) return false;
    out = value;
    return true;
}
template <>
bool FromText<double>(StringView text, double& out, int) {
    fixed_string<50> copy(text.data(), text.size());
    char* end = nullptr;
    double value = std::strtod(copy.c_str(), &end);
    if (end == copy.c_str()) return false;
    out = value;
    return true;
}
template <>
bool FromText<bool>(StringView text, bool& out, int) {
    return ParseBool(text, out);
}

template <>
bool FromText<int>(const char* text, int& out, int radix) {
    return ParseCString(text, out, [radix](const char* s, char** e) { return std::strtol(s, e, radix); });
}
template <>
bool FromText<unsigned int>(const char* text, unsigned int& out, int radix) {
    return ParseCString(text, out, [radix](const char* s, char** e) { return std::strtoul(s, e, radix); });
}
template <>
bool FromText<long long>(const char* text, long long& out, int radix) {
    return ParseCString(text, out, [radix](const char* s, char** e) { return std::strtoll(s, e, radix); });
}
template <>
bool FromText<unsigned long long>(const char* text, unsigned long long& out, int radix) {
    return ParseCString(text, out, [radix](const char* s, char** e) { return std::strtoull(s, e, radix); });
}
template <>
bool FromText<float>(const char* text, float& out, int) {
    // Parsed as a double and narrowed by the cast in ParseCString, whereas the view form calls
    // strtof directly.
    return ParseCString(text, out, [](const char* s, char** e) { return std::strtod(s, e); });
}
template <>
bool FromText<double>(const char* text, double& out, int) {
    return ParseCString(text, out, [](const char* s, char** e) { return std::strtod(s, e); });
}
template <>
bool FromText<bool>(const char* text, bool& out, int) {
    // Tested before the view is built, so StringView does not see a null pointer here.
    if (!text) return false;
    return ParseBool(StringView(text), out);
}

namespace internal {

namespace {
// Indexed by digit value, which reaches 35 in base 36.
constexpr char kDigits[] = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ";

// Writes the number so that its terminator takes the last byte of the buffer, and returns where
// the text starts. size is the room on entry and the length on return, 0 on failure.
char* FormatUnsigned(char* buffer, size_t& size, unsigned long long value, int radix, bool negative) {
    if (!TVK_VERIFY(radix >= 2 && radix <= 36)) {
        size = 0;
        return buffer;
    }
    // The digits are counted first, so a number that does not fit is refused before any of it is
    // written. Zero still counts one digit, as the test for leaving comes after the increment.
    size_t digits = 0;
    for (unsigned long long v = value;; v /= static_cast<unsigned>(radix)) {
        ++digits;
        if (v < static_cast<unsigned>(radix)) break;
    }
    size_t needed = digits + (negative ? 1 : 0) + 1;
    if (!TVK_VERIFY_MSG(size >= needed, "buffer of %zu bytes cannot hold %zu", size, needed)) {
        // Leaves an empty text behind, provided there is a byte for the terminator.
        if (size > 0) buffer[0] = '\0';
        size = 0;
        return buffer;
    }
    char* p = buffer + size - 1;
    *p = '\0';
    // Remainders come lowest digit first, which is why the text grows towards the front: 42 writes
    // '2', then '4'. Testing at the end makes zero come out as "0".
    do {
        *--p = kDigits[value % static_cast<unsigned>(radix)];
        value /= static_cast<unsigned>(radix);
    } while (value != 0);
    if (negative) *--p = '-';
    size = needed - 1;
    return p;
}
}  // namespace

char* itoa(char* buffer, size_t& size, long long value, int radix) {
    bool negative = value < 0;
    // Negated in unsigned arithmetic, which wraps: the smallest long long gives 2 to the 63rd,
    // whereas negating it as a signed value would overflow.
    unsigned long long magnitude = negative ? 0ull - static_cast<unsigned long long>(value) : static_cast<unsigned long long>(value);
    return FormatUnsigned(buffer, size, magnitude, radix, negative);
}

char* utoa(char* buffer, size_t& size, unsigned long long value, int radix) {
    return FormatUnsigned(buffer, size, value, radix, false);
}

}  // namespace internal

namespace {
char* CopyIfFits(char* buffer, size_t bufferSize, const char* text, size_t length) {
    // A length below the size leaves room for the terminator, which is copied along: "12345" fits
    // 6 bytes but not 5. Otherwise the buffer keeps its old text.
    if (length < bufferSize) std::memcpy(buffer, text, length + 1);
    return buffer;
}

// Room for 64 binary digits, a sign and the terminator.
constexpr size_t kScratchSize = 72;

char* SignedToText(char* buffer, size_t bufferSize, long long value, int radix) {
    char scratch[kScratchSize];
    size_t size = sizeof(scratch);
    // The result points into scratch, which is gone after the return, so it has to be copied out.
    char* text = internal::itoa(scratch, size, value, radix);
    if (size == 0 && text[0] == '\0') return buffer;
    return CopyIfFits(buffer, bufferSize, text, size);
}

char* UnsignedToText(char* buffer, size_t bufferSize, unsigned long long value, int radix) {
    char scratch[kScratchSize];
    size_t size = sizeof(scratch);
    char* text = internal::utoa(scratch, size, value, radix);
    if (size == 0 && text[0] == '\0') return buffer;
    return CopyIfFits(buffer, bufferSize, text, size);
}

char* FloatingToText(char* buffer, size_t bufferSize, double value, int radix, const char* format) {
    if (!TVK_VERIFY(radix == 10)) return buffer;
    // "%f" of the largest doubles runs to some 310 digits.
    char scratch[400];
    int n = std::snprintf(scratch, sizeof(scratch), format, value);
    // snprintf returns the length the text would have had, so a value of 400 or more means it was
    // cut off.
    if (n < 0 || static_cast<size_t>(n) >= sizeof(scratch)) return buffer;
    // Trimmed before the size is compared, so "2.500000" needs only 4 bytes as "2.5".
    n = TrimNumericZeros(scratch, n);
    return CopyIfFits(buffer, bufferSize, scratch, static_cast<size_t>(n));
}
}  // namespace

// Widening to long long keeps the sign, so one signed body serves both types.
char* ToText(char* buffer, size_t bufferSize, int value, int radix) { return SignedToText(buffer, bufferSize, value, radix); }
char* ToText(char* buffer, size_t bufferSize, unsigned int value, int radix) {
    return UnsignedToText(buffer, bufferSize, value, radix);
}
char* ToText(char* buffer, size_t bufferSize, long long value, int radix) {
    return SignedToText(buffer, bufferSize, value, radix);
}
char* ToText(char* buffer, size_t bufferSize, unsigned long long value, int radix) {
    return UnsignedToText(buffer, bufferSize, value, radix);
}

char* ToText(char* buffer, size_t uTextSize, bool value, int radix) {
    // Sized for "false" and its terminator whatever the value is, so the caller's buffer need not
    // depend on it.
    if (!TVK_VERIFY(uTextSize > 5)) return buffer;
    if (!TVK_VERIFY(radix == 10)) return buffer;
    std::strcpy(buffer, value ? "true" : "false");
    return buffer;
}

char* ToText(char* buffer, size_t bufferSize, float value, int radix) {
    // Prints six decimals before trimming, so smaller fractions are rounded away.
    return FloatingToText(buffer, bufferSize, value, radix, "%f");
}
char* ToText(char* buffer, size_t bufferSize, double value, int radix) {
    return FloatingToText(buffer, bufferSize, value, radix, "%lf");
}

int TrimNumericZeros(char* text, int length) {
    // Without a point the trailing zeros belong to the number, as in "100". With one, trimming
    // cannot run past it, so "100.000000" still ends up as "100".
    if (std::memchr(text, '.', static_cast<size_t>(length)) == nullptr) return length;
    while (length > 0 && text[length - 1] == '0') --length;
    // The point goes only when no decimals are left: "3.000000" is "3." by now and becomes "3".
    if (length > 0 && text[length - 1] == '.') --length;
    text[length] = '\0';
    return length;
}

}  // namespace tvk::stringtools
