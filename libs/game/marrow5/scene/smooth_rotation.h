#pragma once
// Turns an object about the vertical axis towards a heading or a point in
// equal steps, one step a call. The forward axis is `zAxis` (0, 0, -1), the
// opposite of the camera's look vector. A speed of 0 or less snaps.
#include <cstdint>

#include "math/vector/quaternion.h"
#include "math/vector/vector3.h"

namespace tvk::math {

class SmoothRotation {
public:
    // Turns from `rotation` to face `targetPosition` from `position`.
    void Set(const Vector3T<float>& position, const QuaternionT<float>& rotation, float speed,
             const Vector3T<float>& targetPosition);
    // Turns from `rotation` to the absolute yaw `heading`.
    void Set(const QuaternionT<float>& rotation, float speed, float heading);
    void RotationSetup(float heading);

    // The next step; the target once the turn is done (which also clears
    // active).
    const QuaternionT<float>& Rotate();
    // Retargets when the offset between the two points changed (moving both
    // by the same amount keeps the turn), then steps.
    const QuaternionT<float>& RotateWithCheck(const Vector3T<float>& targetPosition, const Vector3T<float>& position,
                                              const QuaternionT<float>& rotation);
    // Retargets when the object moved, then steps.
    const QuaternionT<float>& RotateWithCheck(const Vector3T<float>& position, const QuaternionT<float>& rotation);

    bool IsFinished() const { return m_steps <= static_cast<float>(m_stepCount); }
    // Still turning.
    explicit operator bool() const { return static_cast<float>(m_stepCount) < m_steps; }
    float GetFinalRotationAsAngle() const;

    bool IsActive() const { return m_active; }
    bool IsNegative() const { return m_negative; }
    float GetSteps() const { return m_steps; }
    float GetSpeed() const { return m_speed; }
    const QuaternionT<float>& GetCurrent() const { return m_current; }
    const QuaternionT<float>& GetStart() const { return m_start; }
    const QuaternionT<float>& GetTarget() const { return m_target; }

private:
    bool m_active = false;
    QuaternionT<float> m_current;
    QuaternionT<float> m_start;
    QuaternionT<float> m_target;
    float m_steps = 0.0f;
    int32_t m_stepCount = 0;
    float m_speed = 0.0f;
    bool m_negative = true;
    Vector3T<float> m_position;
    Vector3T<float> m_targetPosition;
};

}  // namespace tvk::math
