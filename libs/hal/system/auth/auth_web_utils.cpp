/*
 * Passes the request-header helpers on to the HTTP layer and turns reply bytes in code page 1252
 * into JSON by way of UTF-8.
 */
#include "hal/system/auth/auth_web_utils.h"

#include "hal/http/http_headers.h"
#include "hal/http/json_response.h"
#include "logger/logger.h"
#include "tvl/string/text_conversion.h"

namespace tvk::auth::web {

void AuthWebUtils::ConfigureBasicHeader(http::HTTPRequest& request, const std::string& contentType,
                                        const std::string& accept) {
    // The qualifier matters: unqualified, the name would find this member first and the call would
    // recurse.
    http::ConfigureBasicHeader(request, contentType, accept);
}

void AuthWebUtils::ConfigureBasicAuthHeader(http::HTTPRequest& request, const std::string& authorisation) {
    http::ConfigureBasicAuthHeader(request, authorisation);
}

void AuthWebUtils::ConfigureBasicJsonHeader(http::HTTPRequest& request, const std::string& authorisation) {
    http::ConfigureBasicJsonHeader(request, authorisation);
}

bool AuthWebUtils::DecodeJSONResponseFromBytes(Json::Value& value, const char* bytes, size_t size) {
    // Converted before parsing, so the parser reads UTF-8: the single byte 0xE9 (é) becomes the
    // two bytes 0xC3 0xA9.
    std::string utf8;
    stringtools::AppendCP1252AsUTF8(utf8, bytes, size);
    std::string errors;
    if (!http::ParseJSONText(utf8.data(), utf8.data() + utf8.size(), value, errors)) {
        LOG_ERROR("Error - Could not parse provided OAuth2Tokens: %s", errors.c_str());
        return false;
    }
    return true;
}

}  // namespace tvk::auth::web
