#pragma once
// Shared, weak and pooled reference-counted pointers.
#include "tvl/memory/shared_ptr.h"
