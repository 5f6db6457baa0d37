/*
 * Turns UTF-8 names into base forms and judges whether a name, or one more typed character, fits
 * the rules. Text is first decoded to 16-bit characters, so the limits count characters and not
 * bytes. IsValidChar and ToBase shape the base form, IsValidBase checks length and spacing with
 * its help, and the tests of existing and new names each add a pass of their own over the raw
 * characters. The only state kept between calls is the longest name space.
 */
#include "quellmark/vd2lib/social/display_name_tools.h"

#include <algorithm>
#include <vector>

#include "tvl/string/text_conversion.h"

namespace tvk::quellmark::vd2lib::social {

namespace {

// Valid besides ASCII letters and digits.
constexpr char16_t ALLOWED[] = {
    32,  160, 95,  45,                                     // space, no-break space, "_", "-"
    224, 225, 226, 228, 227, 192, 193, 194, 196, 195,      // a
    232, 233, 234, 235, 200, 201, 202, 203,                // e
    237, 238, 239, 205, 206, 207,                          // i
    242, 243, 244, 246, 245, 210, 211, 212, 214, 213,      // o
    249, 250, 251, 252, 217, 218, 219, 220,                // u
    231, 199, 255, 376, 241, 209, 223,                     // c, y, n, sharp s
};
// Adding or dropping a character in the table has to change this count too, or the build stops.
static_assert(sizeof(ALLOWED) / sizeof(ALLOWED[0]) == 53);

bool IsControl(char16_t ch) { return ch < 32 || ch == 127; }
bool IsASCIIAlphaNumeric(char16_t ch) {
    return (ch >= '0' && ch <= '9') || (ch >= 'A' && ch <= 'Z') || (ch >= 'a' && ch <= 'z');
}

// The name's characters as 16-bit units.
std::vector<char16_t> Characters(const std::string& name) {
    std::vector<char16_t> chars;
    const int length = int(name.size());
    // Each call has to move pos forward, or the loop below would not end.
    int pos = 0;
    while (pos < length) chars.push_back(stringtools::GetUTF8NextChar16(name.c_str(), pos, length));
    return chars;
}

}  // namespace

NameSpace DisplayNameTools::m_longestNamespace = NameSpaceUtils::UNSET;

int32_t DisplayNameTools::GetMaxLength(NameSpace nameSpace) { return nameSpace == 5 ? 20 : 12; }

bool DisplayNameTools::IsSpace(char16_t ch) { return ch == 32 || ch == 45 || ch == 95 || ch == 160; }

bool DisplayNameTools::IsSystemChar(char16_t ch) { return ch == '[' || ch == ']' || ch == '#'; }

bool DisplayNameTools::IsValidChar(char16_t ch) {
    if (IsControl(ch)) return false;
    return IsASCIIAlphaNumeric(ch) || std::find(std::begin(ALLOWED), std::end(ALLOWED), ch) != std::end(ALLOWED) ||
           IsSystemChar(ch);
}

bool DisplayNameTools::IsValidNewNameChar(char16_t ch) {
    return !IsControl(ch) && (IsASCIIAlphaNumeric(ch) || IsSpace(ch));
}

char DisplayNameTools::ToBase(char16_t ch) {
    if (IsSpace(ch)) return '_';
    if (IsSystemChar(ch)) return char(ch);
    if ((ch >= 192 && ch <= 196) || (ch >= 224 && ch <= 228)) return 'a';
    if (ch == 199 || ch == 231) return 'c';
    if ((ch >= 200 && ch <= 203) || (ch >= 232 && ch <= 235)) return 'e';
    if ((ch >= 205 && ch <= 207) || (ch >= 237 && ch <= 239)) return 'i';
    if (ch == 209 || ch == 241) return 'n';
    if ((ch >= 210 && ch <= 214) || (ch >= 242 && ch <= 246)) return 'o';
    if ((ch >= 217 && ch <= 220) || (ch >= 249 && ch <= 252)) return 'u';
    if (ch == 223) return 'b';
    // 376 needs its own case: its low byte is 120, so the fallback below would give 'x'.
    if (ch == 255 || ch == 376) return 'y';
    // A valid character that gets this far is an ASCII letter or digit, so the low byte loses
    // nothing. An unchecked one such as 321 would be cut to 65 and come out as 'a'.
    const unsigned char low = static_cast<unsigned char>(ch & 0xFF);
    return low >= 'A' && low <= 'Z' ? char(low - 'A' + 'a') : char(low);
}

// Trims the space class at both ends, drops invalid characters and maps the rest, so " Foo-Bar! "
// gives "foo_bar". Spaces inside are not merged: two of them give "__".
std::string DisplayNameTools::ToBaseDisplayName(const std::string& name, NameSpace nameSpace) {
    if (name.empty()) return std::string();
    const std::vector<char16_t> chars = Characters(name);
    size_t begin = 0;
    while (begin < chars.size() && IsSpace(chars[begin])) ++begin;
    size_t end = chars.size();
    while (end > begin && IsSpace(chars[end - 1])) --end;
    std::string base;
    for (size_t i = begin; i < end; ++i)
        if (IsValidChar(chars[i])) base.push_back(ToBase(chars[i]));
    // The base form has one byte per kept character, so its size is a character count. It is
    // measured after trimming and dropping: 13 letters give an empty result in name space 0 but
    // are kept in 5.
    if (base.empty() || int32_t(base.size()) > GetMaxLength(nameSpace)) return std::string();
    return base;
}

bool DisplayNameTools::IsValidBase(const std::string& name, bool allowMultipleSpaces, NameSpace nameSpace) {
    if (name.empty()) return false;
    const std::vector<char16_t> chars = Characters(name);
    // The limit counts raw characters here, so twelve letters behind a leading space make 13 and
    // fail at a limit of 12, though ToBaseDisplayName still gives them a base form.
    if (chars.empty() || int32_t(chars.size()) > GetMaxLength(nameSpace)) return false;
    const std::string base = ToBaseDisplayName(name, nameSpace);
    // An invalid character dropped beside a space can leave the space at an
    // end of the base form.
    if (base.empty() || base.front() == '_' || base.back() == '_') return false;
    // Counts neighbours of the whole space class, so "a- b" holds a run of two and fails unless
    // multiple spaces are allowed.
    int run = 0;
    for (const char16_t ch : chars) {
        run = IsSpace(ch) ? run + 1 : 0;
        if (!allowMultipleSpaces && run >= 2) return false;
    }
    return !IsSpace(chars.back());
}

bool DisplayNameTools::IsValidDisplayName(const std::string& name, NameSpace nameSpace) {
    if (!IsValidBase(name, true, nameSpace)) return false;
    // The base form silently leaves out invalid characters, so "foo!bar" passes IsValidBase as
    // "foobar"; this pass over the raw characters refuses it.
    const std::vector<char16_t> chars = Characters(name);
    return std::all_of(chars.begin(), chars.end(), [](char16_t ch) { return IsValidChar(ch); });
}

bool DisplayNameTools::IsValidNewDisplayName(const std::string& name, bool allowMultipleSpaces, NameSpace nameSpace) {
    // Accented letters and system characters get through this step, and are refused by the
    // narrower character test below.
    if (!IsValidBase(name, allowMultipleSpaces, nameSpace)) return false;
    const std::vector<char16_t> chars = Characters(name);
    return std::all_of(chars.begin(), chars.end(), [](char16_t ch) { return IsValidNewNameChar(ch); });
}

bool DisplayNameTools::IsSystemGeneratedDisplayName(const std::string& name, NameSpace nameSpace) {
    if (!IsValidDisplayName(name, nameSpace)) return false;
    const std::vector<char16_t> chars = Characters(name);
    return std::any_of(chars.begin(), chars.end(), [](char16_t ch) { return IsSystemChar(ch); });
}

bool DisplayNameTools::IsValidAddition(const std::string& name, char16_t ch, NameSpace nameSpace) {
    if (!IsValidChar(ch)) return false;
    // With 11 characters typed and a limit of 12 one more is accepted; with 12 none is.
    if (int32_t(Characters(name).size()) >= GetMaxLength(nameSpace)) return false;
    return !(name.empty() && IsSpace(ch));
}

bool DisplayNameTools::BaseEqual(const std::string& a, const std::string& b, NameSpace nameSpace) {
    return ToBaseDisplayName(a, nameSpace) == ToBaseDisplayName(b, nameSpace);
}

NameSpace DisplayNameTools::GetNameSpaceWithLongestAllowedName() {
    // Worked out on the first call (logic thread) and kept.
    if (m_longestNamespace != NameSpaceUtils::UNSET) return m_longestNamespace;
    // The strict comparison keeps the earlier of two equal limits; with the present limits the
    // answer is 5. UNSET is not among the values, so a kept answer never looks like a missing one.
    NameSpace longest = NameSpaceUtils::values[0];
    for (const NameSpace nameSpace : NameSpaceUtils::values)
        if (GetMaxLength(nameSpace) > GetMaxLength(longest)) longest = nameSpace;
    m_longestNamespace = longest;
    return longest;
}

}  // namespace tvk::quellmark::vd2lib::social
