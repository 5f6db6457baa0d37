/*
 * Drives a camera whose behaviour hangs on m_cameraMode: following an entity, running a scripted
 * move, riding two splines or easing back to the player. The public calls swap the position and
 * look-at managers and set the mode; UpdatePosition and UpdateLookAt then read that mode to decide
 * how the eye and the look-at point move. A manager's mode must match its class, because managers
 * are cast by it. Key presses only change angle speeds, which UpdatePosition spends through
 * DoRotationUpdate before it moves the eye. The viewport height feeds both the fields of view in
 * UpdateFOV and the eye distance in UpdateZoom.
 */
#include "game/marrow5/camera/old_camera.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

#include "game/marrow5/camera/camera_helpers.h"
#include "logger/logger.h"
#include "math/scalar/angle_conversion.h"
#include "math/scalar/scalar.h"

namespace tvk::game {

namespace {

constexpr const char* kNotReady = "%s - managers not ready!";
// Heights from 334 to 434 blend the small settings into the big ones, for the angle in UpdateFOV
// and the scale in UpdateZoom; outside that range the nearer end holds.
constexpr int kSmallestHeight = 334;
constexpr int kHeightRange = 100;
// Asks GetPositionData for its pointers without a smoothing step: the value is not 1.0, so a
// PositionEntity does not snap, and the blend factor made from it fails the t > 0.0 test, so the
// orientation stays put.
constexpr double kNoInterpolant = std::numeric_limits<double>::quiet_NaN();

// A speed halves each tick it is not pressed, and stops below one unit.
void Decay(double& speed) {
    // Without the cut-off, halving would keep a tiny speed alive and DoRotationUpdate would go on
    // turning: 12 goes to 6, 3, 1.5, and then 0.75 becomes 0.
    speed *= 0.5;
    if (std::fabs(speed) < 1.0) speed = 0.0;
}

// Clears the lowest bit, so 451 gives 450 and 450 stays.
int EvenDown(int v) { return v & ~1; }

}  // namespace

OldCamera::OldCamera(CameraEntityLookup lookup) : Camera(std::move(lookup)) {
    // TrackPlayer starts from this orientation when there is no entity-following manager to take
    // one from.
    CameraHelpers::OldTorvikAnglesToQuaternion(m_defaultOrientation, 128, 1024, 0);
    m_angularLookatInterpolant = 1.0;
    // Exactly 1.0 makes PositionEntity::GetPositionData copy its target orientation at once
    // instead of easing towards it.
    m_angularPositionInterpolant = 1.0;
}

double OldCamera::GetVerticalFOV() const { return double(math::Deg2Rad(m_verticalFOVDegrees)) * 0.5; }

double OldCamera::GetAspectRatio() const {
    // Before the first viewport there is no scene to divide: the base
    // camera's ratio stands in rather than a NaN.
    if (m_clampedSceneSize.y == 0) return Camera::GetAspectRatio();
    return double(m_clampedSceneSize.x) / double(m_clampedSceneSize.y);
}

// Both default offsets hold the height, so they are rebuilt together. While tracking, the eye
// takes the new height at the next UpdateZoom; TrackPlayer uses the look-at offset only when it
// holds no entity look-at manager to copy one from.
void OldCamera::SetCamHeight(int h) {
    m_camHeight = h;
    m_defaultPositionOffset = {0.0, double(h), double(m_camZoom)};
    m_defaultLookatOffset = {0.0, double(h), 0.0};
}

// The look-at offset needs no change, as its z is zero at any zoom. While tracking, UpdateZoom
// replaces the z set here with its own distance.
void OldCamera::SetCamZoom(int z) {
    m_camZoom = z;
    m_defaultPositionOffset = {0.0, double(m_camHeight), double(z)};
}

void OldCamera::SetCamZoomScales(int small, int big) {
    m_zoomScaleSmall = small;
    m_zoomScaleBig = big;
}

void OldCamera::SetVerticalFOV(float small, float big) {
    m_verticalFOVSmall = small;
    m_verticalFOVBig = big;
}

// Reading clears the flag, so of two callers polling it only the first learns of a finish.
// UpdatePosition sets it again if a later update still finds the spline finished.
bool OldCamera::HasPositionSplineFinished() {
    const bool finished = m_positionSplineFinished;
    m_positionSplineFinished = false;
    return finished;
}

void OldCamera::SetFOVClamping(float a, float b, float c, float d) {
    // UpdateFOV tests only the first slot for -1, so that slot alone switches the clamping off.
    if (a == 0.0f) a = b = c = d = -1.0f;
    m_fovClamp[0] = a;
    m_fovClamp[1] = b;
    m_fovClamp[2] = c;
    m_fovClamp[3] = d;
}

void OldCamera::UpdateFOV(int height, int width) {
    // At height 384 t is 50, which puts the vertical angle halfway between small and big.
    const int t = std::clamp(height, kSmallestHeight, kSmallestHeight + kHeightRange) - kSmallestHeight;
    m_verticalFOVDegrees = m_verticalFOVSmall + (m_verticalFOVBig - m_verticalFOVSmall) * (float(t) * 0.01f);
    // The angle scales linearly with the viewport's ratio: 90 degrees at 800 wide by 600 high
    // gives 120 across.
    m_horizontalFOVDegrees = m_verticalFOVDegrees * float(width) / float(height);
    m_clampedSceneSize = {width, height};
    const float a = m_fovClamp[0], b = m_fovClamp[1], c = m_fovClamp[2], d = m_fovClamp[3];
    if (a == -1.0f) return;
    // A view that is too narrow is widened to c and the vertical angle follows by the same ratio.
    // If that lands more than 2 degrees from b, b is used and the scene gets shorter. At 400 wide
    // by 600 high and 90 degrees the horizontal angle is 60; with c = 80 and b = 90 the vertical
    // would be 120, so it becomes 90 and the scene height 90 * 400 / 80 = 450.
    if (m_horizontalFOVDegrees < c) {
        m_horizontalFOVDegrees = c;
        m_verticalFOVDegrees = c * float(height) / float(width);
        if (std::fabs(m_verticalFOVDegrees - b) > 2.0f) {
            m_verticalFOVDegrees = b;
            m_clampedSceneSize.y = std::min(height, EvenDown(int(b * float(width) / c)));
        }
    }
    // The mirrored case cuts the width. At 800 wide by 600 high and 90 degrees the horizontal
    // angle is 120; with d = 100 and a = 90 the vertical would be 75, so it becomes 90 and the
    // width int(666.67) = 666. The std::min keeps the scene within the viewport.
    if (m_horizontalFOVDegrees > d) {
        m_horizontalFOVDegrees = d;
        m_verticalFOVDegrees = float(height) * d / float(width);
        if (std::fabs(m_verticalFOVDegrees - a) > 2.0f) {
            m_verticalFOVDegrees = a;
            m_clampedSceneSize.x = std::min(width, EvenDown(int(float(height) * d / a)));
        }
    }
}

void OldCamera::Shake(camera::ShakeMode mode, int amplitude, int rate, int position, int random) {
    const shared_ptr<camera::OldShake> shake =
        camera::OldShake::Create(mode, float(amplitude), float(rate), float(position), float(random));
    if (shake) AddEffect(shake);
}

// A press counts once per axis until DoRotationUpdate clears the flag, so several presses within
// one tick turn no faster than one.
void OldCamera::AlterRotationSpeed(bool xAxis, bool increase) {
    if (!IsClientControlled() || !Tracking()) return;
    bool& changed = xAxis ? m_xAngleSpeedChanged : m_yAngleSpeedChanged;
    if (changed) return;
    double& speed = xAxis ? m_xAngleSpeed : m_yAngleSpeed;
    const double step = xAxis ? X_SPEED_STEP : Y_SPEED_STEP;
    // Halving the old speed first keeps it below twice the step: yaw pressed on successive ticks
    // gives 12, 18, 21 and nears 24. A press the other way at 18 gives 9 - 12 = -3.
    speed = speed * 0.5 + (increase ? step : -step);
    changed = true;
}

// With its flag set, the yaw ignores presses until DoRotationUpdate has run once with the yaw
// still; a pitch press counts at once.
void OldCamera::ResetRotation() {
    m_xAngleSpeed = m_yAngleSpeed = 0.0;
    m_xAngleSpeedChanged = false;
    m_yAngleSpeedChanged = true;
}

void OldCamera::DoRotationUpdate(uint64_t now) {
    if (!Tracking() || !ManagersReady()) return;
    PositionEntity* manager = EntityPositionManager();
    if (manager == nullptr) return;
    if (m_yAngleSpeed != 0.0) {
        CameraQuaternion turn;
        turn.FromAxisAngle(CameraVector::UP, m_yAngleSpeed * SPEED_TO_RADIANS);
        turn.Normalise();
        manager->UpdateOrientationOffset(turn, now);
        // The tick that sees a fresh press clears the flag instead of slowing down, so a single
        // press turns by 12, 12, 6, 3 and 1.5 units over five ticks.
        if (m_yAngleSpeedChanged) m_yAngleSpeedChanged = false;
        else Decay(m_yAngleSpeed);
        // Leaving here keeps the pitch speed and its flag as they are, so a pitch press waits at
        // full strength until the yaw stops.
        return;
    }
    // Pitch turns on every tick the yaw is still, so the pitch keys work on
    // their own; a yaw in progress takes the tick.
    m_yAngleSpeedChanged = false;
    if (m_xAngleSpeed == 0.0) {
        m_xAngleSpeedChanged = false;
        return;
    }
    CameraQuaternion orientation;
    manager->GetOrientationOffset(orientation);
    CameraQuaternion turn;
    // The right axis is first turned by the current offset, so the pitch follows the view. Around
    // the world's right axis, a view already yawed would roll sideways.
    turn.FromAxisAngle(CameraVector::RIGHT * orientation, m_xAngleSpeed * SPEED_TO_RADIANS);
    turn.Normalise();
    manager->UpdateOrientationOffset(turn, now);
    if (m_xAngleSpeedChanged) m_xAngleSpeedChanged = false;
    else Decay(m_xAngleSpeed);
}

void OldCamera::MoveTo(int a, int b, int c, int step, int percent, bool flag, const CameraVector& start) {
    if (!ManagersReady()) return (void)LOG_ERROR(kNotReady, "MoveTo");
    if (m_cameraMode == TRACK_PLAYER) {
        if (m_storedPlayerPosition)
            LOG_WARN("Camera.moveTo - Overwriting currently stored player position manager, this may be problematic");
        // Holding the player's manager keeps its offset and orientation alive, so that TrackPlayer
        // with restore can put it back.
        m_storedPlayerPosition = m_positionManager;
    }
    if (m_positionMode != PositionMode::POINT) SetPositionMode(PositionMode::POINT, flag);
    // The mode is tested again because the cast below is valid only for a point manager.
    if (m_positionMode != PositionMode::POINT) return;
    auto& point = static_cast<PositionPoint&>(*m_positionManager);
    const CameraVector target {double(a), double(c), double(b)};
    point.SetDestination(CoordFine(0, float(a), float(c), float(b)));
    PositionData data;
    // The data points into the manager, so this write moves the eye itself. It comes after
    // SetDestination, which makes the manager ready and can move the current point to the
    // destination on its own.
    if (point.GetPositionData(data, kNoInterpolant)) *data.current = flag && percent >= 100 ? target : start;
    m_cinematicPositionStep = step;
    m_cinematicPositionPercent = percent;
    m_cameraMode = CINEMATIC;
}

void OldCamera::LookAt(int a, int b, int c, int step, int percent, bool flag, const CameraVector& start) {
    if (!ManagersReady()) return (void)LOG_ERROR(kNotReady, "LookAt");
    if (m_cameraMode == TRACK_PLAYER) {
        if (m_storedPlayerLookat)
            LOG_WARN("Camera.lookAt - Overwriting currently stored player lookAt manager, this may be problematic");
        m_storedPlayerLookat = m_lookatManager;
    }
    if (m_lookatMode != LookatMode::POINT) SetLookatMode(LookatMode::POINT, flag);
    if (m_lookatMode != LookatMode::POINT) return;
    auto& point = static_cast<LookatPoint&>(*m_lookatManager);
    const CameraVector target {double(a), double(c), double(b)};
    point.SetLookat(CoordFine(0, float(a), float(c), float(b)));
    LookatData data;
    // The working point is written, not the current one: UpdateLookAt eases the working point and
    // ClampCinematicXAngle derives the current one from it.
    if (point.GetLookatData(data)) *data.working = percent >= 100 ? target : start;
    m_cinematicLookatStep = step;
    m_cinematicLookatPercent = percent;
    m_cameraMode = CINEMATIC;
}

void OldCamera::SetGradientParametricSplines(const BSplineCubic& positionSpline, float positionA, float positionB,
                                             const BSplineCubic& lookatSpline, float lookatA, float lookatB) {
    if (!ManagersReady()) LOG_ERROR(kNotReady, "SetGradientParametricSplines");
    // In this mode UpdateLookAt and UpdatePosition hand the motion to the managers' own Update and
    // skip rotation and zoom.
    m_cameraMode = SPLINES;
    SetPositionMode(PositionMode::SPLINE_GRADIENTSPEEDPARAMETRICPROFILE, true);
    SetLookatMode(LookatMode::SPLINE_GRADIENTSPEEDPARAMETRICPROFILE, true);
    // The modes are set first, since the casts need the spline managers that belong to them.
    SplineMovement& position = static_cast<PositionSpline&>(*m_positionManager).GetSpline();
    position.AddSpline(positionSpline, -1, 0.0f);
    position.SetSpeedParameters(positionA, positionB);
    SplineMovement& lookat = static_cast<LookatSpline&>(*m_lookatManager).GetSpline();
    lookat.AddSpline(lookatSpline, -1, 0.0f);
    lookat.SetSpeedParameters(lookatA, lookatB);
}

void OldCamera::StartTimedReturn(uint64_t nowMs) {
    // Both points are taken here, before the callers swap managers through TrackPlayer; afterwards
    // the place the view started from would be lost.
    m_positionManager->GetPosition(m_smoothResetPositionStart, nowMs);
    m_lookatManager->GetLookatPosition(m_smoothResetLookatStart);
    TimedMovement(m_smoothResetPositionStart, m_smoothResetLookatStart, nowMs, -1);
}

void OldCamera::SmoothReset(const shared_ptr<Entity>& player, uint64_t nowMs) {
    if (!ManagersReady()) return (void)LOG_ERROR(kNotReady, "SmoothReset");
    StartTimedReturn(nowMs);
    TrackPlayer(player, true);
    PositionData position;
    // The manager now in place has its own current point, so the saved start is written into it.
    // Otherwise the view would begin the return from wherever that manager last stood.
    if (m_positionManager && m_positionManager->GetPositionData(position, kNoInterpolant))
        *position.current = m_smoothResetPositionStart;
    LookatData lookat;
    if (m_lookatManager && m_lookatManager->GetLookatData(lookat))
        *lookat.working = *lookat.current = m_smoothResetLookatStart;
    // Set last, because TrackPlayer leaves the mode at TRACK_PLAYER. The update methods go back to
    // that mode when the timed move ends.
    m_cameraMode = SMOOTH_RESET;
}

void OldCamera::TrackEntity(const shared_ptr<Entity>& entity, uint64_t nowMs) {
    if (!ManagersReady()) return (void)LOG_ERROR(kNotReady, "TrackEntity");
    StartTimedReturn(nowMs);
    TrackPlayer(entity, false);
    // TrackPlayer clears the tracked entity and sets its own mode, so both are written after it.
    m_trackedEntity = entity;
    m_cameraMode = TRACK_ENTITY;
}

// Treats look-at and position apart: a stored manager is put back if asked for, one already on
// this entity is left alone, and otherwise an entity manager is retargeted or created. The stored
// managers are dropped at the end even when restore is false.
void OldCamera::TrackPlayer(const shared_ptr<Entity>& player, bool restore) {
    // A manager kept across a scripted move comes back with its own mode:
    // the camera picks the manager's kind by the mode it stores.
    if (restore && m_storedPlayerLookat) {
        SetLookatManager(m_storedPlayerLookat);
        m_lookatMode = m_storedPlayerLookat->GetMode();
    } else if (!(m_lookatMode == LookatMode::ENTITY && m_lookatManager && m_lookatManager->GetLookatEntity() == player)) {
        CameraVector offset = m_defaultLookatOffset;
        if (m_lookatMode == LookatMode::ENTITY && m_lookatManager) m_lookatManager->GetLookatOffset(offset);
        else SetLookatMode(LookatMode::ENTITY, false);
        if (m_lookatMode == LookatMode::ENTITY && m_lookatManager)
            static_cast<LookatEntity&>(*m_lookatManager).SetLookatEntity(player, offset, false);
    }
    if (restore && m_storedPlayerPosition) {
        SetPositionManager(m_storedPlayerPosition);
        m_positionMode = m_storedPlayerPosition->GetMode();
    } else if (!(m_positionMode == PositionMode::ENTITY && m_positionManager &&
                 m_positionManager->GetPositionEntity() == player)) {
        CameraVector offset = m_defaultPositionOffset;
        CameraQuaternion orientation = m_defaultOrientation;
        // A manager that already follows something passes on its offset and orientation, so a
        // change of target keeps the player's chosen view angle.
        if (const PositionEntity* held = EntityPositionManager()) {
            offset = held->GetPositionOffset();
            held->GetOrientationOffset(orientation);
        } else {
            SetPositionMode(PositionMode::ENTITY, false);
        }
        if (PositionEntity* manager = EntityPositionManager())
            manager->SetPositionEntity(player, offset, orientation, false, 200, 100);
    }
    m_storedPlayerLookat.reset();
    m_storedPlayerPosition.reset();
    m_trackedEntity.reset();
    m_cameraMode = TRACK_PLAYER;
}

// Only the current point is clamped; the working point keeps its free path, so the easing is not
// disturbed. Pitch is positive when looking down. With a level distance of 100, too flat a view
// puts the point about 41.42 below the eye, too steep a one about 241.42. Straight down the
// distance is zero, so z moves instead: a drop of 100 shifts it by about 41.42. If both points
// coincide the pitch is NaN, both tests fail and nothing changes.
void OldCamera::ClampCinematicXAngle(LookatData& look, PositionData& eye) {
    *look.current = *look.working;
    const CameraVector d = *look.current - *eye.current;
    const double h = std::sqrt(d.x * d.x + d.z * d.z);
    const double pitch = std::atan(-d.y / h);
    if (pitch < CameraHelpers::MIN_HORIZONTAL_ANGLE) {
        look.current->y = eye.current->y - h * 0.4142135751758648;
    } else if (pitch > CameraHelpers::MAX_HORIZONTAL_ANGLE) {
        if (h != 0.0) look.current->y = eye.current->y - h * 2.4142135827301394;
        else look.current->z = eye.current->z - d.y * 0.4142136100914581;
    }
}

void OldCamera::UpdateLookAt(uint64_t now, float dt, const CameraQuaternion& orientation) {
    if (m_cameraMode == SPLINES || m_lookatManager->IsSpline()) {
        m_lookatManager->Update(dt, GetLinearLookatMaxSpeed(), GetLinearLookatAcceleration());
        return;
    }
    LookatData data;
    if (!m_lookatManager->GetLookatData(data)) return;
    if (m_cameraMode == CINEMATIC) {
        PositionData eye;
        if (m_positionManager && m_positionManager->GetPositionData(eye, m_angularPositionInterpolant)) {
            DeceleratingMovement::DeceleratingLookatUpdateWorldSpace(dt, *eye.current, *data.working,
                                                                     *data.destination, m_cinematicLookatStep,
                                                                     m_cinematicLookatPercent);
            ClampCinematicXAngle(data, eye);
        }
        return;
    }
    Camera::UpdateLookAt(now, dt, orientation);
    // UpdatePosition makes the same test, so whichever method first finds the timed move over ends
    // the reset.
    if (m_cameraMode == SMOOTH_RESET && !DoingTimedMove()) m_cameraMode = TRACK_PLAYER;
}

void OldCamera::UpdatePosition(uint64_t now, float dt, const HeightMap* heights, const LinkMap* links,
                               const CameraQuaternion& orientation, int height, int width) {
    if (m_cameraMode == SPLINES || m_positionManager->IsSpline()) {
        m_positionManager->Update(dt, GetLinearPositionMaxSpeed(), GetLinearPositionAcceleration());
        if (m_positionManager->IsSpline() && static_cast<PositionSpline&>(*m_positionManager).Finished())
            m_positionSplineFinished = true;
        return;
    }
    // Turning comes before GetPositionData, so the new target orientation already counts in this
    // update.
    DoRotationUpdate(now);
    PositionData data;
    // For an entity manager this call also refreshes the destination and moves the smoothed
    // orientation on; it is more than a read.
    if (m_positionManager->GetPositionData(data, m_angularPositionInterpolant)) {
        if (m_cameraMode == CINEMATIC) {
            DeceleratingMovement::DeceleratingMovementUpdateWorldSpace(dt, *data.current, *data.destination,
                                                                       m_cinematicPositionStep,
                                                                       m_cinematicPositionPercent);
        } else {
            Camera::UpdatePosition(now, dt, heights, links, orientation, height, width);
            if (m_cameraMode == SMOOTH_RESET && !DoingTimedMove()) m_cameraMode = TRACK_PLAYER;
        }
    }
    if (Tracking() || m_cameraMode == SMOOTH_RESET) UpdateZoom(height);
}

// Sets the eye distance from viewport height and pitch, in integers. At height 384 with scales 256
// and 320, the scale is 256 + 64 * 50 / 100 = 288; a pitch of 128 then gives (384 + 600) * 288 /
// 256 = 1107.
void OldCamera::UpdateZoom(int height) {
    PositionEntity* manager = EntityPositionManager();
    if (manager == nullptr) return;
    const int t = std::clamp(height - kSmallestHeight, 0, kHeightRange);
    // Multiplying before dividing matters: t / kHeightRange alone would be 0 for each height below
    // the top of the range.
    const int scale = m_zoomScaleSmall + (m_zoomScaleBig - m_zoomScaleSmall) * t / kHeightRange;
    const int pitch = math::conversion::RadiansToOldTorvikAngle(float(manager->GetDeclination()));
    const int distance = ((pitch * 3 + 600) * scale) / 256;
    // Starting from the default offset keeps x and the camera height; only z is replaced.
    CameraVector offset = m_defaultPositionOffset;
    offset.z = double(distance);
    manager->SetPositionOffset(offset);
}

}  // namespace tvk::game
