/*
 * Stands in for one location whose faces are drawn as part of a merged owner, and passes the owner
 * whatever concerns those faces. Picking and highlight changes go up through GetOwner, which
 * climbs the scene graph on each call, so the section holds no pointer to its owner. Hiding and
 * roof removal meet in SetFlag, which compares the shown state before and after and has
 * UpdateHeightMap add or remove the raise. The tile, rotation and offsets stored at construction
 * make the two calls match.
 */
#include "game/marrow5/engineworld/entities/combined_location_section.h"

#include <limits>

#include "core/assert.h"
#include "game/marrow5/engineworld/entities/combined_location.h"
#include "game/marrow5/scene/entities/components/visual/entity_highlight_global_state.h"
#include "game/marrow5/scene/entities/components/visual/entity_highlight_visual_config.h"
#include "game/marrow5/scene/height_map.h"
#include "game/marrow5/scene/scene_manager_base.h"
#include "game/marrow5/scene/world_base.h"
#include "game/marrow5/types/loc_type.h"
#include "graphics/marrow7/scenegraph/graph_node.h"

namespace tvk::game {

const shared_ptr<CombinedLocationSection> CombinedLocationSection::NullSection;

CombinedLocationSection::CombinedLocationSection()
    : LocationInterface(COMBINED_LOCATION_SECTION, nullptr, nullptr, ENTITY_TYPE_COMBINEDLOCATIONSECTION, 0) {}

// The placement is unpacked into shape, rotation and transform here. Constructing a section does
// not touch the height map; that happens through UpdateHeightMap.
CombinedLocationSection::CombinedLocationSection(graphics::GraphNode* node, const shared_ptr<WorldBase>& world, int level,
                                                 int tileX, int tileZ, const shared_ptr<LocType>& locType,
                                                 const LocData& placement, bool secondary, int heightMapFineOffset,
                                                 int heightMapFineOffsetGroundDecor, const math::AABB& bounds,
                                                 int attachedWallWidth)
    : LocationInterface(COMBINED_LOCATION_SECTION, node, world, ENTITY_TYPE_COMBINEDLOCATIONSECTION, level),
      m_tileX(tileX),
      m_tileZ(tileZ),
      m_locationType(locType),
      m_shape(placement.GetShape()),
      m_rotation(placement.GetRot()),
      m_transform(placement.GetTransform()),
      m_secondary(secondary),
      m_heightMapFineOffset(int16_t(heightMapFineOffset)),
      m_heightMapFineOffsetGroundDecor(int16_t(heightMapFineOffsetGroundDecor)),
      m_attachedWallWidth(int16_t(attachedWallWidth)) {
    TVK_ASSERT(m_locationType != nullptr);
    // The checks read the int arguments, because the members are already narrowed to 16 bits by
    // now: 40000 would be stored as -25536 and look valid.
    TVK_ASSERT_MSG(heightMapFineOffset >= std::numeric_limits<int16_t>::min() &&
                       heightMapFineOffset <= std::numeric_limits<int16_t>::max(),
                   "heightMapFineOffset >= std::numeric_limits<int16>::min() && heightMapFineOffset <= "
                   "std::numeric_limits<int16>::max()");
    TVK_ASSERT_MSG(heightMapFineOffsetGroundDecor >= std::numeric_limits<int16_t>::min() &&
                       heightMapFineOffsetGroundDecor <= std::numeric_limits<int16_t>::max(),
                   "heightMapFineOffsetGroundDecor >= std::numeric_limits<int16>::min() && "
                   "heightMapFineOffsetGroundDecor <= std::numeric_limits<int16>::max()");
    // UpdateHeightMap hands the stored value to the height map instead of asking the type again,
    // so it has to agree with the type from the start.
    TVK_ASSERT_MSG(heightMapFineOffsetGroundDecor == m_locationType->GetRaiseObjectGroundDecor(m_shape),
                   "heightMapFineOffsetGroundDecor == m_locationType->GetRaiseObjectGroundDecor(m_shape)");
    // An invalid box is not passed on, and a section without a node has nowhere to keep one.
    if (GetNode() != nullptr && bounds.IsValid()) SetAABB(bounds);
    // Particles move outside the faces' box, so the box may not cull them.
    if (GetNode() != nullptr) SetNDCProjectionTestEnabled(!m_locationType->HasParticles());
}

// A section made by the default constructor has no type and reports -1 here, and 0 for its width
// and length.
int CombinedLocationSection::GetID() const { return m_locationType != nullptr ? m_locationType->GetMyID() : -1; }

int CombinedLocationSection::GetLocationWidth() const {
    return m_locationType != nullptr ? m_locationType->GetGridWidth(m_rotation) : 0;
}

int CombinedLocationSection::GetLocationLength() const {
    return m_locationType != nullptr ? m_locationType->GetGridLength(m_rotation) : 0;
}

// A type with custom bounding is not tested by its triangles; PickTest asserts this, so callers
// ask here first.
bool CombinedLocationSection::UsesTrianglePicking() const {
    return m_locationType != nullptr && m_locationType->GetCustomBounding() == nullptr;
}

bool CombinedLocationSection::UsesFastPickingTests() const {
    return m_locationType == nullptr || m_locationType->UseFastPickingTests();
}

// The faces belong to the owner, which is told which section to test. A section detached from a
// combined location counts as not hit.
bool CombinedLocationSection::PickTest(graphics::PickingHelper& helper) {
    TVK_ASSERT_MSG(UsesTrianglePicking(), "UsesTrianglePicking()");
    CombinedLocation* owner = GetOwner();
    return owner != nullptr && owner->PickTestSection(*this, helper);
}

void CombinedLocationSection::NotifyInteracted(unsigned tick) {
    // The highlight state is kept here but the faces are the owner's, so the owner has to be told
    // that its highlighting is out of date.
    if (CombinedLocation* owner = GetOwner()) owner->FlagHighlightingDirty();
    m_highlightState.NotifyInteracted(tick);
}

void CombinedLocationSection::NotifyMouseover(unsigned tick) {
    if (CombinedLocation* owner = GetOwner()) owner->FlagHighlightingDirty();
    m_highlightState.NotifyVisible(tick);
}

void CombinedLocationSection::AddPickableEntity(WorldBase& world, const math::Matrix44T<float>& /*worldMatrix*/) {
    if (!IsShown() || m_locationType == nullptr || !m_locationType->IsActive()) return;
    OfferForPicking(world);
}

// The owner is flagged only when the shared highlight rule reports true, so a rejected
// notification causes no work there.
void CombinedLocationSection::NotifyPickable(unsigned tick, bool keepVisible, float distanceSquared) {
    if (!NotifyPickableHighlight(m_highlightState, CombinedLocation::HIGHLIGHT_TYPE, m_locationType.get(), tick,
                                 keepVisible, distanceSquared)) {
        return;
    }
    if (CombinedLocation* owner = GetOwner()) owner->FlagHighlightingDirty();
}

CombinedLocation* CombinedLocationSection::GetOwner() const {
    if (GetNode() == nullptr || GetNode()->GetParent() == nullptr) return nullptr;
    auto* entity = static_cast<Entity*>(GetNode()->GetParent()->GetEntity());
    // Without RTTI the kind says what the parent is.
    if (entity == nullptr || entity->GetEntityType() != ENTITY_TYPE_COMBINEDLOCATION) return nullptr;
    // The kind check above is what makes this cast valid; a parent of another kind gives null,
    // which callers must handle.
    return static_cast<CombinedLocation*>(entity);
}

// The flag is a reference to m_hidden or m_roofRemoved, so the old shown state must be read before
// the write. With Hide, ActivateRoofRemove, Unhide and DeactivateRoofRemove in that order, the
// first call removes the raise, the middle two change nothing and the last adds it back.
void CombinedLocationSection::SetFlag(bool& flag, bool on) {
    const bool wasShown = IsShown();
    flag = on;
    if (wasShown && !IsShown()) UpdateHeightMap(HEIGHT_MAP_REMOVE);
    if (!wasShown && IsShown()) UpdateHeightMap(HEIGHT_MAP_ADD);
}

// Having nothing to do counts as success: no change asked for, no type, a shape that does not
// raise entities, or no world.
bool CombinedLocationSection::UpdateHeightMap(HeightMapChange change) {
    if (change == HEIGHT_MAP_NONE || m_locationType == nullptr) return true;
    if (!m_locationType->RaiseEntities(m_shape, m_secondary) || GetWorld() == nullptr) return true;
    const HeightMap& heights = GetWorld()->GetHeightMap();
    const int level = GetHeightMapLevel();
    const int width = m_locationType->GetGridWidth(m_rotation);
    const int length = m_locationType->GetGridLength(m_rotation);
    // Both branches pass the same level, tile, footprint and offsets; a removal with other values
    // would not cancel what was added.
    if (change == HEIGHT_MAP_ADD) {
        heights.AddLocationHeightOffset(level, m_tileX, m_tileZ, width, length, m_heightMapFineOffsetGroundDecor,
                                        m_heightMapFineOffset);
    } else {
        heights.RemoveLocationHeightOffset(level, m_tileX, m_tileZ, width, length, m_heightMapFineOffsetGroundDecor,
                                           m_heightMapFineOffset);
    }
    return true;
}

}  // namespace tvk::game
