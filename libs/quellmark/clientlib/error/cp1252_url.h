#pragma once
// Windows-1252 forms of UTF-8 text for web requests: the code page bytes
// themselves, and the form-style URL encoding of those bytes (letters,
// digits and "*-._" kept, a blank as "+", every other byte as "%XX").
#include <string>
#include <string_view>

namespace tvk::quellmark::cp1252 {

// One code page byte per character; "?" for characters it cannot hold.
std::string UTF8ToCP1252(std::string_view text);
// Encodes UTF-8 text through its code page bytes.
std::string URLEncodeCP1252(std::string_view text);

}  // namespace tvk::quellmark::cp1252
