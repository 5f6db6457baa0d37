#pragma once
// The laws that move a camera point (the eye or the look-at point) towards its
// destination once per logic tick: acceleration laws in world or camera axes,
// a damped spring, the old camera's decelerating steps and an eased timed
// move. They hold no state: the callers own the points and velocities.
#include <cstdint>
#include <limits>

#include "math/vector/quaternion.h"
#include "math/vector/vector3.h"

namespace tvk::game {

using CameraVector = math::Vector3T<double>;
using CameraQuaternion = math::QuaternionT<double>;

class LinearMovement {
public:
    enum Mode : int32_t { WORLD_SPACE = 0, CAMERA_SPACE = 1, SPRING_CAMERA_SPACE = 2 };

    // The share of the way from the old to the desired velocity taken a tick.
    static constexpr double velocityLerp = 0.8;
    // An acceleration (or spring) whose x is this jumps to the destination.
    static constexpr float ACCELERATION_INFINITE = std::numeric_limits<float>::infinity();

    static bool IsModeBasic(Mode mode) { return mode == WORLD_SPACE || mode == CAMERA_SPACE; }

    static void LinearMovementUpdateWorldSpace(float dt, CameraVector& current, const CameraVector& destination,
                                               CameraVector& velocity, const CameraVector& acceleration,
                                               const CameraVector& maxSpeed, int distanceScale, double distanceFactor,
                                               int snapDistance, int minimumDistance);
    static void LinearMovementUpdateCameraSpace(float dt, CameraVector& current, const CameraQuaternion& orientation,
                                                const CameraVector& destination, CameraVector& velocity,
                                                const CameraVector& acceleration, const CameraVector& maxSpeed,
                                                int distanceScale, double distanceFactor, int snapDistance,
                                                int minimumDistance);
    static void LinearSpringMovementUpdateCameraSpace(float dt, CameraVector& current,
                                                      const CameraQuaternion& orientation,
                                                      const CameraVector& destination, CameraVector& velocity,
                                                      const CameraVector& spring, double damping, int snapDistance,
                                                      int minimumDistance);
    // Per axis: brake when the stopping distance covers what is left, else
    // accelerate up to the maximum speed.
    static CameraVector GetDesiredVelocity(float dt, const CameraVector& velocity, const CameraVector& acceleration,
                                           const CameraVector& maxSpeed, const CameraVector& toGo);
};

// The old camera's laws: one step a call (dt is not used), a share of what is
// left plus a fixed step.
class DeceleratingMovement {
public:
    static void DeceleratingMovementUpdateWorldSpace(float dt, CameraVector& current, const CameraVector& destination,
                                                     int step, int percent);
    // Turns the look-at point about the eye; `step` is in old angle units.
    static void DeceleratingLookatUpdateWorldSpace(float dt, CameraVector& eye, CameraVector& current,
                                                   const CameraVector& destination, int step, int percent);
};

class TimedMovement {
public:
    // Eases out along 1 - f^3 of the time left; true once the time is up.
    static bool TimedMovementUpdateWorldSpace(uint64_t elapsedMs, uint32_t durationMs, const CameraVector& start,
                                              CameraVector& out, const CameraVector& destination);
};

}  // namespace tvk::game
