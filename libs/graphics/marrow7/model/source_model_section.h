#pragma once
// Where a part of a batch came from: the source model, its render order
// there, its material, and the index ranges (one per level of detail) and
// vertex range it covers. Billboard batches use only the first index range
// and also carry a second material id.
#include <array>
#include <cstddef>
#include <cstdint>
#include <map>
#include <vector>

#include "graphics/marrow7/model/lod_levels.h"
#include "tvl/containers/array.h"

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

namespace tvk::graphics::helpers {

using Sections = std::vector<SourceModelExternalIndexSection>;

// A batch's one section as it first comes from its model: every vertex,
// the default grey level; the caller sets the index ranges it has.
SourceModelExternalIndexSection WholeBatchSection(int32_t externalId, uint8_t sequenceId, int32_t materialId,
                                                  uint32_t vertexCount);
void ChangeSourceExternalID(Sections& sections, int32_t from, int32_t to);
void ChangeSourceExternalIDs(Sections& sections, int32_t id);
// Every material id equal to `from` becomes `to` (0xFFFF stands for none),
// and the second ids as well when asked.
void RematerialSingle(Sections& sections, uint16_t from, uint16_t to, bool alsoSecondIds);
// RematerialSingle pair by pair, in order, up to the shorter list.
void Rematerial(Sections& sections, const Array<uint16_t>& from, const Array<uint16_t>& to, bool alsoSecondIds);
// Whether, walked in `order`, the sections lie back to back from index 0 and
// vertex 0 (true for none); the last one's ends are given back.
bool CheckSortSectionsContiguous(const Sections& sections, const SectionOrder& order, uint32_t& lastIndexEnd,
                                 uint32_t& lastVertexEnd);
// The order of sections by render order (equal orders keep theirs).
SectionOrder MakeSectionOrder(const Sections& sections);
// Walks `order`, handing `visit` each section's old place and its new one
// (the next of `newSections`), until either list runs out.
template <class Visit>
void ForEachReorderedSection(const Sections& oldSections, const Sections& newSections, const SectionOrder& order,
                             Visit&& visit) {
    size_t k = 0;
    for (const auto& [sequence, position] : order) {
        if (position >= oldSections.size() || k >= newSections.size()) break;
        visit(oldSections[position], newSections[k++]);
    }
}
// The sections in `order`, laid out back to back over the first `lods`
// index ranges and the vertices.
Sections LayOutInOrder(const Sections& sections, const SectionOrder& order, unsigned lods);

}  // namespace tvk::graphics::helpers
