#pragma once
// Three points of a model, each bound to a bone or joint of its animation
// or to none (-1), kept in model space, and the model edits that move them
// with the geometry. The particle sources and the effect attachment points
// are both held this way.
#include <cstdint>

#include "constants/rotation90.h"
#include "graphics/marrow7/model/location_helpers.h"
#include "math/matrix/matrix44.h"
#include "math/vector/quaternion.h"
#include "math/vector/vector3.h"

namespace tvk::graphics {

struct VertexBonePos {
    math::Vector3T<float> m_position{0.0f, 0.0f, 0.0f};
    int32_t m_boneId = 0;
    int32_t m_jointId = 0;
};

class BonePoints {
public:
    // The edits that take a count move the first `count` points only.
    void Transform(const math::Matrix44T<float>& m, unsigned count = 3);
    void Translate(const math::Vector3T<float>& v, unsigned count = 3);
    void Rotate(const math::QuaternionT<float>& q, unsigned count = 3);
    // 1: (x, z) to (z, -x); 2: to (-x, -z); 3: to (-z, x).
    void Rotate90(Rotation90 rotation);
    void Scale(const math::Vector3T<float>& v);
    void MirrorZ();
    void HillChange(graphics::HillChange kind, int parameter, const LocationHelpers::HeightMap& floor,
                    const LocationHelpers::HeightMap& ceiling, const LocationHelpers::LocationHillChangeData& data,
                    unsigned count = 3);

protected:
    BonePoints() = default;
    ~BonePoints() = default;
    BonePoints(const VertexBonePos& a, const VertexBonePos& b, const VertexBonePos& c) : m_points{a, b, c} {}

    VertexBonePos m_points[3];
};

}  // namespace tvk::graphics
