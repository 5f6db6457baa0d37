#pragma once
// A round interface mask of the given diameter, as a minimap's round frame
// has: each row's run centred, its half-width that of the circle through the
// row's middle. Shared by the minimap's tests and its benchmark.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "quellmark/vd2lib/configdecoder/interface_graphic_mask.h"

namespace tvk::quellmark::minimap::test {

inline vd2lib::InterfaceGraphicMask RoundMask(int size) {
    std::vector<int32_t> lengths, starts;
    const double r = size / 2.0;
    for (int y = 0; y < size; ++y) {
        const double dy = y + 0.5 - r;
        const int half = int(std::sqrt(std::max(0.0, r * r - dy * dy)));
        starts.push_back(int(r) - half);
        lengths.push_back(2 * half);
    }
    return vd2lib::InterfaceGraphicMask(size, size, lengths, starts, 0);
}

}  // namespace tvk::quellmark::minimap::test
