/*
 * Runs a game camera made of two parts, a look-at manager that supplies the target and a position
 * manager that supplies the eye. Client setters and server updates choose the managers and store
 * the speeds, accelerations, springs and planes that govern them. Update then moves both points
 * towards their destinations, by spline, timed move or linear movement, and advances the effects.
 * GetCameraMatrix turns the resulting points, or the look-at orientation, into a view matrix and
 * lets the effects alter it. The mode members must match the concrete type of the managers held,
 * because downcasts rely on them. Getters that need a manager fail or give a default until that
 * manager is ready.
 */
#include "game/marrow5/camera/game_camera.h"

#include <cmath>
#include <utility>
#include <vector>

#include "game/marrow5/camera/camera_helpers.h"
#include "game/marrow5/load/lod_settings.h"
#include "hal/time/frame_time.h"
#include "logger/logger.h"
#include "math/matrix/matrix33.h"
#include "math/matrix/projection.h"

namespace tvk::game {

// Static, so setting it stops Update for every camera at once.
bool Camera::m_freezeCameraUpdate = false;
bool Camera::m_debugCameraEffects = false;
const CameraVector Camera::infiniteAcceleration {double(LinearMovement::ACCELERATION_INFINITE), 0.0, 0.0};

namespace {

// Each of these formats takes one argument, the name of the calling method.
constexpr const char* kNotInControl = "%s - client not in control of camera";
constexpr const char* kCannotSet = "%s - cannot set at this time";
constexpr const char* kNotOrientation = "%s - Tried to set an OrientationLookatManager when not in LookAtOrientation Mode!";

math::Vector3T<float> ToFloat(const CameraVector& v) { return {float(v.x), float(v.y), float(v.z)}; }

// What one of the camera's getters gives, in single precision; `out` is left
// as it was where the getter fails.
bool GetAsFloats(const Camera& camera, bool (Camera::*get)(CameraVector&) const, math::Vector3T<float>& out) {
    CameraVector v;
    if (!(camera.*get)(v)) return false;
    out = ToFloat(v);
    return true;
}

// The tuning part of a camera update, decoded whole before any of it applies.
struct CameraUpdateRecord {
    // One entry of the effect list. Operation 0 means remove and leaves kind and data at their
    // defaults; any other value means create or update.
    struct EffectEntry {
        uint8_t operation = 0;
        uint8_t id = 0;
        uint8_t kind = 0;
        PacketView data;  // the effect's own bytes
    };
    uint8_t flags1 = 0;
    uint8_t lookatMode = 0;
    uint8_t positionMode = 0;
    uint16_t flags2 = 0;
    CameraVector lookatMaxSpeed, positionMaxSpeed, lookatAcceleration, positionAcceleration;
    float nearPlane = 0, farPlane = 0, horizontalFOV = 0, verticalFOV = 0;
    uint8_t projectionMode = 0;
    uint8_t collisionFlags = 0;
    std::vector<EffectEntry> effects;
    uint16_t accelerationDistanceScale = 0;
    float accelerationDistanceFactor = 0;
    uint8_t linearMovementMode = 0;
    CameraVector lookatSpring, positionSpring;
    float lookatDamping = 0, positionDamping = 0;
    float angularLookatInterpolant = 0, angularPositionInterpolant = 0;
};

// Bytes of an effect's server form; old shakes have none.
uint64_t EffectBytes(int type) { return type == ICameraEffect::SHAKE ? 9 : type == ICameraEffect::Z_TILT ? 4 : 0; }

}  // namespace

Camera::Camera(CameraEntityLookup lookup) : m_entityLookup(std::move(lookup)) {}

// Null managers count as not ready, so a true result also means that both pointers may be
// dereferenced.
bool Camera::ManagersReady() const {
    return m_lookatManager && m_positionManager && m_lookatManager->Ready() && m_positionManager->Ready();
}

// Builds a fresh manager, so the state of the old one is dropped even when the mode is the same.
// Calls not from the server are refused unless the client has control. An unknown mode returns
// early and leaves the old manager and mode in place.
void Camera::SetLookatMode(LookatMode mode, bool fromServer) {
    if (!fromServer && !m_clientControlled) {
        LOG_ERROR("Camera: client-driven call to setLookatMode, but server is in control of camera.");
        return;
    }
    shared_ptr<ILookatManager> manager;
    switch (mode) {
        case LookatMode::POINT: manager = make_shared<LookatPoint>(); break;
        case LookatMode::ENTITY: manager = make_shared<LookatEntity>(); break;
        case LookatMode::ORIENTATION: manager = make_shared<LookatOrientation>(); break;
        case LookatMode::SPLINE_MATCHPOSITION: {
            // Follows the position spline when there is one.
            auto match = make_shared<LookatSplineMatchPosition>();
            // The link is made from the position manager held at this moment, so a position spline
            // has to be in place first for this branch to connect it.
            if (m_positionManager && m_positionManager->IsSpline())
                match->SetPositionSpline(static_pointer_cast<PositionSpline>(m_positionManager));
            manager = match;
            break;
        }
        case LookatMode::SPLINE_TRAPEZIUMSPEEDPROFILE:
        case LookatMode::SPLINE_GRADIENTSPEEDPROFILE:
        case LookatMode::SPLINE_GRADIENTSPEEDPARAMETRICPROFILE: manager = make_shared<LookatSpline>(mode); break;
        default: LOG_ERROR("Camera.setLookatMode: unknown mode %d", int(mode)); return;
    }
    // Manager and mode are written together, and only after a manager was made. Other methods test
    // m_lookatMode and then static_cast the manager, so letting the two drift apart would make
    // those casts undefined.
    m_lookatManager = manager;
    m_lookatMode = mode;
}

// Works like SetLookatMode: same control check, a new manager on success, and no change at all for
// an unknown mode.
void Camera::SetPositionMode(PositionMode mode, bool fromServer) {
    if (!fromServer && !m_clientControlled) {
        LOG_ERROR("Camera: client-driven call to setPositionMode, but server is in control of camera.");
        return;
    }
    shared_ptr<IPositionManager> manager;
    switch (mode) {
        case PositionMode::POINT: manager = make_shared<PositionPoint>(); break;
        case PositionMode::ENTITY: manager = make_shared<PositionEntity>(); break;
        case PositionMode::SPLINE_TRAPEZIUMSPEEDPROFILE:
        case PositionMode::SPLINE_GRADIENTSPEEDPROFILE:
        case PositionMode::SPLINE_GRADIENTSPEEDPARAMETRICPROFILE: manager = make_shared<PositionSpline>(mode); break;
        default: LOG_ERROR("Camera.setPositionMode: unknown mode %d", int(mode)); return;
    }
    // Mode and pointer change as a pair here too, since EntityPositionManager and Update pick
    // their downcasts by m_positionMode.
    m_positionManager = manager;
    m_positionMode = mode;
}

// In this group of tuning setters, down to SetPositionSpringProperties, the check decides only
// whether a debug line is logged. The value is stored either way, and movement picks it up on the
// next Update.
void Camera::SetAngularLookatInterpolant(double v) {
    if (!m_clientControlled) LOG_DEBUG(kNotInControl, "SetAngularLookatInterpolant");
    m_angularLookatInterpolant = v;
}
void Camera::SetAngularPositionInterpolant(double v) {
    if (!m_clientControlled) LOG_DEBUG(kNotInControl, "SetAngularPositionInterpolant");
    m_angularPositionInterpolant = v;
}
void Camera::SetLinearMovementMode(LinearMovement::Mode mode) {
    if (!m_clientControlled) LOG_DEBUG(kNotInControl, "SetLinearMovementMode");
    m_linearMovementMode = mode;
}
void Camera::SetLinearLookatAcceleration(const CameraVector& v) {
    if (!m_clientControlled) LOG_DEBUG(kNotInControl, "SetLinearLookatAcceleration");
    m_linearLookatAcceleration = v;
}
// Acceleration and maximum speed belong to the basic movement modes, so this logs when a non-basic
// mode is active. The spring setters below test the opposite.
void Camera::SetLinearPositionAcceleration(const CameraVector& v) {
    if (!m_clientControlled || !LinearMovement::IsModeBasic(m_linearMovementMode))
        LOG_DEBUG(kCannotSet, "SetLinearPositionAcceleration");
    m_linearPositionAcceleration = v;
}
void Camera::SetLinearLookatMaxSpeed(const CameraVector& v) {
    if (!m_clientControlled || !LinearMovement::IsModeBasic(m_linearMovementMode))
        LOG_DEBUG(kCannotSet, "SetLinearLookatMaxSpeed");
    m_linearLookatMaxSpeed = v;
}
void Camera::SetLinearPositionMaxSpeed(const CameraVector& v) {
    if (!m_clientControlled || !LinearMovement::IsModeBasic(m_linearMovementMode))
        LOG_DEBUG(kCannotSet, "SetLinearPositionMaxSpeed");
    m_linearPositionMaxSpeed = v;
}
// Gives the target and the eye the same spring and damping; the two setters after it change one
// side alone. The values have an effect only while MoveLinear runs in SPRING_CAMERA_SPACE.
void Camera::SetSpringProperties(const CameraVector& spring, double damping) {
    if (!m_clientControlled || LinearMovement::IsModeBasic(m_linearMovementMode))
        LOG_DEBUG(kCannotSet, "SetSpringProperties");
    m_lookatSpring = m_positionSpring = spring;
    m_lookatSpringDamping = m_positionSpringDamping = damping;
}
void Camera::SetLookatSpringProperties(const CameraVector& spring, double damping) {
    if (!m_clientControlled || LinearMovement::IsModeBasic(m_linearMovementMode))
        LOG_DEBUG(kCannotSet, "SetLookatSpringProperties");
    m_lookatSpring = spring;
    m_lookatSpringDamping = damping;
}
void Camera::SetPositionSpringProperties(const CameraVector& spring, double damping) {
    if (!m_clientControlled || LinearMovement::IsModeBasic(m_linearMovementMode))
        LOG_DEBUG(kCannotSet, "SetPositionSpringProperties");
    m_positionSpring = spring;
    m_positionSpringDamping = damping;
}

// Needs client control, a manager and POINT mode, in that order; the first condition that fails is
// logged and the call has no effect.
void Camera::SetLookatPoint(const CoordFine& c) {
    if (!m_clientControlled) return (void)LOG_DEBUG(kNotInControl, "SetLookatPoint");
    if (!m_lookatManager) return (void)LOG_DEBUG("%s - this camera has no lookatManager", "SetLookatPoint");
    // This test is what makes the static_cast below valid.
    if (m_lookatMode != LookatMode::POINT)
        return (void)LOG_DEBUG("%s - lookatManager mode is not POINT", "SetLookatPoint");
    static_cast<LookatPoint&>(*m_lookatManager).SetLookat(c);
}

namespace {
// The point position manager when the client may drive it, else null (logged).
PositionPoint* ClientPointManager(bool clientControlled, const shared_ptr<IPositionManager>& manager,
                                  PositionMode mode, const char* name) {
    // The comma expression logs first and then yields nullptr as the returned value.
    if (!clientControlled) return LOG_DEBUG(kNotInControl, name), nullptr;
    if (!manager) return LOG_DEBUG("%s - this camera has no positionManager", name), nullptr;
    if (mode != PositionMode::POINT) return LOG_DEBUG("%s - positionManager mode is not POINT", name), nullptr;
    return static_cast<PositionPoint*>(manager.get());
}
}  // namespace

void Camera::SetPositionPoint(const CoordFine& c) {
    if (PositionPoint* p = ClientPointManager(m_clientControlled, m_positionManager, m_positionMode, "SetPositionPoint"))
        p->SetDestination(c);
}

void Camera::SetPositionPointCollision(bool on) {
    if (PositionPoint* p =
            ClientPointManager(m_clientControlled, m_positionManager, m_positionMode, "SetPositionPointCollision"))
        p->SetGroundCollision(on);
}

// Expands to a guard that logs and returns, followed by the forwarded call, whose semicolon comes
// from the place of use. It therefore fits only in void methods and must stand as a whole
// statement, not as the body of an unbraced if. Client control isn't tested here, only the manager
// and its mode.
#define TVK_CAMERA_ORIENTATION_FORWARD(name, call)                                        \
    if (!m_lookatManager || m_lookatMode != LookatMode::ORIENTATION) {                     \
        LOG_ERROR(kNotOrientation, name);                                                  \
        return;                                                                            \
    }                                                                                      \
    static_cast<LookatOrientation&>(*m_lookatManager).call

void Camera::SetLookatOrientationVector(const math::Vector3T<float>& v) {
    TVK_CAMERA_ORIENTATION_FORWARD("SetLookatOrientationVector", SetLookatVector(v));
}
void Camera::SetLookatOrientationXRotation(int a) {
    TVK_CAMERA_ORIENTATION_FORWARD("SetLookatOrientationXRotation", SetOrientationXRotation(a));
}
void Camera::SetLookatOrientationYRotation(int a) {
    TVK_CAMERA_ORIENTATION_FORWARD("SetLookatOrientationYRotation", SetOrientationYRotation(a));
}
void Camera::SetLookatOrientationXMovement(float m) {
    TVK_CAMERA_ORIENTATION_FORWARD("SetLookatOrientationXMovement", SetOrientationXMovement(m));
}
void Camera::SetLookatOrientationZMovement(float m) {
    TVK_CAMERA_ORIENTATION_FORWARD("SetLookatOrientationZMovement", SetOrientationZMovement(m));
}
void Camera::SetMaxDistanceClamping(const math::Vector3T<float>& centre, int xMinus, int xPlus, int zMinus,
                                    int zPlus, int yMinus, int yPlus) {
    // The commas between the clamping values sit inside parentheses, so the preprocessor still
    // sees the whole call as one macro argument.
    TVK_CAMERA_ORIENTATION_FORWARD("SetMaxDistanceClamping",
                                   SetMaxDistanceClamping(centre, xMinus, xPlus, zMinus, zPlus, yMinus, yPlus));
}
#undef TVK_CAMERA_ORIENTATION_FORWARD

// Gives a borrowed pointer, or null when there is no manager or the mode isn't ENTITY. Although
// the method is const, the manager it returns can be modified. The pointer goes stale once the
// mode is set again.
PositionEntity* Camera::EntityPositionManager() const {
    return m_positionManager && m_positionMode == PositionMode::ENTITY
               ? static_cast<PositionEntity*>(m_positionManager.get())
               : nullptr;
}

// Switches to ENTITY mode by itself if needed, without going through SetPositionMode and its
// control check. A manager already in that mode is kept, so a new target or offset is applied on
// top of its present state. The angles are passed on both as a quaternion and as the original
// integers.
void Camera::SetPositionEntity(const shared_ptr<Entity>& entity, int offsetX, int offsetY, int offsetZ, int xAngle,
                               int yAngle, bool followHeading, int extraValue, int transitionTime) {
    const CameraVector offset {double(offsetX), double(offsetY), double(offsetZ)};
    CameraQuaternion q;
    CameraHelpers::TorvikAnglesToQuaternion(q, xAngle, yAngle, 0);
    if (EntityPositionManager() == nullptr) {
        m_positionManager = make_shared<PositionEntity>();
        m_positionMode = PositionMode::ENTITY;
    }
    EntityPositionManager()->SetPositionEntity(entity, offset, q, followHeading, extraValue, transitionTime, xAngle,
                                               yAngle);
}

// Changes the mode on demand in the same way as SetPositionEntity, reusing a look-at manager that
// is already an entity one.
void Camera::SetLookatEntity(const shared_ptr<Entity>& entity, int offsetX, int offsetY, int offsetZ,
                             bool turnWithEntity) {
    if (!m_lookatManager || m_lookatMode != LookatMode::ENTITY) {
        m_lookatManager = make_shared<LookatEntity>();
        m_lookatMode = LookatMode::ENTITY;
    }
    static_cast<LookatEntity&>(*m_lookatManager)
        .SetLookatEntity(entity, CameraVector {double(offsetX), double(offsetY), double(offsetZ)}, turnWithEntity);
}

// Hands the lookup given at construction to whichever managers follow entities. Managers in other
// modes are left alone, so this can be called in any mode.
void Camera::UpdatePositionAndLookAtEntities() {
    if (m_lookatMode == LookatMode::ENTITY && m_lookatManager)
        static_cast<LookatEntity&>(*m_lookatManager).UpdateLookAtEntity(m_entityLookup);
    if (PositionEntity* p = EntityPositionManager()) p->UpdatePositionEntity(m_entityLookup);
}

// Does nothing outside ENTITY mode. Locking also replaces the manager's orientation offset with a
// fixed one; the earlier offset isn't saved here.
void Camera::LockCamera() {
    PositionEntity* p = EntityPositionManager();
    if (p == nullptr) return;
    p->LockCamera();
    CameraQuaternion q;
    CameraHelpers::OldTorvikAnglesToQuaternion(q, 256, 0, 0);
    p->SetOrientationOffset(q);
}

void Camera::UnlockCamera() {
    if (PositionEntity* p = EntityPositionManager()) p->UnlockCamera();
}

// Reports false for any mode other than ENTITY, where there is nothing to lock.
bool Camera::CamLocked() const {
    const PositionEntity* p = EntityPositionManager();
    return p != nullptr && p->CamLocked();
}

// Unlike the tuning setters, this refuses the call when its checks fail. Both managers must be
// ready, although only the position manager is changed. Outside ENTITY mode it passes the checks
// and then does nothing, without a log line.
void Camera::SetOrientationOffset(const CameraQuaternion& q, int xAngle, int yAngle) {
    if (!ManagersReady()) return (void)LOG_ERROR("%s managers not ready", "SetOrientationOffset");
    if (!m_clientControlled) return (void)LOG_ERROR("%s camera not under client control", "SetOrientationOffset");
    if (PositionEntity* p = EntityPositionManager()) p->SetOrientationOffset(q, xAngle, yAngle);
}

// On failure the output is reset to a default quaternion rather than left as it was, so callers
// that ignore the result still read a defined value.
bool Camera::GetOrientationOffset(CameraQuaternion& out) const {
    const PositionEntity* p = EntityPositionManager();
    if (p == nullptr || !p->Ready()) {
        out = CameraQuaternion();
        return false;
    }
    p->GetOrientationOffset(out);
    return true;
}

// On failure only the quaternion is reset; angles keeps whatever the caller had in it.
bool Camera::GetOrientationOffset(CameraQuaternion& out, math::Point<int>& angles) const {
    PositionEntity* p = EntityPositionManager();
    if (p == nullptr || !p->Ready()) {
        out = CameraQuaternion();
        return false;
    }
    p->GetOrientationOffset(out, angles);
    return true;
}

// Starts an eased move of eye and target from the given points; the destinations come from the
// managers when Update runs. startTimeMs has to be on the FrameTime clock and not later than the
// current time, because the updates compute now minus start in unsigned arithmetic. While the move
// lasts it takes the place of MoveLinear for managers that aren't splines.
void Camera::TimedMovement(const CameraVector& positionStart, const CameraVector& lookatStart, uint64_t startTimeMs,
                           int durationMs) {
    m_timedPositionStart = positionStart;
    m_timedLookatStart = lookatStart;
    m_timedPositionStartTime = m_timedLookatStartTime = startTimeMs;
    // A duration of -1 selects the default of 2000 ms; other values are stored as given.
    m_timedPositionDuration = m_timedLookatDuration = durationMs == -1 ? 2000 : durationMs;
    m_doingTimedMove = true;
    // Effects already running are dropped when the move begins; effects added afterwards apply as
    // usual.
    RemoveAllEffects();
}

// Effects are keyed by their own id, so adding one with an id already in use replaces the earlier
// effect. Null is ignored.
void Camera::AddEffect(const shared_ptr<ICameraEffect>& effect) {
    if (effect) m_effects[effect->GetEffectID()] = effect;
}

// Returns a borrowed pointer that holds only until the effect is removed or replaced, or null for
// an unknown id.
ICameraEffect* Camera::GetEffect(int id) const {
    const auto it = m_effects.find(id);
    return it == m_effects.end() ? nullptr : it->second.get();
}

void Camera::SetFieldOfView(float vertical, float horizontal) {
    m_verticalFOV = vertical;
    m_horizontalFOV = horizontal;
}

// The scaling is derived from the aspect ratio, so it is refreshed here; code that changes
// m_aspectRatio directly would have to call UpdateFOVScaling itself.
void Camera::SetAspectRatio(float aspect) {
    m_aspectRatio = aspect;
    UpdateFOVScaling();
}

// 0.5625 is 9/16, so the factor is 1 at 16:9 and is held at 1 for narrower shapes. An aspect ratio
// of 21:9, about 2.333, gives about 1.3125. The floor of 1 also keeps the division in
// GetVerticalFOV away from zero.
void Camera::UpdateFOVScaling() { m_fovScaling = std::max(1.0f, m_aspectRatio * 0.5625f); }

// Only an entity-following camera has its angle reduced on wide screens. With a factor of 1.3125,
// a stored value of 1.05 comes out as 0.8. GetPosition passes the same factor to the entity
// manager, so the two belong together.
double Camera::GetVerticalFOV() const {
    // Without a position manager the stored value is given unscaled.
    if (m_positionManager && m_positionManager->GetMode() == PositionMode::ENTITY)
        return double(m_verticalFOV / m_fovScaling);
    return m_verticalFOV;
}

// Zero and negative distances fall back to 115. The far plane is marked for recomputing as well.
void Camera::SetNearPlane(int n) {
    m_nearPlane = n > 0 ? double(n) : 115.0;
    m_farPlaneDirty = true;
}

// The value is cached: lod is consulted only while the dirty flag is set, so passing different
// settings later has no effect until the flag is raised again. Null settings give 12288.
double Camera::GetFarPlane(const LODSettings* lod) {
    if (m_farPlaneDirty) {
        m_farPlane = lod != nullptr ? double(lod->GetFarPlane()) : 12288.0;
        m_farPlaneDirty = false;
    }
    return m_farPlane;
}

// Leaves the output untouched when there is no position manager. Entity managers take the
// field-of-view factor into account and the others don't, so code that needs the eye as it is
// drawn should come through here instead of asking the manager directly.
void Camera::GetPosition(CameraVector& out, uint64_t now) const {
    if (!m_positionManager) return;
    if (m_positionManager->GetMode() == PositionMode::ENTITY) m_positionManager->GetScaledPosition(out, now, m_fovScaling);
    else m_positionManager->GetPosition(out, now);
}

namespace {
// Accepts either kind of manager; a null pointer is treated like one that isn't ready, and both
// cases log the caller's message.
template <class Manager>
bool ReadyOrLog(const shared_ptr<Manager>& m, const char* message) {
    if (m && m->Ready()) return true;
    LOG_ERROR("%s", message);
    return false;
}
}  // namespace

bool Camera::GetCameraPosition(CameraVector& out) const {
    if (!ReadyOrLog(m_positionManager, "Camera.getCameraPosition: position manager is not ready!")) return false;
    GetPosition(out, FrameTime::GetCurrentTimeMS());
    return true;
}
// The helper's parameter type selects the CameraVector overload from the two with this name, so
// the call doesn't come back to this one. The other float getters work the same way.
bool Camera::GetCameraPosition(math::Vector3T<float>& out) const {
    return GetAsFloats(*this, &Camera::GetCameraPosition, out);
}
// Gives the manager's own current point, without the time and field-of-view scaling that
// GetCameraPosition goes through.
bool Camera::GetCameraCurrentPosition(CameraVector& out) const {
    if (!ReadyOrLog(m_positionManager, "Camera.getCameraCurrentPosition: position manager is not ready!")) return false;
    out = m_positionManager->GetCurrentPosition();
    return true;
}
bool Camera::GetCameraCurrentPosition(math::Vector3T<float>& out) const {
    return GetAsFloats(*this, &Camera::GetCameraCurrentPosition, out);
}
bool Camera::GetCameraPositionOffset(CameraVector& out) const {
    if (!ReadyOrLog(m_positionManager, "Camera.getCameraPositionOffset: position manager is not ready!")) return false;
    out = m_positionManager->GetPositionOffset();
    return true;
}
bool Camera::GetCameraLookat(CameraVector& out) const {
    if (!ReadyOrLog(m_lookatManager, "Camera.getCameraLookat: lookat manager is not ready!")) return false;
    m_lookatManager->GetLookatPosition(out);
    return true;
}
bool Camera::GetCameraLookat(math::Vector3T<float>& out) const {
    return GetAsFloats(*this, &Camera::GetCameraLookat, out);
}
bool Camera::GetCameraCurrentLookat(CameraVector& out) const {
    if (!ReadyOrLog(m_lookatManager, "Camera.getCameraCurrentLookat: lookat manager is not ready!")) return false;
    out = m_lookatManager->GetCurrentLookat();
    return true;
}
bool Camera::GetCameraCurrentLookat(math::Vector3T<float>& out) const {
    return GetAsFloats(*this, &Camera::GetCameraCurrentLookat, out);
}

// Yields the unit direction from eye to target. GetCameraMatrix uses it as the axis for roll.
bool Camera::GetViewVector(CameraVector& out) const {
    if (!ManagersReady()) {
        LOG_ERROR("Camera::GetViewVector: lookat or position manager is not ready!");
        return false;
    }
    CameraVector target, eye;
    m_lookatManager->GetLookatPosition(target);
    GetPosition(eye, FrameTime::GetCurrentTimeMS());
    out = math::Vector3Normalize(target - eye);
    return true;
}

bool Camera::GetPositionFine(CoordFine& out) const {
    if (!ReadyOrLog(m_positionManager, "Camera::GetPositionFine: position manager is not ready!")) return false;
    m_positionManager->GetPositionFine(out, FrameTime::GetCurrentTimeMS());
    return true;
}

bool Camera::GetLookatFine(CoordFine& out) const {
    if (!ReadyOrLog(m_lookatManager, "Camera::GetLookatFine: lookat manager is not ready!")) return false;
    m_lookatManager->GetLookatFine(out);
    return true;
}

// A failure sets the angle to zero but leaves p unchanged.
bool Camera::GetFollowAngle(double& angle, math::Point<int>& p) const {
    if (!Ready()) {
        angle = 0.0;
        return false;
    }
    angle = m_positionManager->GetFollowAngle(p);
    return true;
}

// Brings negative angles up by one full turn, 2π in single precision, so that -1.0 becomes about
// 5.283. Zero and positive angles pass through, and a camera that isn't ready reports 0.
double Camera::GetYAngle() const {
    if (!Ready()) return 0.0;
    const double a = m_positionManager->GetFollowAngle();
    return a < 0.0 ? a + 6.2831854820251465 : a;
}

// Dereferences both managers without a check, so ManagersReady must hold first, as Update makes
// sure.
void Camera::GetOrientationQuat(uint64_t now, CameraQuaternion& q) const {
    CameraVector l, p;
    m_lookatManager->GetLookatPosition(l);
    m_positionManager->GetPosition(p, now);
    const CameraVector c = math::Vector3Cross(l, p);
    q = CameraQuaternion(c.x, c.y, c.z, std::sqrt(l.Length() * p.Length()) + math::Vector3Dot(l, p));
    // A zero quaternion is skipped here because it has no length to divide by. The next line then
    // replaces a zero or non-finite result with a default quaternion, so NaN can't spread into the
    // movement code.
    if (q.LengthSq() > 0.0) q.Normalise();
    if (q.LengthSq() == 0.0 || !std::isfinite(q.LengthSq())) q = CameraQuaternion();
}

// Moves the target first, then resolves collision, then moves the eye, and finally advances the
// effects. When updates are frozen all of this stops, effects included.
void Camera::Update(float dt, const HeightMap* heights, const LinkMap* links, int a, int b) {
    if (m_freezeCameraUpdate) return;
    const uint64_t now = FrameTime::GetCurrentTimeMS();
    CameraQuaternion q;
    // In ORIENTATION mode, or while a manager isn't ready, q keeps its default value and the
    // movement code receives that.
    if (ManagersReady() && m_lookatMode != LookatMode::ORIENTATION) GetOrientationQuat(now, q);
    if (m_lookatManager) UpdateLookAt(now, dt, q);
    if (m_positionManager) {
        const int offsetFlag = m_collisionHeightOffsetType ? 1 : 0;
        // Only entity and point managers are tested for collision; an eye on a spline goes
        // straight to UpdatePosition. The mode comparison also picks the right type for the
        // downcast.
        if (m_positionMode == PositionMode::ENTITY)
            static_cast<PositionEntity&>(*m_positionManager)
                .TestAndResolveCollision(heights, links, m_groundCollision, offsetFlag);
        else if (m_positionMode == PositionMode::POINT)
            static_cast<PositionPoint&>(*m_positionManager)
                .TestAndResolveCollision(heights, links, m_groundCollision, offsetFlag);
        UpdatePosition(now, dt, heights, links, q, a, b);
    }
    for (auto& [id, effect] : m_effects) effect->Update(dt);
}

// Steps one point towards its destination and writes the new position and velocity through the
// references. The caller chooses whose tuning is used, so the target and the eye share this code.
// World space ignores q; the spring mode uses spring and damping in place of acceleration and
// maximum speed, and has its own minimum distance. For a mode not listed, nothing moves.
void Camera::MoveLinear(float dt, CameraVector& current, const CameraQuaternion& q, const CameraVector& destination,
                        CameraVector& velocity, const CameraVector& acceleration, const CameraVector& maxSpeed,
                        const CameraVector& spring, double damping) const {
    switch (m_linearMovementMode) {
        case LinearMovement::WORLD_SPACE:
            LinearMovement::LinearMovementUpdateWorldSpace(dt, current, destination, velocity, acceleration, maxSpeed,
                                                           m_accelerationDistanceScale, m_accelerationDistanceFactor,
                                                           m_snapDistance, m_minimumDistance);
            break;
        case LinearMovement::CAMERA_SPACE:
            LinearMovement::LinearMovementUpdateCameraSpace(dt, current, q, destination, velocity, acceleration,
                                                            maxSpeed, m_accelerationDistanceScale,
                                                            m_accelerationDistanceFactor, m_snapDistance,
                                                            m_minimumDistance);
            break;
        case LinearMovement::SPRING_CAMERA_SPACE:
            LinearMovement::LinearSpringMovementUpdateCameraSpace(dt, current, q, destination, velocity, spring,
                                                                  damping, m_snapDistance, m_springMinimumDistance);
            break;
        default: break;
    }
}

// Tries three ways in order: a spline manager advances itself, a running timed move eases from its
// start point, and otherwise MoveLinear takes a step. The caller has already checked that the
// manager exists.
void Camera::UpdateLookAt(uint64_t now, float dt, const CameraQuaternion& q) {
    if (m_lookatManager->IsSpline()) {
        m_lookatManager->Update(dt, m_linearLookatMaxSpeed, m_linearLookatAcceleration);
        return;
    }
    LookatData data;
    // A manager with no data to offer is left where it is for this frame.
    if (!m_lookatManager->GetLookatData(data)) return;
    if (m_doingTimedMove) {
        CameraVector cur, dest, offset {0, 0, 0};
        m_lookatManager->GetLookatPosition(cur);
        m_lookatManager->GetDestinationLookat(dest);
        const bool done = TimedMovement::TimedMovementUpdateWorldSpace(now - m_timedLookatStartTime,
                                                                       uint32_t(m_timedLookatDuration),
                                                                       m_timedLookatStart, cur, dest);
        m_lookatManager->GetLookatOffset(offset);
        // The eased point includes the manager's offset, while the current look-at is stored
        // without it. Leaving out the subtraction would count the offset again the next time the
        // position is read.
        m_lookatManager->SetCurrentLookat(cur - offset);
        if (done) {
            m_timedLookatStart = m_timedPositionStart = {0, 0, 0};
            m_doingTimedMove = false;
        }
        return;
    }
    // MoveLinear writes through the pointers in data, which is why nothing is stored back
    // afterwards.
    MoveLinear(dt, *data.current, q, *data.destination, *data.velocity, m_linearLookatAcceleration,
               m_linearLookatMaxSpeed, m_lookatSpring, m_lookatSpringDamping);
}

// The counterpart of UpdateLookAt for the eye, with the same order of spline, timed move and
// linear step.
void Camera::UpdatePosition(uint64_t now, float dt, const HeightMap*, const LinkMap*, const CameraQuaternion& q, int,
                            int) {
    if (m_positionManager->IsSpline()) {
        m_positionManager->Update(dt, m_linearPositionMaxSpeed, m_linearPositionAcceleration);
        return;
    }
    PositionData data;
    // The angular interpolant is given to the manager here; MoveLinear doesn't use it.
    if (!m_positionManager->GetPositionData(data, m_angularPositionInterpolant)) return;
    if (m_doingTimedMove) {
        // The eye's timed move needs the entity manager's offset and orientation;
        // other managers ease their current point straight to the destination.
        CameraVector cur, dest;
        m_positionManager->GetPosition(cur, now);
        m_positionManager->GetDestinationPosition(dest);
        const bool done = TimedMovement::TimedMovementUpdateWorldSpace(now - m_timedPositionStartTime,
                                                                       uint32_t(m_timedPositionDuration),
                                                                       m_timedPositionStart, cur, dest);
        CameraVector offset {0, 0, 0};
        if (const PositionEntity* p = EntityPositionManager()) {
            CameraQuaternion orientation;
            p->GetOrientationOffset(orientation);
            // The offset is turned by the orientation offset before it is taken off, so what is
            // stored is the point without the turned offset. Managers of other kinds keep the zero
            // offset.
            offset = p->GetPositionOffset() * orientation;
        }
        m_positionManager->SetCurrentPosition(cur - offset);
        if (done) {
            m_timedLookatStart = m_timedPositionStart = {0, 0, 0};
            m_doingTimedMove = false;
        }
        return;
    }
    MoveLinear(dt, *data.current, q, *data.destination, *data.velocity, m_linearPositionAcceleration,
               m_linearPositionMaxSpeed, m_positionSpring, m_positionSpringDamping);
}

// Builds the camera's placement in the world and inverts it to get the view matrix. Although
// const, it changes the managers: the look-at point is set to the eye, and in POINT mode the eye
// may get a new destination. Both managers must be ready and the look-at mode must be ORIENTATION.
void Camera::UpdateOrientation(math::Matrix44T<float>& out, uint64_t now) const {
    auto& orientation = static_cast<LookatOrientation&>(*m_lookatManager);
    // The look-at manager starts from the eye's present place, so the destination read after
    // Service is relative to where the camera is now.
    orientation.SetCurrentLookat(m_positionManager->GetCurrentPosition());
    out = math::Matrix44T<float>();
    if (orientation.Service() && m_positionMode == PositionMode::POINT) {
        CoordFine c;
        // The coordinate is read first so that its other fields are kept; only the position is
        // then replaced by the new destination.
        m_positionManager->GetPositionFine(c, now);
        CameraVector destination;
        orientation.GetDestinationLookat(destination);
        c.position = ToFloat(destination);
        static_cast<PositionPoint&>(*m_positionManager).SetDestination(c);
    }
    out *= math::Matrix33RotationQuaternion(orientation.GetCurrentOrientation());
    // The translation row is written after the rotation, so the eye position itself isn't rotated.
    // With no rotation and the eye at (10, 0, 0), the inverse carries (-10, 0, 0), which maps the
    // eye to the origin.
    out.m[3] = math::Vector4T<float>(ToFloat(m_positionManager->GetCurrentPosition()), 1.0f);
    out.Invert();
}

// Fills out with the view matrix after effects, and also keeps copies from before and after them
// in the camera. If a manager isn't ready, out and both copies stay as they were.
bool Camera::GetCameraMatrix(math::Matrix44T<float>& out) const {
    if (!ManagersReady()) {
        LOG_ERROR("Camera.getCameraMatrix: lookat or position manager is not ready!");
        return false;
    }
    const uint64_t now = FrameTime::GetCurrentTimeMS();
    if (m_lookatMode == LookatMode::ORIENTATION) {
        UpdateOrientation(out, now);
    } else {
        const double roll = m_positionManager->GetRollAngle();
        CameraVector v;
        // The result can be ignored because readiness was checked above.
        GetViewVector(v);
        CameraQuaternion turn;
        turn.FromAxisAngle(v, -roll);
        CameraVector up = CameraVector::UP * turn;
        // Looking straight along the up vector, in either direction, makes the dot product 1 or -1
        // and leaves no sideways axis to build the matrix from. Another axis is then used as up.
        if (std::fabs(math::Vector3Dot(v, up)) == 1.0) up = CameraVector::LOOK;
        CameraVector eye, target;
        GetPosition(eye, now);
        m_lookatManager->GetLookatPosition(target);
        math::Matrix44LookAtLH(out, eye, target, up, 1.0);
    }
    // Saved before the loop because each effect changes out in place, on top of the effects
    // applied before it.
    m_matrixBeforeEffects = out;
    for (auto& [id, effect] : m_effects) effect->Apply(out);
    m_cameraMatrix = out;
    return true;
}

void Camera::DrawDebugCameraBits() const {
    if (!m_debugCameraEffects) return;
    if (m_positionManager) m_positionManager->DrawDebug(0xff00ff00u);
    if (m_lookatManager) m_lookatManager->DrawDebug(0xff0000ffu);
}

// Frames one update of the given length inside a larger packet. Whether or not the body parses,
// the packet ends up just past the update, so whatever follows is read from the right place. If
// the length doesn't fit, the packet is moved to its end and nothing in the camera changes.
bool Camera::ProcessServerUpdate(Packet& packet, uint32_t length) {
    const uint64_t start = packet.GetPos();
    const uint64_t end = start + length;
    // The start is compared first because the subtraction is unsigned: with size 10 and start 12
    // it would wrap to a huge number and let the length through.
    if (start > packet.GetSize() || length > packet.GetSize() - start) {
        LOG_ERROR("%s: Read incorrect number of bytes.", "ProcessServerUpdate");
        packet.SetPos(packet.GetSize());
        return false;
    }
    PacketView update(packet.GetDataPtr() + start, length);
    const bool ok = ProcessServerUpdate(update);
    packet.SetPos(end);
    return ok;
}

// Reads in two stages: the tuning part goes into a record and is applied only if it was read
// whole, then the managers read their own parts straight from the packet. The first byte says
// which parts are present. For example, 0x91 grants client control (0x01), announces a position
// mode (0x10) and a second flag word (0x80).
bool Camera::ProcessServerUpdate(PacketView& packet) {
    const auto wrong = [] {
        LOG_ERROR("%s: Read incorrect number of bytes.", "ProcessServerUpdate");
        return false;
    };
    CameraUpdateRecord r;
    r.flags1 = packet.g1();
    if (!packet.Ok()) return wrong();
    m_clientControlled = (r.flags1 & 0x01) != 0;  // control follows every update, whatever its body
    if (r.flags1 & 0x08) r.lookatMode = packet.g1();
    if (r.flags1 & 0x10) r.positionMode = packet.g1();
    if (r.flags1 & 0x80) r.flags2 = packet.g2();
    // The reads below must stay in this order, since the fields carry no tags and their place
    // depends on which earlier bits are set. With 0x0030, four floats follow: near plane, far
    // plane, horizontal angle and vertical angle.
    const uint16_t f2 = r.flags2;
    if (f2 & 0x0001) r.lookatMaxSpeed = ReadSplineVector(packet);
    if (f2 & 0x0002) r.positionMaxSpeed = ReadSplineVector(packet);
    if (f2 & 0x0004) r.lookatAcceleration = ReadSplineVector(packet);
    if (f2 & 0x0008) r.positionAcceleration = ReadSplineVector(packet);
    if (f2 & 0x0010) {
        r.nearPlane = packet.gFloat();
        r.farPlane = packet.gFloat();
    }
    if (f2 & 0x0020) {
        r.horizontalFOV = packet.gFloat();
        r.verticalFOV = packet.gFloat();
    }
    if (f2 & 0x0040) r.projectionMode = packet.g1();
    // Four bytes are stepped over without being used, which keeps the later fields lined up.
    if (f2 & 0x0080) packet.SetPos(packet.GetPos() + 4);
    if (f2 & 0x0100) r.collisionFlags = packet.g1();
    if (f2 & 0x0200) {
        // Sizes each effect's data by the kind it has (or will have by then),
        // so that the list is framed before anything is created.
        std::map<int, int> types;
        // Starts from the effects now alive; the loop then replays the list on this map, so each
        // entry is sized by the state the camera will have when that entry is applied.
        for (const auto& [id, effect] : m_effects) types[id] = effect->GetType();
        const uint8_t count = packet.g1();
        // Also stops at the first failed read, so a large count in a short packet ends early.
        for (int i = 0; i < count && packet.Ok(); ++i) {
            CameraUpdateRecord::EffectEntry e;
            e.operation = packet.g1();
            e.id = packet.g1();
            if (e.operation == 0) {
                // Forgetting the id lets a later entry add it again under another kind. If a shake
                // with id 3 is removed and then sent with kind 1, the new entry is sized by kind 1
                // and not as a shake.
                types.erase(e.id);
            } else {
                e.kind = packet.g1();
                const auto it = types.find(e.id);
                // The type of an existing effect wins over the kind byte, matching the apply loop,
                // where an existing effect takes the update whatever kind was sent. A new effect
                // with a kind above 1 becomes 99, which has no bytes and isn't recorded.
                const int type = it != types.end() ? it->second : e.kind <= 1 ? e.kind : 99;
                if (it == types.end() && type != 99) types[e.id] = type;
                const uint64_t n = EffectBytes(type);
                if (packet.Ok() && n <= packet.GetSize() - packet.GetPos()) e.data = PacketView(packet.GetDataPtr() + packet.GetPos(), n);
                packet.SetPos(packet.GetPos() + n);
            }
            r.effects.push_back(std::move(e));
        }
    }
    if (f2 & 0x0400) {
        r.accelerationDistanceScale = packet.g2();
        r.accelerationDistanceFactor = packet.gFloat();
    }
    if (f2 & 0x0800) r.linearMovementMode = packet.g1();
    if (f2 & 0x1000) {
        r.lookatSpring = ReadSplineVector(packet);
        r.positionSpring = ReadSplineVector(packet);
        r.lookatDamping = packet.gFloat();
        r.positionDamping = packet.gFloat();
    }
    if (f2 & 0x2000) r.angularLookatInterpolant = packet.gFloat();
    if (f2 & 0x4000) r.angularPositionInterpolant = packet.gFloat();
    if (!packet.Ok()) return wrong();  // a cut-off update changes nothing but the control flag

    // The manager is replaced only when the mode differs, so repeating the present mode keeps its
    // progress. Mode changes come before everything else because the manager parts at the end are
    // read by the managers chosen here.
    if ((r.flags1 & 0x08) && LookatMode(r.lookatMode) != m_lookatMode) SetLookatMode(LookatMode(r.lookatMode), true);
    if ((r.flags1 & 0x10) && PositionMode(r.positionMode) != m_positionMode)
        SetPositionMode(PositionMode(r.positionMode), true);
    if (f2 & 0x0001) m_linearLookatMaxSpeed = r.lookatMaxSpeed;
    if (f2 & 0x0002) m_linearPositionMaxSpeed = r.positionMaxSpeed;
    if (f2 & 0x0004) m_linearLookatAcceleration = r.lookatAcceleration;
    if (f2 & 0x0008) m_linearPositionAcceleration = r.positionAcceleration;
    if (f2 & 0x0010) {
        // The server's near plane has a floor of 115, so 50 becomes 115 while 200 stays 200. With
        // 115 as the first argument, a NaN also ends as 115.
        m_nearPlane = std::max(115.0, double(r.nearPlane));
        m_farPlane = r.farPlane;
        m_farPlaneDirty = true;
    }
    if (f2 & 0x0020) {
        m_horizontalFOV = r.horizontalFOV;
        m_verticalFOV = r.verticalFOV;
    }
    if (f2 & 0x0040) m_projectionMode = r.projectionMode;
    if (f2 & 0x0100) {
        // The two bits are independent: 0x02 turns ground collision on with the height offset type
        // off, and 0x03 sets both.
        m_collisionHeightOffsetType = (r.collisionFlags & 0x01) != 0;
        m_groundCollision = (r.collisionFlags & 0x02) != 0;
    }
    // Applied in list order, which the sizing pass above assumed; sorting or merging the entries
    // would hand effects the wrong bytes.
    for (CameraUpdateRecord::EffectEntry& e : r.effects) {
        if (e.operation == 0) {
            RemoveEffect(e.id);
            continue;
        }
        // A live effect is updated in place; otherwise kinds 0 and 1 create a new one, and other
        // kinds are passed over.
        if (ICameraEffect* existing = GetEffect(e.id)) existing->ProcessServerUpdate(e.data);
        else if (e.kind == 0) AddEffect(make_shared<camera::Shake>(e.id, e.data));
        else if (e.kind == 1) AddEffect(make_shared<camera::ZTilt>(e.id, e.data));
    }
    if (f2 & 0x0400) {
        m_accelerationDistanceScale = r.accelerationDistanceScale;
        m_accelerationDistanceFactor = r.accelerationDistanceFactor;
    }
    if (f2 & 0x0800) m_linearMovementMode = LinearMovement::Mode(r.linearMovementMode);
    if (f2 & 0x1000) {
        m_lookatSpring = r.lookatSpring;
        m_positionSpring = r.positionSpring;
        m_lookatSpringDamping = r.lookatDamping;
        m_positionSpringDamping = r.positionDamping;
    }
    if (f2 & 0x2000) m_angularLookatInterpolant = r.angularLookatInterpolant;
    if (f2 & 0x4000) m_angularPositionInterpolant = r.angularPositionInterpolant;

    bool ok = true;
    // The look-at part comes before the position part, and a failure in the first keeps the second
    // from being read. The tuning has been applied by this point, so a failure here returns false
    // without undoing it.
    if ((r.flags1 & 0x20) && m_lookatManager) ok = m_lookatManager->ProcessServerUpdate(packet, m_entityLookup);
    if (ok && (r.flags1 & 0x40) && m_positionManager)
        ok = m_positionManager->ProcessServerUpdate(packet, m_entityLookup);
    // Bytes left over count as an error just like missing ones, since they mean that sender and
    // reader disagree about the layout.
    if (!ok || !packet.Ok() || packet.GetPos() != packet.GetSize()) return wrong();
    return true;
}

}  // namespace tvk::game
