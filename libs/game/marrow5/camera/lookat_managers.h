#pragma once
// What the camera looks at: beside its position manager the camera holds one
// look-at manager, chosen by the server's look-at mode and fed by camera
// messages it decodes itself: a fixed point, an entity plus an offset, an
// orientation the player turns, a point running along splines, or the point
// of its own spline at the parameter the position spline has reached.
#include <cstdint>

#include "bytepacking/packet_view.h"
#include "game/marrow5/camera/camera_movement.h"
#include "game/marrow5/camera/position_managers.h"
#include "game/marrow5/camera/spline_movement.h"
#include "game/shared/coord.h"
#include "math/vector/quaternion.h"
#include "tvl/containers/fixed_vector.h"
#include "tvl/shared_ptr.h"
#include "tvl/string/fixed_string.h"

namespace tvk::game {

class Entity;

enum class LookatMode : int32_t {
    POINT = 0,
    ENTITY = 1,
    SPLINE_TRAPEZIUMSPEEDPROFILE = 2,
    ORIENTATION = 3,
    SPLINE_GRADIENTSPEEDPROFILE = 4,
    SPLINE_MATCHPOSITION = 5,
    SPLINE_GRADIENTSPEEDPARAMETRICPROFILE = 6,
};

// A working point, the current look-at, its destination and the velocity the
// camera's movements advance in place; pointers into the manager.
struct LookatData {
    CameraVector* working = nullptr;
    CameraVector* current = nullptr;
    CameraVector* destination = nullptr;
    CameraVector* velocity = nullptr;
};

class ILookatManager {
public:
    explicit ILookatManager(LookatMode mode) : m_mode(mode) {}
    virtual ~ILookatManager() = default;

    LookatMode GetMode() const { return m_mode; }
    bool IsSpline() const {
        return m_mode == LookatMode::SPLINE_TRAPEZIUMSPEEDPROFILE || m_mode == LookatMode::SPLINE_GRADIENTSPEEDPROFILE ||
               m_mode == LookatMode::SPLINE_MATCHPOSITION || m_mode == LookatMode::SPLINE_GRADIENTSPEEDPARAMETRICPROFILE;
    }

    virtual shared_ptr<Entity> GetLookatEntity() const { return {}; }
    virtual bool Update(float, const CameraVector&, const CameraVector&) { return false; }
    virtual const CameraVector& GetCurrentLookat() = 0;
    virtual bool GetLookatData(LookatData& data) = 0;
    virtual void GetLookatOffset(CameraVector& out) const = 0;
    virtual void GetLookatPosition(CameraVector& out) = 0;
    virtual void SetCurrentLookat(const CameraVector& v) = 0;
    virtual void GetDestinationLookat(CameraVector& out) const = 0;
    virtual void GetLookatFine(CoordFine& out) = 0;
    virtual double GetZRotation() = 0;
    virtual bool GetFinishTriggers(fixed_vector<int, 2>& triggers) = 0;
    virtual bool Ready() const = 0;
    // Reads the manager's part of a camera message; false when the bytes do
    // not hold it (nothing is changed then).
    virtual bool ProcessServerUpdate(PacketView& packet, const CameraEntityLookup& lookup) = 0;
    virtual void DrawDebug(unsigned) {}
    virtual const char* ToString(fixed_string<512>& out) {
        out.clear();
        return out.c_str();
    }

private:
    LookatMode m_mode;
};

// A look-at that holds its own point: the current one, the destination the
// camera's movements take it to with their working point and velocity, and
// the level (-1 until one is given). It has no turn and no finish triggers;
// it is where it looks, with no offset (asking for one is logged).
class LookatHeldPoint : public ILookatManager {
public:
    const CameraVector& GetCurrentLookat() override { return m_currentLookat; }
    void GetLookatOffset(CameraVector& out) const override;
    void GetLookatPosition(CameraVector& out) override { out = m_currentLookat; }
    void SetCurrentLookat(const CameraVector& v) override { m_currentLookat = v; }
    void GetDestinationLookat(CameraVector& out) const override { out = m_destination; }
    void GetLookatFine(CoordFine& out) override { out = CoordFine(m_level, m_currentLookat); }
    double GetZRotation() override { return 0.0; }
    bool GetFinishTriggers(fixed_vector<int, 2>&) override { return false; }
    bool Ready() const override { return m_ready; }

protected:
    using ILookatManager::ILookatManager;
    // The four points the camera's movements advance; false until ready.
    bool HeldLookatData(LookatData& data) {
        if (!m_ready) return false;
        data = {&m_working, &m_currentLookat, &m_destination, &m_velocity};
        return true;
    }

    bool m_ready = false;
    CameraVector m_currentLookat {0, 0, 0};
    CameraVector m_working {0, 0, 0};
    CameraVector m_destination {0, 0, 0};
    int32_t m_level = -1;
    CameraVector m_velocity {0, 0, 0};
};

class LookatPoint final : public LookatHeldPoint {
public:
    LookatPoint() : LookatHeldPoint(LookatMode::POINT) {}
    // The first destination also places the look-at there.
    void SetLookat(const CoordFine& c);

    bool GetLookatData(LookatData& data) override { return HeldLookatData(data); }
    bool ProcessServerUpdate(PacketView& packet, const CameraEntityLookup& lookup) override;
    const char* ToString(fixed_string<512>& out) override;
};

class LookatEntity final : public LookatHeldPoint {
public:
    LookatEntity() : LookatHeldPoint(LookatMode::ENTITY) {}
    void SetLookatEntity(const shared_ptr<Entity>& entity, const CameraVector& offset, bool turnWithEntity);
    void UpdateLookAtEntity(const CameraEntityLookup& lookup);

