#pragma once
// (id, name) tables looked up by name or id; see string/string_enum.h.
#include "tvl/string/string_enum.h"
