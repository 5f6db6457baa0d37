#pragma once
// Sorts an int key array ascending over an inclusive index range and applies
// every swap to a second int array, so values stay paired with their keys.
#include "tvl/containers/array.h"

namespace tvk::Algorithms {

void QuickSortParallel(Array<int>& keys, Array<int>& values, int lo, int hi);

}  // namespace tvk::Algorithms
