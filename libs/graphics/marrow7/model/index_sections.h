#pragma once
// Where the parts of a batch came from, as index ranges the renderer draws
// or leaves out, and the per-part visibility masks a model's owner sets.
#include <array>
#include <cstdint>
#include <map>

namespace tvk::graphics {

// A half-open range of index positions in one LOD list.
struct IndexRange {
    uint32_t m_indexStart = 0;
    uint32_t m_indexEnd = 0;
};

struct SourceModelExternalIndexSection {
    int32_t m_externalId = -1;
    uint8_t m_sequenceId = 0;
    int32_t m_materialId = -1;
    int32_t m_secondId = -1;
    uint16_t m_greyLevel = 64;
    std::array<IndexRange, 5> m_indexRanges{};
    uint32_t m_vertexStart = 0;
    uint32_t m_vertexEnd = 0;
};

// The renderer's view of a section: its source id and its ranges per LOD.
struct SourceModelExternalIndexSectionRangeOnly {
    int32_t m_externalId = -1;
    std::array<IndexRange, 5> m_indexRanges{};
};

// Whether the parts of one source model are drawn, and the customisation
// bits that pick them out in the highlight pass.
class FaceGroupRenderMasks {
public:
    FaceGroupRenderMasks() = default;
    FaceGroupRenderMasks(bool visible, uint8_t customisationMask)
        : m_visible(visible), m_customisationMask(customisationMask) {}
    bool IsVisible() const { return m_visible; }
    bool IsHidden() const { return !m_visible; }
    bool HasCustomisationMask(uint8_t mask) const { return (m_customisationMask & mask) != 0; }

private:
    bool m_visible = true;
    uint8_t m_customisationMask = 0;
};

// By source (face-group) id.
using FaceGroupRenderMasksMap = std::map<int32_t, FaceGroupRenderMasks>;

}  // namespace tvk::graphics
