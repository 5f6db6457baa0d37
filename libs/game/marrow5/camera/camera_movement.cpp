/*
 * Steps a point towards its destination, with the caller passing the same point and velocity back
 * in on each tick. The acceleration and spring laws first deal with arrival and jumps, then change
 * the velocity, and only then move the point by the new velocity. Velocity is kept in world axes
 * throughout; the camera-space laws turn it into camera axes for the per-axis work and back again.
 * The decelerating and timed laws use no velocity and set the point directly.
 */
#include "game/marrow5/camera/camera_movement.h"

#include <algorithm>
#include <cmath>

#include "math/scalar/angle_conversion.h"

namespace tvk::game {

namespace {

// Makes acceleration grow with the distance left: scale 100 and factor 2 give 1 at distance 50 and
// 4 at distance 200. A scale of 0 or less turns this off.
double AccelerationScale(int distanceScale, double distanceFactor, double distance) {
    return distanceScale > 0 ? distanceFactor * distance / distanceScale : 1.0;
}

// Clearing the velocity makes the next move start from rest if the destination changes later.
void Land(CameraVector& current, const CameraVector& destination, CameraVector& velocity) {
    current = destination;
    velocity = {0.0, 0.0, 0.0};
}

}  // namespace

CameraVector LinearMovement::GetDesiredVelocity(float dt, const CameraVector& velocity,
                                                const CameraVector& acceleration, const CameraVector& maxSpeed,
                                                const CameraVector& toGo) {
    CameraVector r = velocity;
    for (unsigned i = 0; i < 3; ++i) {
        const double v = velocity[i];
        const double a = acceleration[i];
        // With v = 4 and a = 2 the stopping distance is 4, so 3 left to go means braking; at dt
        // 0.02 the speed falls to 3.96. Accelerations are magnitudes, and the sign comes from
        // toGo.
        const double stopping = v * v / (2.0 * a);
        if (std::fabs(toGo[i]) < stopping) {
            if (toGo[i] < 0.0) {
                r[i] += a * dt;
                if (r[i] > 0.0) r[i] = 0.0;
            } else {
                // Braking ends at zero and never reverses. A velocity pointing away from the
                // destination is already past zero, so this branch cancels it at once.
                r[i] -= a * dt;
                if (r[i] < 0.0) r[i] = 0.0;
            }
        } else if (std::fabs(v) < maxSpeed[i]) {
            if (toGo[i] < 0.0) r[i] = std::max(r[i] - a * dt, -maxSpeed[i]);
            else r[i] = std::min(r[i] + a * dt, maxSpeed[i]);
        }
    }
    return r;
}

void LinearMovement::LinearMovementUpdateWorldSpace(float dt, CameraVector& current, const CameraVector& destination,
                                                    CameraVector& velocity, const CameraVector& acceleration,
                                                    const CameraVector& maxSpeed, int distanceScale,
                                                    double distanceFactor, int snapDistance, int minimumDistance) {
    if (current == destination) return;
    const CameraVector toGo = destination - current;
    const double distance = toGo.Length();
    // Only x is tested for the infinite marker. It must be caught before the scaling, since the
    // law below would merely accelerate to the maximum speed instead of jumping. A snapDistance of
    // 0 disables snapping.
    if (acceleration.x == double(ACCELERATION_INFINITE) || (snapDistance > 0 && distance > snapDistance)) {
        Land(current, destination, velocity);
        return;
    }
    const CameraVector a = acceleration * AccelerationScale(distanceScale, distanceFactor, distance);
    const CameraVector desired = GetDesiredVelocity(dt, velocity, a, maxSpeed, toGo);
    velocity = velocity + (desired - velocity) * velocityLerp;
    // Landing needs a low speed as well as a short distance, so a fast point is not stopped while
    // passing. The camera-space laws land on distance alone.
    if (distance < minimumDistance && velocity.Length() < minimumDistance) {
        Land(current, destination, velocity);
        return;
    }
    current += velocity * double(dt);
}

void LinearMovement::LinearMovementUpdateCameraSpace(float dt, CameraVector& current,
                                                     const CameraQuaternion& orientation,
                                                     const CameraVector& destination, CameraVector& velocity,
                                                     const CameraVector& acceleration, const CameraVector& maxSpeed,
                                                     int distanceScale, double distanceFactor, int snapDistance,
                                                     int minimumDistance) {
    if (current == destination) return;
    // The remaining way is turned into the camera's axes so that acceleration and maximum speed
    // act along those; multiplying with the orientation on the left turns the result back.
    const CameraVector toGo = (destination - current) * orientation;
    const double distance = toGo.Length();
    if (acceleration.x == double(ACCELERATION_INFINITE) || (snapDistance > 0 && distance > snapDistance) ||
        distance < minimumDistance) {
        Land(current, destination, velocity);
        return;
    }
    const CameraVector a = acceleration * AccelerationScale(distanceScale, distanceFactor, distance);
    const CameraVector desired = orientation * GetDesiredVelocity(dt, velocity * orientation, a, maxSpeed, toGo);
    velocity = velocity + (desired - velocity) * velocityLerp;
    current += velocity * double(dt);
}

void LinearMovement::LinearSpringMovementUpdateCameraSpace(float dt, CameraVector& current,
                                                           const CameraQuaternion& orientation,
                                                           const CameraVector& destination, CameraVector& velocity,
                                                           const CameraVector& spring, double damping,
                                                           int snapDistance, int minimumDistance) {
    if (current == destination) return;
    const CameraVector toGo = (destination - current) * orientation;
    const double distance = toGo.Length();
    if (spring.x == double(ACCELERATION_INFINITE) || (snapDistance > 0 && distance > snapDistance) ||
        distance < minimumDistance) {
        Land(current, destination, velocity);
        return;
    }
    CameraVector v = velocity * orientation;
    // The pull grows with the square of dt and is scaled to a 0.02 second tick. Spring 5 with 10
    // to go adds 1 at dt 0.02, but 4 at dt 0.04.
    for (unsigned i = 0; i < 3; ++i) v[i] += (spring[i] * dt / 0.02) * toGo[i] * dt;
    if (damping > 1.0) {
        // At a 0.02 second tick the divisor equals the damping itself: damping 5 gives d = 2 and a
        // division by 5. Values of 1 or less do not damp, which also keeps the square root real.
        const double d = dt * 50.0 * std::sqrt(damping - 1.0);
        v = v / (1.0 + d * d);
    }
    velocity = orientation * v;
    const CameraVector step = velocity * double(dt);
    // A step longer than the way left would overshoot and swing back, so it lands instead.
    if (step.Length() > distance) {
        Land(current, destination, velocity);
        return;
    }
    current += step;
}

void DeceleratingMovement::DeceleratingMovementUpdateWorldSpace(float, CameraVector& current,
                                                                const CameraVector& destination, int step,
                                                                int percent) {
    if (percent > 99) {
        current = destination;
        return;
    }
    for (unsigned i = 0; i < 3; ++i) {
        const double diff = destination[i] - current[i];
        // The factor makes percent count in thousandths: 100 to go with percent 50 and step 2
        // moves 5 + 2 = 7. The clamps below stop the fixed step from passing the destination.
        const double move = diff * 0.001 * percent;
        if (diff > 0.0) current[i] = std::min(current[i] + move + step, destination[i]);
        else current[i] = std::max(current[i] + move - step, destination[i]);
    }
}

void DeceleratingMovement::DeceleratingLookatUpdateWorldSpace(float, CameraVector& eye, CameraVector& current,
                                                              const CameraVector& destination, int step, int percent) {
    if (percent > 99 || current == destination) {
        current = destination;
        return;
    }
    const double cosine =
        std::clamp(math::Vector3Dot(math::Vector3Normalize(current - eye), math::Vector3Normalize(destination - eye)),
                   -1.0, 1.0);
    const double angle = std::acos(cosine);
    // An angle of 0.4 with percent 50 and a step worth 0.02 radians gives a turn of 0.04, a tenth
    // of the way. The test below is a negated less-than so that NaN also ends at the destination.
    const double turn = percent * 0.001 * angle + double(math::conversion::OldTorvikAngleToRadians(step));
    // A point on the eye, or one already in line with the destination, has no
    // angle left to turn through.
    if (!(turn < angle) || !std::isfinite(angle)) {
        current = destination;
        return;
    }
    // The point moves along the straight line to the destination, not along an arc, so its
    // distance from the eye changes too.
    current += (destination - current) * (turn / angle);
}

bool TimedMovement::TimedMovementUpdateWorldSpace(uint64_t elapsedMs, uint32_t durationMs, const CameraVector& start,
                                                  CameraVector& out, const CameraVector& destination) {
    // A duration of 0 goes straight to the destination, so the division below never sees zero.
    if (durationMs > elapsedMs) {
        const uint32_t left = uint32_t(durationMs - elapsedMs);
        const double f = double(left) / double(durationMs);
        // Half the time left gives f = 0.5 and t = 0.875. As t counts from the beginning of the
        // move, start must stay fixed between calls.
        const double t = 1.0 - f * f * f;
        out = start + (destination - start) * t;
    } else {
        out = destination;
    }
    return durationMs <= elapsedMs;
}

}  // namespace tvk::game
