#include "hal/http/json_response.h"

#include <json/reader.h>

#include <memory>
#include <string>

#include "logger/logger.h"
#include "tvl/string/text_conversion.h"

namespace tvk::http {

bool DecodeJSONResponseFromArray(Json::Value& value, const std::vector<uint8_t>& bytes) {
    std::u16string wide;
    stringtools::CP1252ToWide(reinterpret_cast<const char*>(bytes.data()), static_cast<int>(bytes.size()), wide);
    std::string utf8;
    utf8.reserve(wide.size());
    for (char16_t c : wide) {
        if (c == 0) {  // the code page's five undefined bytes
            continue;
        }
        char encoded[4];
        const char* end = stringtools::CodepointToUTF8(c, encoded);
        utf8.append(encoded, static_cast<size_t>(end - encoded));
    }

    Json::CharReaderBuilder builder;
    std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
    std::string errors;
    Json::Value parsed;
    if (!reader->parse(utf8.data(), utf8.data() + utf8.size(), &parsed, &errors)) {
        LOG_ERROR("Error - Could not parse provided input: %s", errors.c_str());
        value = Json::Value();
        return false;
    }
    value = std::move(parsed);
    return true;
}

}  // namespace tvk::http
