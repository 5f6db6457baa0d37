#pragma once
// The index ranges one multi-draw takes for the visible sections of a batch:
// consecutive visible sections join into one range, so hidden face groups
// cost no extra draws. 300 ranges live in place.
#include <cstddef>
#include <cstdint>

#include "graphics/marrow7/model/index_sections.h"
#include "tvl/containers/fixed_vector.h"

namespace tvk::graphics {

struct IndexDrawRanges {
    static constexpr size_t IN_PLACE = 300;
    void Add(uint32_t firstIndex, uint32_t count, uint32_t indexSize) {
        m_counts.push_back(int(count));
        m_offsets.push_back(reinterpret_cast<const void*>(uintptr_t(firstIndex) * indexSize));
    }
    size_t Size() const { return m_counts.size(); }
    fixed_vector<int, IN_PLACE> m_counts;
    fixed_vector<const void*, IN_PLACE> m_offsets;
};

// Walks `count` sections in order; `hidden(i)` says whether section i is
// left out and `rangeOf(i)` gives its index range. False, with nothing
// added, when a range reaches past `indexCount` (the batch came from
// outside data that does not hold together).
template <class Hidden, class RangeOf>
bool MergeVisibleSections(size_t count, Hidden&& hidden, RangeOf&& rangeOf, uint32_t indexCount, uint32_t indexSize,
                          IndexDrawRanges& out) {
    for (size_t i = 0; i < count; ++i) {
        const SourceModelExternalIndexSection::Range range = rangeOf(i);
        if (range.m_start > indexCount || range.m_end > indexCount) return false;
    }
    uint32_t current = 0;
    unsigned pending = 0;
    for (size_t i = 0; i < count; ++i) {
        const SourceModelExternalIndexSection::Range range = rangeOf(i);
        if (hidden(i)) {
            if (pending > 0 && range.m_start > current) out.Add(current, range.m_start - current, indexSize);
            current = range.m_end;
            pending = 0;
        } else if (i + 1 == count) {
            if (range.m_end > current) out.Add(current, range.m_end - current, indexSize);
        } else {
            ++pending;
        }
    }
    return true;
}

// Whether a section of source `id` is left out: with customisation mask 0
// only when its masks hide it; with another mask also when it has no masks
// or its masks lack that customisation.
inline bool IsSectionHidden(const FaceGroupRenderMasksMap& masks, int32_t id, uint8_t customisationMask) {
    const auto it = masks.find(id);
    if (customisationMask == 0) return it != masks.end() && it->second.IsHidden();
    return it == masks.end() || it->second.IsHidden() || !it->second.HasCustomisationMask(customisationMask);
}

}  // namespace tvk::graphics
