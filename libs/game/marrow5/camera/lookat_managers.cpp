/*
 * Decodes the server's look-at updates and works out the point or orientation the camera looks by.
 * Point, entity and orientation managers keep a destination in shared held-point state; for a
 * point or an entity, GetLookatData lends the camera pointers to that state so it can move the
 * current point itself. Spline managers instead compute their point when asked, from a spline and
 * a parameter. The point, entity, orientation and match-position decoders store nothing until
 * their whole part has been read.
 */
#include "game/marrow5/camera/lookat_managers.h"

#include "game/marrow5/scene/entity.h"
#include "graphics/marrow7/scenegraph/graph_node.h"
#include "logger/logger.h"
#include "math/matrix/matrix33.h"
#include "math/scalar/angle_conversion.h"

namespace tvk::game {

namespace {


// The level is printed as 0 whatever level the manager holds. The returned pointer refers to the
// caller's buffer, so it is good until that buffer changes.
const char* Describe(fixed_string<512>& out, const char* format, const CameraVector& p) {
    out.sprintf(format, CoordFine(0, p).ToString().c_str());
    return out.c_str();
}

}  // namespace

void LookatHeldPoint::GetLookatOffset(CameraVector&) const { LOG_ERROR("???"); }

void LookatPoint::SetLookat(const CoordFine& c) {
    m_ready = true;
    m_destination = {c.position.x, c.position.y, c.position.z};
    // Level -1 means no level was set yet: the current and working points jump to the destination
    // and the velocity is cleared, so the view does not glide in from an old point. Storing the
    // level before this test would skip the jump.
    if (m_level == -1) {
        m_currentLookat = m_working = m_destination;
        m_velocity = {0, 0, 0};
    }
    m_level = c.level;
}

bool LookatPoint::ProcessServerUpdate(PacketView& packet, const CameraEntityLookup&) {
    const CameraVector destination = ReadSplineVector(packet);
    if (!packet.Ok()) return false;
    m_ready = true;
    // The current point and velocity stay, so the camera's movement carries the view over from
    // where it is. The level stays too, so a first SetLookat after this still jumps.
    m_destination = destination;
    return true;
}

const char* LookatPoint::ToString(fixed_string<512>& out) {
    return Describe(out, "{ LookatPoint : %s }", m_destination);
}

void LookatEntity::SetLookatEntity(const shared_ptr<Entity>& entity, const CameraVector& offset, bool turnWithEntity) {
    m_ready = true;
    m_entity = entity;
    // A null entity gets -1 for type and id, which keeps UpdateLookAtEntity from looking anything
    // up; the level then stays as it was.
    m_trackableType = entity ? entity->GetTrackableType() : -1;
    m_trackableID = entity ? entity->GetTrackableID() : -1;
    m_offset = offset;
    m_turnWithEntity = turnWithEntity;
    if (entity) m_level = entity->GetHeightMapLevel();
}

bool LookatEntity::ProcessServerUpdate(PacketView& packet, const CameraEntityLookup& lookup) {
    const int type = packet.g1();
    const int id = packet.g2();
    const CameraVector offset = ReadSplineVector(packet);
    const bool turn = packet.g1() == 1;
    if (!packet.Ok()) return false;
    m_trackableType = type;
    m_trackableID = id;
    // An entity that is not found does not fail the update: type and id are kept, and
    // UpdateLookAtEntity can resolve them later. Until then GetLookatData returns false although
    // the manager is ready.
    m_entity = lookup ? lookup(CameraTrackableType(type), id) : shared_ptr<Entity>();
    m_offset = offset;
    m_turnWithEntity = turn;
    m_ready = true;
    return true;
}

// Resolves the entity again from its stored type and id, so one that went away and came back is
// picked up. An empty lookup drops the current entity.
void LookatEntity::UpdateLookAtEntity(const CameraEntityLookup& lookup) {
    if (!m_ready || m_trackableType == -1) return;
    m_entity = lookup ? lookup(CameraTrackableType(m_trackableType), m_trackableID) : shared_ptr<Entity>();
}

bool LookatEntity::GetLookatData(LookatData& data) {
    if (!m_ready) return false;
    const shared_ptr<Entity> entity = m_entity.lock();
    if (!entity) return false;
    const math::Vector3T<float> p = entity->GetSmoothPosition();
    // Refreshing the destination on each call makes the look-at follow a moving entity. The offset
    // is left out here because Offset adds it when a position is read.
    m_destination = {p.x, p.y, p.z};
    return HeldLookatData(data);
}

void LookatEntity::Offset(CameraVector& out, const CameraVector& base) const {
    out = m_offset;
    if (m_turnWithEntity) {
        const shared_ptr<Entity> entity = m_entity.lock();
        if (!entity) return;
        if (entity->GetNode() != nullptr) {
            const math::QuaternionT<float>& r = entity->GetNode()->GetRotation();
            // Turned before the base is added, so the offset swings about the entity and not about
            // the world origin. Without a scene node it stays unturned.
            out = out * CameraQuaternion(r.x, r.y, r.z, r.w);
        }
    }
    out += base;
}

const char* LookatEntity::ToString(fixed_string<512>& out) {
    const shared_ptr<Entity> entity = m_entity.lock();
    if (!entity) {
        out = "{ LookatEntity : expired }";
        return out.c_str();
    }
    out.sprintf("{ LookatEntity : %s @ %s }", GetEntityTypeString(entity->GetEntityType()),
                CoordFine(entity->GetLevel(), entity->GetTranslation()).ToString().c_str());
    return out.c_str();
}

bool LookatOrientation::ProcessServerUpdate(PacketView& packet, const CameraEntityLookup&) {
    // Separate declarators are evaluated left to right, which fixes the read order; reads placed
    // directly in the constructor's parentheses would have no set order.
    const float x = packet.gFloat(), y = packet.gFloat(), z = packet.gFloat(), w = packet.gFloat();
    if (!packet.Ok()) return false;
    m_orientation = math::QuaternionT<float>(x, y, z, w);
    m_ready = true;
    return true;
}

void LookatOrientation::SetLookatVector(const math::Vector3T<float>& v) {
    math::Matrix33T<float> m;
    m.LookAt(v, math::Vector3T<float>(0.0f, 1.0f, 0.0f));
    // Transposing and conjugating each invert a rotation, so dropping just one of them would turn
    // the view the opposite way.
    m.Transpose();
    m_orientation = math::QuaternionT<float>(m).Conjugate();
    m_ready = true;
}

bool LookatOrientation::Service() {
    using F = math::Vector3T<float>;
    if (m_xRotation != 0 || m_yRotation != 0) {
        math::QuaternionT<float> pitch;
        pitch.FromAxisAngle(F::RIGHT, math::conversion::TorvikAngleToRadians(m_xRotation));
        m_orientation = m_orientation * pitch;
        // World up is carried into the already pitched frame, so the heading turns about the
        // world's vertical and adds no roll. Taking it before the pitch would give a stale axis.
        F up = m_orientation * F::UP;  // by the conjugate
        up.Normalize();
        math::QuaternionT<float> heading;
        heading.FromAxisAngle(up, -math::conversion::TorvikAngleToRadians(m_yRotation));
        m_orientation = m_orientation * heading;
        m_xRotation = m_yRotation = 0;
    }
    // A turn alone returns false, though the orientation has changed.
    if (m_xMovement == 0.0f && m_zMovement == 0.0f) return false;
    const F forward = F(0.0f, 0.0f, m_zMovement) * m_orientation;
    const F side = F(m_xMovement, 0.0f, 0.0f) * m_orientation;
    const CameraVector m = CameraVector(forward.x, forward.y, forward.z) + CameraVector(side.x, side.y, side.z);
    // Starts from the current point, so any unreached part of an earlier move is dropped. With an
    // identity orientation, current (0, 0, 0) and a z move of 64, the destination is (0, 0, 64)
    // before clamping.
    m_destination = m_currentLookat + m;
    ClampBoundary(m_destination);
    m_xMovement = m_zMovement = 0.0f;
    return true;
}

void LookatOrientation::SetMaxDistanceClamping(const math::Vector3T<float>& centre, int xMinus, int xPlus,
                                               int zMinus, int zPlus, int yMinus, int yPlus) {
    // A tile is 128 units: centre 6400 with 10 tiles on the minus side and 5 on the plus side
    // gives 5120 and 7040. The arguments come in x, z, y order, but the bounds are stored as x, y,
    // z.
    const auto bound = [](float c, int tiles, int sign) { return tiles == -1 ? -1.0 : double(c) + sign * tiles * 128.0; };
    m_boundaryMin = {bound(centre.x, xMinus, -1), bound(centre.y, yMinus, -1), bound(centre.z, zMinus, -1)};
    m_boundaryMax = {bound(centre.x, xPlus, 1), bound(centre.y, yPlus, 1), bound(centre.z, zPlus, 1)};
}

void LookatOrientation::ClampBoundary(CameraVector& v) const {
    for (unsigned i = 0; i < 3; ++i) {
        if (m_boundaryMin[i] != -1.0 && v[i] < m_boundaryMin[i]) v[i] = m_boundaryMin[i];
        if (m_boundaryMax[i] != -1.0 && v[i] > m_boundaryMax[i]) v[i] = m_boundaryMax[i];
    }
}

const char* LookatOrientation::ToString(fixed_string<512>& out) {
    return Describe(out, "{ LookatOrientation : %s }", m_destination);
}

LookatSpline::LookatSpline(LookatMode mode) : LookatOnSpline(mode) {
    m_movement.SetSpeedProfile(SplineMovement::ProfileOfMode(mode));
}

bool LookatSpline::Update(float dt, const CameraVector& maxSpeed, const CameraVector& acceleration) {
    return m_movement.Update(dt, maxSpeed, acceleration);
}

const CameraVector& LookatSpline::GetCurrentLookat() {
    std::vector<BSplineCubic>& splines = m_movement.GetSplines();
    // No splines gives the origin. The result is stored because a reference is returned, and the
    // next call overwrites it.
    m_currentLookat = splines.empty() ? CameraVector {0, 0, 0}
                                      : splines.front().GetWorldPositionFromParameter(m_movement.GetCurrentParameter());
    return m_currentLookat;
}

double LookatSpline::GetZRotation() {
    std::vector<BSplineCubic>& splines = m_movement.GetSplines();
    return splines.empty() ? 0.0 : splines.front().GetWorldRollFromDistance(m_movement.GetCurrentPoint());
}

bool LookatSpline::GetFinishTriggers(fixed_vector<int, 2>& triggers) {
    return m_movement.GetOnFinishTriggers(triggers);
}

bool LookatSpline::ProcessServerUpdate(PacketView& packet, const CameraEntityLookup&) {
    return m_movement.ProcessServerUpdateSpline(packet);
}

const char* LookatSpline::ToString(fixed_string<512>& out) {
    return Describe(out, "{ LookatSpline : %s }", GetCurrentLookat());
}

const CameraVector& LookatSplineMatchPosition::GetCurrentLookat() {
    const shared_ptr<PositionSpline> position = m_position.lock();
    // The position spline's parameter is applied to this manager's own spline: at 0.5 there, the
    // look-at is at 0.5 here, however their lengths differ.
    m_currentLookat = position ? m_spline.GetWorldPositionFromParameter(position->GetSplineParameter())
                               : CameraVector {0, 0, 0};
    return m_currentLookat;
}

void LookatSplineMatchPosition::GetLookatPosition(CameraVector& out) {
    const shared_ptr<PositionSpline> position = m_position.lock();
    // Once the position spline is gone, `out` keeps the caller's value, whereas GetCurrentLookat
    // falls back to the origin.
    if (position) out = m_spline.GetWorldPositionFromParameter(position->GetSplineParameter());
}

double LookatSplineMatchPosition::GetZRotation() {
    const shared_ptr<PositionSpline> position = m_position.lock();
    return position ? m_spline.GetWorldRollFromParameter(position->GetSplineParameter()) : 0.0;
}

bool LookatSplineMatchPosition::ProcessServerUpdate(PacketView& packet, const CameraEntityLookup&) {
    BSplineCubic spline;
    if (!spline.Decode(packet)) return false;
    // The link to the position spline is not part of the message and stays as SetPositionSpline
    // left it.
    m_spline = std::move(spline);
    return true;
}

const char* LookatSplineMatchPosition::ToString(fixed_string<512>& out) {
    return Describe(out, "{ LookatSplineMatchPosition : %s }", GetCurrentLookat());
}

}  // namespace tvk::game
