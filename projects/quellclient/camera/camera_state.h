#pragma once
// The camera: the player camera's orbit angles and zoom range, the drawn
// camera and the record the cinematic camera returns to, the follow
// camera's focus and ground floor, the free camera's keys and speeds, and
// what the server's camera messages set (targets, tweens, shakes). The
// client owns one; logic thread only.
#include <array>
#include <cstdint>
#include <memory>

#include "quellclient/camera/cinema_camera_tween.h"
#include "quellmark/torvik3/shared/follow_camera_mode.h"

namespace tvk::quellmark {

class Client;

// The drawn camera (fine units and angles), the record the cinematic
// camera returns to, and the follow camera's focus.
struct CameraPlace {
    int32_t x = 0;
    int32_t y = 0;
    int32_t z = 0;
    int32_t pitch = 0;
    int32_t yaw = 0;
    bool operator==(const CameraPlace&) const = default;
};

// A rate-based target of the cinematic camera: a build-area tile, a height
// above its ground, a constant speed (units per tick) and a proportional one
// (per mille of the distance left).
struct CinemaCameraTarget {
    int32_t lx = 0;
    int32_t lz = 0;
    int32_t hei = 0;
    int32_t rate = 0;
    int32_t rate2 = 0;
};

// What the camera messages set besides the cinematic flag, the return
// camera and the tweens; reset as a whole.
struct CinemaCameraData {
    bool smoothReset = false;
    bool positionByCycles = false;
    bool rotationByCycles = false;
    bool ignoreTerrain = false;
    CinemaCameraTarget moveTo;
    CinemaCameraTarget lookAt;
};

// Per axis: active, random part, amplitude, rate, current cycle.
struct CameraShake {
    bool active = false;
    int32_t random = 0;
    int32_t amplitude = 0;
    int32_t rate = 0;
    int32_t cycle = 0;
};

class CameraState {
public:
    // Axes 0 to 4; any other is ignored.
    static constexpr int32_t SHAKE_AXES = 5;

    explicit CameraState(Client& client) : m_client(client) {}
    CameraState(const CameraState&) = delete;
    CameraState& operator=(const CameraState&) = delete;

    // The game tick's camera: the follow camera, then the server's camera
    // eased back to the follow camera or moved on; the shakes advance.
    void Tick();
    // The game starts: no shake runs.
    void ResetShakes();

    // ---- The player camera ----
    // Stored as given (no clamping or wrapping); the steps become 0.
    void ForcePlayerCameraPosition(int32_t pitch, int32_t yaw);
    // Pitch and yaw a fraction of the way to the next tick: the pitch held
    // to 128 to 383, the yaw wrapped to 0 to 2047.
    int32_t GetTweenedPlayerCameraAngleX(float fraction) const;
    int32_t GetTweenedPlayerCameraAngleY(float fraction) const;
    // The follow-camera distance scaled for the viewport height: the zoom
    // range's low end up to 334 pixels, its high end from 434.
    int32_t GetAdjustedCameraZoom(int32_t zoom, int32_t viewportHeight) const;
    // Values that are not positive give the default range (256, 320).
    void SetCameraZoomRange(int32_t zoomMin, int32_t zoomMax);
    int16_t GetCameraZoomMin() const { return m_cameraZoomMin; }
    int16_t GetCameraZoomMax() const { return m_cameraZoomMax; }
    int32_t GetCameraPitch() const { return m_cameraPitch; }
    int32_t GetCameraYaw() const { return m_cameraYaw; }
    void SetCameraAngles(int32_t pitch, int32_t yaw) {
        m_cameraPitch = pitch;
        m_cameraYaw = yaw;
    }
    void SetCameraSteps(int32_t pitchStep, int32_t yawStep) {
        m_cameraPitchStep = pitchStep;
        m_cameraYawStep = yawStep;
    }
    int32_t GetCameraPitchStep() const { return m_cameraPitchStep; }
    // The turning speeds the keys or a screen drag gave this tick.
    int32_t GetOrbitPitchSpeed() const { return m_orbitPitchSpeed; }
    int32_t GetOrbitYawSpeed() const { return m_orbitYawSpeed; }
    int32_t GetCameraYawStep() const { return m_cameraYawStep; }
    // The follow camera's distance for a pitch.
    static int32_t GetFollowCameraDistance(int32_t angle) { return angle * 3 + 600; }
    // The scene's tile visibility for the nine pitch steps at the follow
    // distance, for a viewport size; nothing for an empty viewport.
    void RecalcCameraFrustumTileVisibility(int32_t width, int32_t height) const;

