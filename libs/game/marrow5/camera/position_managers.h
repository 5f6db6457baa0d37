#pragma once
// Where the camera's eye is: the camera holds one position manager, chosen by
// the server's position mode and fed by camera messages it decodes itself. A
// point manager moves towards a fixed point, an entity manager follows an
// entity at a turned offset, a spline manager runs along server splines.
#include <cstdint>
#include <functional>

#include "bytepacking/packet_view.h"
#include "game/marrow5/camera/camera_movement.h"
#include "game/marrow5/camera/spline_movement.h"
#include "game/marrow5/scene/entity_combined_id.h"
#include "game/shared/coord.h"
#include "math/easing/transitionable.h"
#include "math/geometry/point.h"
#include "math/vector/quaternion.h"
#include "tvl/containers/fixed_vector.h"
#include "tvl/shared_ptr.h"
#include "tvl/string/fixed_string.h"

namespace tvk::game {

class Entity;
class HeightMap;
class LinkMap;

enum class PositionMode : int32_t {
    POINT = 0,
    ENTITY = 1,
    SPLINE_TRAPEZIUMSPEEDPROFILE = 2,
    SPLINE_GRADIENTSPEEDPROFILE = 3,
    SPLINE_GRADIENTSPEEDPARAMETRICPROFILE = 4,
};

// Maps a trackable type and id to the entity, or to none.
using CameraEntityLookup = std::function<shared_ptr<Entity>(CameraTrackableType, int)>;

// The eye, its destination and the velocity the camera's movement advances
// in place; filled with pointers into the manager.
struct PositionData {
    CameraVector* current = nullptr;
    CameraVector* destination = nullptr;
    CameraVector* velocity = nullptr;
};

class IPositionManager {
public:
    explicit IPositionManager(PositionMode mode) : m_mode(mode) {}
    virtual ~IPositionManager() = default;

    PositionMode GetMode() const { return m_mode; }

    virtual bool IsSpline() const { return false; }
    virtual bool Update(float, const CameraVector&, const CameraVector&) { return false; }
    virtual bool Ready() const = 0;
    virtual void SetCurrentPosition(const CameraVector& v) = 0;
    virtual CameraVector GetCurrentPosition() = 0;
    virtual CameraVector GetPositionOffset() const = 0;
    virtual shared_ptr<Entity> GetPositionEntity() const { return {}; }
    virtual bool GetPositionData(PositionData& data, double angularInterpolant) = 0;
    virtual void GetPosition(CameraVector& out, uint64_t timeMs) = 0;
    virtual void GetScaledPosition(CameraVector& out, uint64_t timeMs, float scale) = 0;
    virtual void GetDestinationPosition(CameraVector& out) const = 0;
    virtual void GetPositionFine(CoordFine& out, uint64_t timeMs) = 0;
    // Reads the manager's part of a camera message; false when the bytes do
    // not hold it (nothing is changed then).
    virtual bool ProcessServerUpdate(PacketView& packet, const CameraEntityLookup& lookup) = 0;
    virtual double GetFollowAngle() const { return 0.0; }
    virtual double GetFollowAngle(math::Point<int>&) const { return 0.0; }
    virtual double GetDeclination() const { return 0.0; }
    virtual double GetRollAngle() { return 0.0; }
    virtual bool GetFinishTriggers(fixed_vector<int, 2>& triggers) = 0;
    virtual void DrawDebug(unsigned) {}
    virtual const char* ToString(fixed_string<512>& out) {
        out.clear();
        return out.c_str();
    }

private:
    PositionMode m_mode;
};

class PositionPoint final : public IPositionManager {
public:
    PositionPoint() : IPositionManager(PositionMode::POINT) {}

    // The first destination also places the eye there.
    void SetDestination(const CoordFine& c);
    void SetGroundCollision(bool on) { m_groundCollision = on; }
    // Keeps the destination a tile above the ground.
    void TestAndResolveCollision(const HeightMap* heights, const LinkMap* links, bool enabled, int offsetFlag);

    bool Ready() const override { return m_ready; }
    void SetCurrentPosition(const CameraVector& v) override { m_currentPosition = v; }
    CameraVector GetCurrentPosition() override { return m_currentPosition; }
    CameraVector GetPositionOffset() const override { return m_positionOffset; }
    bool GetPositionData(PositionData& data, double) override;
    void GetPosition(CameraVector& out, uint64_t) override { out = m_currentPosition; }
    void GetScaledPosition(CameraVector& out, uint64_t, float) override { out = m_currentPosition; }
    void GetDestinationPosition(CameraVector& out) const override { out = m_destination; }
    void GetPositionFine(CoordFine& out, uint64_t timeMs) override;
    // Three floats: the destination.
    bool ProcessServerUpdate(PacketView& packet, const CameraEntityLookup& lookup) override;
    bool GetFinishTriggers(fixed_vector<int, 2>&) override { return false; }
    const char* ToString(fixed_string<512>& out) override;
    int GetLevel() const { return m_level; }

private:
    bool m_ready = false;
    CameraVector m_currentPosition {0, 0, 0};
    CameraVector m_destination {0, 0, 0};
    CameraVector m_velocity {0, 0, 0};
    int32_t m_level = -1;
    CameraVector m_positionOffset {0, 0, 0};
    bool m_groundCollision = false;
};

class PositionEntity final : public IPositionManager {
public:
    PositionEntity() : IPositionManager(PositionMode::ENTITY) {}

