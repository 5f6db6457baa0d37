/*
 * Builds a quaternion from whole angle units by stacking yaw, pitch and roll, and gets pitch and
 * yaw back from the direction in which it turns LOOK. Roll is not recovered and units are
 * truncated, so a round trip can lose a little.
 */
#include "game/marrow5/camera/camera_helpers.h"

#include <cmath>

#include "game/marrow5/scene/entity.h"
#include "game/marrow5/scene/world_base.h"
#include "graphics/marrow7/scenegraph/graph_node.h"
#include "math/scalar/angle_conversion.h"
#include "math/vector/vector3.h"

namespace tvk::game {

namespace {
using Q = math::QuaternionT<double>;
using V = math::Vector3T<double>;

Q AxisAngle(const V& axis, double angle) {
    Q q;
    q.FromAxisAngle(axis, angle);
    return q;
}
}  // namespace

// Multiplies with the y of q negated before and after. r must not be the same object as q, or it
// would be read with its y already flipped.
void CameraHelpers::TvkMultiply(Q& q, const Q& r) {
    q.y = -q.y;
    q *= r;
    q.y = -q.y;
}

void CameraHelpers::TorvikAnglesToQuaternion(Q& q, int xAngle, int yAngle, int zAngle) {
    const double x = math::conversion::TorvikAngleToRadians(xAngle);
    const double y = math::conversion::TorvikAngleToRadians(yAngle);
    q = AxisAngle(V::UP, y);
    // The pitch axis has to come from the yaw-only q, before the next step changes it.
    const V pitchAxis = -(V::RIGHT * q);
    TvkMultiply(q, AxisAngle(pitchAxis, x));
    if (zAngle != 0) {
        const double z = math::conversion::TorvikAngleToRadians(zAngle);
        TvkMultiply(q, AxisAngle(V::LOOK * q, z));
    }
}

int CameraHelpers::RadiansToTorvikAngle(double r) {
    r = std::fmod(r, 6.283185307);
    // fmod keeps the sign, so a negative angle gains one turn: -1.0 becomes 5.283185307, which is
    // 13776 units.
    if (r < 0.0) r += 6.283185307;
    return int(r * 2607.5945876921437);
}

void CameraHelpers::QuaternionToTorvikAngles(int& xAngle, int& yAngle, const Q& q) {
    const V v = V::LOOK * q;
    const double cy = std::acos(std::fmax(-1.0, std::fmin(1.0, v.y)));
    double x = 1.570796327 - cy;
    // A view below the horizon wraps round instead of going negative: cy = 2.570796327 gives x =
    // -1, replaced by 5.283185307.
    if (x < 0.0) x = 7.853981634 - cy;
    double y = std::atan2(v.x, v.z);
    if (y < 0.0) y += 6.283185307;
    xAngle = RadiansToTorvikAngle(x) % 16384;
    yAngle = RadiansToTorvikAngle(y) % 16384;
}

void CameraHelpers::QuaternionToOldTorvikAngles(int& xAngle, int& yAngle, const Q& q) {
    QuaternionToTorvikAngles(xAngle, yAngle, q);
    xAngle >>= 3;
    yAngle >>= 3;
}

shared_ptr<Entity> CameraHelpers::CreateEntityAtCoordinate(int a, int b, int c, const shared_ptr<WorldBase>& world) {
    graphics::GraphNode* node = graphics::GraphNode::Create();
    if (node == nullptr) return {};
    // Coordinates beyond 16777216 either way may be rounded by the float casts.
    node->SetTranslation(math::Vector3T<float>(float(a), float(c), float(b)));
    node->SetRotation(math::QuaternionT<float>());
    shared_ptr<Entity> entity = make_shared<Entity>(node, world, ENTITY_TYPE_NONE, 0);
    node->SetEntity(entity.get());
    return entity;
}

}  // namespace tvk::game
