#pragma once
// The usual request headers of the program's web services.
#include <string>

#include "hal/http/http_request.h"

namespace tvk::http {

// "Content-Type" and "Accept" with the given values.
void ConfigureBasicHeader(HTTPRequest& request, const std::string& contentType, const std::string& accept);
// "Authorization", then a form-encoded body and a JSON reply.
void ConfigureBasicAuthHeader(HTTPRequest& request, const std::string& authorization);
// "Authorization", then JSON both ways.
void ConfigureBasicJsonHeader(HTTPRequest& request, const std::string& authorization);

}  // namespace tvk::http
