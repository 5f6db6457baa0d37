#include "tvl/string/utf8_repair.h"

#include <cstdint>

#include "tvl/string/text_conversion.h"

namespace tvk::stringtools {

std::string ReplaceInvalidUTF8(StringView text) {
    static constexpr char kReplacement[] = "\xEF\xBF\xBD";
    std::string out;
    out.reserve(text.size());
    for (size_t pos = 0; pos < text.size();) {
        const size_t start = pos;
        const uint32_t codepoint = DecodeUTF8Codepoint(text.data(), text.size(), pos);
        const size_t length = pos - start;
        // The shortest form only: an overlong form or a surrogate decodes, but
        // a strict reader refuses it, and two forms of one character would
        // read back as one.
        const bool wellFormed = codepoint != UTF8_INVALID && codepoint <= 0x10FFFF &&
                                (codepoint < 0xD800 || codepoint > 0xDFFF) &&
                                (length == 1 || codepoint > UNICODE_CODEPOINT_BYTE_MAX[length - 2]);
        if (wellFormed) {
            out.append(text.data() + start, length);
        } else {
            out.append(kReplacement, sizeof(kReplacement) - 1);
            pos = start + 1;
        }
    }
    return out;
}

}  // namespace tvk::stringtools
