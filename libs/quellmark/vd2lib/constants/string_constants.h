#pragma once
// Markup pieces the chat, name and menu code builds around icons and colours.
#include <cstdint>
#include <cstdio>
#include <string>

namespace tvk::quellmark {

class StringConstants {
public:
    static constexpr const char* COMMA = ",";
    static constexpr const char* OPEN_BRACKET = "(";
    static constexpr const char* CLOSE_BRACKET = ")";
    static constexpr const char* TAG_COLOURCLOSE = "</col>";

    // "<img=41>" for 41: the bitmap-font tag that draws chat icon `icon`.
    static std::string TAG_IMG(int32_t icon) { return "<img=" + std::to_string(icon) + ">"; }
    // "<col=00ff00>" for 0x00ff00: the tag that colours the text after it,
    // six lower-case hexadecimal digits.
    static std::string TAG_COLOUR(uint32_t colour) {
        char tag[20];
        std::snprintf(tag, sizeof(tag), "<col=%06x>", colour);
        return tag;
    }
};

}  // namespace tvk::quellmark
