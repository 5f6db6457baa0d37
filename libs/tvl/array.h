#pragma once
// Owning run-time sized array with checked access; see containers/array.h.
#include "tvl/containers/array.h"
