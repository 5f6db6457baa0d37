#pragma once
// One table of values and their names read both ways, so that a name that
// is parsed is always the name that is printed.
#include <cstddef>
#include <string>
#include <utility>

namespace tvk::testworld {

template <class E, size_t N>
bool ParseNamed(const std::pair<E, const char*> (&names)[N], const std::string& name, E& out) {
    for (const auto& [value, text] : names) {
        if (name == text) {
            out = value;
            return true;
        }
    }
    return false;
}

// The first entry's name for a value the table lacks.
template <class E, size_t N>
const char* NameOf(const std::pair<E, const char*> (&names)[N], E value) {
    for (const auto& [v, text] : names)
        if (v == value) return text;
    return names[0].second;
}

}  // namespace tvk::testworld
