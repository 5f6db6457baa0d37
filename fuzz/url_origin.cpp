// Addresses handed over by a peer (a redirect's location): the origin parse
// never reads past the text, a parsed origin has a host and a port in
// 1-65535 or the scheme's default, and an address is its own origin.
#include "fuzz_registry.h"
#include <cstdint>
#include <string>

#include "fuzz_input.h"
#include "hal/http/url_origin.h"

TVK_FUZZ_TARGET(url_origin) {
    const std::string first(reinterpret_cast<const char*>(data), size / 2);
    const std::string second(reinterpret_cast<const char*>(data) + size / 2, size - size / 2);
    for (const std::string& url : {first, second}) {
        tvk::http::UrlOrigin origin;
        if (!tvk::http::ParseUrlOrigin(url, origin)) continue;
        if (origin.host.empty() || origin.scheme.empty()) __builtin_trap();
        if (origin.port == 0 || origin.port > 65535 || origin.port < -1) __builtin_trap();
        if (!tvk::http::IsSameOrigin(url, url)) __builtin_trap();
    }
    tvk::http::IsSameOrigin(first, second);
    return 0;
}
