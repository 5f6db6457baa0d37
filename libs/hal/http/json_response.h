#pragma once
// Decoding of JSON replies. Web replies arrive as Windows-1252 bytes; the
// parsed document holds UTF-8 text.
#include <json/value.h>

#include <cstdint>
#include <string>
#include <vector>

namespace tvk::http {

// Parses bytes into value; on failure logs the parser's messages and leaves
// value null. Returns whether parsing succeeded.
bool DecodeJSONResponseFromArray(Json::Value& value, const std::vector<uint8_t>& bytes);

// Parses the text as it is. A document nested deeper than MAX_JSON_DEPTH is
// refused unparsed: the parser would abort the process on it. On failure
// value is null and errors holds the parser's messages.
constexpr int MAX_JSON_DEPTH = 256;
bool ParseJSONText(const char* begin, const char* end, Json::Value& value, std::string& errors);

}  // namespace tvk::http
