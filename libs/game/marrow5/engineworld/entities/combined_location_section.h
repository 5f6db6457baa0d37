#pragma once
// The small entity an interactive location keeps when its faces are merged
// into a combined location: it answers the location questions for that one
// location, offers it for picking, keeps its highlight, and takes its raise
// out of the height map while it is hidden or under a removed roof. Its
// node is a child of the owner's node, which is how the owner is found.
#include <cstdint>

#include "game/marrow5/engineworld/entities/location_interface.h"
#include "game/marrow5/scene/entities/components/visual/entity_highlight_state.h"
#include "game/marrow5/scene/loc_data.h"
#include "math/volumes/aabb.h"
#include "tvl/memory/make_shared_pool.h"
#include "tvl/shared_ptr.h"

namespace tvk::game {

class CombinedLocation;
class LocType;

class CombinedLocationSection final : public LocationInterface {
public:
    using Pool = MakeSharedPool<CombinedLocationSection, 512>;
    // What look-ups that find no section hand out.
    static const shared_ptr<CombinedLocationSection> NullSection;

    enum HeightMapChange : int { HEIGHT_MAP_NONE = 0, HEIGHT_MAP_ADD = 1, HEIGHT_MAP_REMOVE = 2 };

    CombinedLocationSection();
    // The bounds are in the section's own space; both offsets must fit 16
    // bits and the ground-decoration one must be the type's for the shape.
    CombinedLocationSection(graphics::GraphNode* node, const shared_ptr<WorldBase>& world, int level, int tileX, int tileZ,
                            const shared_ptr<LocType>& locType, const LocData& placement, bool secondary,
                            int heightMapFineOffset, int heightMapFineOffsetGroundDecor, const math::AABB& bounds,
                            int attachedWallWidth);

    // Of the location interface.
    int GetID() const override;
    bool IsAnimatable() const override { return false; }
    LocShape GetShape() const override { return m_shape; }
    Rotation90 GetRotation90() const override { return m_rotation; }
    math::RotTransScale GetTransform() const override { return m_transform; }
    int GetLocationWidth() const override;
    int GetLocationLength() const override;
    int GetAttachedWallWidth() const override { return m_attachedWallWidth; }
    const shared_ptr<LocType>& GetLocationType() const override { return m_locationType; }
    const shared_ptr<LocType>& GetParentLocationType() const override { return m_locationType; }

    // Of the entity: picking asks the owner to test the section's faces.
    bool UsesTrianglePicking() const override;
    bool UsesFastPickingTests() const override;
    bool PickTest(graphics::PickingHelper& helper) override;
    void NotifyInteracted(unsigned tick) override;
    void NotifyMouseover(unsigned tick) override;
    // Highlighted from afar only when the locations' highlight shows always,
    // or in the radius mode inside the circle; never an examine-only type
    // unless those may highlight. A distance of -1 is not stored.
    void NotifyPickable(unsigned tick, bool keepVisible, float distanceSquared) override;
    // A shown section of an active type offers itself while on screen.
    void AddPickableEntity(WorldBase& world, const math::Matrix44T<float>& worldMatrix) override;

    // The combined location bound to the parent node; none without one.
    CombinedLocation* GetOwner() const;
    EntityHighlightState& GetHighlightState() { return m_highlightState; }

    // The raise leaves the height map once when the section stops being
    // shown (hidden, roof removed or both) and comes back once when both
    // flags are clear again, so the two together never take it out twice.
    void Hide() { SetFlag(m_hidden, true); }
    void Unhide() { SetFlag(m_hidden, false); }
    bool IsHidden() const { return m_hidden; }
    void ActivateRoofRemove() { SetFlag(m_roofRemoved, true); }
    void DeactivateRoofRemove() { SetFlag(m_roofRemoved, false); }
    bool IsRoofRemoved() const { return m_roofRemoved; }
    bool UpdateHeightMap(HeightMapChange change);

    int GetTileX() const { return m_tileX; }
    int GetTileZ() const { return m_tileZ; }
    int GetHeightMapFineOffset() const { return m_heightMapFineOffset; }
    int GetHeightMapFineOffsetGroundDecor() const { return m_heightMapFineOffsetGroundDecor; }

private:
    void SetFlag(bool& flag, bool on);
    bool IsShown() const { return !m_hidden && !m_roofRemoved; }

    int32_t m_tileX = 0;
    int32_t m_tileZ = 0;
    shared_ptr<LocType> m_locationType;
    LocShape m_shape = LocShape::WALL_STRAIGHT;
    Rotation90 m_rotation = Rotation90::NONE;
    math::RotTransScale m_transform;
    bool m_secondary = false;
    int16_t m_heightMapFineOffset = 0;
    int16_t m_heightMapFineOffsetGroundDecor = 0;
    bool m_hidden = false;
    bool m_roofRemoved = false;
    int16_t m_attachedWallWidth = 0;
    EntityHighlightState m_highlightState;
};

}  // namespace tvk::game
