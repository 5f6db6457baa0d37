#pragma once
// Vector with inline room for N elements that overflows to the heap; see
// containers/fixed_vector.h.
#include "tvl/containers/fixed_vector.h"
