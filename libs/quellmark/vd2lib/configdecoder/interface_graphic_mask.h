#pragma once
// Where a component's sprite can be clicked: per row of the untrimmed sprite
// one span (a start column and a length) between its outermost pixels of
// value 0, with the sprite's size and the sprite id the mask was made from.
#include <cstdint>
#include <utility>
#include <vector>

namespace tvk::quellmark::vd2lib {

class InterfaceGraphicMask {
public:
    InterfaceGraphicMask(int32_t width, int32_t height, std::vector<int32_t> lengths, std::vector<int32_t> starts,
                         int32_t spriteId)
        : m_width(width), m_height(height), m_lengths(std::move(lengths)), m_starts(std::move(starts)),
          m_spriteId(spriteId) {}

    int32_t m_width;
    int32_t m_height;
    std::vector<int32_t> m_lengths;
    std::vector<int32_t> m_starts;
    int32_t m_spriteId;
};

}  // namespace tvk::quellmark::vd2lib
