#include "quellmark/torvik3/core/utils/string_tools.h"

#include <algorithm>
#include <cstddef>

#include "quellmark/torvik3/core/utils/cp1252_tools.h"
#include "tvl/containers/fixed_vector.h"
#include "tvl/string/text_conversion.h"

namespace tvk::quellmark::core::stringtools::general {

bool StringTools::MatchPattern(const char* pattern, const char* text) {
    if (pattern == nullptr || text == nullptr) return false;
    struct Frame {
        const char* p;
        const char* t;
    };
    fixed_vector<Frame, 16> stack;
    stack.push_back({pattern, text});
    while (!stack.empty()) {
        Frame& top = stack.back();
        const char p = *top.p;
        const char t = *top.t;
        if (p == 0 && t == 0) return true;
        if (p == '*') {
            const Frame here = top;
            stack.back().p = here.p + 1;  // the star matches nothing
            if (t != 0) {
                stack.push_back({here.p, here.t + 1});
                stack.push_back({here.p + 1, here.t + 1});
            }
            continue;
        }
        if ((p != 0 && p == t) || (p == '%' && t != 0) || (p == '#' && t >= '0' && t <= '9')) {
            ++top.p;
            ++top.t;
            continue;
        }
        stack.pop_back();
    }
    return false;
}

void StringTools::ReplaceCharsWithSubstitute(std::string& s, const std::vector<char>& set, char substitute) {
    for (char& c : s) {
        if (std::find(set.begin(), set.end(), c) != set.end()) c = substitute;
    }
}

std::string StringTools::StripTags(const std::string& s) {
    std::string out;
    out.reserve(s.size());
    size_t pending = 0;
    size_t open = std::string::npos;
    size_t pos = 0;
    while (pos < s.size()) {
        const size_t at = pos;
        const uint32_t code = ::tvk::stringtools::DecodeUTF8Codepoint(s.data(), s.size(), pos);
        const uint8_t c = code == ::tvk::stringtools::UTF8_INVALID ? 0 : CP1252Tools::ToCp1252OrZero(code);
        if (c == '<') {
            out.append(s, pending, at - pending);
            open = at;
            pending = at;
        } else if (c == '>' && open != std::string::npos) {
            const std::string_view name(s.data() + open + 1, at - open - 1);
            if (name == "lt")
                out += '<';
            else if (name == "gt")
                out += '>';
            else if (name == "br")
                out += '\n';
            pending = pos;
            open = std::string::npos;
        }
    }
    out.append(s, pending, std::string::npos);
    return out;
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
