#pragma once
// The code map of the text code: Unicode code points to the 256 codes a
// font's glyph tables are indexed by, which is Windows code page 1252.
#include <cstdint>

namespace tvk::graphics {

class FontHelpers {
public:
    // 1-127 and 160-255 are themselves, the code page's 27 characters at
    // 128-159 go there, everything else (0 included) is "?".
    static uint32_t ToCodeMap(uint32_t codePoint);
    // The inverse; 0 and the five codes the code page leaves undefined give "?".
    static uint32_t FromCodeMap(uint32_t code);
};

}  // namespace tvk::graphics
