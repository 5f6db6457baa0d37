#pragma once
// Pieces of scripts in their readable form, for tests that write a command's
// operands and the command line by line.
#include <cstdint>
#include <string>

namespace tvk::quellmark::test {

inline std::string P(int32_t v) { return "  push_constant_int " + std::to_string(v) + "\n"; }
// The text must need no escapes.
inline std::string S(const std::string& s) { return "  push_constant_string \"" + s + "\"\n"; }
// An engine command with flag byte 0.
inline std::string C(int32_t op) { return "  " + std::to_string(op) + " 0\n"; }

}  // namespace tvk::quellmark::test
