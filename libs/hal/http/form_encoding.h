#pragma once
// The form-style URL encoding of bytes (application/x-www-form-urlencoded):
// letters, digits and "*-._" kept, a blank as "+", every other byte as "%XX".
#include <string>
#include <string_view>

namespace tvk::http {

std::string FormEncode(std::string_view bytes);
// The inverse; "%" not followed by two hexadecimal digits is kept as it is.
std::string FormDecode(std::string_view text);

}  // namespace tvk::http
