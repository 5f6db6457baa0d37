#include "hal/http/json_response.h"

#include <json/reader.h>

#include <memory>
#include <string>

#include "logger/logger.h"
#include "tvl/string/text_conversion.h"

namespace tvk::http {

namespace {

// Deepest run of open arrays and objects as the parser reads the text:
// outside strings and outside comments ("//" to the line's end, "/* */"),
// which the parser takes by default. A quote or a closing bracket in a
// comment is no string's start and closes nothing: counted, it would hide
// the brackets after it and let a document by that the parser would
// abort the process on.
int NestingDepth(const char* begin, const char* end) {
    int depth = 0;
    int deepest = 0;
    bool inString = false;
    for (const char* p = begin; p < end; ++p) {
        const char c = *p;
        if (inString) {
            if (c == '\\') {
                ++p;
            } else if (c == '"') {
                inString = false;
            }
        } else if (c == '"') {
            inString = true;
        } else if (c == '/' && p + 1 < end && p[1] == '/') {
            while (p + 1 < end && p[1] != '\n' && p[1] != '\r') ++p;
        } else if (c == '/' && p + 1 < end && p[1] == '*') {
            // To the comment's last '/', or to the text's end when it is
            // never closed (which the parser refuses).
            const char* last = p + 2;
            while (last + 1 < end && !(last[0] == '*' && last[1] == '/')) ++last;
            p = last + 1 < end ? last + 1 : end - 1;
        } else if (c == '[' || c == '{') {
            if (++depth > deepest) {
                deepest = depth;
            }
        } else if ((c == ']' || c == '}') && depth > 0) {
            --depth;
        }
    }
    return deepest;
}

}  // namespace

bool ParseJSONText(const char* begin, const char* end, Json::Value& value, std::string& errors) {
    value = Json::Value();
    errors.clear();
    if (NestingDepth(begin, end) > MAX_JSON_DEPTH) {
        errors = "document nested deeper than " + std::to_string(MAX_JSON_DEPTH) + " levels";
        return false;
    }
    Json::CharReaderBuilder builder;
    std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
    Json::Value parsed;
    if (!reader->parse(begin, end, &parsed, &errors)) {
        return false;
    }
    value = std::move(parsed);
    return true;
}

bool DecodeJSONResponseFromArray(Json::Value& value, const std::vector<uint8_t>& bytes) {
    std::string utf8;
    utf8.reserve(bytes.size());
    stringtools::AppendCP1252AsUTF8(utf8, reinterpret_cast<const char*>(bytes.data()), bytes.size());

    std::string errors;
    if (!ParseJSONText(utf8.data(), utf8.data() + utf8.size(), value, errors)) {
        LOG_ERROR("Error - Could not parse provided input: %s", errors.c_str());
        return false;
    }
    return true;
}

}  // namespace tvk::http
