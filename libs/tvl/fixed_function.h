#pragma once
// Fixed-size function objects (inline storage, no heap use).
#include "tvl/functional/fixed_function.h"
