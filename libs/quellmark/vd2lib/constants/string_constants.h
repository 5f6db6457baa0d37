#pragma once
// Markup pieces the chat and name code builds around icons.
#include <cstdint>
#include <string>

namespace tvk::quellmark {

class StringConstants {
public:
    // "<img=41>" for 41: the bitmap-font tag that draws chat icon `icon`.
    static std::string TAG_IMG(int32_t icon) { return "<img=" + std::to_string(icon) + ">"; }
};

}  // namespace tvk::quellmark
