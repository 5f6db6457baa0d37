#include "hal/platform/web.h"

#include <dbus/dbus.h>
#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <optional>
#include <string>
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

// How long xdg-open's own answer is waited for. One that fails (no browser
// or handler: "no method available") ends within a fraction of a second;
// one that found a browser hands the page over and ends, or, on a desktop
// it does not know, runs the browser itself and stays until it is closed.
// So one still running after this long has opened the page: it is left to
// run, never signalled (the browser may be its child), and reaped whenever
// it ends; how it ends then says nothing of the page.
constexpr int OPENER_LIMIT_MS = 10000;

// The one line a page that neither opener opened leaves: it names both.
void SayNotOpened(const std::string& openerError, const std::string& portalError) {
    LOG_WARN("Could not open a web page: xdg-open: %s; the desktop portal: %s", openerError.c_str(),
             portalError.c_str());
}

// Starts the desktop's opener directly (no shell) with the address as its
// only argument, in the environment the client was given (without the
// preload a store client may have put there for the client alone); false,
// with the reason, when it could not be started.
bool StartOpener(const std::string& url, pid_t& pid, std::string& error) {
    std::vector<char*> environment;
    for (char* entry : sessionbus::GivenEnvironment())
        if (entry == nullptr || std::strncmp(entry, "LD_PRELOAD=", 11) != 0) environment.push_back(entry);
    char opener[] = "xdg-open";
    std::string address = url;
    char* argv[] = {opener, address.data(), nullptr};
    const int failed = posix_spawnp(&pid, opener, nullptr, nullptr, argv, environment.data());
    if (failed != 0) {
        error = std::strerror(failed);
        return false;
    }
    return true;
}

enum class OpenerEnd { OPENED, FAILED, STILL_RUNNING };

// Waits up to OPENER_LIMIT_MS for the started opener to end, reaping it
// when it does: OPENED for exit status 0, FAILED, with how it ended, for
// any other end.
OpenerEnd AwaitOpener(pid_t pid, std::string& failure) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(OPENER_LIMIT_MS);
    std::chrono::milliseconds step {1};
    for (;;) {
        int status = 0;
        const pid_t ended = ::waitpid(pid, &status, WNOHANG);
        if (ended == pid) {
            if (WIFEXITED(status) && WEXITSTATUS(status) == 0) return OpenerEnd::OPENED;
            failure = WIFEXITED(status) ? "exited with status " + std::to_string(WEXITSTATUS(status))
                                        : "ended by signal " + std::to_string(WTERMSIG(status));
            return OpenerEnd::FAILED;
        }
        // Reaped elsewhere, or ended unseen (the process ignores its
        // children's ends): how cannot be known, and nothing said it failed.
        if (ended < 0 && errno != EINTR) return OpenerEnd::OPENED;
        const auto now = std::chrono::steady_clock::now();
        if (now >= end) return OpenerEnd::STILL_RUNNING;
        std::this_thread::sleep_for(std::min<std::chrono::steady_clock::duration>(step, end - now));
        step = std::min(step * 2, std::chrono::milliseconds(50));
    }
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
    // What is left of the bound; a time-out names the bound itself.
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
    DBusMessage* reply = connection.Call(call, std::max<int>(1, static_cast<int>(left.count())), PORTAL_LIMIT_MS);
    dbus_message_unref(call);
    if (reply == nullptr) {
        error = connection.Error();
        return false;
    }
    dbus_message_unref(reply);
    return true;
}

// The portal, once xdg-open could not open the page; where there is no
// bus, or the portal does not take the address, the one line says so.
void OpenThroughPortal(const std::optional<std::string>& bus, const std::string& url, const std::string& openerError) {
    std::string portalError = "no session bus";
    if (bus && AskPortal(*bus, url, portalError)) return;
    SayNotOpened(openerError, portalError);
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
    // The bus's address is read here, where the environment is the
    // caller's; what follows runs on a thread of its own, so that nobody
    // waits on the opener or the bus.
    const char* announced = sessionbus::AnnouncedAddress();
    const std::optional<std::string> bus = announced != nullptr ? std::optional<std::string>(announced) : std::nullopt;
    pid_t opener = -1;
    std::string openerError;
    if (StartOpener(url, opener, openerError)) {
        std::thread([opener, url, bus] {
            std::string failure;
            switch (AwaitOpener(opener, failure)) {
                case OpenerEnd::OPENED:
                    return;
                case OpenerEnd::STILL_RUNNING:
                    LOG_INFO("xdg-open still runs after %d ms: the page is taken as opened", OPENER_LIMIT_MS);
                    ::waitpid(opener, nullptr, 0);
                    return;
                case OpenerEnd::FAILED:
                    OpenThroughPortal(bus, url, failure);
                    return;
            }
        }).detach();
        return true;
    }
    // No opener, and no bus either: known at once that nothing will open.
    if (!bus) {
        SayNotOpened(openerError, "no session bus");
        return false;
    }
    std::thread([bus, url, openerError] { OpenThroughPortal(bus, url, openerError); }).detach();
    return true;
}

}  // namespace tvk
