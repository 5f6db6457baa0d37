#pragma once
// The game camera dressed with the older camera model: it follows the player
// at a height and a zoom that grows with the viewport and the pitch, turns by
// stepwise speed changes, runs scripted moves that close a fixed step plus a
// share of what is left (the pitch held between two limits), hands itself to
// a pair of parametric splines, returns to the player with a timed move,
// tracks other entities, shakes the old way and derives its fields of view
// and a clamped scene size from the viewport.
//
// Coordinates given as three integers (a, b, c) are the point x = a, y = c
// (the height), z = b, at level 0.
#include <cstdint>

#include "game/marrow5/camera/bspline_cubic.h"
#include "game/marrow5/camera/game_camera.h"
#include "math/vector/vector2.h"

namespace tvk::game {

class OldCamera : public Camera {
public:
    enum CameraMode : int32_t { NONE = 0, TRACK_PLAYER = 1, CINEMATIC = 2, SPLINES = 3, TRACK_ENTITY = 4, SMOOTH_RESET = 5 };

    // Angle speed steps of one key press, and the radians a unit of speed
    // turns in a tick.
    static constexpr double X_SPEED_STEP = 6.0;
    static constexpr double Y_SPEED_STEP = 12.0;
    static constexpr double SPEED_TO_RADIANS = 0.0016666666666666668;

    explicit OldCamera(CameraEntityLookup lookup);

    // Half the vertical field of view, in radians.
    double GetVerticalFOV() const override;
    // The clamped scene's width over its height (the base camera's ratio
    // until a viewport was given).
    double GetAspectRatio() const override;

    virtual CameraMode GetCameraMode() const { return m_cameraMode; }
    virtual void SetCameraMode(CameraMode mode) { m_cameraMode = mode; }
    // Sends the eye to (a, b, c): the step is in world units, the percent in
    // thousandths of the rest per tick (100 or more jumps). With `flag` the
    // change of manager counts as the server's, and a jump starts at the target.
    virtual void MoveTo(int a, int b, int c, int step, int percent, bool flag, const CameraVector& start);
    // The same for the look-at point; the step is in old angle units.
    virtual void LookAt(int a, int b, int c, int step, int percent, bool flag, const CameraVector& start);
    // Eases back to the player over 2000 ms, then tracks it.
    virtual void SmoothReset(const shared_ptr<Entity>& player, uint64_t nowMs);
    // With `restore`, the managers kept while a scripted move ran come back.
    virtual void TrackPlayer(const shared_ptr<Entity>& player, bool restore);
    virtual void TrackEntity(const shared_ptr<Entity>& entity, uint64_t nowMs);
    virtual void SetGradientParametricSplines(const BSplineCubic& positionSpline, float positionA, float positionB,
                                              const BSplineCubic& lookatSpline, float lookatA, float lookatB);
    // Whether the position spline finished since the last call.
    virtual bool HasPositionSplineFinished();
    // A new old shake replaces the one of its mode; ROTATION_Z adds nothing.
    virtual void Shake(camera::ShakeMode mode, int amplitude, int rate, int position, int random);
    // Removes every effect, the server's too.
    virtual void StopShake() { RemoveAllEffects(); }
    virtual int GetCamHeight() const { return m_camHeight; }
    virtual void SetCamHeight(int h);
    virtual int GetCamZoom() const { return m_camZoom; }
    virtual void SetCamZoom(int z);
    virtual void SetCamZoomScales(int small, int big);
    virtual int GetCamZoomScaleSmall() const { return m_zoomScaleSmall; }
    virtual int GetCamZoomScaleBig() const { return m_zoomScaleBig; }
    virtual void SetVerticalFOV(float small, float big);
    virtual float GetVerticalFOVSmall() const { return m_verticalFOVSmall; }
    virtual float GetVerticalFOVBig() const { return m_verticalFOVBig; }
    // c and d bound the horizontal field of view (degrees); b is the vertical
    // one to use when it is raised to c, a when it is lowered to d. a = 0
    // turns clamping off (all -1).
    virtual void SetFOVClamping(float a, float b, float c, float d);
    virtual void UpdateFOV(int height, int width);
    virtual math::Vector2T<int> GetClampedSceneSize() const { return m_clampedSceneSize; }
    virtual void IncreaseXAngleSpeed() { AlterRotationSpeed(true, true); }
    virtual void DecreaseXAngleSpeed() { AlterRotationSpeed(true, false); }
    virtual void IncreaseYAngleSpeed() { AlterRotationSpeed(false, true); }
    virtual void DecreaseYAngleSpeed() { AlterRotationSpeed(false, false); }
    virtual void ResetRotation();

