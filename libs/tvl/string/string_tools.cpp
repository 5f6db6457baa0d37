/*
 * Works byte by byte, with case folding left to the C library. Lower serves the comparisons,
 * IsUnreserved decides what both URL helpers keep, and IsSpaceAt drives the two cursor scans. The
 * functions share no state; the in-place trims change their argument, and the others leave theirs
 * untouched.
 */
#include "tvl/string/string_tools.h"

#include <cctype>

namespace tvk {

namespace {
// The cast is needed because std::tolower is undefined for negative values other than EOF, which a
// signed char above 0x7F would give.
int Lower(char c) { return std::tolower(static_cast<unsigned char>(c)); }

bool IsUnreserved(unsigned char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
           c == '_' || c == '~';
}
}  // namespace

// The terminator takes part in the comparison, so a string that ends first
// is smaller than a longer one it is a prefix of.
int strnicmp(const char* a, const char* b, size_t n) {
    for (size_t i = 0; i < n; ++i) {
        int ca = Lower(a[i]);
        int cb = Lower(b[i]);
        if (ca != cb) return ca - cb;
        // Both bytes are zero here, so stopping keeps the loop from reading past the terminators.
        if (ca == 0) return 0;
    }
    return 0;
}

// The largest size_t acts as no limit: a difference or the terminator ends the loop.
int stricmp(const char* a, const char* b) { return strnicmp(a, b, static_cast<size_t>(-1)); }

char* strdup(const char* s) {
    size_t n = std::strlen(s) + 1;
    char* copy = new char[n];
    std::memcpy(copy, s, n);
    return copy;
}

bool is_space(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

// Uses is_space, so a vertical tab or form feed at either end stays, unlike in the in-place trim,
// which a non-const string argument selects.
std::string trim(const std::string& s) {
    size_t first = 0;
    size_t last = s.size();
    while (first < last && is_space(s[first])) ++first;
    while (last > first && is_space(s[last - 1])) --last;
    return s.substr(first, last - first);
}

void trim_left(std::string& s) {
    size_t first = 0;
    while (first < s.size() && std::isspace(static_cast<unsigned char>(s[first]))) ++first;
    s.erase(0, first);
}

void trim_right(std::string& s) {
    size_t last = s.size();
    while (last > 0 && std::isspace(static_cast<unsigned char>(s[last - 1]))) --last;
    s.resize(last);
}

void trim(std::string& s) {
    trim_right(s);
    trim_left(s);
}

bool is_equal_ignore_case(StringView a, StringView b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (Lower(a.data()[i]) != Lower(b.data()[i])) return false;
    return true;
}

std::vector<std::string> split(const std::string& s, char c) {
    std::vector<std::string> parts;
    size_t start = 0;
    for (;;) {
        size_t at = s.find(c, start);
        if (at == std::string::npos) {
            parts.push_back(s.substr(start));
            return parts;
        }
        parts.push_back(s.substr(start, at - start));
        // After a trailing separator start equals the size, where substr is still valid and gives
        // the last, empty part: "a," yields "a" and "".
        start = at + 1;
    }
}

std::map<std::string, std::string> parse_cfg(StringView text) {
    std::vector<std::string> tokens;
    tokenize(tokens, text, " \t\n\v\f\r");
    std::map<std::string, std::string> result;
    for (const std::string& token : tokens) {
        // Only the first "=" splits, so "a=b=c" maps "a" to "b=c".
        size_t eq = token.find('=');
        if (eq == std::string::npos)
            result.emplace(token, std::string());
        else
            result.emplace(token.substr(0, eq), token.substr(eq + 1));
    }
    return result;
}

std::string percent_encode(StringView s) {
    static const char kHex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(s.size() * 3);
    for (char ch : s) {
        unsigned char c = static_cast<unsigned char>(ch);
        if (IsUnreserved(c)) {
            out.push_back(ch);
        } else {
            out.push_back('%');
            // c is unsigned, so both indexes stay within 0 to 15: byte 0xE9 becomes "%E9".
            out.push_back(kHex[c >> 4]);
            out.push_back(kHex[c & 15]);
        }
    }
    return out;
}

std::string mask_string_with_underscores(StringView s) {
    std::string out(s.data(), s.size());
    for (char& ch : out)
        if (!IsUnreserved(static_cast<unsigned char>(ch))) ch = '_';
    return out;
}

std::string make_html_safe(StringView s) {
    std::string out;
    out.reserve(s.size());
    for (char c : s) {
        // The output is not scanned again, so the "&" of an inserted entity stays as it is; "|"
        // turns into a line break.
        switch (c) {
            case '"': out += "&quot;"; break;
            case '&': out += "&amp;"; break;
            case '\'': out += "&apos;"; break;
            case '<': out += "&lt;"; break;
            case '>': out += "&gt;"; break;
            case '|': out += "<br/>"; break;
            default: out.push_back(c); break;
        }
    }
    return out;
}

namespace {
bool IsSpaceAt(StringView text, int i) { return std::isspace(static_cast<unsigned char>(text.data()[i])) != 0; }
}  // namespace

// Passes the blanks to the left first, then the word: in "foo bar", position 7 gives 4 and
// position 4 gives 0.
int ScanPreviousWordStart(StringView text, int pos) {
    int size = static_cast<int>(text.size());
    if (pos > size) pos = size;
    int i = pos;
    while (i > 0 && IsSpaceAt(text, i - 1)) --i;
    while (i > 0 && !IsSpaceAt(text, i - 1)) --i;
    return i < 0 ? 0 : i;
}

// In "foo bar", position 0 gives 4 and position 4 gives 7, the end of the text.
int ScanNextWordStart(StringView text, int pos) {
    int size = static_cast<int>(text.size());
    int i = pos < 0 ? 0 : pos;
    while (i < size && !IsSpaceAt(text, i)) ++i;
    while (i < size && IsSpaceAt(text, i)) ++i;
    return i > size ? size : i;
}

int32_t stringtools::hash32(const char* text, size_t length) {
    uint32_t h = 0;
    for (size_t i = 0; i < length; ++i) {
        // Unsigned arithmetic wraps where signed overflow would be undefined; "ab" gives 97 * 31 +
        // 98 = 3105.
        h = h * 31u + static_cast<uint32_t>(static_cast<int32_t>(static_cast<int8_t>(text[i])));
    }
    return static_cast<int32_t>(h);
}

}  // namespace tvk
