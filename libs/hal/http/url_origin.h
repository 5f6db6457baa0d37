#pragma once
// The origin of a web address (scheme, host, port), so that an address a
// peer hands over can be held to the service it came from.
#include <string>

namespace tvk::http {

struct UrlOrigin {
    std::string scheme;  // lower case
    std::string host;    // lower case, without brackets or a final "."
    int port = -1;       // the scheme's default when the address has none
};

// False for an address without "scheme://", with user information, an empty
// host or a port that is not a number from 1 to 65535.
bool ParseUrlOrigin(const std::string& url, UrlOrigin& origin);
// Both addresses parse and share scheme, host and port.
bool IsSameOrigin(const std::string& a, const std::string& b);

}  // namespace tvk::http
