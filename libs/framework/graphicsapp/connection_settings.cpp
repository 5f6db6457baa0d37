#include "framework/graphicsapp/connection_settings.h"

#include <cstring>

#include "hal/settings/settings.h"
#include "logger/logger.h"

namespace tvk {

namespace {
constexpr const char* CONNECTION_GROUP = "Connection";
constexpr const char* ADDRESS_KEY = "address";
constexpr const char* PORT_KEY = "port";
// The domain suffix is looked for from this far into the marker on.
constexpr size_t SUFFIX_SEARCH_OFFSET = 3;

bool IsDigits(const std::string& text) {
    if (text.empty()) {
        return false;
    }
    for (char c : text) {
        if (c < '0' || c > '9') {
            return false;
        }
    }
    return true;
}
}  // namespace

bool DecodeRentalURL(ConnectionSettings& settings, const std::string& url) {
    const size_t markerStart = url.find(RENTAL_HOST_MARKER);
    if (markerStart == std::string::npos) {
        return false;
    }
    const size_t suffixStart = url.find(RENTAL_DOMAIN_SUFFIX, markerStart + SUFFIX_SEARCH_OFFSET);
    if (suffixStart == std::string::npos) {
        return false;
    }
    const size_t end = suffixStart + std::strlen(RENTAL_DOMAIN_SUFFIX);
    if (url.size() <= end + 2 || url.compare(end, 2, ":7") != 0) {
        return false;
    }
    const size_t digitsStart = end + 2;
    const size_t slash = url.find('/', digitsStart);
    const std::string digits =
        url.substr(digitsStart, slash == std::string::npos ? std::string::npos : slash - digitsStart);
    // The digits become part of two port numbers: anything else is no port.
    if (!IsDigits(digits)) {
        return false;
    }
    settings.serverAddress = url.substr(markerStart, end - markerStart);
    settings.serverPort = "40" + digits;
    settings.httpPort = "7" + digits;
    return true;
}

void SetConnectionSettingsAddressPort(ConnectionSettings& settings, const SystemSettings& systemSettings) {
    Settings store(&systemSettings, Settings::USER, CONNECTION_GROUP);
    if (settings.serverAddress.empty() && settings.serverPort.empty() && settings.reserved.empty()) {
        store.GetValue(settings.serverAddress, ADDRESS_KEY);
        store.GetValue(settings.serverPort, PORT_KEY);
        LOG_DEBUG("GraphicsApp: Using previously stored server address and port: -server %s, -port %s",
                  settings.serverAddress.c_str(), settings.serverPort.c_str());
    }
    if (!settings.serverAddress.empty() && !settings.serverPort.empty()) {
        store.SetValue(ADDRESS_KEY, settings.serverAddress);
        store.SetValue(PORT_KEY, settings.serverPort);
    }
}

}  // namespace tvk
