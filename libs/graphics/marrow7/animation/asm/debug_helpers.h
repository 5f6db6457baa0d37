#pragma once
// Indentation of the state systems' debug text: four spaces a level.
#include <string>

namespace tvk::graphics::debug_helpers {

inline std::string GetTabbedSpaces(unsigned n) { return std::string(size_t(n) * 4, ' '); }

}  // namespace tvk::graphics::debug_helpers