    void SetPositionEntity(const shared_ptr<Entity>& entity, const CameraVector& offset,
                           const CameraQuaternion& orientation, bool followHeading, int extraValue,
                           int transitionTime);
    void SetPositionEntity(const shared_ptr<Entity>& entity, const CameraVector& offset,
                           const CameraQuaternion& orientation, bool followHeading, int extraValue, int transitionTime,
                           int xAngle, int yAngle);
    // Looks the entity up again by its trackable type and id.
    void UpdatePositionEntity(const CameraEntityLookup& lookup);
    void SetOrientationOffset(const CameraQuaternion& q);
    void SetOrientationOffset(const CameraQuaternion& q, int xAngle, int yAngle);
    // Turns by `delta`; while locked, a pitch outside 128..384 old units is refused.
    void UpdateOrientationOffset(const CameraQuaternion& delta, uint64_t timeMs);
    void GetOrientationOffset(CameraQuaternion& q) const { q = m_orientationOffset.GetTarget(); }
    void GetOrientationOffset(CameraQuaternion& q, math::Point<int>& angles);
    void SetPositionOffset(const CameraVector& v) { m_positionOffset = v; }
    void LockCamera() { m_cameraLocked = true; }
    void UnlockCamera() { m_cameraLocked = false; }
    bool CamLocked() const { return m_cameraLocked; }
    // Tilts the camera up until the eye clears the ground by 153 fine units.
    void TestAndResolveCollision(const HeightMap* heights, const LinkMap* links, bool enabled, int offsetFlag);
    bool IsFollowingHeading() const { return m_followEntityHeading; }
    int GetTransitionTime() const { return m_transitionTime; }
    const CameraQuaternion& GetSmoothedOrientation() const { return m_smoothedOrientation; }

    bool Ready() const override { return m_ready; }
    void SetCurrentPosition(const CameraVector& v) override { m_currentPosition = v; }
    CameraVector GetCurrentPosition() override { return m_currentPosition; }
    CameraVector GetPositionOffset() const override { return m_positionOffset.GetTarget(); }
    shared_ptr<Entity> GetPositionEntity() const override { return m_entity.lock(); }
    bool GetPositionData(PositionData& data, double angularInterpolant) override;
    void GetPosition(CameraVector& out, uint64_t timeMs) override { GetScaledPosition(out, timeMs, 1.0f); }
    void GetScaledPosition(CameraVector& out, uint64_t timeMs, float scale) override;
    void GetDestinationPosition(CameraVector& out) const override;
    void GetPositionFine(CoordFine& out, uint64_t timeMs) override;
    // Trackable type, id, offset, orientation, follow flag, extra value and
    // transition time (35 bytes).
    bool ProcessServerUpdate(PacketView& packet, const CameraEntityLookup& lookup) override;
    double GetFollowAngle() const override;
    double GetFollowAngle(math::Point<int>& angles) const override;
    double GetDeclination() const override;
    bool GetFinishTriggers(fixed_vector<int, 2>&) override { return false; }
    const char* ToString(fixed_string<512>& out) override;

private:
    // The height difference at the destination: h + 153 - y, or false when
    // the height is not loaded.
    bool HeightDifference(const HeightMap& heights, const LinkMap* links, bool useLinks, int offsetFlag,
                          int& diff) const;

    bool m_cameraLocked = true;
    weak_ptr<Entity> m_entity;
    int32_t m_trackableType = -1;
    int32_t m_trackableID = -1;
    bool m_ready = false;
    math::Transitionable<CameraVector> m_positionOffset {CameraVector {0, 0, 0}};
    math::Transitionable<CameraQuaternion> m_orientationOffset {CameraQuaternion()};
    bool m_angleHintSet = false;
    math::Point<int> m_angleHint {0, 0};
    bool m_followEntityHeading = false;
    int32_t m_extraValue = 200;
    int32_t m_transitionTime = 100;
    bool m_snapped = false;
    CameraVector m_currentPosition {0, 0, 0};
    CameraVector m_destination {0, 0, 0};
    int32_t m_level = -1;
    CameraVector m_velocity {0, 0, 0};
    CameraQuaternion m_smoothedOrientation;
};

class PositionSpline final : public IPositionManager {
public:
    explicit PositionSpline(PositionMode mode);

    bool IsSpline() const override { return true; }
    bool Update(float dt, const CameraVector& maxSpeed, const CameraVector& acceleration) override;
    bool Ready() const override { return m_movement.Ready(); }
    bool Finished() { return m_movement.Finished(); }
    // Spline managers have no eye to place, no data for the linear laws and
    // no destination: these leave everything as it is.
    void SetCurrentPosition(const CameraVector&) override {}
    CameraVector GetCurrentPosition() override { return m_movement.GetCurrentPosition(); }
    CameraVector GetPositionOffset() const override { return m_positionOffset; }
    bool GetPositionData(PositionData&, double) override { return false; }
    void GetPosition(CameraVector& out, uint64_t) override { out = m_movement.GetCurrentPosition(); }
    void GetScaledPosition(CameraVector& out, uint64_t, float) override { out = m_movement.GetCurrentPosition(); }
    void GetDestinationPosition(CameraVector& out) const override { out = {0, 0, 0}; }
    // Level 0 at the current position.
    void GetPositionFine(CoordFine& out, uint64_t timeMs) override;
    bool ProcessServerUpdate(PacketView& packet, const CameraEntityLookup& lookup) override;
    double GetRollAngle() override { return m_movement.GetRollAngle(); }
    bool GetFinishTriggers(fixed_vector<int, 2>& triggers) override;
    void DrawDebug(unsigned flags) override { m_movement.DrawDebug(flags); }
    const char* ToString(fixed_string<512>& out) override;
    double GetSplineParameter();
    SplineMovement& GetSpline() { return m_movement; }

private:
    SplineMovement m_movement {SplineMovement::POSITION};
    CameraVector m_positionOffset {0, 0, 0};
};

}  // namespace tvk::game
