// The world's drawing and loading state that the entities of its squares
// read: the built zones, kept until the world is cleared.
#include "core/assert.h"
#include "game/marrow5/engineworld/entities/location_container.h"
#include "game/marrow5/engineworld/world/world.h"

namespace tvk::game {

void World::AddBuiltZone(const CoordGrid& corner, int32_t sizeX, int32_t sizeZ) {
    m_builtZones.push_back(CoordGridSize{corner, sizeX, sizeZ});
}

// The container's area in world tiles, always on level 0: the zone entity
// managers widen by area, whatever level the locations stand on.
void World::AddBuiltZone(LocationContainer* container) {
    TVK_ASSERT(container != nullptr);
    const CoordGrid corner(0, container->GetMapSquareX(), container->GetMapSquareZ(), container->GetMinGridX(),
                           container->GetMinGridZ());
    AddBuiltZone(corner, container->GetGridSizeX(), container->GetGridSizeZ());
}

}  // namespace tvk::game
