#include "graphics/fonts/font_helpers.h"

#include "tvl/string/text_conversion.h"

namespace tvk::graphics {

namespace {
constexpr uint32_t kQuestionMark = 63;
bool IsSelfMapped(uint32_t c) { return (c >= 1 && c <= 127) || (c >= 160 && c <= 255); }
}  // namespace

uint32_t FontHelpers::ToCodeMap(uint32_t codePoint) {
    if (IsSelfMapped(codePoint)) return codePoint;
    if (codePoint < 256) return kQuestionMark;  // 0 and the C1 controls
    const uint32_t code = static_cast<uint8_t>(stringtools::CodepointToCP1252(codePoint));
    return code >= 128 && code <= 159 ? code : kQuestionMark;
}

uint32_t FontHelpers::FromCodeMap(uint32_t code) {
    if (IsSelfMapped(code)) return code;
    if (code < 128 || code > 159) return kQuestionMark;
    const char16_t wide = stringtools::CP1252ToWide(static_cast<char>(code));
    return wide == 0 ? kQuestionMark : wide;
}

}  // namespace tvk::graphics
