#include "hal/platform/web.h"

#include <spawn.h>
#include <sys/wait.h>

#include <cstring>
#include <thread>
#include <vector>

#include "hal/platform/no_session_bus_launched.h"
#include "logger/logger.h"

namespace tvk {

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
    // The desktop's opener, started directly (no shell) with the address as
    // its only argument, in the environment the client was given (without
    // the preload a store client may have put there for the client alone).
    std::vector<char*> environment;
    for (char* entry : sessionbus::GivenEnvironment())
        if (entry == nullptr || std::strncmp(entry, "LD_PRELOAD=", 11) != 0) environment.push_back(entry);
    char opener[] = "xdg-open";
    std::string address = url;
    char* argv[] = {opener, address.data(), nullptr};
    pid_t pid = -1;
    const int failed = posix_spawnp(&pid, opener, nullptr, nullptr, argv, environment.data());
    if (failed != 0) {
        LOG_WARN("Could not open a web page: xdg-open: %s", std::strerror(failed));
        return false;
    }
    // The opener may stay as long as the browser it starts; it is reaped
    // whenever it ends, without holding anyone.
    std::thread([pid] { ::waitpid(pid, nullptr, 0); }).detach();
    return true;
}

}  // namespace tvk
