#pragma once
// The plain text of chat and interface text with its markup tags dropped:
// what the console copies to the clipboard and what a text field shows.
#include <string>

namespace tvk::stringtools {

// Drops "<...>" tags; "lt", "gt" and "br" become "<", ">" and "\n". An
// unclosed "<" and what follows it stay as text. The text is UTF-8; a byte
// that starts no whole character is kept and never taken for a bracket.
std::string StripTags(const std::string& s);

}  // namespace tvk::stringtools
