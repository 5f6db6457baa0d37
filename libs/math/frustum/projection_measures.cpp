/*
 * Projects the axes or points of a volume and measures how far they reach, so a volume in front of
 * the camera scores higher as it comes nearer. Two measures return squared lengths and one a
 * clamped half length, so values from different functions cannot be compared.
 */
#include "math/frustum/projection_measures.h"

#include "math/scalar/scalar.h"
#include "math/vector/vector4.h"

namespace tvk::math {

Vector3T<float> WorldPosToClipPos(const Vector3T<float>& position, const Matrix44T<float>& viewProj) {
    // Where the matrix puts z into w, a z of 0 would divide by 0; (1, 1, 0) is projected as (1, 1,
    // 1).
    const float z = position.z == 0.0f ? 1.0f : position.z;
    const Vector4T<float> v = Vector4T<float>(position.x, position.y, z, 1.0f) * viewProj;
    return v.GetXYZ() * (1.0f / v.w);
}

float NDCProjectGetNDCProjectionValue(const OBB& obb, const Matrix44T<float>& viewProj) {
    const Matrix44T<float> t = obb.GetTransform() * viewProj;
    const Vector4T<float> s = t[0] + t[1] + t[2];
    return (s.GetXYZ() / t[3][3]).LengthSq();
}

float NDCProjectGetSphericalNDCRadius(const Sphere& sphere, const Matrix44T<float>& view,
                                      const Matrix44T<float>& projection) {
    const Vector4T<float> centre(sphere.m_centre, 1.0f);
    Vector4T<float> top = centre;
    top.z += sphere.m_radius;
    const Vector4T<float> a = centre * view;
    const Vector4T<float> b = top * view;
    // Measuring the radius again after the view transform carries any scale in view through.
    const float len = (b.GetXYZ() - a.GetXYZ()).Length();
    Vector4T<float> offset = a;
    offset.z += len;
    const Vector4T<float> pa = a * projection;
    const Vector4T<float> pb = offset * projection;
    // Both divided by the offset point's w.
    const float inv = 1.0f / pb.w;
    return (pa.GetXYZ() * inv - pb.GetXYZ() * inv).LengthSq();
}

float NDCProjectGetSphericalNDCRadius2(const Sphere& sphere, const Matrix44T<float>& viewProj) {
    const Vector3T<float> a = WorldPosToClipPos(sphere.m_centre, viewProj);
    const Vector3T<float> b = WorldPosToClipPos(sphere.m_centre + Vector3T<float>(0, 1, 0) * sphere.m_radius, viewProj);
    // Radius 1 at depth 10 under a 90 degree projection gives 0.1 * 0.5 = 0.05.
    return Clamp((b - a).Length(), 0.0f, 2.0f) * 0.5f;
}

}  // namespace tvk::math
