#pragma once
// Margin lists: up to four integers kept inline, and the one shared empty
// list handed out where a caller has none.
#include "tvl/fixed_vector.h"

namespace tvk::math {

using Margins = tvk::fixed_vector<int, 4>;

// Created on first use, never modified, destroyed at exit.
const Margins& GetEmptyMargins();

}  // namespace tvk::math
