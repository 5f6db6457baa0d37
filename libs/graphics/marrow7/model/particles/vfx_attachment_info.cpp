/*
 * Moves the attachment points along with edits to the model that carries them, by rewriting each
 * position in m_points in place. The edits accumulate, so their order matters: scaling after a
 * translation scales the offset too. Bone and joint ids are left as they are.
 */
#include "vfx_attachment_info.h"

namespace tvk::graphics {

void VFXAttachmentInfo::Transform(const math::Matrix44T<float>& m) {
    for (VertexBonePos& p : m_points) p.m_position = m.TransformPoint(p.m_position);
}

void VFXAttachmentInfo::Translate(const math::Vector3T<float>& v) {
    for (VertexBonePos& p : m_points) p.m_position = p.m_position + v;
}

void VFXAttachmentInfo::Rotate(const math::QuaternionT<float>& q) {
    for (VertexBonePos& p : m_points) p.m_position = p.m_position * q;
}

// Turns about the y axis by swapping and negating components, which adds no rounding error.
// QUARTER takes (1, 0, 0) to (0, 0, -1), and a second one gives (-1, 0, 0), the same as HALF.
void VFXAttachmentInfo::Rotate90(Rotation90 rotation) {
    for (VertexBonePos& p : m_points) {
        const math::Vector3T<float> v = p.m_position;
        switch (rotation) {
            case Rotation90::QUARTER: p.m_position = {v.z, v.y, -v.x}; break;
            case Rotation90::HALF: p.m_position = {-v.x, v.y, -v.z}; break;
            case Rotation90::THREE_QUARTERS: p.m_position = {-v.z, v.y, v.x}; break;
            default: break;
        }
    }
}

void VFXAttachmentInfo::Scale(const math::Vector3T<float>& v) {
    for (VertexBonePos& p : m_points) p.m_position = p.m_position * v;
}

void VFXAttachmentInfo::MirrorZ() {
    for (VertexBonePos& p : m_points) p.m_position.z = -p.m_position.z;
}

// Only the height changes.
void VFXAttachmentInfo::HillChange(graphics::HillChange kind, int parameter, const LocationHelpers::HeightMap& floor,
                                   const LocationHelpers::HeightMap& ceiling,
                                   const LocationHelpers::LocationHillChangeData& data) {
    for (VertexBonePos& p : m_points)
        p.m_position.y = float(LocationHelpers::HillChangeVertex(kind, parameter, data, floor, ceiling, p.m_position));
}

}  // namespace tvk::graphics
