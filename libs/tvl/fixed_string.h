#pragma once
// String with inline room for N characters that grows on the heap; see
// string/fixed_string.h.
#include "tvl/string/fixed_string.h"
