#pragma once
// Algorithms over sorted associative containers.
#include <iterator>

namespace tvk::Algorithms {

// The number of keys present in both maps, in one merge walk over the two
// sorted key sequences (0 when either is empty). Values are not compared.
template <class MapA, class MapB>
int CountMapOverlap(const MapA& a, const MapB& b) {
    int count = 0;
    auto ia = std::begin(a);
    auto ib = std::begin(b);
    while (ia != std::end(a) && ib != std::end(b)) {
        if (ia->first < ib->first) {
            ++ia;
        } else if (ib->first < ia->first) {
            ++ib;
        } else {
            ++count;
            ++ia;
            ++ib;
        }
    }
    return count;
}

}  // namespace tvk::Algorithms
