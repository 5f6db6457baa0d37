// The player camera's angles between ticks and its zoom for the viewport,
// the cinematic camera's state changes and its per-tick steps (tweens or
// rate-based approach, the smooth reset), the follow camera's frustum
// tables, and the free camera's recentring.
#include "quellclient/camera/camera_state.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "quellclient/client/client.h"
#include "quellmark/torvik3/dash3d/raster/pix3d.h"
#include "quellmark/torvik3/dash3d/world/world.h"

namespace tvk::quellmark {

namespace {

constexpr int32_t PITCH_MIN = 128;
constexpr int32_t PITCH_MAX = 383;
constexpr int32_t ZOOM_LOW_HEIGHT = 334;
constexpr int32_t ZOOM_HIGH_HEIGHT = 434;
constexpr int16_t DEFAULT_ZOOM_MIN = 256;
constexpr int16_t DEFAULT_ZOOM_MAX = 320;
// A power of two, so masking with FULL_TURN - 1 wraps an angle into 0 to 2047, negative angles
// included.
constexpr int32_t FULL_TURN = 2048;
constexpr int32_t HALF_TURN = 1024;
constexpr int32_t FRUSTUM_STEPS = 9;
constexpr int32_t FRUSTUM_FIRST_PITCH = 143;
constexpr int32_t FRUSTUM_PITCH_STEP = 32;
constexpr int32_t VIEW_HEIGHT = 334;
// 2048 / (2 * pi): a quarter turn of pi / 2 radians comes to about 512.
constexpr double RADIANS_TO_ANGLE = 325.9490051269531;

// A tile is 128 units wide, so tile 10 has its centre at 1344.
int32_t TileCentre(int32_t tile) { return tile * 128 + 64; }

// One axis towards its target: the constant speed plus the per-mille part of
// the distance left, never past the target.
int32_t Approach(int32_t current, int32_t target, int32_t rate, int32_t rate2) {
    // From 0 to 1000 with rate 10 and rate2 100 the step is 10 + 100 = 110. The per-mille part
    // truncates to 0 close to the target, where the constant rate covers what is left.
    if (current < target) return std::min(target, current + rate + (target - current) * rate2 / 1000);
    if (current > target) return std::max(target, current - rate - (current - target) * rate2 / 1000);
    return current;
}

// The shortest turn from one angle to another, -1024 to 1024.
int32_t ShortestTurn(int32_t from, int32_t to) {
    // From 2000 to 100 the difference of -1900 becomes 148, a turn through zero. An exact half
    // turn keeps its sign.
    int32_t d = to - from;
    while (d < -HALF_TURN) d += FULL_TURN;
    while (d >= HALF_TURN + 1) d -= FULL_TURN;
    return d;
}

}  // namespace

// The steps are zeroed too, so the tweened getters return these angles whatever the fraction.
void CameraState::ForcePlayerCameraPosition(int32_t pitch, int32_t yaw) {
    m_cameraPitch = pitch;
    m_cameraYaw = yaw;
    m_cameraPitchStep = 0;
    m_cameraYawStep = 0;
}

int32_t CameraState::GetTweenedPlayerCameraAngleX(float fraction) const {
    const auto pitch = static_cast<int32_t>(static_cast<float>(m_cameraPitch) + static_cast<float>(m_cameraPitchStep) * fraction);
    return std::clamp(pitch, PITCH_MIN, PITCH_MAX);
}

int32_t CameraState::GetTweenedPlayerCameraAngleY(float fraction) const {
    const auto yaw = static_cast<int32_t>(static_cast<float>(m_cameraYaw) + static_cast<float>(m_cameraYawStep) * fraction);
    // Yaw wraps where pitch is clamped: 2040 with a full step of 16 is 2056, which becomes 8.
    return yaw & 2047;
}

int32_t CameraState::GetAdjustedCameraZoom(int32_t zoom, int32_t viewportHeight) const {
    // Height 384 gives t = 50, so the default range of 256 to 320 yields 288, and a zoom of 600
    // becomes 600 * 288 / 256 = 675. Heights outside 334 to 434 use the nearer end.
    const int32_t t = viewportHeight < ZOOM_LOW_HEIGHT ? 0 : std::min(viewportHeight, ZOOM_HIGH_HEIGHT) - ZOOM_LOW_HEIGHT;
    const int32_t z = m_cameraZoomMin + (m_cameraZoomMax - m_cameraZoomMin) * t / (ZOOM_HIGH_HEIGHT - ZOOM_LOW_HEIGHT);
    return static_cast<int32_t>(static_cast<int64_t>(z) * zoom / 256);
}

void CameraState::SetCameraZoomRange(int32_t zoomMin, int32_t zoomMax) {
    // Narrowed before the sign test, so 40000 turns negative and selects the default, just as 0
    // does. Each bound falls back on its own.
    const auto low = static_cast<int16_t>(zoomMin);
    const auto high = static_cast<int16_t>(zoomMax);
    m_cameraZoomMin = low > 0 ? low : DEFAULT_ZOOM_MIN;
    m_cameraZoomMax = high > 0 ? high : DEFAULT_ZOOM_MAX;
}

// dx and dz are in tiles and the coordinates move the opposite way: a dx of 8 takes 1024 off each
// x.
void CameraState::Shift(int32_t dx, int32_t dz) {
    m_cinemaCamera = false;
    m_camera.x -= dx * 128;
    m_camera.z -= dz * 128;
    m_focusX -= dx * 128;
    m_focusZ -= dz * 128;
}

// The smooth reset takes precedence over the cinematic camera, so at most one of them moves the
// camera in a tick. Shake cycles advance on inactive axes as well.
void CameraState::Tick() {
    GlFollowCamera();
    if (m_cinema.smoothReset)
        SmoothResetCamera();
    else if (m_cinemaCamera)
        GlCinemaCamera();
    for (CameraShake& axis : m_cameraShake) ++axis.cycle;
}

void CameraState::ResetShakes() {
    for (CameraShake& axis : m_cameraShake) axis = CameraShake {};
}

void CameraState::TakeCinemaCamera() {
    // Tick looks at this flag first; left set, it would go on steering the camera back to its
    // return place.
    m_cinema.smoothReset = false;
    m_cinemaCamera = true;
}

void CameraState::ResetCinemaCamera() {
    m_cinemaCamera = false;
    m_cinema = CinemaCameraData {};
    m_cameraPositionTween.reset();
    m_cameraPitchTween.reset();
    m_cameraYawTween.reset();
    DisableCameraShakes();
}

void CameraState::SetCameraShake(int32_t axis, int32_t random, int32_t amplitude, int32_t rate) {
    if (axis < 0 || axis >= SHAKE_AXES) return;
    // Setting an axis again restarts its cycle at 0.
    m_cameraShake[size_t(axis)] = CameraShake {true, random, amplitude, rate, 0};
}

void CameraState::DisableCameraShakes() {
    for (CameraShake& axis : m_cameraShake) axis.active = false;
}

void CameraState::RecalcCameraFrustumTileVisibility(int32_t width, int32_t height) const {
    // A zero height would also be a division by zero in the last line.
    if (width <= 0 || height <= 0) return;
    const auto& sine = dash3d::Pix3D::GetSinTable();
    std::vector<int32_t> baseY(static_cast<size_t>(FRUSTUM_STEPS));
    for (int32_t i = 0; i < FRUSTUM_STEPS; ++i) {
        // Nine pitches, from 143 in steps of 32 up to 399.
        const int32_t angle = FRUSTUM_FIRST_PITCH + FRUSTUM_PITCH_STEP * i;
        const int32_t zoom = GetAdjustedCameraZoom(GetFollowCameraDistance(angle), height);
        // The sine is scaled by 65536, hence the shift, and the product is formed in 64 bits so
        // that it cannot overflow.
        baseY[size_t(i)] = static_cast<int32_t>((int64_t(sine[size_t(angle)]) * zoom) >> 16);
    }
    // The width is rescaled to a view 334 high: 765 by 503 becomes 507 by 334.
    dash3d::world::ResetVisCalc(baseY, 500, 800, width * VIEW_HEIGHT / height, VIEW_HEIGHT);
}

void CameraState::CinemaCameraMovePosition(int32_t x, int32_t z, int32_t y) {
    // The smooth reset comes through here too, so it moves at the rates of the last moveTo.
    const CinemaCameraTarget& speed = m_cinema.moveTo;
    m_camera.x = Approach(m_camera.x, x, speed.rate, speed.rate2);
    m_camera.y = Approach(m_camera.y, y, speed.rate, speed.rate2);
    m_camera.z = Approach(m_camera.z, z, speed.rate, speed.rate2);
}

void CameraState::CinemaCameraMoveAngle(int32_t pitch, int32_t yaw) {
    const CinemaCameraTarget& speed = m_cinema.lookAt;
    m_camera.pitch = Approach(m_camera.pitch, dash3d::world::ClampPitchAngle(pitch), speed.rate, speed.rate2);
    // From 2000 to 100 d is 148; rate 10 and rate2 500 step by 10 + 74 to 2084, which wraps to 36.
    // For a negative d the per-mille part is already negative, so it is added in both branches.
    const int32_t d = ShortestTurn(m_camera.yaw, yaw);
    if (d > 0)
        m_camera.yaw = (m_camera.yaw + speed.rate + d * speed.rate2 / 1000) & (FULL_TURN - 1);
    else if (d < 0)
        m_camera.yaw = (m_camera.yaw - speed.rate + d * speed.rate2 / 1000) & (FULL_TURN - 1);
    // A step past the target turns the shortest way back: it ends there.
    const int32_t after = ShortestTurn(m_camera.yaw, yaw);
    // From 2000 to 2010 with rate 50 the yaw lands on 2, from where the turn is -40: the sign has
    // changed, so it is set to 2010.
    if ((d > 0 && after < 0) || (d < 0 && after > 0)) m_camera.yaw = yaw & (FULL_TURN - 1);
}

void CameraState::GlCinemaCamera() {
    const int32_t level = m_client.GetPlayerTable().GetPlayerLevel();
    // Position and rotation choose between tween and rates independently. With positionByCycles
    // set but no tween, the camera stays where it is.
    if (m_cinema.positionByCycles && m_cameraPositionTween) {
        CinemaCameraMovementTween& tween = *m_cameraPositionTween;
        m_camera.x = tween.GetValueX();
        m_camera.z = tween.GetValueZ();
        m_camera.y = m_cinema.ignoreTerrain ? tween.GetValueHeight()
                                            : m_client.GetAvH(m_camera.x, m_camera.z, level) - tween.GetValueHeight();
        tween.AdvanceCycle();
    } else if (!m_cinema.positionByCycles) {
        const int32_t x = TileCentre(m_cinema.moveTo.lx);
        const int32_t z = TileCentre(m_cinema.moveTo.lz);
        CinemaCameraMovePosition(x, z, m_client.GetAvH(x, z, level) - m_cinema.moveTo.hei);
    }

    if (m_cinema.rotationByCycles) {
        if (m_cameraPitchTween) {
            m_camera.pitch = dash3d::world::ClampPitchAngle(m_cameraPitchTween->GetValue());
            m_cameraPitchTween->AdvanceCycle();
        }
        if (m_cameraYawTween) {
            m_camera.yaw = m_cameraYawTween->GetValue() & (FULL_TURN - 1);
            m_cameraYawTween->AdvanceCycle();
        }
        return;
    }
    // Measured after the position step, so the camera turns from the place it has just reached.
    const int32_t x = TileCentre(m_cinema.lookAt.lx);
    const int32_t z = TileCentre(m_cinema.lookAt.lz);
    const int32_t dx = x - m_camera.x;
    const int32_t dz = z - m_camera.z;
    const auto dist = static_cast<int32_t>(std::sqrt(double(dx) * dx + double(dz) * dz));
    const int32_t dy = m_client.GetAvH(x, z, level) - m_cinema.lookAt.hei - m_camera.y;
    // Y grows downwards, so a target below the camera gives a positive pitch. One above gives a
    // negative angle that the mask wraps, and CinemaCameraMoveAngle clamps it.
    const int32_t pitch = static_cast<int32_t>(std::atan2(double(dy), double(dist)) * RADIANS_TO_ANGLE) & (FULL_TURN - 1);
    const int32_t yaw = static_cast<int32_t>(std::atan2(double(dx), double(dz)) * -RADIANS_TO_ANGLE) & (FULL_TURN - 1);
    CinemaCameraMoveAngle(pitch, yaw);
}

void CameraState::SmoothResetCamera() {
    const CameraPlace target = m_cameraReturn;
    CinemaCameraMovePosition(target.x, target.z, target.y);
    CinemaCameraMoveAngle(target.pitch, target.yaw);
    // Ends only on exact equality, so the return place needs a pitch that the clamp leaves alone
    // and a yaw within 0 to 2047.
    if (m_camera == target) ResetCinemaCamera();
}

void CameraState::ForceRecentreFreecam() {
    if (GetFollowCameraMode() == shared::FOLLOW_CAMERA_FREE) m_freecamRecentre = true;
}

// The request stays pending until the local player has a place inside the build area, so this can
// be called again and again.
void CameraState::CheckRecentreFreecam() {
    if (!m_freecamRecentre) return;
    PlayerTable::LocalPlayerPlace player;
    if (!m_client.GetPlayerTable().GetLocalPlayerPlace(player)) return;
    if (!BuildArea::InArea(player.routeX, player.routeZ)) return;
    m_focusX = player.fineX;
    m_focusZ = player.fineZ;
    // The smaller y is the higher one, so the focus may rise but is not lowered: with -300 now and
    // -150 computed it stays at -300.
    m_focusY = std::min(m_focusY, m_client.GetAvH(player.fineX, player.fineZ, player.level) - m_focusHeightOffset);
    m_freecamRecentre = false;
}

// From the drawn camera's yaw: the cinematic tweens turn from there.
int32_t CameraState::WrapYawAngle(int32_t yaw) const {
    // From a drawn yaw of 1900 a target of 100 becomes 2148, so a tween turns 248 forward instead
    // of 1800 back. The result may lie outside 0 to 2047; GlCinemaCamera masks it when it reads
    // the tween.
    constexpr int32_t HALF_TURN = 1024;
    constexpr int32_t FULL_TURN = 2048;
    const int32_t d = yaw - m_camera.yaw;
    if (d >= -HALF_TURN && d <= HALF_TURN) return yaw;
    return yaw < m_camera.yaw ? yaw + FULL_TURN : yaw - FULL_TURN;
}

}  // namespace tvk::quellmark
