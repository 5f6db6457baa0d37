#pragma once
// Where a part of a batch came from: the source model, its render order
// there, its material, and the index ranges (one per level of detail) and
// vertex range it covers. Billboard batches use only the first index range
// and also carry a second material id.
#include <array>
#include <cstdint>
#include <map>

#include "graphics/marrow7/model/lod_levels.h"

namespace tvk::graphics {

struct SourceModelExternalIndexSection {
    struct Range {
        uint32_t m_start = 0;
        uint32_t m_end = 0;
        uint32_t Length() const { return m_end - m_start; }
        bool operator==(const Range&) const = default;
    };

    int32_t m_externalId = -1;
    uint8_t m_sequenceId = 0;
    int32_t m_materialId = -1;
    int32_t m_secondId = -1;
    uint16_t m_greyLevel = 64;
    std::array<Range, MAX_LOD_LEVELS> m_indexRanges{};
    uint32_t m_vertexStart = 0;
    uint32_t m_vertexEnd = 0;

    bool SameSourceAs(const SourceModelExternalIndexSection& o) const {
        return m_externalId == o.m_externalId && m_sequenceId == o.m_sequenceId && m_materialId == o.m_materialId &&
               m_greyLevel == o.m_greyLevel;
    }
};

// Per external id, the index ranges its sections cover after sorting.
struct SourceModelExternalIndexSectionRangeOnly {
    int32_t m_externalId = -1;
    std::array<SourceModelExternalIndexSection::Range, MAX_LOD_LEVELS> m_indexRanges{};
};

// Render order -> index of a section in the old list; equal orders keep
// their list order.
using SectionOrder = std::multimap<uint8_t, size_t>;

}  // namespace tvk::graphics
