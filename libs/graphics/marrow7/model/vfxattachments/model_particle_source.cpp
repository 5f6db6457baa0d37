/*
 * Forwards the model's edits to BonePoints, choosing how many points move through MovedPoints.
 * After a counted edit on an effector only the first point is current; the two copies keep their
 * earlier position.
 */
#include "model_particle_source.h"

namespace tvk::graphics {

void ModelParticleSource::Transform(const math::Matrix44T<float>& m) { BonePoints::Transform(m, MovedPoints()); }

void ModelParticleSource::Translate(const math::Vector3T<float>& v) { BonePoints::Translate(v, MovedPoints()); }

void ModelParticleSource::Rotate(const math::QuaternionT<float>& q, bool) { BonePoints::Rotate(q, MovedPoints()); }

// Takes no count, so an effector's copies turn too. The bool is ignored, as the points carry no
// normals.
void ModelParticleSource::Rotate90(Rotation90 rotation, bool) { BonePoints::Rotate90(rotation); }

void ModelParticleSource::HillChange(graphics::HillChange kind, int parameter, const LocationHelpers::HeightMap& floor,
                                     const LocationHelpers::HeightMap& ceiling,
                                     const LocationHelpers::LocationHillChangeData& data) {
    BonePoints::HillChange(kind, parameter, floor, ceiling, data, MovedPoints());
}

}  // namespace tvk::graphics
