#include "game/marrow5/assetbuilder/entities/location.h"

namespace tvk::game {

Location::Location(graphics::GraphNode* node, const shared_ptr<World>& world, int level, int id,
                   const LocData& locData, bool mirror, bool secondary, int worldX, int worldZ, int containerX,
                   int containerZ, const shared_ptr<graphics::Model>& model)
    : LocationInterface(LOCATION, node, world, ENTITY_TYPE_LOCATION, level),
      m_id(id),
      m_locData(locData),
      m_mirror(mirror),
      m_secondary(secondary),
      m_worldX(worldX),
      m_worldZ(worldZ),
      m_containerX(containerX),
      m_containerZ(containerZ),
      m_appliedHeightChange(HEIGHT_CHANGE_NONE) {
    m_model.SetConstructedObj(model);
    if (m_model.IsTaskDone() && model->GetAABB().IsValid() && GetNode() != nullptr) {
        GetNode()->SetAABB(model->GetAABB());
    }
}

}  // namespace tvk::game
