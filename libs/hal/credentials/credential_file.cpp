/*
 * Converts credential entries to lines of hexadecimal text and back. Since hexadecimal contains
 * neither blanks nor newlines, fields may hold any bytes without disturbing the separators.
 */
#include "hal/credentials/credential_file.h"

#include <cstddef>

namespace tvk {

namespace {

constexpr const char* DIGITS = "0123456789abcdef";

int Nibble(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

// Decodes the range from begin up to, not including, end: "4a6b" gives "Jk", and an empty range an
// empty string. The even length keeps text[i + 1] inside the range. On failure out may hold the
// bytes decoded so far.
bool DecodeHex(const std::string& text, size_t begin, size_t end, std::string& out) {
    if ((end - begin) % 2 != 0) return false;
    out.clear();
    out.reserve((end - begin) / 2);
    for (size_t i = begin; i < end; i += 2) {
        const int high = Nibble(text[i]);
        const int low = Nibble(text[i + 1]);
        if (high < 0 || low < 0) return false;
        out.push_back(static_cast<char>(high << 4 | low));
    }
    return true;
}

void AppendHex(std::string& out, const std::string& bytes) {
    for (const char c : bytes) {
        // A plain char may be signed, and a negative value would index outside DIGITS. As
        // unsigned, 0xE9 gives 14 and 9, so "e9".
        const unsigned char b = static_cast<unsigned char>(c);
        out.push_back(DIGITS[b >> 4]);
        out.push_back(DIGITS[b & 15]);
    }
}

}  // namespace

std::vector<CredentialEntry> ParseCredentialFile(const std::string& text) {
    std::vector<CredentialEntry> entries;
    size_t lineStart = 0;
    while (lineStart < text.size()) {
        size_t lineEnd = text.find('\n', lineStart);
        if (lineEnd == std::string::npos) lineEnd = text.size();
        const size_t first = text.find(' ', lineStart);
        // A blank found beyond this line, or npos, fails the comparisons with lineEnd below. A
        // third blank lands in the secret's range, where DecodeHex refuses it.
        const size_t second = first < lineEnd ? text.find(' ', first + 1) : std::string::npos;
        CredentialEntry entry;
        if (first < lineEnd && second < lineEnd && DecodeHex(text, lineStart, first, entry.service) &&
            DecodeHex(text, first + 1, second, entry.account) && DecodeHex(text, second + 1, lineEnd, entry.secret)) {
            entries.push_back(std::move(entry));
        }
        lineStart = lineEnd + 1;
    }
    return entries;
}

std::string FormatCredentialFile(const std::vector<CredentialEntry>& entries) {
    std::string text;
    for (const CredentialEntry& e : entries) {
        AppendHex(text, e.service);
        text.push_back(' ');
        AppendHex(text, e.account);
        text.push_back(' ');
        AppendHex(text, e.secret);
        text.push_back('\n');
    }
    return text;
}

}  // namespace tvk
