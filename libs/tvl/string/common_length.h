#pragma once
// The common beginning of a set of strings, as completion extends a typed
// name to it.
#include <cstddef>

namespace tvk {

// How many leading characters every string shares, never more than limit
// (0 for no strings or a limit of 0): the shortest string's length when they
// all agree up to it, the limit when they agree past it. Strings is a
// container of anything with size() and operator[] (strings, views).
template <class Strings>
int GetStringsMinimumCommonLength(const Strings& strings, int limit) {
    if (strings.empty() || limit <= 0) return 0;
    const auto& first = strings.front();
    for (int i = 0; i < limit; ++i) {
        const size_t at = static_cast<size_t>(i);
        if (first.size() <= at) return i;
        for (const auto& s : strings) {
            if (s.size() <= at || s[at] != first[at]) return i;
        }
    }
    return limit;
}

}  // namespace tvk
