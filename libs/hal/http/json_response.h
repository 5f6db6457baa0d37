#pragma once
// Decoding of JSON replies. Web replies arrive as Windows-1252 bytes; the
// parsed document holds UTF-8 text.
#include <cstdint>
#include <vector>

#include <json/value.h>

namespace tvk::http {

// Parses bytes into value; on failure logs the parser's messages and leaves
// value null. Returns whether parsing succeeded.
bool DecodeJSONResponseFromArray(Json::Value& value, const std::vector<uint8_t>& bytes);

}  // namespace tvk::http
