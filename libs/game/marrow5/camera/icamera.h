#pragma once
// What a view, the world's loader and the debug tools ask of a camera,
// whichever camera model drives it: readiness, the per-tick step, the
// projection, the matrix and the points the eye and the look-at are at.
#include <cstdint>

#include "game/shared/coord.h"
#include "math/geometry/point.h"
#include "math/matrix/matrix44.h"
#include "math/vector/quaternion.h"
#include "math/vector/vector3.h"
#include "tvl/shared_ptr.h"

namespace tvk::game {

class HeightMap;
class LinkMap;
class LODSettings;
class ILookatManager;
class IPositionManager;

class ICamera {
public:
    virtual bool Ready() const = 0;
    virtual void Update(float dt, const HeightMap* heights, const LinkMap* links, int a, int b) = 0;
    virtual int32_t GetProjectionMode() const = 0;
    virtual double GetVerticalFOV() const = 0;
    virtual double GetAspectRatio() const = 0;
    virtual double GetNearPlane() const = 0;
    // Taken from the world's level-of-detail settings (null: no world) when dirty.
    virtual double GetFarPlane(const LODSettings* lod) = 0;
    virtual void SetFarPlaneDirty() = 0;
    virtual void SetNearPlane(int n) = 0;
    virtual bool GetCameraMatrix(math::Matrix44T<float>& out) const = 0;
    virtual bool GetViewVector(math::Vector3T<double>& out) const = 0;
    virtual bool GetFollowAngle(double& angle, math::Point<int>& p) const = 0;
    virtual double GetYAngle() const = 0;
    virtual bool GetCameraPosition(math::Vector3T<double>& out) const = 0;
    virtual bool GetCameraPosition(math::Vector3T<float>& out) const = 0;
    virtual bool GetCameraLookat(math::Vector3T<double>& out) const = 0;
    virtual bool GetCameraLookat(math::Vector3T<float>& out) const = 0;
    virtual bool GetCameraCurrentPosition(math::Vector3T<double>& out) const = 0;
    virtual bool GetCameraCurrentPosition(math::Vector3T<float>& out) const = 0;
    virtual bool GetCameraCurrentLookat(math::Vector3T<double>& out) const = 0;
    virtual bool GetCameraCurrentLookat(math::Vector3T<float>& out) const = 0;
    virtual bool GetOrientationOffset(math::QuaternionT<double>& out) const = 0;
    virtual bool GetOrientationOffset(math::QuaternionT<double>& out, math::Point<int>& angles) const = 0;
    virtual void SetOrientationOffset(const math::QuaternionT<double>& q, int xAngle, int yAngle) = 0;
    virtual const shared_ptr<ILookatManager>& GetLookatManager() const = 0;
    virtual const shared_ptr<IPositionManager>& GetPositionManager() const = 0;
    virtual bool GetPositionFine(CoordFine& out) const = 0;
    virtual bool GetLookatFine(CoordFine& out) const = 0;
    virtual bool CamLocked() const = 0;
    virtual void DrawDebugCameraBits() const = 0;

protected:
    // Cameras are owned and destroyed as the concrete camera; the interface
    // is only lent out.
    ~ICamera() = default;
};

}  // namespace tvk::game
