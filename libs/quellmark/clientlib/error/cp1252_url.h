#pragma once
// The form-style URL encoding of text's Windows-1252 bytes, for web requests:
// letters, digits and "*-._" kept, a blank as "+", every other byte as "%XX".
#include <string>
#include <string_view>

namespace tvk::quellmark::cp1252 {

// Encodes UTF-8 text through its code page bytes ("?" for characters the code
// page cannot hold).
std::string URLEncodeCP1252(std::string_view text);

}  // namespace tvk::quellmark::cp1252
