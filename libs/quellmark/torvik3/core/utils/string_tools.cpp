#include "quellmark/torvik3/core/utils/string_tools.h"

#include <algorithm>
#include <cstddef>

#include "quellmark/torvik3/core/utils/cp1252_tools.h"
#include "tvl/string/text_conversion.h"

namespace tvk::quellmark::core::stringtools::general {

namespace {

// Whether one pattern character other than "*" takes the text character c
// (never the terminating NUL).
bool MatchesOne(char p, char c) {
    if (c == 0) return false;
    if (p == '%') return true;
    if (p == '#') return c >= '0' && c <= '9';
    return p == c;
}

}  // namespace

// Every pattern character but "*" takes exactly one text character, so only
// the latest star ever needs to take more: when the text runs against the
// pattern, that star takes one more character and the match goes on after
// it. An earlier star never has to give back what it took, as the later star
// can take any run in its place. The work is therefore at most the text's
// length times the pattern's, however many stars, where trying every split
// of every star grew exponentially with them: patterns from scripts, files
// and the console meet names from the server here.
bool StringTools::MatchPattern(const char* pattern, const char* text) {
    if (pattern == nullptr || text == nullptr) return false;
    const char* p = pattern;
    const char* t = text;
    const char* star = nullptr;      // just after the latest star
    const char* starText = nullptr;  // where that star's run ends
    while (*t != 0) {
        if (*p == '*') {
            star = ++p;
            starText = t;
        } else if (MatchesOne(*p, *t)) {
            ++p;
            ++t;
        } else if (star != nullptr) {
            p = star;
            t = ++starText;
        } else {
            return false;
        }
    }
    while (*p == '*') ++p;
    return *p == 0;
}

void StringTools::ReplaceCharsWithSubstitute(std::string& s, const std::vector<char>& set, char substitute) {
    for (char& c : s) {
        if (std::find(set.begin(), set.end(), c) != set.end()) c = substitute;
    }
}

bool StringTools::EqualsIgnoreCase(const std::string& a, const std::string& b) {
    if (a.size() != b.size()) return false;
    const int length = static_cast<int>(a.size());
    int posA = 0;
    int posB = 0;
    for (;;) {
        const auto next = [length](const std::string& s, int& pos) {
            return static_cast<uint8_t>(
                ::tvk::stringtools::WideToCP1252(::tvk::stringtools::GetUTF8NextChar16(s.c_str(), pos, length)));
        };
        const uint8_t ca = next(a, posA);
        const uint8_t cb = next(b, posB);
        if (ca == 0 || cb == 0) return ca == 0 && cb == 0;
        if (CP1252Tools::ToLower(ca) != CP1252Tools::ToLower(cb)) return false;
    }
}

}  // namespace tvk::quellmark::core::stringtools::general
