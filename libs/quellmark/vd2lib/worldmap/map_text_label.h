#pragma once
// The name drawn under a world-map element: its text, size in pixels and
// label size. A label size is one of four constant records {font key,
// minimum pixels per tile}: small names show from 4 pixels a tile, medium
// from 2, large always, and the null size never.
#include <cstdint>
#include <string>
#include <unordered_map>

#include "tvl/memory/shared_ptr.h"

namespace tvk::quellmark::jstring {
class PixfontGeneric;
}

namespace tvk::quellmark::vd2lib::worldmap {

class MapLabelSize {
public:
    static const MapLabelSize SMALL;
    static const MapLabelSize MEDIUM;
    static const MapLabelSize LARGE;
    static const MapLabelSize NULL_SIZE;

    static const MapLabelSize& FromSize(int32_t size);
    int32_t GetSize() const { return m_size; }
    bool Equals(const MapLabelSize& other) const { return m_size == other.m_size && m_minScale == other.m_minScale; }
    bool ShouldRenderAtScale(float scale) const { return float(m_minScale) <= scale; }

private:
    constexpr MapLabelSize(int32_t size, int32_t minScale) : m_size(size), m_minScale(minScale) {}
    int32_t m_size;
    int32_t m_minScale;
};

struct MapTextLabel {
    std::string m_text;
    int32_t m_width = 0;
    int32_t m_height = 0;
    const MapLabelSize* m_size = &MapLabelSize::NULL_SIZE;
};

// Label fonts by label size (0-2).
using MapFontMap = std::unordered_map<int32_t, shared_ptr<jstring::PixfontGeneric>>;

}  // namespace tvk::quellmark::vd2lib::worldmap
