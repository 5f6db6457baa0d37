#pragma once
// Text helpers of the classic client: wildcard patterns, character
// substitution and stripping of the markup tags of chat and interface text.
#include <string>
#include <vector>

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
    static std::string StripTags(const std::string& s);

    // Equal lengths in bytes, then character by character as lower-cased
    // Windows-1252 codes up to the first code 0 (which both must reach
    // together): how record option texts are matched against fixed words.
    static bool EqualsIgnoreCase(const std::string& a, const std::string& b);

    // One "*" per byte of a code-page-1252 text, for drawing a secret.
    static std::string MaskPassword(const std::string& text) { return std::string(text.size(), '*'); }
};

}  // namespace tvk::quellmark::core::stringtools::general
