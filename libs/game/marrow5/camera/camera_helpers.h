#pragma once
// Angle conversions of the camera: quaternions from and to the engine's pitch
// and yaw units (16384 a turn; the old camera's 2048), and the pitch limits
// shared by the managers and the old camera; and camera targets made at a
// coordinate.
#include "math/vector/quaternion.h"
#include "tvl/shared_ptr.h"

namespace tvk::game {

class Entity;
class WorldBase;

class CameraHelpers {
public:
    static constexpr double MIN_HORIZONTAL_ANGLE = 0.39269909262657166;
    static constexpr double MAX_HORIZONTAL_ANGLE = 1.1780972480773926;
    static constexpr int MIN_XA = 128;
    static constexpr int MAX_XA = 384;
    static constexpr double VERTICAL_FOV_DEFAULT = 90.0;
    static constexpr double HORIZONTAL_FOV_DEFAULT = 90.0;

    static void TorvikAnglesToQuaternion(math::QuaternionT<double>& q, int xAngle, int yAngle, int zAngle);
    static void TvkMultiply(math::QuaternionT<double>& q, const math::QuaternionT<double>& r);
    static void QuaternionToTorvikAngles(int& xAngle, int& yAngle, const math::QuaternionT<double>& q);
    static int RadiansToTorvikAngle(double r);
    static void OldTorvikAnglesToQuaternion(math::QuaternionT<double>& q, int xAngle, int yAngle, int zAngle) {
        TorvikAnglesToQuaternion(q, xAngle * 8, yAngle * 8, zAngle * 8);
    }
    static void QuaternionToOldTorvikAngles(int& xAngle, int& yAngle, const math::QuaternionT<double>& q);
    // A plain entity (no type, level 0) in `world` on a new scene-graph node
    // at x = a, y = c (the height), z = b, unturned: something for the
    // camera to follow or look at. None when the node pool has no room.
    static shared_ptr<Entity> CreateEntityAtCoordinate(int a, int b, int c, const shared_ptr<WorldBase>& world);
};

}  // namespace tvk::game