    // ---- The drawn camera and the follow camera's focus ----
    const CameraPlace& GetCamera() const { return m_camera; }
    // Places the follow camera orbiting the point (x, y, z) at the zoomed
    // distance, or only the return record while the cinematic camera runs;
    // a staff member in free-camera mode is moved to where it looks.
    void CamFollow(int32_t x, int32_t y, int32_t z, int32_t pitch, int32_t yaw, int32_t zoomA, int32_t zoomB);
    // Client message 27: the move of a staff member to a world tile.
    void TelePlayer(int32_t x, int32_t z, int32_t level, bool withFreecamKey);
    // Client message 75 and the follow camera back.
    void ExitFreecamMode();
    // The yaw target the drawn camera reaches the short way from its yaw;
    // it may lie outside 0..2047.
    int32_t WrapYawAngle(int32_t yaw) const;
    void SetCamera(const CameraPlace& place) { m_camera = place; }
    const CameraPlace& GetCameraReturn() const { return m_cameraReturn; }
    void SetCameraReturn(const CameraPlace& place) { m_cameraReturn = place; }
    bool IsCinemaCamera() const { return m_cinemaCamera; }
    void SetCinemaCamera(bool on) { m_cinemaCamera = on; }
    void SetFollowFocus(int32_t x, int32_t z) {
        m_focusX = x;
        m_focusZ = z;
    }
    int32_t GetFollowFocusX() const { return m_focusX; }
    int32_t GetFollowFocusZ() const { return m_focusZ; }
    // The follow camera's focus height and its height above the ground
    // under the player.
    int32_t GetFollowFocusY() const { return m_focusY; }
    void SetFollowFocusY(int32_t y) { m_focusY = y; }
    void SetFocusHeightOffset(int32_t offset) { m_focusHeightOffset = offset; }
    int32_t GetFocusHeightOffset() const { return m_focusHeightOffset; }
    // A new build area whose origin moved by (dx, dz) tiles: the cinematic
    // camera ends, the drawn camera and the focus move the other way.
    void Shift(int32_t dx, int32_t dz);

    // ---- The cinematic camera ----
    CinemaCameraData& GetCinemaCameraData() { return m_cinema; }
    const CinemaCameraData& GetCinemaCameraData() const { return m_cinema; }
    // The server takes the camera: no smooth reset, cinematic on.
    void TakeCinemaCamera();
    // The server releases the camera at once: flags, targets, tweens and
    // shakes cleared.
    void ResetCinemaCamera();
    void SetCameraPositionTween(std::unique_ptr<CinemaCameraMovementTween> tween) {
        m_cameraPositionTween = std::move(tween);
    }
    void SetCameraPitchTween(std::unique_ptr<CinemaCameraRotationTween> tween) { m_cameraPitchTween = std::move(tween); }
    void SetCameraYawTween(std::unique_ptr<CinemaCameraRotationTween> tween) { m_cameraYawTween = std::move(tween); }
    const CinemaCameraMovementTween* GetCameraPositionTween() const { return m_cameraPositionTween.get(); }
    const CinemaCameraRotationTween* GetCameraPitchTween() const { return m_cameraPitchTween.get(); }
    const CinemaCameraRotationTween* GetCameraYawTween() const { return m_cameraYawTween.get(); }
    void SetCameraShake(int32_t axis, int32_t random, int32_t amplitude, int32_t rate);
    void DisableCameraShakes();
    const CameraShake& GetCameraShake(int32_t axis) const { return m_cameraShake[size_t(axis)]; }
    // Per tick while the server has the camera: the position and the angles
    // follow the tweens or approach the targets at their rates.
    void GlCinemaCamera();
    // Per tick during a smooth reset: towards the return camera, and the
    // follow camera's again once all five values are reached.
    void SmoothResetCamera();
    void CinemaCameraMovePosition(int32_t x, int32_t z, int32_t y);
    void CinemaCameraMoveAngle(int32_t pitch, int32_t yaw);

