/*
 * Converts between text and integers, splits and joins strings, and sets the case of chat
 * sentences. The functions share no state and do not call each other. Parsing and capitalisation
 * both go through the text once, the first building up a number, the second carrying a small state
 * from character to character.
 */
#include "quellmark/torvik3/core/utils/string_tools.h"

#include <cstdint>

#include "core/assert.h"
#include "quellmark/torvik3/core/utils/cp1252_tools.h"
#include "tvl/string/text_conversion.h"

namespace tvk::quellmark::core::stringtools::general {

bool StringTools::CheckedParseInt(int& value, StringView text, int radix, bool allowPlus) {
    if (!TVK_VERIFY(radix >= 2 && radix <= 36)) return false;
    const char* p = text.data();
    size_t n = text.size(), i = 0;
    bool negative = false;
    if (i < n && (p[i] == '-' || (allowPlus && p[i] == '+'))) {
        negative = p[i] == '-';
        ++i;
    }
    // Needs both characters present. A bare "0x" is used up whole here and then fails the test for
    // at least one digit.
    if (radix == 16 && i + 1 < n && p[i] == '0' && p[i + 1] == 'x') i += 2;
    if (i == n) return false;
    // The negative side reaches one further: "-2147483648" passes while "2147483648" fails.
    const int64_t limit = negative ? int64_t(INT32_MAX) + 1 : int64_t(INT32_MAX);
    int64_t result = 0;
    for (; i < n; ++i) {
        const char c = p[i];
        int digit;
        if (c >= '0' && c <= '9')
            digit = c - '0';
        else if (c >= 'a' && c <= 'z')
            digit = c - 'a' + 10;
        else if (c >= 'A' && c <= 'Z')
            digit = c - 'A' + 10;
        else
            return false;
        if (digit >= radix) return false;
        result = result * radix + digit;
        // Checked after every digit, so result is at most 2^31 before the next step, and times 36
        // plus 35 still fits 64 bits.
        if (result > limit) return false;
    }
    value = int(negative ? -result : result);
    return true;
}

std::string StringTools::FromInt(int value, bool plus) {
    std::string text = std::to_string(value);
    if (plus && value >= 0) text.insert(text.begin(), '+');
    return text;
}

void StringTools::SplitByChar(StringView text, char separator, Array<std::string>& parts) {
    size_t count = 1;
    for (char c : text)
        if (c == separator) ++count;
    // An array that already has the right size is kept and its entries are overwritten below.
    if (parts.size() != count) parts = Array<std::string>(count);
    size_t part = 0;
    size_t start = 0;
    // Runs one step past the last character so that the end of the text closes the final part:
    // ",a," gives "", "a", "" and an empty text gives one empty part.
    for (size_t i = 0; i <= text.size(); ++i) {
        if (i < text.size() && text[i] != separator) continue;
        parts[part++] = std::string(text.data() + start, i - start);
        start = i + 1;
    }
}

std::string StringTools::Join(const std::string* strings, int first, int count) {
    size_t length = 0;
    for (int i = 0; i < count; ++i) length += strings[first + i].size();
    std::string out;
    out.reserve(length);
    for (int i = 0; i < count; ++i) out += strings[first + i];
    return out;
}

void StringTools::ForceCapitalisationOfWords(std::string& text) {
    enum class State { CAPITALISE, LOWER, KEEP };
    std::string cp1252 = ::tvk::stringtools::UTF8ToCP1252(StringView(text.data(), text.size()));
    State state = State::CAPITALISE;
    for (char& ch : cp1252) {
        const uint8_t c = static_cast<uint8_t>(ch);
        if (state == State::CAPITALISE) ch = static_cast<char>(CP1252Tools::ToUpper(c));
        else if (state == State::LOWER) ch = static_cast<char>(CP1252Tools::ToLower(c));
        // Looks at c, the byte before its case was changed, to choose the state for the next
        // character.
        if (CP1252Tools::IsAlpha(static_cast<char>(c))) {
            state = State::LOWER;
        } else if (c == ' ' || c == '\t' || c == '\n') {
            // A capital still owed after a sentence end survives whitespace, so "place!  wow"
            // becomes "place!  Wow".
            if (state != State::CAPITALISE) state = State::KEEP;
        } else if (c == '.' || c == '!' || c == '?') {
            state = State::CAPITALISE;
        } else {
            // A digit also uses up the owed capital: in "3RD" the R keeps its case and the D is
            // lowered, giving "3Rd".
            state = State::KEEP;
        }
    }
    text.clear();
    ::tvk::stringtools::AppendCP1252AsUTF8(text, cp1252.data(), cp1252.size());
}

}  // namespace tvk::quellmark::core::stringtools::general
