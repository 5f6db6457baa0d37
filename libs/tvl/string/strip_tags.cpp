/*
 * Walks the text by UTF-8 characters and copies it to the result in runs, where pending marks the
 * first byte not yet copied and open the latest unclosed "<".
 */
#include "tvl/string/strip_tags.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "tvl/string/text_conversion.h"

namespace tvk::stringtools {

std::string StripTags(const std::string& s) {
    std::string out;
    out.reserve(s.size());
    size_t pending = 0;
    size_t open = std::string::npos;
    size_t pos = 0;
    while (pos < s.size()) {
        const size_t at = pos;
        const uint32_t code = DecodeUTF8Codepoint(s.data(), s.size(), pos);
        const uint8_t c = code == UTF8_INVALID ? 0 : CodepointToCP1252OrZero(code);
        if (c == '<') {
            // Text before this bracket is settled, even an earlier unclosed "<": "a<b<lt>" gives
            // "a<b<".
            out.append(s, pending, at - pending);
            open = at;
            pending = at;
        } else if (c == '>' && open != std::string::npos) {
            const std::string_view name(s.data() + open + 1, at - open - 1);
            // Names must match exactly; any other tag, "BR" included, adds nothing.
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

}  // namespace tvk::stringtools
