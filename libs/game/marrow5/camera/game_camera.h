#pragma once
// The game camera of the version-7 world. It holds one position manager
// (where the eye is) and one look-at manager (what it looks at), each chosen
// by a mode; every logic tick it lets them advance, moves their current points
// with a linear law or a timed ease-out, and advances its effects. Server
// camera updates switch modes, tune it, and feed effects and managers.
#include <cstdint>
#include <map>

#include "bytepacking/packet_view.h"
#include "game/marrow5/camera/camera_effects.h"
#include "game/marrow5/camera/camera_movement.h"
#include "game/marrow5/camera/icamera.h"
#include "game/marrow5/camera/lookat_managers.h"
#include "game/marrow5/camera/position_managers.h"
#include "math/matrix/matrix44.h"
#include "tvl/shared_ptr.h"

namespace tvk::game {

// Virtual base: a camera model built on this one may reach the interface
// through more than one path.
class Camera : public virtual ICamera {
public:
    static bool m_freezeCameraUpdate;
    static bool m_debugCameraEffects;
    static const CameraVector infiniteAcceleration;

    explicit Camera(CameraEntityLookup lookup);
    virtual ~Camera() = default;

    bool Ready() const override { return ManagersReady(); }
    bool ManagersReady() const;
    bool IsClientControlled() const { return m_clientControlled; }

    void SetLookatMode(LookatMode mode, bool fromServer);
    void SetPositionMode(PositionMode mode, bool fromServer);
    void SetLookatManager(const shared_ptr<ILookatManager>& m) { m_lookatManager = m; }
    void SetPositionManager(const shared_ptr<IPositionManager>& m) { m_positionManager = m; }
    const shared_ptr<ILookatManager>& GetLookatManager() const override { return m_lookatManager; }
    const shared_ptr<IPositionManager>& GetPositionManager() const override { return m_positionManager; }
    LookatMode GetLookatMode() const { return m_lookatMode; }
    PositionMode GetPositionMode() const { return m_positionMode; }

    // Client tuning; each logs when the client may not set it now, and
    // stores the value all the same.
    void SetAngularLookatInterpolant(double v);
    void SetAngularPositionInterpolant(double v);
    void SetLinearMovementMode(LinearMovement::Mode mode);
    void SetLinearLookatAcceleration(const CameraVector& v);
    void SetLinearPositionAcceleration(const CameraVector& v);
    void SetLinearLookatMaxSpeed(const CameraVector& v);
    void SetLinearPositionMaxSpeed(const CameraVector& v);
    void SetSpringProperties(const CameraVector& spring, double damping);
    void SetLookatSpringProperties(const CameraVector& spring, double damping);
    void SetPositionSpringProperties(const CameraVector& spring, double damping);
    void SetLookatPoint(const CoordFine& c);
    void SetPositionPoint(const CoordFine& c);
    void SetPositionPointCollision(bool on);

    double GetAngularLookatInterpolant() const { return m_angularLookatInterpolant; }
    double GetAngularPositionInterpolant() const { return m_angularPositionInterpolant; }
    LinearMovement::Mode GetLinearMovementMode() const { return m_linearMovementMode; }
    const CameraVector& GetLinearLookatAcceleration() const { return m_linearLookatAcceleration; }
    const CameraVector& GetLinearPositionAcceleration() const { return m_linearPositionAcceleration; }
    const CameraVector& GetLinearLookatMaxSpeed() const { return m_linearLookatMaxSpeed; }
    const CameraVector& GetLinearPositionMaxSpeed() const { return m_linearPositionMaxSpeed; }

    void SetLookatOrientationVector(const math::Vector3T<float>& v);
    void SetLookatOrientationXRotation(int a);
    void SetLookatOrientationYRotation(int a);
    void SetLookatOrientationXMovement(float m);
    void SetLookatOrientationZMovement(float m);
    void SetMaxDistanceClamping(const math::Vector3T<float>& centre, int xMinus, int xPlus, int zMinus, int zPlus,
                                int yMinus, int yPlus);

    void SetPositionEntity(const shared_ptr<Entity>& entity, int offsetX, int offsetY, int offsetZ, int xAngle,
                           int yAngle, bool followHeading, int extraValue, int transitionTime);
    void SetLookatEntity(const shared_ptr<Entity>& entity, int offsetX, int offsetY, int offsetZ, bool turnWithEntity);
    void UpdatePositionAndLookAtEntities();
    void LockCamera();
    void UnlockCamera();
    bool CamLocked() const override;
    void SetOrientationOffset(const CameraQuaternion& q, int xAngle, int yAngle) override;
    bool GetOrientationOffset(CameraQuaternion& out) const override;
    bool GetOrientationOffset(CameraQuaternion& out, math::Point<int>& angles) const override;

    // Eases both points from the starts to their destinations; -1: 2000 ms.
    void TimedMovement(const CameraVector& positionStart, const CameraVector& lookatStart, uint64_t startTimeMs,
                       int durationMs);
    bool DoingTimedMove() const { return m_doingTimedMove; }
    void AddEffect(const shared_ptr<ICameraEffect>& effect);
    void RemoveEffect(int id) { m_effects.erase(id); }
    ICameraEffect* GetEffect(int id) const;
    void RemoveAllEffects() { m_effects.clear(); }
    size_t GetEffectCount() const { return m_effects.size(); }

