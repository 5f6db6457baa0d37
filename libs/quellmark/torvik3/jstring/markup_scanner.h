#pragma once
// Walks marked-up UTF-8 text the way every font operation reads it: "<"
// opens a tag (a later "<" restarts it), ">" closes an open tag, characters
// inside an open tag are skipped, text after a "<" that is never closed is
// neither a character nor a tag, and a ">" with no open tag is a character.
#include <cstddef>

#include "tvl/string/string_view.h"
#include "tvl/string/text_conversion.h"

namespace tvk::quellmark::jstring::detail {

struct MarkupToken {
    enum Kind { CHARACTER, TAG } kind = CHARACTER;
    char16_t character = 0;  // CHARACTER: the decoded code point
    size_t start = 0;        // CHARACTER: its bytes [start, end)
    size_t end = 0;
    StringView tag;  // TAG: the text between "<" and ">"
};

// f(token) returns false to stop. With stopAtZero a zero byte ends the text.
template <class F>
void ScanMarkup(StringView text, bool stopAtZero, F&& f) {
    const char* p = text.data();
    const int n = static_cast<int>(text.size());
    int pos = 0;
    int tagStart = -1;
    while (pos < n) {
        if (stopAtZero && p[pos] == 0) return;
        const int start = pos;
        const char16_t c = tvk::stringtools::GetUTF8NextChar16(p, pos, n);
        if (c == u'<') {
            tagStart = pos;
            continue;
        }
        MarkupToken token;
        if (c == u'>' && tagStart >= 0) {
            token.kind = MarkupToken::TAG;
            token.tag = StringView(p + tagStart, size_t(start - tagStart));
            tagStart = -1;
            if (!f(token)) return;
            continue;
        }
        if (tagStart >= 0) continue;
        token.character = c;
        token.start = size_t(start);
        token.end = size_t(pos);
        if (!f(token)) return;
    }
}

inline bool StartsWith(StringView s, const char* prefix) {
    size_t i = 0;
    for (; prefix[i] != 0; ++i)
        if (i >= s.size() || s.data()[i] != prefix[i]) return false;
    return true;
}
inline bool Equals(StringView s, const char* word) {
    return s == StringView(word);
}

}  // namespace tvk::quellmark::jstring::detail
