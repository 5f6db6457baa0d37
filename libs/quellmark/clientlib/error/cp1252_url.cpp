/*
 * Converts the text to Windows-1252 before form-encoding it, so "é" yields "%E9" and not "%C3%A9".
 */
#include "quellmark/clientlib/error/cp1252_url.h"

#include "hal/http/form_encoding.h"
#include "tvl/string/text_conversion.h"

namespace tvk::quellmark::cp1252 {

std::string URLEncodeCP1252(std::string_view text) {
    return http::FormEncode(stringtools::UTF8ToCP1252(StringView(text.data(), text.size())));
}

}  // namespace tvk::quellmark::cp1252
