/*
 * Splits an address into scheme, host and port and compares two of them. ParseUrlOrigin cuts out
 * the authority, splits host from port, then normalises case, final dots and a missing port.
 * IsSameOrigin compares those normalised fields, so a port left out equals the default port
 * written out.
 */
#include "hal/http/url_origin.h"

#include <cctype>

namespace tvk::http {

namespace {

std::string Lower(std::string text) {
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

int DefaultPort(const std::string& scheme) {
    if (scheme == "https") return 443;
    if (scheme == "http") return 80;
    return -1;
}

}  // namespace

bool ParseUrlOrigin(const std::string& url, UrlOrigin& origin) {
    origin = UrlOrigin();
    const size_t schemeEnd = url.find("://");
    if (schemeEnd == std::string::npos || schemeEnd == 0) return false;
    for (size_t i = 0; i < schemeEnd; ++i) {
        const unsigned char c = static_cast<unsigned char>(url[i]);
        if (!std::isalnum(c) && c != '+' && c != '-' && c != '.') return false;
    }
    const size_t start = schemeEnd + 3;
    // With no delimiter, find_first_of gives npos, and substr clamps the huge length that results
    // to the end of the string.
    const std::string authority = url.substr(start, url.find_first_of("/?#\\", start) - start);
    // User information can make an address read as another host.
    if (authority.find('@') != std::string::npos) return false;
    std::string host;
    std::string port;
    if (!authority.empty() && authority[0] == '[') {
        const size_t close = authority.find(']');
        if (close == std::string::npos) return false;
        host = authority.substr(1, close - 1);
        if (close + 1 < authority.size()) {
            if (authority[close + 1] != ':') return false;
            port = authority.substr(close + 2);
        }
    } else {
        const size_t colon = authority.find(':');
        host = authority.substr(0, colon);
        if (colon != std::string::npos) port = authority.substr(colon + 1);
    }
    while (!host.empty() && host.back() == '.') host.pop_back();
    if (host.empty()) return false;
    origin.scheme = Lower(url.substr(0, schemeEnd));
    origin.host = Lower(host);
    if (port.empty()) {
        // A scheme other than http and https gets -1 here and still parses, so two such addresses
        // without a port can match.
        origin.port = DefaultPort(origin.scheme);
        return true;
    }
    // Five digits reach 99999 at most, so value cannot overflow; "00080" passes as 80.
    if (port.size() > 5) return false;
    int value = 0;
    for (const char c : port) {
        if (!std::isdigit(static_cast<unsigned char>(c))) return false;
        value = value * 10 + (c - '0');
    }
    if (value < 1 || value > 65535) return false;
    origin.port = value;
    return true;
}

bool IsSameOrigin(const std::string& a, const std::string& b) {
    UrlOrigin first;
    UrlOrigin second;
    return ParseUrlOrigin(a, first) && ParseUrlOrigin(b, second) && first.scheme == second.scheme &&
           first.host == second.host && first.port == second.port;
}

}  // namespace tvk::http
