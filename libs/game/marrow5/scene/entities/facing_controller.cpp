/*
 * Chooses what an entity turns towards and returns its rotation for the present update. The
 * setters only store goals; GetNextRotation has SelectRotation load one into m_smoothRotation,
 * then GetNextRotationInner steps that rotation, so a goal must be set before the call meant to
 * use it. The faced entity is held weakly and locked again in both steps, so this class does not
 * keep it alive between updates.
 */
#include "game/marrow5/scene/entities/facing_controller.h"

#include "game/marrow5/scene/entity.h"
#include "graphics/primitive/debugbasic/debug_primitive_collector_basic.h"
#include "math/scalar/angle_conversion.h"

namespace tvk {

namespace {

// A shaft along the rotation's look direction (z mirrored into the world's
// south-positive grid) with a head 64 long and 64 wide at its tip.
void AddArrow(DebugPrimitiveCollectorBasic& collector, const math::Vector3T<float>& base,
              const math::QuaternionT<float>& rotation, uint32_t colour) {
    constexpr float LENGTH = 128.0f * 3.0f, HEAD = 64.0f;
    math::Vector3T<float> look = math::Vector3T<float>(0.0f, 0.0f, 1.0f) * rotation;
    look = math::Vector3T<float>(look.x, look.y, -look.z);
    // The look direction turned a quarter about the up axis. It has the same length only when the
    // look is level, so the head is 64 wide, 32 to each side, for level rotations.
    const math::Vector3T<float> side(-look.z, 0.0f, look.x);
    const math::Vector3T<float> tip = base + look * LENGTH;
    const DebugDataBasic data(colour, 0);
    collector.AddLine(base, tip, data);
    collector.AddLine(tip, tip - look * HEAD + side * (HEAD * 0.5f), data);
    collector.AddLine(tip, tip - look * HEAD - side * (HEAD * 0.5f), data);
}

}  // namespace

void FacingController::RenderDebug(const game::CoordFine& position, const game::HeightMap& heightMap,
                                   const game::LinkMap& linkMap) const {
    DebugPrimitiveCollectorBasic* collector = DebugPrimitiveCollectorBasic::GetCollector("");
    if (collector == nullptr) return;
    const float floor = float(game::Entity::GetFloorHeightAtCoord(position, heightMap, &linkMap, true));
    const math::Vector3T<float> base(position.position.x, floor, position.position.z);
    AddArrow(*collector, base, m_smoothRotation.GetTarget(), 0xFFFF0000u);
    AddArrow(*collector, base, m_smoothRotation.GetCurrent(), 0xFF00FFFFu);
}

void FacingController::SetBaseTurnSpeed(int engineAngle) {
    m_baseTurnSpeed = math::conversion::TorvikAngleToRadians(engineAngle);
}

void FacingController::SetFaceEntityID(int id, game::EntityType type) {
    // Repeating the same id and type must keep the entity already handed in; without this return
    // each repeat would drop it until SetFaceEntity is called again.
    if (id == m_faceEntityID && type == m_faceEntityType) return;
    m_faceEntity.reset();
    m_faceEntityID = id;
    m_faceEntityType = type;
}

math::QuaternionT<float> FacingController::GetNextRotation(const math::Vector3T<float>& gridPosition,
                                                           const math::Vector3T<float>& finePosition,
                                                           const math::QuaternionT<float>& current, bool moving) {
    SelectRotation(gridPosition, finePosition, current, moving);
    return GetNextRotationInner(finePosition, current);
}

bool FacingController::IsFinished() const {
    return m_facingMode == FACING_NONE || m_smoothRotation.IsFinished();
}

bool FacingController::IsTurningLeft() const {
    // A positive turn about the up axis takes the forward axis to the left.
    return m_facingMode != FACING_NONE && !m_smoothRotation.IsFinished() && !m_smoothRotation.IsNegative();
}

void FacingController::TrackPosition(const math::Vector3T<float>& from, const math::QuaternionT<float>& current,
                                     const math::Vector3T<float>& target) {
    m_smoothRotation.Set(from, current, GetTurnSpeed(), target);
}

void FacingController::TrackAngle(const math::QuaternionT<float>& current, float angle) {
    m_smoothRotation.Set(current, GetTurnSpeed(), angle);
}

void FacingController::SelectRotation(const math::Vector3T<float>& gridPosition,
                                      const math::Vector3T<float>& finePosition,
                                      const math::QuaternionT<float>& current, bool moving) {
    const float movement = m_faceMovement;
    // Cleared before any branch, so a movement angle lasts one update even when another goal wins
    // over it.
    m_faceMovement = INVALID_RADIAN;
    const std::shared_ptr<game::Entity> faceEntity = m_faceEntity.lock();
    if (!faceEntity) {
        // While moving, a stored position or angle is passed over but kept for the first update at
        // rest without an entity. If both are set, the position goes first and the angle replaces
        // it on the next such update.
        if (m_facePosition.x != INVALID_RADIAN && !moving) {
            TrackPosition(gridPosition, current, m_facePosition);
            m_facingMode = FACING_POSITION;
            m_facePosition = math::Vector3T<float>(INVALID_RADIAN);
        } else if (m_faceAngle != INVALID_RADIAN && !moving) {
            TrackAngle(current, m_faceAngle);
            m_facingMode = FACING_ANGLE;
            m_faceAngle = INVALID_RADIAN;
        } else if (movement != INVALID_RADIAN) {
            TrackAngle(current, movement);
            m_facingMode = FACING_MOVEMENT;
        }
        return;
    }
    const int slot = faceEntity->GetTrackableID();
    // A turn is loaded on entering this mode or when the stored id differs from the entity's own.
    // Other updates need no reload, because GetNextRotationInner passes the entity's latest place
    // to RotateWithCheck.
    if (m_facingMode != FACING_ENTITY || (m_faceEntityID != slot && m_faceEntityType != game::ENTITY_TYPE_NO_ENTITY)) {
        TrackPosition(finePosition, current, faceEntity->GetTranslation());
        m_facingMode = FACING_ENTITY;
        m_faceEntityID = slot;
    }
}

math::QuaternionT<float> FacingController::GetNextRotationInner(const math::Vector3T<float>& finePosition,
                                                                const math::QuaternionT<float>& current) {
    // An idle rotation leaves the caller's value alone, except in entity mode, where the entity
    // may have moved since the turn ended.
    if (!m_smoothRotation.IsActive() && m_facingMode != FACING_ENTITY) return current;
    const std::shared_ptr<game::Entity> faceEntity = m_faceEntity.lock();
    // Once the entity is gone the mode stays FACING_ENTITY until another goal is selected, and the
    // rotation carries on without a new target.
    if (m_facingMode != FACING_ENTITY || !faceEntity) return m_smoothRotation.Rotate();
    return m_smoothRotation.RotateWithCheck(faceEntity->GetTranslation(), finePosition, current);
}

}  // namespace tvk
