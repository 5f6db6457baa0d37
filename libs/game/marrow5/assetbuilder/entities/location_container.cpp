/*
 * Holds one block's locations in two stores: a list per level of detail of static entries being
 * prepared for combining, and one flat list of the standalone locations now standing. The static
 * lists are handed out by reference, so callers fill and change them in place. Standalone entries
 * come in one at a time and leave through a delete request, which destructs each match before
 * dropping it.
 */
#include "game/marrow5/assetbuilder/entities/location_container.h"

#include <algorithm>

#include "core/assert.h"
#include "game/marrow5/assetbuilder/entities/change_location_request.h"
#include "game/marrow5/assetbuilder/entities/location.h"

namespace tvk::game {

LocationContainerLocation::LocationContainerLocation(const shared_ptr<MapSquareLocation>& location,
                                                     int8_t maxRemoveRoofLevel)
    : m_mapSquareLocation(location), m_maxRemoveRoofLevel(maxRemoveRoofLevel) {
    TVK_ASSERT(m_mapSquareLocation != nullptr);
}

LocationContainer::LocationContainer(graphics::GraphNode* node, const shared_ptr<WorldBase>& world,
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
    // The rectangle is inclusive, so equal corners are valid and mean a block one tile wide.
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

void LocationContainer::AddStandaloneLocation(const shared_ptr<LocationInterface>& location) {
    TVK_ASSERT(location != nullptr);
    m_standalone.push_back(location);
}

shared_ptr<LocationInterface> LocationContainer::ChangeLocation(const ChangeLocationRequest&) { return nullptr; }

// Shapes are compared by layer, so a request also removes a standalone location of another shape
// if both shapes share a layer on that tile and level.
void LocationContainer::DeleteLocation(const ChangeLocationRequest& request, const LocationInterface* exclude) {
    const int layer = LocShapes::GetLayer(request.GetLocData().GetShape());
    auto standsThere = [&](const shared_ptr<LocationInterface>& entry) {
        // The interface type check must come before the cast below, because the list holds base
        // pointers and only the LOCATION kind is a Location.
        if (entry.get() == exclude || entry->GetLocationInterfaceType() != LocationInterface::LOCATION) return false;
        const Location& location = static_cast<const Location&>(*entry);
        return location.GetLevel() == request.GetLevel() && location.GetServerX() == request.GetServerGridX() &&
               location.GetServerZ() == request.GetServerGridZ() && LocShapes::GetLayer(location.GetShape()) == layer;
    };
    // Destructing needs its own pass before the erase, since remove_if moves the kept pointers
    // over the matching ones. Both passes use the same test, so Destruct must leave level, tile
    // and shape unchanged or the entry would stay in the list.
    for (const shared_ptr<LocationInterface>& entry : m_standalone) {
        if (standsThere(entry)) entry->Destruct();
    }
    m_standalone.erase(std::remove_if(m_standalone.begin(), m_standalone.end(), standsThere), m_standalone.end());
}

shared_ptr<LocationInterface> LocationContainer::AnimateLocation(const ChangeLocationRequest&) { return nullptr; }

}  // namespace tvk::game
