#pragma once
// The lookup shared by the mode vocabularies: a whole-text match of a name,
// ASCII case ignored, against a table of names.
#include <cstdint>
#include <string_view>

namespace tvk::quellmark::constants::detail {

struct ModeName {
    const char* text;
    int32_t value;
};

template <size_t N>
int32_t FindModeName(std::string_view text, const ModeName (&names)[N], int32_t none) {
    for (const ModeName& name : names) {
        const std::string_view candidate(name.text);
        if (candidate.size() != text.size()) continue;
        bool same = true;
        for (size_t i = 0; i < text.size() && same; ++i) {
            char c = text[i];
            if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
            same = c == candidate[i];
        }
        if (same) return name.value;
    }
    return none;
}

}  // namespace tvk::quellmark::constants::detail
