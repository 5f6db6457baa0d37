#include "hal/platform/web.h"

#include <dbus/dbus.h>
#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <thread>
#include <vector>

#include "hal/platform/no_session_bus_launched.h"
#include "hal/platform/session_bus_connection.h"
#include "logger/logger.h"

namespace tvk {

namespace {

constexpr const char* OPEN_URI = "org.freedesktop.portal.OpenURI";

// Once its answer has been waited for this long, the portal is given up: it
// answers a call at once, before the page is opened (or an application
// asked for), so only a portal that hangs or is still starting takes longer.
constexpr int PORTAL_LIMIT_MS = 5000;

// Starts the desktop's opener directly (no shell) with the address as its
// only argument, in the environment the client was given (without the
// preload a store client may have put there for the client alone); false,
// with the reason, when it could not be started.
bool StartOpener(const std::string& url, std::string& error) {
    std::vector<char*> environment;
    for (char* entry : sessionbus::GivenEnvironment())
        if (entry == nullptr || std::strncmp(entry, "LD_PRELOAD=", 11) != 0) environment.push_back(entry);
    char opener[] = "xdg-open";
    std::string address = url;
    char* argv[] = {opener, address.data(), nullptr};
    pid_t pid = -1;
    const int failed = posix_spawnp(&pid, opener, nullptr, nullptr, argv, environment.data());
    if (failed != 0) {
        error = std::strerror(failed);
        return false;
    }
    // The opener may stay as long as the browser it starts; it is reaped
    // whenever it ends, without holding anyone.
    std::thread([pid] { ::waitpid(pid, nullptr, 0); }).detach();
    return true;
}

// Hands the address to the portal's opener on the bus at the address, all
// within PORTAL_LIMIT_MS; false, with the reason, when the portal did not
// take it.
bool AskPortal(const std::string& bus, const std::string& url, std::string& error) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(PORTAL_LIMIT_MS);
    sessionbus::Connection connection(bus.c_str(), PORTAL_LIMIT_MS);
    if (!connection.Ok()) {
        error = connection.Error();
        return false;
    }
    DBusMessage* call =
        dbus_message_new_method_call(sessionbus::PORTAL_NAME, sessionbus::PORTAL_PATH, OPEN_URI, "OpenURI");
    if (call == nullptr) {
        error = "out of memory";
        return false;
    }
    const char* parent = "";
    const char* uri = url.c_str();
    DBusMessageIter it, options;
    dbus_message_iter_init_append(call, &it);
    dbus_message_iter_append_basic(&it, DBUS_TYPE_STRING, &parent);
    dbus_message_iter_append_basic(&it, DBUS_TYPE_STRING, &uri);
    dbus_message_iter_open_container(&it, DBUS_TYPE_ARRAY, "{sv}", &options);
    dbus_message_iter_close_container(&it, &options);
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
    DBusMessage* reply = connection.Call(call, std::max<int>(1, static_cast<int>(left.count())));
    dbus_message_unref(call);
    if (reply == nullptr) {
        error = connection.Error();
        return false;
    }
    dbus_message_unref(reply);
    return true;
}

}  // namespace

void Web::ParseKeyValueParams(const std::string& url, KeyValueParams& out) {
    out.reserve(out.size() + 2);
    size_t p = url.find('?');
    while (p != std::string::npos) {
        const size_t e = url.find('=', p + 1);
        if (e == std::string::npos || e == p + 1) return;  // no pair, or an empty key
        size_t a = url.find('&', e + 1);
        if (a == std::string::npos) a = url.size();
        if (a == e + 1) return;  // empty value
        out.emplace_back(url.substr(p + 1, e - p - 1), url.substr(e + 1, a - e - 1));
        p = a < url.size() ? a : std::string::npos;
    }
}

bool Web::ValidateURL(const std::string& url) {
    if (url.rfind("http://", 0) != 0 && url.rfind("https://", 0) != 0) return true;
    // A control character has no place in an address and could end it early
    // in whatever the desktop's opener hands it to.
    for (const char c : url) {
        const unsigned char u = static_cast<unsigned char>(c);
        if (u < 0x20 || u == 0x7F) return true;
    }
    return false;
}

bool Web::OpenURL(const std::string& url, bool external) {
    (void)external;
    if (ValidateURL(url)) return false;
    std::string openerError;
    if (StartOpener(url, openerError)) return true;
    // No opener: the desktop's portal, asked from a thread of its own so
    // that nobody waits on the bus; the address of the bus is read here,
    // where the environment is the caller's.
    const char* address = sessionbus::AnnouncedAddress();
    if (address == nullptr) {
        LOG_WARN("Could not open a web page: xdg-open: %s; the desktop portal: no session bus", openerError.c_str());
        return false;
    }
    std::thread([bus = std::string(address), url, openerError] {
        std::string portalError;
        if (!AskPortal(bus, url, portalError))
            LOG_WARN("Could not open a web page: xdg-open: %s; the desktop portal: %s", openerError.c_str(),
                     portalError.c_str());
    }).detach();
    return true;
}

}  // namespace tvk
