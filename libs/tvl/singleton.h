#pragma once
// Singleton bases (owner-created and created on demand).
#include "tvl/functional/singleton.h"
