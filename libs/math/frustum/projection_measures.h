#pragma once
// How large a volume appears after projection, for level-of-detail and
// shadow decisions.
#include "math/matrix/matrix44.h"
#include "math/vector/vector3.h"
#include "math/volumes/obb.h"
#include "math/volumes/sphere.h"

namespace tvk::math {

// (p, 1) * viewProj divided by w. A z of exactly 0 is taken as 1.
Vector3T<float> WorldPosToClipPos(const Vector3T<float>& position, const Matrix44T<float>& viewProj);
float NDCProjectGetNDCProjectionValue(const OBB& obb, const Matrix44T<float>& viewProj);
float NDCProjectGetSphericalNDCRadius(const Sphere& sphere, const Matrix44T<float>& view,
                                      const Matrix44T<float>& projection);
// Half the clip-space distance between the centre and the top of the sphere,
// at most 1.
float NDCProjectGetSphericalNDCRadius2(const Sphere& sphere, const Matrix44T<float>& viewProj);

}  // namespace tvk::math
