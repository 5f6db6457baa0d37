#pragma once
// Text from files people edit by hand, made well-formed UTF-8 before it is
// kept: a writer that escapes each character then writes what a reader
// reads back as the same text.
#include <string>

#include "tvl/string/string_view.h"

namespace tvk::stringtools {

// The text with every byte that starts no well-formed character (stray,
// malformed, cut off, overlong, a surrogate, past U+10FFFF) replaced by
// U+FFFD. Well-formed text comes back unchanged.
std::string ReplaceInvalidUTF8(StringView text);

}  // namespace tvk::stringtools
