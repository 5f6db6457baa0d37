/*
 * Reduces a display name to a form in which differently typed spellings compare equal.
 * ToBaseDisplayName() trims separators from both ends with IsSpace(), then decodes the rest one
 * code point at a time, folds each through ToBase() and encodes it again as UTF-8. An empty result
 * means there is no usable name.
 */
#include "game/shared/display_name.h"

#include <cctype>

#include "tvl/string/text_conversion.h"

namespace tvk::game {

int MaxDisplayLen(Namespace ns) { return ns == 2 ? 20 : 12; }

bool IsSpace(char c) {
    // Where char is signed, 0xA0 would be negative and never equal 160, so the byte is compared
    // unsigned.
    const unsigned char b = static_cast<unsigned char>(c);
    return b == 32 || b == 45 || b == 95 || b == 0xA0;
}

uint32_t ToBase(uint32_t c) {
    switch (c) {
        case 32: case 45: case 95: case 160: return '_';
        case 35: case 91: case 93: return c;
        case 170: case 186: case 338: case 339: case 352: case 353: return 's';
        case 199: case 231: return 'c';
        case 209: case 241: return 'n';
        case 221: case 253: return 'y';
        case 223: return 'b';
        default: break;
    }
    if ((c >= 192 && c <= 196) || (c >= 224 && c <= 228)) return 'a';
    if ((c >= 200 && c <= 203) || (c >= 232 && c <= 235)) return 'e';
    if ((c >= 205 && c <= 207) || (c >= 237 && c <= 239)) return 'i';
    if ((c >= 210 && c <= 214) || (c >= 242 && c <= 246)) return 'o';
    if ((c >= 217 && c <= 220) || (c >= 249 && c <= 252)) return 'u';
    if (c <= 255) return (c >= 'A' && c <= 'Z') ? c - 'A' + 'a' : c;
    return c;
}

std::string ToBaseDisplayName(const std::string& name, Namespace ns) {
    size_t begin = 0;
    size_t end = name.size();
    while (begin < end && IsSpace(name[begin])) ++begin;
    while (end > begin && IsSpace(name[end - 1])) --end;
    if (begin == end) return std::string();

    const std::string trimmed = name.substr(begin, end - begin);
    const int length = static_cast<int>(trimmed.size());
    std::string result;
    int count = 0;
    int pos = 0;
    while (pos < length) {
        // The call moves `pos` on past the character it read, which is what ends the loop.
        const uint32_t codepoint = stringtools::GetUTF8NextChar(trimmed.c_str(), pos, length);
        char encoded[4];
        char* after = stringtools::CodepointToUTF8(ToBase(codepoint), encoded);
        result.append(encoded, static_cast<size_t>(after - encoded));
        ++count;
    }
    // The limit counts code points, not bytes, and a longer name is refused, not cut: 13 letters
    // give an empty string in name space 0 but pass in 2.
    if (count > 0 && count <= MaxDisplayLen(ns)) return result;
    return std::string();
}

}  // namespace tvk::game
