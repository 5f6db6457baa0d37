/*
 * Supplies the camera's eye from one of three sources: a fixed point, an entity with a turned
 * offset, or a spline. For points and entities, GetPositionData hands the camera pointers to the
 * current position, destination and velocity, and the camera moves the current position through
 * them. An entity's eye is that moving position plus an offset turned by a smoothed orientation,
 * so GetPositionData must run before the eye is read. Collision tests act on where the eye is
 * heading and change the destination or the target orientation, not the current position. Server
 * updates can set up each kind from a packet.
 */
#include "game/marrow5/camera/position_managers.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "game/marrow5/camera/camera_helpers.h"
#include "game/marrow5/scene/entity.h"
#include "game/marrow5/scene/height_map.h"
#include "game/marrow5/scene/link_map.h"
#include "game/marrow5/scene/tvk_slerp.h"
#include "graphics/marrow7/scenegraph/graph_node.h"
#include "hal/time/frame_time.h"
#include "math/scalar/angle_conversion.h"

namespace tvk::game {

namespace {


CoordFine FineAt(int level, const CameraVector& p) { return CoordFine(level, p); }

// The fine height of the ground under a point, on the level above when the
// tile links below (a bridge). False when the height is not loaded.
bool GroundHeight(const HeightMap& heights, const LinkMap* links, int level, bool useLinks, const CameraVector& p,
                  int offsetFlag, int& out) {
    // Fractions are dropped, and the shift by 7 turns fine coordinates into tiles 128 units wide:
    // x = 300 lies in tile 2.
    const int x = int(p.x), z = int(p.z);
    if (useLinks && links != nullptr && links->IsLinkBelow(uint32_t(x >> 7), uint32_t(z >> 7))) ++level;
    // A status other than READY counts as no height, and callers then leave the eye alone.
    return heights.GetFineHeight(out, level, x, z, true, HeightOffsetType(offsetFlag)) == &DataStatus::READY;
}

}  // namespace

void PositionPoint::SetDestination(const CoordFine& c) {
    m_ready = true;
    m_destination = {c.position.x, c.position.y, c.position.z};
    // A level of -1 marks a point not yet placed, so the eye starts at its first destination
    // instead of gliding there from an old position. Once a real level is stored, later calls only
    // move the destination.
    if (m_level == -1) {
        m_currentPosition = m_destination;
        m_velocity = {0, 0, 0};
    }
    m_level = c.level;
}

bool PositionPoint::ProcessServerUpdate(PacketView& packet, const CameraEntityLookup&) {
    const CameraVector destination = ReadSplineVector(packet);
    // The packet is checked before a member is written, so a short one leaves the old destination
    // in force. The level and the current position stay as they are, and the eye travels to the
    // new point.
    if (!packet.Ok()) return false;
    m_ready = true;
    m_destination = destination;
    return true;
}

bool PositionPoint::GetPositionData(PositionData& data, double) {
    if (!m_ready) return false;
    // These pointers reach into this object: writing through them moves the eye, and they last
    // only as long as the manager does.
    data = {&m_currentPosition, &m_destination, &m_velocity};
    return true;
}

void PositionPoint::GetPositionFine(CoordFine& out, uint64_t timeMs) {
    CameraVector p;
    GetPosition(p, timeMs);
    out = FineAt(m_level, p);
}

void PositionPoint::TestAndResolveCollision(const HeightMap* heights, const LinkMap* links, bool enabled,
                                            int offsetFlag) {
    if (!m_ready || heights == nullptr || !enabled || !m_groundCollision) return;
    int h = 0;
    if (!GroundHeight(*heights, links, m_level, true, m_destination, offsetFlag, h)) return;
    // Only lifts, never lowers: over ground at 500 a destination at 600 goes to 628 and one at 700
    // stays. The current position is not touched.
    if (m_destination.y < h + 128) m_destination.y = h + 128;
}

const char* PositionPoint::ToString(fixed_string<512>& out) {
    out.sprintf("{ PositionPoint : %s) }", FineAt(0, m_destination).ToString().c_str());
    return out.c_str();
}

void PositionEntity::SetPositionEntity(const shared_ptr<Entity>& entity, const CameraVector& offset,
                                       const CameraQuaternion& orientation, bool followHeading, int extraValue,
                                       int transitionTime) {
    m_ready = true;
    m_entity = entity;
    // A null entity stores -1 for id and type, which tells UpdatePositionEntity that there is
    // nothing to look up.
    m_trackableID = entity ? entity->GetTrackableID() : -1;
    m_trackableType = entity ? entity->GetTrackableType() : -1;
    // An old hint belongs to the previous orientation; the overload with angles sets its own after
    // this call.
    m_angleHintSet = false;
    m_followEntityHeading = followHeading;
    m_extraValue = extraValue;
    m_transitionTime = transitionTime;
    if (entity) m_level = entity->GetHeightMapLevel();
    // Offset and orientation share one start time and one duration, so they change in step.
    const uint64_t now = FrameTime::GetCurrentTimeMS();
    m_positionOffset.SetValue(offset, m_transitionTime, now);
    m_orientationOffset.SetValue(orientation, m_transitionTime, now);
}

void PositionEntity::SetPositionEntity(const shared_ptr<Entity>& entity, const CameraVector& offset,
                                       const CameraQuaternion& orientation, bool followHeading, int extraValue,
                                       int transitionTime, int xAngle, int yAngle) {
    SetPositionEntity(entity, offset, orientation, followHeading, extraValue, transitionTime);
    m_angleHint = {xAngle, yAngle};
    m_angleHintSet = true;
}

bool PositionEntity::ProcessServerUpdate(PacketView& packet, const CameraEntityLookup& lookup) {
    // The reads follow the packet's field order and must all happen before the check. Declarators
    // run from left to right, a promise that constructor arguments would not give for the four
    // quaternion parts.
    const int type = packet.g1();
    const int id = packet.g2();
    const CameraVector offset = ReadSplineVector(packet);
    const float qx = packet.gFloat(), qy = packet.gFloat(), qz = packet.gFloat(), qw = packet.gFloat();
    const bool follow = packet.g1() == 1;
    const int extra = packet.g2();
    const int transition = packet.g2();
    if (!packet.Ok()) return false;
    m_trackableType = type;
    // Type and id are kept even if the lookup finds nothing, so UpdatePositionEntity can find the
    // entity on a later call.
    m_trackableID = id;
    m_entity = lookup ? lookup(CameraTrackableType(type), id) : shared_ptr<Entity>();
    m_followEntityHeading = follow;
    m_extraValue = extra;
    m_transitionTime = transition;
    const uint64_t now = FrameTime::GetCurrentTimeMS();
    m_positionOffset.SetValue(offset, m_transitionTime, now);
    m_orientationOffset.SetValue(CameraQuaternion(qx, qy, qz, qw), m_transitionTime, now);
    m_ready = true;
    return true;
}

void PositionEntity::UpdatePositionEntity(const CameraEntityLookup& lookup) {
    if (!m_ready || m_trackableType == -1) return;
    // Looks the entity up again by type and id, as the weak reference may have expired or the
    // entity may have appeared since. A failed lookup empties the reference and GetPositionData
    // then returns false.
    m_entity = lookup ? lookup(CameraTrackableType(m_trackableType), m_trackableID) : shared_ptr<Entity>();
}

void PositionEntity::SetOrientationOffset(const CameraQuaternion& q) {
    m_orientationOffset.SetValue(q, m_transitionTime, FrameTime::GetCurrentTimeMS());
    m_angleHintSet = false;
}

void PositionEntity::SetOrientationOffset(const CameraQuaternion& q, int xAngle, int yAngle) {
    // The plain overload clears the hint, so the angles have to be stored after it.
    SetOrientationOffset(q);
    m_angleHint = {xAngle, yAngle};
    m_angleHintSet = true;
}

void PositionEntity::UpdateOrientationOffset(const CameraQuaternion& delta, uint64_t timeMs) {
    // Builds on the target and not on the value in transition, so quick successive turns add up in
    // full.
    CameraQuaternion q = delta * m_orientationOffset.GetTarget();
    if (m_cameraLocked) {
        int xAngle = 0, yAngle = 0;
        CameraHelpers::QuaternionToOldTorvikAngles(xAngle, yAngle, q);
        // On a locked camera a turn that would pass the pitch limits is dropped whole, not cut
        // down to the limit.
        if (xAngle < CameraHelpers::MIN_XA || xAngle > CameraHelpers::MAX_XA) return;
    }
    // Repeated products drift from unit length through rounding, which would begin to scale the
    // offset.
    q.Normalise();
    m_orientationOffset.SetValue(q, m_transitionTime, timeMs);
}

void PositionEntity::GetOrientationOffset(CameraQuaternion& q, math::Point<int>& angles) {
    q = m_orientationOffset.GetTarget();
    CameraHelpers::QuaternionToOldTorvikAngles(angles.x, angles.y, q);
    if (!m_angleHintSet) return;
    // Converting to whole angles can miss the values the caller set by a little, so a hint within
    // 2 on both axes is returned instead. With a hint of 128, 1024, a result of 127, 1025 gives
    // back the hint, while 131, 1024 stands and drops the hint for good.
    if (std::abs(angles.x - m_angleHint.x) <= 2 && std::abs(angles.y - m_angleHint.y) <= 2) angles = m_angleHint;
    else m_angleHintSet = false;
}

bool PositionEntity::GetPositionData(PositionData& data, double angularInterpolant) {
    if (!m_ready) return false;
    const shared_ptr<Entity> entity = m_entity.lock();
    if (!entity) return false;
    // GetScaledPosition reads this flag to skip the offset's transition as well.
    m_snapped = angularInterpolant == 1.0;
    CameraQuaternion target = m_orientationOffset.GetTarget();
    if (m_followEntityHeading && entity->GetNode() != nullptr) {
        // Only the heading is taken from the entity's rotation, through the level part of its look
        // vector, so an entity that leans does not tilt the view.
        const math::QuaternionT<float>& r = entity->GetNode()->GetRotation();
        const CameraVector look = CameraVector::LOOK * CameraQuaternion(r.x, r.y, r.z, r.w);
        CameraQuaternion heading;
        heading.FromAxisAngle(CameraVector::UP, std::atan2(look.x, look.z));
        target = heading * target;
    }
    if (angularInterpolant != 1.0) {
        // The square root makes the blend depend on frame length: a frame delta of 0.02 uses the
        // interpolant as it is, and 0.005 uses half of it. Each call blends again, so an extra
        // call in a frame speeds up the turn.
        const double t =
            std::clamp(std::sqrt(FrameTime::GetFrameDeltaD() * 50.0) * std::fabs(angularInterpolant), 0.0, 1.0);
        if (t > 0.0) m_smoothedOrientation = TvkSlerp(m_smoothedOrientation, target, t, 1e-6);
    } else {
        m_smoothedOrientation = target;
    }
    const math::Vector3T<float> smooth = entity->GetSmoothPosition();
    m_destination = {smooth.x, smooth.y, smooth.z};
    data = {&m_currentPosition, &m_destination, &m_velocity};
    return true;
}

// The offset is scaled, turned and added to the moving position. A scale of 0 gives the followed
// point itself and 0.5 halves the distance to it.
void PositionEntity::GetScaledPosition(CameraVector& out, uint64_t timeMs, float scale) {
    const CameraVector o = (m_snapped ? m_positionOffset.GetTarget() : m_positionOffset.GetValue(timeMs)) * double(scale);
    out = o * m_smoothedOrientation + m_currentPosition;
}

// Uses targets throughout, so it gives the place where the eye will settle, which is what
// HeightDifference has to judge.
void PositionEntity::GetDestinationPosition(CameraVector& out) const {
    out = m_positionOffset.GetTarget() * m_orientationOffset.GetTarget() + m_destination;
}

void PositionEntity::GetPositionFine(CoordFine& out, uint64_t timeMs) {
    CameraVector p;
    GetPosition(p, timeMs);
    out = FineAt(m_level, p);
}

double PositionEntity::GetFollowAngle() const {
    // The target offset is turned by the smoothed orientation, so the angle follows the view on
    // screen while the offset's own transition is left out.
    const CameraVector v = m_positionOffset.GetTarget() * m_smoothedOrientation;
    return -math::conversion::TvkAtan2(v.x, v.z);
}

double PositionEntity::GetFollowAngle(math::Point<int>& angles) const {
    angles = m_angleHint;
    return GetFollowAngle();
}

// Passing through whole old angles limits the result to steps of that unit; OldCamera::UpdateZoom
// converts it back to one.
double PositionEntity::GetDeclination() const {
    int xAngle = 0, yAngle = 0;
    CameraHelpers::QuaternionToOldTorvikAngles(xAngle, yAngle, m_smoothedOrientation);
    return math::conversion::OldTorvikAngleToRadians(xAngle);
}

bool PositionEntity::HeightDifference(const HeightMap& heights, const LinkMap* links, bool useLinks, int offsetFlag,
                                      int& diff) const {
    CameraVector p;
    GetDestinationPosition(p);
    int h = 0;
    if (!GroundHeight(heights, links, m_level, useLinks, p, offsetFlag, h)) return false;
    // Positive means the eye would settle less than 153 above the ground: ground 500 and eye 600
    // give 53, eye 700 gives -47. When the height is not loaded, diff is left untouched.
    diff = h + 153 - int(p.y);
    return true;
}

void PositionEntity::TestAndResolveCollision(const HeightMap* heights, const LinkMap* links, bool enabled,
                                             int offsetFlag) {
    if (!m_ready || heights == nullptr || !enabled) return;
    const shared_ptr<Entity> entity = m_entity.lock();
    if (!entity) return;
    m_level = entity->GetHeightMapLevel();
    // GroundHeight adds one to the level under a link, so links are used only below level 3.
    const bool useLinks = m_level == entity->GetLevel() && m_level < 3;
    int diff = 0;
    if (!HeightDifference(*heights, links, useLinks, offsetFlag, diff) || diff <= 0) return;
    const CameraVector f = CameraVector::LOOK * m_orientationOffset.GetTarget();
    CameraVector g {f.x, 0.0, f.z};
    g.NormalizeSafe();
    double lo = math::Vector3Dot(f, g);
    double hi = 1.570796327;
    // Each pass halves the gap between lo and hi, so ten passes leave 1/1024 of it. The search
    // ends early if a height is not loaded, keeping the last turn made.
    for (int pass = 0; pass < 10; ++pass) {
        const double mid = (lo + hi) * 0.5;
        const double step = mid - lo;
        // The sign of the last difference picks the direction: too low turns one way by half the
        // gap, clear of the ground turns back.
        const double angle = diff > 0 ? -step : step;
        const CameraQuaternion q = m_orientationOffset.GetTarget();
        CameraQuaternion turn;
        turn.FromAxisAngle(CameraVector::RIGHT * q, angle);
        // The new target has to be stored before the next HeightDifference, which reads it through
        // GetDestinationPosition.
        m_orientationOffset.SetValue(turn * q, m_transitionTime, FrameTime::GetCurrentTimeMS());
        if (!HeightDifference(*heights, links, useLinks, offsetFlag, diff)) return;
        if (diff > 0) lo = mid;
        else hi -= step;
    }
}

const char* PositionEntity::ToString(fixed_string<512>& out) {
    const shared_ptr<Entity> entity = m_entity.lock();
    // The entity is held only weakly, so it may be gone when the text is asked for. The returned
    // pointer belongs to the caller's buffer.
    if (!entity) {
        out = "{ PositionEntity : expired }";
        return out.c_str();
    }
    const math::Vector3T<float>& p = entity->GetTranslation();
    out.sprintf("{ PositionEntity : %s @ %s }", GetEntityTypeString(entity->GetEntityType()),
                CoordFine(entity->GetLevel(), p).ToString().c_str());
    return out.c_str();
}

PositionSpline::PositionSpline(PositionMode mode) : IPositionManager(mode) {
    // The speed profile follows from the mode, so the spline modes can share this class.
    m_movement.SetSpeedProfile(SplineMovement::ProfileOfMode(mode));
}

bool PositionSpline::Update(float dt, const CameraVector& maxSpeed, const CameraVector& acceleration) {
    return m_movement.Update(dt, maxSpeed, acceleration);
}

// Spline positions are reported on level 0, and the time is ignored because Update alone moves the
// point.
void PositionSpline::GetPositionFine(CoordFine& out, uint64_t) { out = FineAt(0, m_movement.GetCurrentPosition()); }

bool PositionSpline::ProcessServerUpdate(PacketView& packet, const CameraEntityLookup&) {
    return m_movement.ProcessServerUpdateSpline(packet);
}

bool PositionSpline::GetFinishTriggers(fixed_vector<int, 2>& triggers) {
    return m_movement.GetOnFinishTriggers(triggers);
}

const char* PositionSpline::ToString(fixed_string<512>& out) {
    out.sprintf("{ PositionSpline : %s }", FineAt(0, m_movement.GetCurrentPosition()).ToString().c_str());
    return out.c_str();
}

double PositionSpline::GetSplineParameter() {
    std::vector<BSplineCubic>& splines = m_movement.GetSplines();
    // Calling front on an empty vector is undefined, so no spline yields 0.0. With several
    // splines, only the first is measured.
    if (splines.empty()) return 0.0;
    return splines.front().GetParameterFromWorldDistance(m_movement.GetCurrentPoint());
}

}  // namespace tvk::game
