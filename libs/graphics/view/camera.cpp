/*
 * Computes projection and view matrices and keeps camera orientation consistent. EulerCamera
 * treats its three angles as the source: each change rebuilds the stored quaternion, from which
 * movement axes and the camera matrix are read. A rotation set directly through SetRot is
 * therefore lost at the next angle change. SphericalCamera ignores the stored rotation and derives
 * its view from two angles, a distance and the position.
 */
#include "graphics/view/camera.h"

#include <cmath>

#include "core/assert.h"
#include "math/matrix/projection.h"

namespace tvk::graphics {

void Camera::SetAspect(float aspect) {
    TVK_ASSERT(aspect > 0.f);
    m_aspect = aspect;
}

math::Matrix44T<float> PerspectiveProjection(float fov, float aspect, float nearClip, float farClip) {
    math::Matrix44T<float> m;
    math::Matrix44PerspectiveFovLH(m, fov, aspect, nearClip, farClip, math::MATRIX_PROJECTION_RANGE_MINUS_ONE_TO_ONE);
    return m;
}

math::Matrix44T<float> Camera::GetProjection() const {
    if (m_projectionMode == PERSPECTIVE_PROJECTION) {
        return PerspectiveProjection(m_verticalFov, m_aspect, m_nearClip, m_farClip);
    }
    math::Matrix44T<float> m;
    // The four extents start at zero and the orthographic form divides by their differences, so
    // they have to be set before this branch is used.
    math::Matrix44OrthographicLH(m, m_leftClip, m_rightClip, m_bottomClip, m_topClip, m_nearClip, m_farClip,
                                 math::MATRIX_PROJECTION_RANGE_MINUS_ONE_TO_ONE);
    return m;
}

void EulerCamera::RebuildRotation() {
    math::QuaternionT<float> q;
    q.FromYawPitchRoll(m_angles.x, m_angles.y, m_angles.z);
    q.Normalise();
    SetRot(q);
}

math::Vector3T<float> EulerCamera::Axis(int row) const {
    // With row vectors, the rows of the rotation matrix are the camera's axes in world space;
    // normalising keeps a step of d exactly d long.
    math::Vector3T<float> axis = math::Matrix33T<float>(GetRot())[unsigned(row)];
    return axis.NormalizeSafe();
}

void EulerCamera::TranslateX(float d) { Pos() += Axis(0) * d; }
void EulerCamera::TranslateY(float d) { Pos() += Axis(1) * d; }
void EulerCamera::TranslateZ(float d) { Pos() += Axis(2) * d; }
void EulerCamera::TranslateXYZ(const math::Vector3T<float>& v) {
    TranslateX(v.x);
    TranslateY(v.y);
    TranslateZ(v.z);
}

void EulerCamera::Yaw(float d) {
    m_angles.x += d;
    RebuildRotation();
}
void EulerCamera::Pitch(float d) {
    m_angles.y += d;
    RebuildRotation();
}
void EulerCamera::Roll(float d) {
    m_angles.z += d;
    RebuildRotation();
}
void EulerCamera::SetYaw(float a) {
    m_angles.x = a;
    RebuildRotation();
}
void EulerCamera::SetPitch(float a) {
    m_angles.y = a;
    RebuildRotation();
}
void EulerCamera::SetRoll(float a) {
    m_angles.z = a;
    RebuildRotation();
}
void EulerCamera::YawPitchRoll(const math::Vector3T<float>& v) {
    // Adds all three angles before a single rebuild.
    m_angles += v;
    RebuildRotation();
}

void EulerCamera::GetCameraMatrix(math::Matrix44T<float>& out) const {
    out = math::Matrix44T<float>(math::Matrix33T<float>(GetRot()), GetPos());
    // The matrix built above places the camera in the world; its inverse takes world points into
    // camera space.
    out.Invert();
}

math::Matrix44T<float> SphericalCamera::GetViewTransform() const {
    const float st = std::sin(m_azimuth), ct = std::cos(m_azimuth);
    const float sp = std::sin(m_polar), cp = std::cos(m_polar);
    math::Vector3T<float> forward(-sp * ct, -cp, -sp * st);
    // Independent of the polar angle, so the basis stays defined even looking straight down, where
    // a cross product with world up would vanish.
    math::Vector3T<float> right(-st, 0.0f, ct);
    math::Vector3T<float> up(-ct * cp, sp, -st * cp);
    // With azimuth 0, polar pi/2 and distance 10, forward is (-1, 0, 0) and the eye sits 10 along
    // +X from the target.
    const math::Vector3T<float> eye = GetPos() - forward * m_distance;
    forward.NormalizeSafe();
    right.NormalizeSafe();
    up.NormalizeSafe();
    math::Matrix44T<float> m;
    for (unsigned row = 0; row < 3; ++row) {
        // The axes go into columns, the transpose of a placement, and are read by index from x, so
        // x, y and z must be contiguous.
        m[row] = math::Vector4T<float>((&right.x)[row], (&up.x)[row], (&forward.x)[row], 0.0f);
    }
    // Sends the eye to the origin and the orbited point to (0, 0, distance).
    m[3] = math::Vector4T<float>(-math::Vector3Dot(right, eye), -math::Vector3Dot(up, eye),
                                 -math::Vector3Dot(forward, eye), 1.0f);
    return m;
}

math::Matrix44T<float> SphericalCamera::GetProjTransform() const {
    return PerspectiveProjection(GetVerticalFov(), GetAspect(), GetNearClip(), GetFarClip());
}

}  // namespace tvk::graphics