    // Degrees, as the last UpdateFOV left them.
    float GetVerticalFOVDegrees() const { return m_verticalFOVDegrees; }
    float GetHorizontalFOVDegrees() const { return m_horizontalFOVDegrees; }
    const float* GetFOVClamping() const { return m_fovClamp; }
    double GetXAngleSpeed() const { return m_xAngleSpeed; }
    double GetYAngleSpeed() const { return m_yAngleSpeed; }
    const CameraVector& GetDefaultPositionOffset() const { return m_defaultPositionOffset; }
    const CameraVector& GetDefaultLookatOffset() const { return m_defaultLookatOffset; }
    const shared_ptr<Entity>& GetTrackedEntity() const { return m_trackedEntity; }
    bool HasStoredPlayerManagers() const { return m_storedPlayerPosition || m_storedPlayerLookat; }

    // Holds the view's pitch between the two horizontal-angle limits by
    // moving the look-at point up or down (along z when straight below).
    static void ClampCinematicXAngle(LookatData& look, PositionData& eye);

protected:
    void UpdateLookAt(uint64_t now, float dt, const CameraQuaternion& orientation) override;
    void UpdatePosition(uint64_t now, float dt, const HeightMap* heights, const LinkMap* links,
                        const CameraQuaternion& orientation, int height, int width) override;

private:
    void AlterRotationSpeed(bool xAxis, bool increase);
    void DoRotationUpdate(uint64_t now);
    // The zoom distance of the player-following eye for a viewport height.
    void UpdateZoom(int height);
    // Where the eye and the look-at are now, and a timed move from there.
    void StartTimedReturn(uint64_t nowMs);
    bool Tracking() const { return m_cameraMode == TRACK_PLAYER || m_cameraMode == TRACK_ENTITY; }

    CameraMode m_cameraMode = NONE;
    int32_t m_cinematicLookatStep = 0;
    int32_t m_cinematicPositionStep = 0;
    int32_t m_cinematicLookatPercent = 0;
    int32_t m_cinematicPositionPercent = 0;
    shared_ptr<IPositionManager> m_storedPlayerPosition;
    shared_ptr<ILookatManager> m_storedPlayerLookat;
    bool m_positionSplineFinished = false;
    double m_xAngleSpeed = 0.0;
    double m_yAngleSpeed = 0.0;
    bool m_xAngleSpeedChanged = false;
    bool m_yAngleSpeedChanged = false;
    int32_t m_camHeight = 400;
    int32_t m_camZoom = -4500;
    CameraVector m_defaultLookatOffset {0, 400, 0};
    CameraVector m_defaultPositionOffset {0, 400, -4500};
    CameraQuaternion m_defaultOrientation;
    int32_t m_zoomScaleSmall = 256;
    int32_t m_zoomScaleBig = 320;
    float m_verticalFOVSmall = 90.0f;
    float m_verticalFOVBig = 90.0f;
    float m_verticalFOVDegrees = 90.0f;
    float m_horizontalFOVDegrees = 90.0f;
    float m_fovClamp[4] = {-1.0f, -1.0f, -1.0f, -1.0f};
    math::Vector2T<int> m_clampedSceneSize {0, 0};
    CameraVector m_smoothResetPositionStart {0, 0, 0};
    CameraVector m_smoothResetLookatStart {0, 0, 0};
    shared_ptr<Entity> m_trackedEntity;
};

}  // namespace tvk::game
