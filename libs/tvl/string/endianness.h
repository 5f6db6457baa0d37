#pragma once
// Byte order of the machine the program runs on (always little-endian here).
namespace tvk {

constexpr bool IsLittleEndian() { return true; }
constexpr bool IsBigEndian() { return false; }

}  // namespace tvk