    void SetFieldOfView(float vertical, float horizontal);
    void SetAspectRatio(float aspect);
    void UpdateFOVScaling();
    double GetVerticalFOV() const override;
    double GetHorizontalFOV() const { return m_horizontalFOV; }
    double GetAspectRatio() const override { return m_aspectRatio; }
    float GetFOVScaling() const { return m_fovScaling; }
    double GetNearPlane() const override { return m_nearPlane; }
    void SetNearPlane(int n) override;
    double GetFarPlane(const LODSettings* lod) override;
    void SetFarPlaneDirty() override { m_farPlaneDirty = true; }
    int32_t GetProjectionMode() const override { return m_projectionMode; }

    void GetPosition(CameraVector& out, uint64_t now) const;
    bool GetCameraPosition(CameraVector& out) const override;
    bool GetCameraPosition(math::Vector3T<float>& out) const override;
    bool GetCameraCurrentPosition(CameraVector& out) const override;
    bool GetCameraCurrentPosition(math::Vector3T<float>& out) const override;
    bool GetCameraPositionOffset(CameraVector& out) const;
    bool GetCameraLookat(CameraVector& out) const override;
    bool GetCameraLookat(math::Vector3T<float>& out) const override;
    bool GetCameraCurrentLookat(CameraVector& out) const override;
    bool GetCameraCurrentLookat(math::Vector3T<float>& out) const override;
    bool GetViewVector(CameraVector& out) const override;
    bool GetPositionFine(CoordFine& out) const override;
    bool GetLookatFine(CoordFine& out) const override;
    bool GetFollowAngle(double& angle, math::Point<int>& p) const override;
    double GetYAngle() const override;

    // One logic tick.
    void Update(float dt, const HeightMap* heights, const LinkMap* links, int a, int b) override;
    bool GetCameraMatrix(math::Matrix44T<float>& out) const override;
    const math::Matrix44T<float>& GetMatrixBeforeEffects() const { return m_matrixBeforeEffects; }
    void DrawDebugCameraBits() const override;

    // One camera update of exactly `length` bytes at the packet's position.
    // The tuning fields are decoded first and applied only when they are
    // whole; the managers then read their parts from what is left. The
    // packet always goes on at the update's end. False when the bytes were
    // short or left over ("Read incorrect number of bytes." is logged).
    bool ProcessServerUpdate(Packet& packet, uint32_t length);
    bool ProcessServerUpdate(PacketView& update);

protected:
    virtual void UpdateLookAt(uint64_t now, float dt, const CameraQuaternion& orientation);
    virtual void UpdatePosition(uint64_t now, float dt, const HeightMap* heights, const LinkMap* links,
                                const CameraQuaternion& orientation, int a, int b);
    void GetOrientationQuat(uint64_t now, CameraQuaternion& q) const;
    void UpdateOrientation(math::Matrix44T<float>& out, uint64_t now) const;
    void MoveLinear(float dt, CameraVector& current, const CameraQuaternion& q, const CameraVector& destination,
                    CameraVector& velocity, const CameraVector& acceleration, const CameraVector& maxSpeed,
                    const CameraVector& spring, double damping) const;
    PositionEntity* EntityPositionManager() const;

    // The last matrices handed out, kept by the const matrix query.
    mutable math::Matrix44T<float> m_matrixBeforeEffects;
    mutable math::Matrix44T<float> m_cameraMatrix;
    CameraEntityLookup m_entityLookup;
    bool m_clientControlled = true;
    int32_t m_projectionMode = 0;
    LookatMode m_lookatMode = LookatMode::ENTITY;
    shared_ptr<ILookatManager> m_lookatManager;
    PositionMode m_positionMode = PositionMode::ENTITY;
    shared_ptr<IPositionManager> m_positionManager;
    std::map<int32_t, shared_ptr<ICameraEffect>> m_effects;
    bool m_collisionHeightOffsetType = true;
    bool m_groundCollision = true;
    LinearMovement::Mode m_linearMovementMode = LinearMovement::CAMERA_SPACE;
    double m_angularLookatInterpolant = double(0.05f);
    double m_angularPositionInterpolant = double(0.05f);
    int32_t m_accelerationDistanceScale = 0;
    double m_accelerationDistanceFactor = 1.0;
    int32_t m_snapDistance = 1280;
    int32_t m_minimumDistance = 10;
    int32_t m_springMinimumDistance = 1;
    CameraVector m_linearLookatMaxSpeed {0, 0, 0};
    CameraVector m_linearPositionMaxSpeed {0, 0, 0};
    CameraVector m_linearLookatAcceleration = infiniteAcceleration;
    CameraVector m_linearPositionAcceleration = infiniteAcceleration;
    CameraVector m_lookatSpring {0, 0, 0};
    CameraVector m_positionSpring {0, 0, 0};
    double m_lookatSpringDamping = 0.0;
    double m_positionSpringDamping = 0.0;
    float m_verticalFOV = 90.0f * 0.017453292f;
    float m_horizontalFOV = 90.0f * 0.017453292f;
    float m_aspectRatio = 1.0f;
    float m_fovScaling = 1.0f;
    double m_nearPlane = 115.0;
    double m_farPlane = 230.0;
    bool m_farPlaneDirty = true;
    bool m_doingTimedMove = false;
    int32_t m_timedLookatDuration = 2000;
    int32_t m_timedPositionDuration = 2000;
    uint64_t m_timedLookatStartTime = 0;
    uint64_t m_timedPositionStartTime = 0;
    CameraVector m_timedPositionStart {0, 0, 0};
    CameraVector m_timedLookatStart {0, 0, 0};
};

}  // namespace tvk::game
