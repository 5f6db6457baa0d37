#pragma once
// Turns a moving entity smoothly towards what it should face: another
// entity while that one lives, a position or an angle once, or its
// direction of travel. Each update picks the goal, hands it to the smooth
// rotation and returns this update's rotation. Routes read whether it is
// still turning and scale its speed while moving.
#include <cstdint>
#include <memory>

#include "game/marrow5/scene/entity_combined_id.h"
#include "game/shared/coord.h"
#include "game/marrow5/scene/smooth_rotation.h"
#include "math/vector/quaternion.h"
#include "math/vector/vector3.h"

namespace tvk::game {
class Entity;
class HeightMap;
class LinkMap;
}

namespace tvk {

class FacingController {
public:
    // Marks an unset angle, and an unset face position by its x.
    static constexpr float INVALID_RADIAN = -999.0f;

    enum FacingMode : int32_t {
        FACING_NONE = -1,
        FACING_ENTITY = 0,
        FACING_POSITION = 1,
        FACING_MOVEMENT = 2,
        FACING_ANGLE = 3,
    };

    virtual ~FacingController() = default;

    // Into the default debug collector, when there is one: at the floor
    // under the position, an arrow along where the turn ends (red) and one
    // along where it is now (cyan).
    virtual void RenderDebug(const game::CoordFine& position, const game::HeightMap& heightMap,
                             const game::LinkMap& linkMap) const;

    // In engine angle units (16384 a turn).
    void SetBaseTurnSpeed(int engineAngle);
    void SetTurnSpeedMultiplier(float multiplier) { m_turnSpeedMultiplier = multiplier; }
    float GetTurnSpeed() const { return m_turnSpeedMultiplier * m_baseTurnSpeed; }
    float GetBaseTurnSpeed() const { return m_baseTurnSpeed; }

    // A new id or type forgets the entity faced so far; the owner of the
    // entity lists looks the new one up and hands it in.
    void SetFaceEntityID(int id, game::EntityType type);
    void SetFaceEntity(const std::weak_ptr<game::Entity>& entity) { m_faceEntity = entity; }
    void SetFacePosition(const math::Vector3T<float>& position) { m_facePosition = position; }
    void SetFaceAngle(float angle) { m_faceAngle = angle; }
    // The movement angle for the next update only.
    void SetFaceMovement(float angle) { m_faceMovement = angle; }

    math::QuaternionT<float> GetNextRotation(const math::Vector3T<float>& gridPosition,
                                             const math::Vector3T<float>& finePosition,
                                             const math::QuaternionT<float>& current, bool moving);

    bool IsFinished() const;
    bool IsTurning() const { return !IsFinished(); }
    bool IsTurningLeft() const;
    bool FacingEntity() const { return m_facingMode == FACING_ENTITY && m_faceEntityType != game::ENTITY_TYPE_NO_ENTITY; }
    const math::QuaternionT<float>& GetFinalRotation() const { return m_smoothRotation.GetTarget(); }
    int32_t GetFacingMode() const { return m_facingMode; }
    int GetFaceEntityID() const { return m_faceEntityID; }
    game::EntityType GetFaceEntityType() const { return m_faceEntityType; }

    void TrackPosition(const math::Vector3T<float>& from, const math::QuaternionT<float>& current,
                       const math::Vector3T<float>& target);
    void TrackAngle(const math::QuaternionT<float>& current, float angle);

private:
    void SelectRotation(const math::Vector3T<float>& gridPosition, const math::Vector3T<float>& finePosition,
                        const math::QuaternionT<float>& current, bool moving);
    math::QuaternionT<float> GetNextRotationInner(const math::Vector3T<float>& finePosition,
                                                  const math::QuaternionT<float>& current);

    float m_baseTurnSpeed = 0.0f;
    float m_turnSpeedMultiplier = 1.0f;
    int32_t m_facingMode = FACING_NONE;
    int32_t m_faceEntityID = -1;
    math::SmoothRotation m_smoothRotation;
    std::weak_ptr<game::Entity> m_faceEntity;
    game::EntityType m_faceEntityType = game::ENTITY_TYPE_NO_ENTITY;
    math::Vector3T<float> m_facePosition{INVALID_RADIAN};
    float m_faceMovement = INVALID_RADIAN;
    float m_faceAngle = INVALID_RADIAN;
};

}  // namespace tvk
