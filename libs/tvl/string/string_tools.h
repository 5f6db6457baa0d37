#pragma once
// Everyday string helpers: case-insensitive comparison, trimming, splitting
// and tokenising, escaping for URLs and HTML, and word-wise cursor movement
// for text fields.
#include <cstdint>
#include <cstring>
#include <limits>
#include <map>
#include <string>
#include <vector>

#include "core/assert.h"
#include "tvl/string/string_view.h"

namespace tvk {

// Case-insensitive comparison: the difference of the first differing bytes
// after tolower, 0 only when both strings have the same length and letters.
// The terminator takes part, so a prefix does not compare equal to the longer
// string: otherwise "" would match every name in a lookup.
int stricmp(const char* a, const char* b);
// The same over at most n characters.
int strnicmp(const char* a, const char* b, size_t n);
// A copy in storage from new[]; the caller delete[]s it.
char* strdup(const char* s);

// Tab, line feed, carriage return and blank (not vertical tab or form feed).
bool is_space(char c);

std::string trim(const std::string& s);
void trim_left(std::string& s);
void trim_right(std::string& s);
void trim(std::string& s);

bool is_equal_ignore_case(StringView a, StringView b);

// The parts between occurrences of c, empty parts included; at least one.
std::vector<std::string> split(const std::string& s, char c);

// Clears out and appends every maximal run of characters that are not in
// delimiters (a length of -1: zero-terminated); returns the token count.
// Out is a vector of strings constructible from (pointer, length).
template <class Out>
int tokenize(Out& out, StringView text, const char* delimiters, int length = -1) {
    out.clear();
    out.reserve(4);
    size_t delimCount = length < 0 ? std::strlen(delimiters) : static_cast<size_t>(length);
    auto isDelim = [&](char c) { return std::memchr(delimiters, c, delimCount) != nullptr; };
    size_t i = 0;
    size_t n = text.size();
    const char* p = text.data();
    while (i < n) {
        while (i < n && isDelim(p[i])) ++i;
        size_t start = i;
        while (i < n && !isDelim(p[i])) ++i;
        if (i > start) out.emplace_back(p + start, i - start);
    }
    return static_cast<int>(out.size());
}
template <class Out>
int tokenize(Out& out, StringView text, const std::string& delims) {
    TVK_ASSERT(delims.size() <= (size_t)std::numeric_limits<int>::max());
    return tokenize(out, text, delims.c_str(), static_cast<int>(delims.size()));
}

// Whitespace-separated key=value tokens; the first occurrence of a key wins;
// a token without "=" maps to an empty value.
std::map<std::string, std::string> parse_cfg(StringView text);

// Unreserved URL characters (letters, digits, "-._~") stay, every other byte
// becomes "%XX".
std::string percent_encode(StringView s);
// The same set stays, every other byte becomes "_".
std::string mask_string_with_underscores(StringView s);
std::string make_html_safe(StringView s);

// Word-wise cursor movement: the start of the word before pos, and the start
// of the word after pos, clamped to the text.
int ScanPreviousWordStart(StringView text, int pos);
int ScanNextWordStart(StringView text, int pos);

namespace stringtools {
// h = h * 31 + c over the bytes taken as signed, from 0, in 32 bits; 0 for
// an empty text.
int32_t hash32(const char* text, size_t length);
}  // namespace stringtools

}  // namespace tvk
