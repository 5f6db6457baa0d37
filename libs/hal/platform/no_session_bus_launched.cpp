#include "hal/platform/no_session_bus_launched.h"

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <string>

extern char** environ;

namespace tvk::sessionbus {

namespace {

constexpr const char* ADDRESS = "DBUS_SESSION_BUS_ADDRESS";

std::atomic<bool> g_kept {false};
// Written once, before other threads exist; only read after.
std::string g_ownAddress;
std::string g_ownEntry;

// A value of a bus address: bytes outside the unescaped set as %XX.
std::string EscapedValue(const std::string& value) {
    static const char digits[] = "0123456789abcdef";
    std::string out;
    for (const unsigned char c : value) {
        if ((c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || std::strchr("-_/.\\*", c)) {
            out.push_back(static_cast<char>(c));
        } else {
            out.push_back('%');
            out.push_back(digits[c >> 4]);
            out.push_back(digits[c & 15]);
        }
    }
    return out;
}

}  // namespace

void KeepFromBeingLaunched() {
    if (g_kept.exchange(true)) return;
    if (std::getenv(ADDRESS) != nullptr) return;
    // As a path both bus libraries read (GLib's knows no "runtime" key);
    // without a runtime folder the bus library's own runtime lookup fails
    // as well, and launches nothing.
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    g_ownAddress = runtime != nullptr && *runtime == '/' ? "unix:path=" + EscapedValue(std::string(runtime) + "/bus")
                                                         : "unix:runtime=yes";
    g_ownEntry = std::string(ADDRESS) + "=" + g_ownAddress;
    setenv(ADDRESS, g_ownAddress.c_str(), 0);
}

const char* AnnouncedAddress() {
    const char* address = std::getenv(ADDRESS);
    if (address == nullptr || *address == '\0') return nullptr;
    if (!g_ownAddress.empty() && g_ownAddress == address) return nullptr;
    return address;
}

std::vector<char*> GivenEnvironment() {
    std::vector<char*> entries;
    for (char** e = environ; *e != nullptr; ++e) {
        if (!g_ownEntry.empty() && g_ownEntry == *e) continue;
        entries.push_back(*e);
    }
    entries.push_back(nullptr);
    return entries;
}

}  // namespace tvk::sessionbus
