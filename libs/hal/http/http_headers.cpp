/*
 * Appends common header lines to a request; AddHTTPHeader never replaces a line, so calling two of
 * these functions on one request repeats headers.
 */
#include "hal/http/http_headers.h"

namespace tvk::http {

void ConfigureBasicHeader(HTTPRequest& request, const std::string& contentType, const std::string& accept) {
    request.AddHTTPHeader("Content-Type", contentType);
    request.AddHTTPHeader("Accept", accept);
}

void ConfigureBasicAuthHeader(HTTPRequest& request, const std::string& authorization) {
    // The value is sent as given, so it must already include its scheme, such as "Bearer".
    request.AddHTTPHeader("Authorization", authorization);
    ConfigureBasicHeader(request, "application/x-www-form-urlencoded", "application/json");
}

void ConfigureBasicJsonHeader(HTTPRequest& request, const std::string& authorization) {
    request.AddHTTPHeader("Authorization", authorization);
    ConfigureBasicHeader(request, "application/json", "application/json");
}

}  // namespace tvk::http
