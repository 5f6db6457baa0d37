#pragma once
// Where the client connects: game server address and ports, and the client
// token, filled from the command line (a rental server's URL among them) and
// remembered between runs in the settings group "Connection".
#include <string>

namespace tvk {

class SystemSettings;

// Deployment settings of the rental servers: a rental URL names a host that
// starts with the marker and ends in the domain suffix, followed by ":7" and
// the port digits.
inline constexpr const char* RENTAL_HOST_MARKER = "rental";
inline constexpr const char* RENTAL_DOMAIN_SUFFIX = ".quellmark.com";
// The client token's default: a text naming the other client platform.
inline constexpr const char* DEFAULT_CLIENT_TOKEN = "windows";

struct ConnectionSettings {
    std::string serverAddress;
    std::string serverPort;
    std::string httpPort;
    // Written by nothing in the frame; a stored address is only reused while
    // it is empty too.
    std::string reserved;
    std::string clientToken = DEFAULT_CLIENT_TOKEN;
};

// From a rental URL whose authority ends in ":7ddd": the address (marker to
// suffix), game port "40ddd" and HTTP port "7ddd". False, changing nothing,
// when the URL has no such host or no port digits there.
bool DecodeRentalURL(ConnectionSettings& settings, const std::string& url);

// Main thread. Without an address, port and reserved value, takes the server
// and port stored by an earlier run; then stores the address and port when
// both are set.
void SetConnectionSettingsAddressPort(ConnectionSettings& settings, const SystemSettings& systemSettings);

}  // namespace tvk
