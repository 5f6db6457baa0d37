/*
 * Edits and reorders the section lists that record where each part of a batch came from. The id
 * and material edits work in place. Sorting goes through a separate order map: MakeSectionOrder
 * builds it, CheckSortSectionsContiguous tests a list against it, and LayOutInOrder returns a new
 * list packed along it. The map holds positions in the list it was built from, so it goes stale
 * once that list is reordered.
 */
#include "source_model_section.h"

#include <algorithm>

namespace tvk::graphics::helpers {

SourceModelExternalIndexSection WholeBatchSection(int32_t externalId, uint8_t sequenceId, int32_t materialId,
                                                  uint32_t vertexCount) {
    SourceModelExternalIndexSection s;
    s.m_externalId = externalId;
    s.m_sequenceId = sequenceId;
    s.m_materialId = materialId;
    s.m_greyLevel = 64;
    s.m_vertexStart = 0;
    s.m_vertexEnd = vertexCount;
    return s;
}

void ChangeSourceExternalID(Sections& sections, int32_t from, int32_t to) {
    for (SourceModelExternalIndexSection& s : sections)
        if (s.m_externalId == from) s.m_externalId = to;
}

void ChangeSourceExternalIDs(Sections& sections, int32_t id) {
    for (SourceModelExternalIndexSection& s : sections) s.m_externalId = id;
}

void RematerialSingle(Sections& sections, uint16_t from, uint16_t to, bool alsoSecondIds) {
    // Section ids are signed with -1 for none. A plain cast of 0xFFFF would give 65535 and match
    // no unset id.
    const int32_t f = from == 0xFFFF ? -1 : int32_t(from);
    const int32_t t = to == 0xFFFF ? -1 : int32_t(to);
    for (SourceModelExternalIndexSection& s : sections) {
        if (s.m_materialId == f) s.m_materialId = t;
        if (alsoSecondIds && s.m_secondId == f) s.m_secondId = t;
    }
}

void Rematerial(Sections& sections, const Array<uint16_t>& from, const Array<uint16_t>& to, bool alsoSecondIds) {
    const size_t n = std::min(from.size(), to.size());
    // Pairs chain: with 1 to 2 and then 2 to 3, a section that had 1 ends with 3.
    for (size_t k = 0; k < n; ++k) RematerialSingle(sections, from[k], to[k], alsoSecondIds);
}

bool CheckSortSectionsContiguous(const Sections& sections, const SectionOrder& order, uint32_t& lastIndexEnd,
                                 uint32_t& lastVertexEnd) {
    lastIndexEnd = 0;
    lastVertexEnd = 0;
    for (const auto& [sequence, position] : order) {
        if (position >= sections.size()) return false;
        const SourceModelExternalIndexSection& s = sections[position];
        // On a false return the outputs hold the ends of the last section that still fitted.
        if (s.m_indexRanges[0].m_start != lastIndexEnd || s.m_vertexStart != lastVertexEnd) return false;
        lastIndexEnd = s.m_indexRanges[0].m_end;
        lastVertexEnd = s.m_vertexEnd;
    }
    return true;
}

SectionOrder MakeSectionOrder(const Sections& sections) {
    SectionOrder order;
    for (size_t i = 0; i < sections.size(); ++i) order.emplace(sections[i].m_sequenceId, i);
    return order;
}

Sections LayOutInOrder(const Sections& sections, const SectionOrder& order, unsigned lods) {
    Sections out;
    out.reserve(sections.size());
    std::array<uint32_t, MAX_LOD_LEVELS> next{};
    uint32_t nextVertex = 0;
    for (const auto& [sequence, position] : order) {
        // The position is used unchecked, so the order must come from this same list.
        const SourceModelExternalIndexSection& s = sections[position];
        SourceModelExternalIndexSection t = s;
        for (unsigned lod = 0; lod < lods && lod < MAX_LOD_LEVELS; ++lod) {
            // Each level of detail keeps its own running end: lengths 6 and 12 become 0 to 6 and 6
            // to 18. Levels from `lods` on keep their old ranges.
            t.m_indexRanges[lod] = {next[lod], next[lod] + s.m_indexRanges[lod].Length()};
            next[lod] = t.m_indexRanges[lod].m_end;
        }
        t.m_vertexStart = nextVertex;
        t.m_vertexEnd = nextVertex + (s.m_vertexEnd - s.m_vertexStart);
        nextVertex = t.m_vertexEnd;
        out.push_back(t);
    }
    return out;
}

}  // namespace tvk::graphics::helpers
