#include "math/volumes/capsule3d.h"

#include <cmath>

#include "math/matrix/matrix33.h"

namespace tvk::math {

Vector3T<float> Capsule3D::GetUpDirection() const {
    if (GetCylinderLength() <= 1e-6f) return {0.0f, 1.0f, 0.0f};
    return Vector3Normalize(m_start - m_end);
}

Matrix44T<float> Capsule3D::GetTransform() const {
    const Vector3T<float> up = GetUpDirection();
    // The look row starts as +z; a capsule lying along z would leave no
    // right axis, so it starts from +x instead.
    const Vector3T<float> look = std::fabs(up.z) > 0.999f ? Vector3T<float>(1, 0, 0) : Vector3T<float>(0, 0, 1);
    Matrix33T<float> r;
    r.Orthonormalise(Matrix33T<float>(Vector3T<float>(1, 0, 0), up, look));
    return Matrix44T<float>(r, GetCentrePos());
}

}  // namespace tvk::math
