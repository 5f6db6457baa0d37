#pragma once
// Text helpers of the classic client: wildcard patterns, character
// substitution and stripping of the markup tags of chat and interface text
// (the newer engine's code shares the one in tvl/string/strip_tags.h);
// number parsing and printing (markup tag values, script arguments, hitmark
// numbers) and the capitalisation of chat. Parsers report failure and leave
// the output alone.
#include <string>
#include <vector>

#include "tvl/containers/array.h"

#include "tvl/string/string_view.h"
#include "tvl/string/strip_tags.h"

namespace tvk::quellmark::core::stringtools::general {

class StringTools {
public:
    // Whole text against whole pattern: "*" any run (also none), "%" one
    // character, "#" one digit; anything else matches itself, case-sensitive.
    static bool MatchPattern(const char* pattern, const char* text);
    template <class StringT>
    static bool MatchPattern(const char* pattern, const StringT& text) {
        return MatchPattern(pattern, text.c_str());
    }

    static void ReplaceCharsWithSubstitute(std::string& s, const std::vector<char>& set, char substitute);

    // Drops "<...>" tags; "lt", "gt" and "br" become "<", ">" and "\n". An
    // unclosed "<" and what follows it stay as text.
    static std::string StripTags(const std::string& s) { return ::tvk::stringtools::StripTags(s); }

    // Equal lengths in bytes, then character by character as lower-cased
    // Windows-1252 codes up to the first code 0 (which both must reach
    // together): how record option texts are matched against fixed words.
    static bool EqualsIgnoreCase(const std::string& a, const std::string& b);

    // One "*" per byte of a code-page-1252 text, for drawing a secret.
    static std::string MaskPassword(const std::string& text) { return std::string(text.size(), '*'); }

    // A 32-bit signed integer in radix 2 to 36 (another radix is a programming
    // error): an optional "-" (or "+" when allowPlus) first, for radix 16 an
    // optional "0x" after it, then one or more digits 0-9, A-Z or a-z below
    // the radix and nothing else. Overflow fails. Writes value only on
    // success.
    static bool CheckedParseInt(int& value, StringView text, int radix, bool allowPlus);
    static bool CheckedParseInt(int& value, StringView text) { return CheckedParseInt(value, text, 10, true); }

    // Decimal text with an optional "-" or "+", within 32 bits.
    static bool IsInt(StringView text) {
        int value = 0;
        return CheckedParseInt(value, text);
    }
    // The decimal value of text, 0 when IsInt is false.
    static int ParseInt(StringView text) {
        int value = 0;
        return CheckedParseInt(value, text) ? value : 0;
    }
    // With n separators parts becomes n + 1 entries: the texts between the
    // separators, empty ones included.
    static void SplitByChar(StringView text, char separator, Array<std::string>& parts);

    // Decimal text of value; "+" in front of zero and positive values when plus.
    static std::string FromInt(int value, bool plus);

    // The count strings from index first, one after the other with nothing
    // between; count 0 gives "".
    static std::string Join(const std::string* strings, int first, int count);

    // Public chat as shown over heads: every sentence starts with a capital
    // (after ".", "!" or "?" and the start), a letter that follows a letter
    // is lower case, and the first letter of any other word keeps its case.
    // Works on the code-page-1252 form of the UTF-8 text.
    static void ForceCapitalisationOfWords(std::string& text);
};

}  // namespace tvk::quellmark::core::stringtools::general