    // ---- The follow camera and the free camera ----
    // Per tick: the focus trails the local player (or moves with the free
    // camera's keys), the lowest pitch follows the ground around it, and the
    // orbit angles turn with the arrow keys or a one-pointer drag.
    void GlFollowCamera();
    // The lowest pitch the ground allows, times 256 (32768 to 98048).
    int32_t GetPitchFloor() const { return m_pitchFloor; }
    // The key server message 99 sends, carried by free-camera moves.
    int32_t GetFreecamKey() const { return m_freecamKey; }
    void SetFreecamKey(int32_t key) { m_freecamKey = key; }
    // In free-camera mode, asks for the free camera over the local player.
    void ForceRecentreFreecam();
    // Answers that request once the local player stands in the build area.
    void CheckRecentreFreecam();
    bool IsFreecamRecentreRequested() const { return m_freecamRecentre; }
    // The free camera's speeds without and with Shift, in units a tick.
    void SetFreeCamSpeeds(int32_t normal, int32_t withShift) { m_freeCamSpeeds = {normal, withShift}; }
    // 16 times the units a tick the free camera moves now.
    int32_t GetFreeCamSpeed() const { return m_freeCamSpeed; }
    // The mode the server set (normal, free, ...).
    void SetFollowCameraMode(shared::FollowCameraMode mode) { m_followCameraMode = mode; }
    shared::FollowCameraMode GetFollowCameraMode() const { return m_followCameraMode; }

private:
    void GlTrailPlayer();
    void GlFreeCamera();
    void GlOrbitAngles();

    Client& m_client;
    int32_t m_cameraPitch = 128;
    int32_t m_cameraYaw = 0;
    int32_t m_cameraPitchStep = 0;
    int32_t m_cameraYawStep = 0;
    int16_t m_cameraZoomMin = 256;
    int16_t m_cameraZoomMax = 320;
    CameraPlace m_camera;
    CameraPlace m_cameraReturn;
    bool m_cinemaCamera = false;
    int32_t m_focusX = 0;
    int32_t m_focusZ = 0;
    int32_t m_focusY = 0;
    int32_t m_focusHeightOffset = 0;
    int32_t m_freecamKey = 0;
    bool m_freecamRecentre = false;
    int32_t m_pitchFloor = 32768;
    int32_t m_orbitYawSpeed = 0;
    int32_t m_orbitPitchSpeed = 0;
    int32_t m_dragLastX = -1;
    int32_t m_dragLastY = -1;
    std::array<int32_t, 2> m_freeCamSpeeds {12, 6};
    int32_t m_freeCamSpeed = 0;
    int32_t m_freeCamDirection = -1;
    int32_t m_freeCamVertical = 0;
    shared::FollowCameraMode m_followCameraMode = shared::FOLLOW_CAMERA_NORMAL;
    CinemaCameraData m_cinema;
    std::unique_ptr<CinemaCameraMovementTween> m_cameraPositionTween;
    std::unique_ptr<CinemaCameraRotationTween> m_cameraPitchTween;
    std::unique_ptr<CinemaCameraRotationTween> m_cameraYawTween;
    std::array<CameraShake, size_t(SHAKE_AXES)> m_cameraShake {};
};

}  // namespace tvk::quellmark
