#pragma once
// Display names as the client shows them.
#include <string>

namespace tvk::quellmark::vd2lib::social {

struct DisplayNameTools {
    // A name the server marks unknown (empty, or starting with "#") shows as
    // nothing.
    static std::string SanitiseUnknownDisplayName(const std::string& name) {
        return name.empty() || name[0] == '#' ? std::string() : name;
    }
};

}  // namespace tvk::quellmark::vd2lib::social
