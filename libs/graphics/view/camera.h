#pragma once
// How a view is described to the engine: a projection (perspective or
// orthographic extents) and a placement (rotation and position). Matrices
// are left-handed row-vector ones; forward is +Z, up +Y; angles in radians.
// EulerCamera flies by yaw, pitch and roll; SphericalCamera orbits the point
// its position names.
#include "math/matrix/matrix33.h"
#include "math/matrix/matrix44.h"
#include "math/vector/quaternion.h"
#include "math/vector/vector3.h"

namespace tvk {

// A view's projection; the GUI's projection modes are another type of the
// graphics namespace, so this one lives a level up.
enum ProjectionMode : int32_t {
    PERSPECTIVE_PROJECTION = 0,
    ORTHOGRAPHIC_PROJECTION = 1,
    // Drawn with the orthographic form.
    OBLIQUE_PROJECTION = 2,
};

}  // namespace tvk

namespace tvk::graphics {

class Camera {
public:
    explicit Camera(tvk::ProjectionMode mode) : m_projectionMode(mode) {}
    virtual ~Camera() = default;

    tvk::ProjectionMode GetProjectionMode() const { return m_projectionMode; }
    void SetProjectionMode(tvk::ProjectionMode mode) { m_projectionMode = mode; }
    float GetVerticalFov() const { return m_verticalFov; }
    void SetVerticalFov(float fov) { m_verticalFov = fov; }
    float GetAspect() const { return m_aspect; }
    void SetAspect(float aspect);
    float GetLeftClip() const { return m_leftClip; }
    void SetLeftClip(float v) { m_leftClip = v; }
    float GetRightClip() const { return m_rightClip; }
    void SetRightClip(float v) { m_rightClip = v; }
    float GetBottomClip() const { return m_bottomClip; }
    void SetBottomClip(float v) { m_bottomClip = v; }
    float GetTopClip() const { return m_topClip; }
    void SetTopClip(float v) { m_topClip = v; }
    float GetNearClip() const { return m_nearClip; }
    void SetNearClip(float v) { m_nearClip = v; }
    float GetFarClip() const { return m_farClip; }
    void SetFarClip(float v) { m_farClip = v; }
    const math::QuaternionT<float>& GetRot() const { return m_rot; }
    void SetRot(const math::QuaternionT<float>& rot) { m_rot = rot; }
    const math::Vector3T<float>& GetPos() const { return m_pos; }
    void SetPos(const math::Vector3T<float>& pos) { m_pos = pos; }

    // The projection of the camera's mode: perspective for mode 0, the
    // orthographic extents for any other; depth maps to -1 .. 1.
    math::Matrix44T<float> GetProjection() const;

protected:
    math::Vector3T<float>& Pos() { return m_pos; }

private:
    tvk::ProjectionMode m_projectionMode;
    float m_verticalFov = 1.0471976f;
    float m_aspect = 1.3333334f;
    float m_leftClip = 0.0f;
    float m_rightClip = 0.0f;
    float m_bottomClip = 0.0f;
    float m_topClip = 0.0f;
    float m_nearClip = 0.1f;
    float m_farClip = 10000.0f;
    math::QuaternionT<float> m_rot{math::Matrix33T<float>()};
    math::Vector3T<float> m_pos{0.0f, 0.0f, 0.0f};
};

// The perspective projection from a field of view, aspect and clip planes.
math::Matrix44T<float> PerspectiveProjection(float fov, float aspect, float nearClip, float farClip);

class EulerCamera : public Camera {
public:
    EulerCamera() : Camera(PERSPECTIVE_PROJECTION) {}

    // Along the camera's own axes.
    void TranslateX(float d);
    void TranslateY(float d);
    void TranslateZ(float d);
    void TranslateXYZ(const math::Vector3T<float>& v);

    void Yaw(float d);
    void Pitch(float d);
    void Roll(float d);
    void SetYaw(float a);
    void SetPitch(float a);
    void SetRoll(float a);
    void YawPitchRoll(const math::Vector3T<float>& v);
    // x yaw, y pitch, z roll; neither wrapped nor limited.
    const math::Vector3T<float>& GetEulerAngles() const { return m_angles; }

    void GetCameraMatrix(math::Matrix44T<float>& out) const;

private:
    void RebuildRotation();
    math::Vector3T<float> Axis(int row) const;

    math::Vector3T<float> m_angles{0.0f, 0.0f, 0.0f};
};

class SphericalCamera : public Camera {
public:
    SphericalCamera(float azimuth, float polar, float distance)
        : Camera(PERSPECTIVE_PROJECTION), m_azimuth(azimuth), m_polar(polar), m_distance(distance) {}

    float GetAzimuth() const { return m_azimuth; }
    void SetAzimuth(float a) { m_azimuth = a; }
    float GetPolar() const { return m_polar; }
    void SetPolar(float a) { m_polar = a; }
    float GetDistance() const { return m_distance; }
    void SetDistance(float d) { m_distance = d; }

    math::Matrix44T<float> GetViewTransform() const;
    // Always the perspective form, whatever the mode.
    math::Matrix44T<float> GetProjTransform() const;

private:
    float m_azimuth;  // in the X-Z plane, from +X towards +Z
    float m_polar;    // from +Y
    float m_distance;
};

}  // namespace tvk::graphics
