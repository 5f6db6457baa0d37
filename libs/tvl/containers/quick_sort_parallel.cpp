#include "tvl/containers/quick_sort_parallel.h"

#include <climits>
#include <utility>

namespace tvk::Algorithms {

namespace {
void Sort(int* keys, int* values, int lo, int hi) {
    while (lo < hi) {
        int mid = lo + (hi - lo) / 2;
        std::swap(keys[mid], keys[hi]);
        std::swap(values[mid], values[hi]);
        int pivot = keys[hi];
        int store = lo;
        for (int i = lo; i < hi; ++i) {
            // Keys equal to the pivot go left at odd positions only, which
            // keeps runs of equal keys from degenerating the split.
            bool left = keys[i] < pivot || ((i & 1) && keys[i] == pivot && pivot != INT_MAX);
            if (left) {
                std::swap(keys[i], keys[store]);
                std::swap(values[i], values[store]);
                ++store;
            }
        }
        std::swap(keys[store], keys[hi]);
        std::swap(values[store], values[hi]);
        // Recurse into the smaller side, loop over the larger one.
        if (store - lo < hi - store) {
            Sort(keys, values, lo, store - 1);
            lo = store + 1;
        } else {
            Sort(keys, values, store + 1, hi);
            hi = store - 1;
        }
    }
}
}  // namespace

void QuickSortParallel(Array<int>& keys, Array<int>& values, int lo, int hi) {
    if (lo >= hi) return;
    if (!TVK_VERIFY(lo >= 0 && static_cast<uint64_t>(hi) < keys.size() && static_cast<uint64_t>(hi) < values.size()))
        return;
    Sort(keys.data(), values.data(), lo, hi);
}

}  // namespace tvk::Algorithms
