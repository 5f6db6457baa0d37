#pragma once
// A turn about the vertical axis in quarter turns.
#include <cstdint>

namespace tvk {

enum class Rotation90 : uint8_t { NONE = 0, QUARTER = 1, HALF = 2, THREE_QUARTERS = 3 };

}  // namespace tvk
