/*
 * Converts between raw bytes and form-encoded text, one byte at a time and without failing: any
 * input gives some output.
 */
#include "hal/http/form_encoding.h"

namespace tvk::http {

std::string FormEncode(std::string_view bytes) {
    static const char HEX[] = "0123456789ABCDEF";
    std::string out;
    // Worst case: every byte becomes three characters.
    out.reserve(bytes.size() * 3);
    for (char ch : bytes) {
        // A plain char may be negative, and c >> 4 would then index before HEX.
        const auto c = static_cast<unsigned char>(ch);
        const bool keep = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '*' ||
                          c == '-' || c == '.' || c == '_';
        if (keep) {
            out.push_back(static_cast<char>(c));
        } else if (c == ' ') {
            out.push_back('+');
        } else {
            out.push_back('%');
            // High half first: byte 0x2F gives HEX[2] and HEX[15], so "%2F".
            out.push_back(HEX[c >> 4]);
            out.push_back(HEX[c & 15]);
        }
    }
    return out;
}

namespace {

// -1 marks a character that is no hexadecimal digit.
int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

}  // namespace

std::string FormDecode(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '+') {
            out.push_back(' ');
        } else if (c == '%' && i + 2 < text.size() && HexValue(text[i + 1]) >= 0 && HexValue(text[i + 2]) >= 0) {
            out.push_back(static_cast<char>(HexValue(text[i + 1]) * 16 + HexValue(text[i + 2])));
            // Skips the two digits; the loop's ++i passes the "%".
            i += 2;
        } else {
            out.push_back(c);
        }
    }
    return out;
}

}  // namespace tvk::http
