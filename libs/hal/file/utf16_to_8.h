#pragma once
// Wide text (UTF-16 code units; a 32-bit wide character may also hold a whole
// code point) to UTF-8, for the wide forms of the path operations.
#include <cstddef>

#include "tvl/fixed_string.h"

namespace tvk::stringtools {

// Converts up to the first 0 unit into out (cleared first); returns the number
// of units consumed. Surrogate pairs become one code point; a surrogate or
// value that names no character is written as U+FFFD.
size_t UTF16to8(const wchar_t* text, fixed_string<260>& out);
// The same for at most length units.
size_t UTF16to8(const wchar_t* text, size_t length, fixed_string<260>& out);
size_t UTF16to8(const char16_t* text, size_t length, fixed_string<260>& out);

}  // namespace tvk::stringtools
