#pragma once
// Web addresses: splitting the key-value part of a link and opening pages in
// the user's browser. Only http and https addresses are ever handed to the
// system.
#include <string>
#include <utility>
#include <vector>

namespace tvk {

class Web {
public:
    using KeyValueParams = std::vector<std::pair<std::string, std::string>>;

    // Appends the pairs after the first "?"; a pair with an empty key or
    // value ends the parse, the pairs before it are kept. Nothing is decoded.
    static void ParseKeyValueParams(const std::string& url, KeyValueParams& out);
    // True when the address must NOT be opened: it starts with neither
    // "http://" nor "https://" (case-sensitive) or holds control characters.
    static bool ValidateURL(const std::string& url);
    // Hands an address that passes ValidateURL to the desktop's opener
    // (xdg-open) as one argument, without a shell, and waits for its answer
    // on a thread of its own, a few seconds at most (one still running then
    // has opened the page). Where it cannot be started, or ends with a
    // failure, the desktop portal's OpenURI on the announced session bus is
    // asked, from that thread, and given up after a few seconds. The flag
    // (external browser) changes nothing here. True when the opener was
    // started or the portal is being asked: how that ends is known only
    // later, and a page neither opened is logged, as is no opener and no
    // bus at all, which is false.
    static bool OpenURL(const std::string& url, bool external);
    static bool OpenURLOverlaid(const std::string& url) { return OpenURL(url, false); }
};

}  // namespace tvk
