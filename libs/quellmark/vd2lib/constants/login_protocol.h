#pragma once
// Names of the result codes of the login exchange, for logs and messages.
#include <cstdint>
#include <string>

namespace tvk::quellmark::constants {

class LoginProtocol {
public:
    // "LOGINRESULT_LOGINOK" for 2; "LOGINRESULT_<code>" for a code without a name.
    static std::string ToString(int32_t code);
};

}  // namespace tvk::quellmark::constants
