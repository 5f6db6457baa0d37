#include "quellmark/clientlib/error/cp1252_url.h"

#include "tvl/string/text_conversion.h"

namespace tvk::quellmark::cp1252 {

std::string URLEncodeCP1252(std::string_view text) {
    static const char HEX[] = "0123456789ABCDEF";
    const std::string bytes = stringtools::UTF8ToCP1252(StringView(text.data(), text.size()));
    std::string out;
    out.reserve(bytes.size() * 3);
    for (char ch : bytes) {
        const auto c = static_cast<unsigned char>(ch);
        const bool keep = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '*' ||
                          c == '-' || c == '.' || c == '_';
        if (keep) {
            out.push_back(static_cast<char>(c));
        } else if (c == ' ') {
            out.push_back('+');
        } else {
            out.push_back('%');
            out.push_back(HEX[c >> 4]);
            out.push_back(HEX[c & 15]);
        }
    }
    return out;
}

}  // namespace tvk::quellmark::cp1252