    shared_ptr<Entity> GetLookatEntity() const override { return m_entity.lock(); }
    bool GetLookatData(LookatData& data) override;
    void GetLookatOffset(CameraVector& out) const override { out = m_offset; }
    void GetLookatPosition(CameraVector& out) override { Offset(out, m_currentLookat); }
    void SetCurrentLookat(const CameraVector& v) override { m_currentLookat = m_working = v; }
    void GetDestinationLookat(CameraVector& out) const override { Offset(out, m_destination); }
    // Trackable type, id, offset and the turn flag (16 bytes).
    bool ProcessServerUpdate(PacketView& packet, const CameraEntityLookup& lookup) override;
    const char* ToString(fixed_string<512>& out) override;

private:
    // The offset (turned with the entity when asked) plus `base`; a turned
    // offset whose entity is gone is given bare.
    void Offset(CameraVector& out, const CameraVector& base) const;

    weak_ptr<Entity> m_entity;
    int32_t m_trackableType = -1;
    int32_t m_trackableID = -1;
    CameraVector m_offset {0, 0, 0};
    bool m_turnWithEntity = false;
};

// Its level stays -1.
class LookatOrientation final : public LookatHeldPoint {
public:
    LookatOrientation() : LookatHeldPoint(LookatMode::ORIENTATION) {}

    // Applies the pending turns, then moves the destination by the pending
    // moves in the orientation's frame; true when it moved.
    virtual bool Service();
    virtual void SetLookatVector(const math::Vector3T<float>& v);
    virtual const math::QuaternionT<float>& GetCurrentOrientation() const { return m_orientation; }
    void SetOrientationXRotation(int a) { m_xRotation = a; }
    void SetOrientationYRotation(int a) { m_yRotation = a; }
    void SetOrientationXMovement(float m) { m_xMovement = m; }
    void SetOrientationZMovement(float m) { m_zMovement = m; }
    // Bounds in tiles about `centre` (-1: open on that side).
    void SetMaxDistanceClamping(const math::Vector3T<float>& centre, int xMinus, int xPlus, int zMinus, int zPlus,
                                int yMinus, int yPlus);
    void ClampBoundary(CameraVector& v) const;

    bool GetLookatData(LookatData&) override { return false; }
    // Four floats: the orientation.
    bool ProcessServerUpdate(PacketView& packet, const CameraEntityLookup& lookup) override;
    const char* ToString(fixed_string<512>& out) override;

private:
    int32_t m_xRotation = 0;
    int32_t m_yRotation = 0;
    float m_xMovement = 0.0f;
    float m_zMovement = 0.0f;
    CameraVector m_boundaryMin {-1, -1, -1};
    CameraVector m_boundaryMax {-1, -1, -1};
    math::QuaternionT<float> m_orientation;
};

// Spline managers have no look-at data, offset, destination or current-point
// change: those leave everything as it is; their fine point is level 0. The
// current point is the spline's, kept where the answer can refer to it.
class LookatOnSpline : public ILookatManager {
public:
    bool GetLookatData(LookatData&) override { return false; }
    void GetLookatOffset(CameraVector&) const override {}
    void SetCurrentLookat(const CameraVector&) override {}
    void GetDestinationLookat(CameraVector&) const override {}
    void GetLookatFine(CoordFine& out) override { out = CoordFine(0, GetCurrentLookat()); }

protected:
    using ILookatManager::ILookatManager;

    CameraVector m_currentLookat {0, 0, 0};
};

class LookatSpline final : public LookatOnSpline {
public:
    explicit LookatSpline(LookatMode mode);

    bool Update(float dt, const CameraVector& maxSpeed, const CameraVector& acceleration) override;
    const CameraVector& GetCurrentLookat() override;
    void GetLookatPosition(CameraVector& out) override { out = m_movement.GetCurrentPosition(); }
    double GetZRotation() override;
    bool GetFinishTriggers(fixed_vector<int, 2>& triggers) override;
    bool Ready() const override { return m_movement.Ready(); }
    bool ProcessServerUpdate(PacketView& packet, const CameraEntityLookup& lookup) override;
    void DrawDebug(unsigned flags) override { m_movement.DrawDebug(flags); }
    const char* ToString(fixed_string<512>& out) override;
    SplineMovement& GetSpline() { return m_movement; }

private:
    SplineMovement m_movement {SplineMovement::LOOKAT};
};

class LookatSplineMatchPosition final : public LookatOnSpline {
public:
    LookatSplineMatchPosition() : LookatOnSpline(LookatMode::SPLINE_MATCHPOSITION) {}
    // The position spline whose parameter the look-at follows.
    void SetPositionSpline(const shared_ptr<PositionSpline>& position) { m_position = position; }

    const CameraVector& GetCurrentLookat() override;
    void GetLookatPosition(CameraVector& out) override;
    double GetZRotation() override;
    bool GetFinishTriggers(fixed_vector<int, 2>&) override { return false; }
    bool Ready() const override { return m_spline.GetSegmentCount() > 0; }
    // One spline; a refused one leaves the old spline in place.
    bool ProcessServerUpdate(PacketView& packet, const CameraEntityLookup& lookup) override;
    const char* ToString(fixed_string<512>& out) override;

private:
    BSplineCubic m_spline;
    weak_ptr<PositionSpline> m_position;
};

}  // namespace tvk::game
