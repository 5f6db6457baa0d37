#include "game/marrow5/assetbuilder/entities/location_container.h"

#include "core/assert.h"

namespace tvk::game {

LocationContainerLocation::LocationContainerLocation(const shared_ptr<MapSquareLocation>& location,
                                                     int8_t maxRemoveRoofLevel)
    : m_mapSquareLocation(location), m_maxRemoveRoofLevel(maxRemoveRoofLevel) {
    TVK_ASSERT(m_mapSquareLocation != nullptr);
}

LocationContainer::LocationContainer(graphics::GraphNode* node, const shared_ptr<World>& world,
                                     ConfigProvider* configProvider, int mapSquareX, int mapSquareZ, int minGridX,
                                     int minGridZ, int maxGridX, int maxGridZ)
    : Entity(node, world, ENTITY_TYPE_LOCATIONCONTAINER, -1),
      m_configProvider(configProvider),
      m_mapSquareX(mapSquareX),
      m_mapSquareZ(mapSquareZ),
      m_minGridX(minGridX),
      m_minGridZ(minGridZ),
      m_maxGridX(maxGridX),
      m_maxGridZ(maxGridZ) {
    TVK_ASSERT(minGridX <= maxGridX && minGridZ <= maxGridZ);
}

std::vector<LocationContainerLocation>& LocationContainer::GetStaticLocations(int lod) {
    TVK_ASSERT(lod >= 0 && lod < LOD_LEVELS);
    return m_staticLocations[size_t(lod)];
}

const std::vector<LocationContainerLocation>& LocationContainer::GetStaticLocations(int lod) const {
    TVK_ASSERT(lod >= 0 && lod < LOD_LEVELS);
    return m_staticLocations[size_t(lod)];
}

}  // namespace tvk::game
