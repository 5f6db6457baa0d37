/*
 * Turns a rotation toward a heading about the vertical axis at a fixed angle per call. Set stores
 * the start and speed, RotationSetup derives the target and step count, and each Rotate call moves
 * one step. The RotateWithCheck overloads first restart the turn if the positions have changed.
 */
#include "game/marrow5/scene/smooth_rotation.h"

#include <cmath>

#include "game/marrow5/scene/tvk_slerp.h"
#include "math/scalar/angle_conversion.h"

namespace tvk::math {
namespace {

float HeadingOf(const QuaternionT<float>& rotation) {
    // Heading is measured from the z axis toward x, the same convention as HeadingBetween, so the
    // two can be subtracted.
    const Vector3T<float> f = zAxis * rotation;
    return conversion::TvkAtan2(f.x, f.z);
}

float HeadingBetween(const Vector3T<float>& from, const Vector3T<float>& to) {
    return conversion::TvkAtan2(to.x - from.x, to.z - from.z);
}

}  // namespace

void SmoothRotation::Set(const Vector3T<float>& position, const QuaternionT<float>& rotation, float speed,
                         const Vector3T<float>& targetPosition) {
    m_start = rotation;
    m_speed = speed;
    if (speed <= 0.0f) {
        m_target = rotation;
        m_speed = 0.0f;
        return;
    }
    m_position = position;
    m_targetPosition = targetPosition;
    // Equal positions give no direction, so the rotation is held. The speed stays set, letting
    // RotateWithCheck start a turn once they part.
    if (position == targetPosition) {
        m_target = rotation;
        return;
    }
    RotationSetup(HeadingBetween(position, targetPosition));
}

void SmoothRotation::Set(const QuaternionT<float>& rotation, float speed, float heading) {
    m_start = rotation;
    m_speed = speed;
    if (speed > 0.0f) {
        RotationSetup(heading);
        return;
    }
    m_target = rotation;
    m_speed = 0.0f;
}

void SmoothRotation::RotationSetup(float heading) {
    const float angle = conversion::PrincipleAngle(heading - HeadingOf(m_start));
    QuaternionT<float> turn;
    turn.FromAxisAngle(Vector3T<float>(0.0f, 1.0f, 0.0f), angle);
    m_target = turn * m_start;
    m_negative = angle < 0.0f;
    // Callers ensure the speed is above zero. An angle of 1.0 at speed 0.25 takes 4 steps.
    m_steps = std::fabs(angle / m_speed);
    m_stepCount = 0;
    m_active = true;
}

const QuaternionT<float>& SmoothRotation::Rotate() {
    if (IsFinished()) {
        m_active = false;
        return m_target;
    }
    ++m_stepCount;
    const float f = static_cast<float>(m_stepCount) / m_steps;
    // Step counts can be fractional: with 3.3 steps the fourth call passes 1 and lands exactly on
    // the target.
    m_current = f > 1.0f ? m_target : game::TvkSlerp(m_start, m_target, f, 1e-6f);
    return m_current;
}

const QuaternionT<float>& SmoothRotation::RotateWithCheck(const Vector3T<float>& targetPosition,
                                                          const Vector3T<float>& position,
                                                          const QuaternionT<float>& rotation) {
    // Compares offsets, not positions, so both points moving by the same amount doesn't restart
    // the turn.
    if (m_speed > 0.0f && m_targetPosition - m_position != targetPosition - position) {
        m_targetPosition = targetPosition;
        m_position = position;
        if (position != targetPosition) {
            // The new turn starts from the caller's rotation, with its step count back at zero.
            m_start = rotation;
            RotationSetup(HeadingBetween(position, targetPosition));
        }
    }
    return Rotate();
}

const QuaternionT<float>& SmoothRotation::RotateWithCheck(const Vector3T<float>& position,
                                                          const QuaternionT<float>& rotation) {
    // Here the stored target position stays fixed and only the mover's own position can restart
    // the turn.
    if (m_speed > 0.0f && position != m_position) {
        m_position = position;
        if (m_targetPosition != position) {
            m_start = rotation;
            RotationSetup(HeadingBetween(position, m_targetPosition));
        }
    }
    return Rotate();
}

// Reads the target, so the final heading is known while the turn is still running.
float SmoothRotation::GetFinalRotationAsAngle() const { return HeadingOf(m_target); }

}  // namespace tvk::math
