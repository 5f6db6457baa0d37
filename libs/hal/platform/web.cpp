#include "hal/platform/web.h"

#include <SDL2/SDL_error.h>
#include <SDL2/SDL_misc.h>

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
    // SDL starts the desktop's opener directly (no shell) with the address
    // as its only argument.
    if (SDL_OpenURL(url.c_str()) != 0) {
        LOG_WARN("Could not open a web page: %s", SDL_GetError());
        return false;
    }
    return true;
}

}  // namespace tvk
