/*
 * Applies a model edit in place to the stored positions, leaving each point's bone and joint ids
 * as they were. Edits that take a count stop after that many points and leave the rest where they
 * stood, while the others visit the whole array. The count indexes m_points directly, so it must
 * not exceed 3.
 */
#include "graphics/marrow7/model/vfxattachments/bone_points.h"

namespace tvk::graphics {

void BonePoints::Transform(const math::Matrix44T<float>& m, unsigned count) {
    for (unsigned i = 0; i < count; ++i) m_points[i].m_position = m.TransformPoint(m_points[i].m_position);
}

void BonePoints::Translate(const math::Vector3T<float>& v, unsigned count) {
    for (unsigned i = 0; i < count; ++i) m_points[i].m_position = m_points[i].m_position + v;
}

void BonePoints::Rotate(const math::QuaternionT<float>& q, unsigned count) {
    for (unsigned i = 0; i < count; ++i) m_points[i].m_position = m_points[i].m_position * q;
}

void BonePoints::Rotate90(Rotation90 rotation) {
    for (VertexBonePos& p : m_points) p.m_position = LocationHelpers::Rotate90(rotation, p.m_position);
}

void BonePoints::Scale(const math::Vector3T<float>& v) {
    for (VertexBonePos& p : m_points) p.m_position = p.m_position * v;
}

void BonePoints::MirrorZ() {
    for (VertexBonePos& p : m_points) p.m_position.z = -p.m_position.z;
}

// Only y changes. HillChangeVertex is given the position with its old y, and the result replaces
// that height, so running the same edit twice feeds the second run an already moved point.
void BonePoints::HillChange(graphics::HillChange kind, int parameter, const LocationHelpers::HeightMap& floor,
                            const LocationHelpers::HeightMap& ceiling,
                            const LocationHelpers::LocationHillChangeData& data, unsigned count) {
    for (unsigned i = 0; i < count; ++i)
        m_points[i].m_position.y =
            float(LocationHelpers::HillChangeVertex(kind, parameter, data, floor, ceiling, m_points[i].m_position));
}

}  // namespace tvk::graphics
