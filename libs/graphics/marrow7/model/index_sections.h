#pragma once
// The per-part visibility masks a model's owner sets over the source
// sections of its batches.
#include <cstdint>
#include <map>

#include "graphics/marrow7/model/source_model_section.h"

namespace tvk::graphics {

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
