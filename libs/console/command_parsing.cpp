/*
 * Cuts a console line into a name and arguments without copying: the results point into the
 * caller's text, which has to outlive them. GetCommandAndArguments takes the name off the trimmed
 * line and hands the rest to SplitArguments; IsVariableAssignment then looks at the pieces.
 * MatchGlob stands apart and compares whole names.
 */
#include "console/command_parsing.h"

#include <cctype>

namespace tvk::console {

namespace {
bool IsSpaceOrTab(char c) { return c == ' ' || c == '\t'; }
bool IsWhiteSpace(char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; }
}  // namespace

void SplitArguments(StringView text, CommandArgs& args) {
    const char* p = text.data();
    const size_t n = text.size();
    size_t i = 0;
    while (i < n) {
        if (IsWhiteSpace(p[i])) {
            ++i;
            continue;
        }
        const char c = p[i];
        if (c == '\'' || c == '"') {
            size_t close = i + 1;
            while (close < n && p[close] != c) ++close;
            if (close >= n) {
                // Never closed: the rest, opening quote included, is one argument.
                args.push_back(StringView(p + i, n - i));
                return;
            }
            // The quotes '' give an empty argument, and text right after the closing quote starts
            // a new one.
            args.push_back(StringView(p + i + 1, close - i - 1));
            i = close + 1;
            continue;
        }
        // Only a space or tab ends an unquoted argument, so a quote further in is plain text: a"b
        // c" gives a"b and c".
        size_t end = i;
        while (end < n && !IsSpaceOrTab(p[end])) ++end;
        args.push_back(StringView(p + i, end - i));
        i = end;
    }
}

bool GetCommandAndArguments(StringView line, StringView& name, CommandArgs& args) {
    args.clear();
    const StringView trimmed = line.trim();
    size_t nameEnd = 0;
    while (nameEnd < trimmed.size() && !IsSpaceOrTab(trimmed.data()[nameEnd])) ++nameEnd;
    if (nameEnd > MAX_COMMAND_NAME_LENGTH) {
        name = StringView();
        return false;
    }
    name = StringView(trimmed.data(), nameEnd);
    // Steps over the one separator after the name; SplitArguments skips further ones.
    if (nameEnd < trimmed.size()) SplitArguments(trimmed.substr(nameEnd + 1), args);
    return true;
}

bool IsVariableAssignment(StringView name, const CommandArgs& args) {
    // "$v = 5" passes. "$v=5" does not, as it is all name and has no arguments.
    return name.size() >= 2 && name.data()[0] == '$' && args.size() >= 2 && args[0] == StringView("=");
}

bool MatchGlob(StringView name, StringView pattern) {
    // Greedy matching with one back-track point: the last "*" seen and the
    // name position it is currently made to cover up to.
    size_t n = 0;
    size_t p = 0;
    size_t starAt = static_cast<size_t>(-1);
    size_t starName = 0;
    while (n < name.size()) {
        if (p < pattern.size() && pattern.data()[p] == '*') {
            starAt = p++;
            starName = n;
        } else if (p < pattern.size() && (pattern.data()[p] == '?' || pattern.data()[p] == name.data()[n])) {
            ++p;
            ++n;
        } else if (starAt != static_cast<size_t>(-1)) {
            // The last star takes one more character and matching restarts after it. For "abcbd"
            // and "a*bd" the star first covers nothing, fails at "c", and ends up covering "bc".
            p = starAt + 1;
            n = ++starName;
        } else {
            return false;
        }
    }
    while (p < pattern.size() && pattern.data()[p] == '*') ++p;
    return p == pattern.size();
}

}  // namespace tvk::console
