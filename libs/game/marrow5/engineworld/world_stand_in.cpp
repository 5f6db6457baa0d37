// The world's first slice as the scene manager drives it: it is made over its
// rectangle of map squares, gives the sky boxes their models once a tick, and
// is cleared. Building squares near the camera lands with the world's own
// building; until then no square is built and the progress stays 0.
#include "core/assert.h"
#include "game/marrow5/engineworld/world.h"

namespace tvk::game {

World::World(SceneManagerBase* sceneManager, graphics::MW7Core* mw7Core, CaskResourceProvider* resourceProvider,
             ConfigProvider* configProvider, PlayerVarDomain* playerVarDomain, AssetBuilder* assetBuilder,
             const shared_ptr<WorldAreaType>& worldArea, BuildMode buildMode, int32_t minX, int32_t minZ,
             int32_t maxX, int32_t maxZ, const shared_ptr<RegionData>& regionData)
    : m_mw7Core(mw7Core),
      m_resourceProvider(resourceProvider),
      m_configProvider(configProvider),
      m_playerVarDomain(playerVarDomain),
      m_assetBuilder(assetBuilder),
      m_worldArea(worldArea),
      m_buildMode(buildMode),
      m_minX(minX),
      m_minZ(minZ),
      m_maxX(maxX),
      m_maxZ(maxZ),
      m_compositeMap(regionData) {
    TVK_ASSERT_MSG(sceneManager && mw7Core && resourceProvider && configProvider,
                   "sceneManager && mw7Core && resourceProvider && configProvider");
    SetSceneManager(sceneManager);
    m_skyBoxLoader = std::make_unique<SkyBoxLoader>(*mw7Core);
    GetMapSquares().Resize(minX, maxX, minZ, maxZ);
}

void World::Clear() {
    GetMapSquares().Resize(0, -1, 0, -1);
    m_compositeMap.reset();
}

int World::Build(uint32_t, const math::Vector3T<float>&, const EntityLoadMetrics&, LoadingState) { return 0; }

void World::MainLogic(uint32_t) {
    if (m_skyBoxLoader) m_skyBoxLoader->MainLogic(m_configProvider, m_assetBuilder);
}

}  // namespace tvk::game
