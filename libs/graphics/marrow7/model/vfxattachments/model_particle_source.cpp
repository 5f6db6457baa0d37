#include "model_particle_source.h"

namespace tvk::graphics {

void ModelParticleSource::Transform(const math::Matrix44T<float>& m) {
    for (unsigned i = 0; i < MovedPoints(); ++i) m_points[i].m_position = m.TransformPoint(m_points[i].m_position);
}

void ModelParticleSource::Translate(const math::Vector3T<float>& v) {
    for (unsigned i = 0; i < MovedPoints(); ++i) m_points[i].m_position = m_points[i].m_position + v;
}

void ModelParticleSource::Rotate(const math::QuaternionT<float>& q, bool) {
    for (unsigned i = 0; i < MovedPoints(); ++i) m_points[i].m_position = m_points[i].m_position * q;
}

void ModelParticleSource::Rotate90(Rotation90 rotation, bool) {
    for (VertexBonePos& p : m_points) p.m_position = LocationHelpers::Rotate90(rotation, p.m_position);
}

void ModelParticleSource::Scale(const math::Vector3T<float>& v) {
    for (VertexBonePos& p : m_points) p.m_position = p.m_position * v;
}

void ModelParticleSource::MirrorZ() {
    for (VertexBonePos& p : m_points) p.m_position.z = -p.m_position.z;
}

void ModelParticleSource::HillChange(graphics::HillChange kind, int parameter, const LocationHelpers::HeightMap& floor,
                                     const LocationHelpers::HeightMap& ceiling,
                                     const LocationHelpers::LocationHillChangeData& data) {
    for (unsigned i = 0; i < MovedPoints(); ++i)
        m_points[i].m_position.y =
            float(LocationHelpers::HillChangeVertex(kind, parameter, data, floor, ceiling, m_points[i].m_position));
}

}  // namespace tvk::graphics
