#include "game/marrow5/scene/terrain.h"

#include "cask/store/cask_archive.h"
#include "cask/store/cask_resource_provider.h"
#include "logger/logger.h"

namespace tvk::game {

const DataStatus* Terrain::GetTerrainData(shared_ptr<Packet>& out, CaskResourceProvider* provider, int x, int z) {
    if (provider == nullptr) return &DataStatus::NOTLOADED;
    const DataStatus* status = provider->GetFile(out, *CaskArchive::CASK_MAPS, GetTerrainDataGroup(x, z),
                                                 TERRAIN_DATA_FILE, &Priority::HIGH, true, false, false);
    if (status == &DataStatus::MISSING) LOG_WARN("TerrainData [%ix%i] missing", x, z);
    return status;
}

}  // namespace tvk::game
