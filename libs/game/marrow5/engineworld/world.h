#pragma once
// One version-7 world: the rectangle of map squares of which those near the
// camera are built, with the engine objects that draw and light them. The
// entities below the engine hold their world as its base, WorldBase, which
// keeps what they read (the grid's ground, links and heights); code of the
// engine scene reaches the whole world from an entity through WorldOf.
#include <bitset>
#include <cstdint>
#include <memory>

#include "game/marrow5/engineworld/sky_box_loader.h"
#include "game/marrow5/scene/client_composite_data.h"
#include "game/marrow5/scene/entity.h"
#include "game/marrow5/scene/world_base.h"
#include "math/vector/vector3.h"
#include "tvl/shared_ptr.h"

namespace tvk {
class CaskResourceProvider;
}
namespace tvk::graphics {
class MW7Core;
}

namespace tvk::game {

class AssetBuilder;
class ConfigProvider;
class PlayerVarDomain;
class SceneManagerBase;
class WorldAreaType;

// Fixed at creation: worlds made from a world area use 3; 6 and 7 build
// every square with its build-mode flag set.
enum BuildMode : int32_t {
    BUILD_MODE_WORLD_AREA = 3,
    BUILD_MODE_FLAGGED_6 = 6,
    BUILD_MODE_FLAGGED_7 = 7,
};
// Bit 0 players, 1 NPCs, 2 location containers count toward load importance;
// 3 loading includes textures, 4 shaders; 5 progress waits for light probes.
using EntityLoadMetrics = std::bitset<6>;

class World : public WorldBase {
public:
    using RegionData = ClientCompositeData::RegionData;
    // 0: what Preload uses, no wait for light probes.
    using LoadingState = int32_t;

    World() = default;
    // Covers map squares minX..maxX by minZ..maxZ (inclusive).
    World(SceneManagerBase* sceneManager, graphics::MW7Core* mw7Core, CaskResourceProvider* resourceProvider,
          ConfigProvider* configProvider, PlayerVarDomain* playerVarDomain, AssetBuilder* assetBuilder,
          const shared_ptr<WorldAreaType>& worldArea, BuildMode buildMode, int32_t minX, int32_t minZ, int32_t maxX,
          int32_t maxZ, const shared_ptr<RegionData>& regionData);
    virtual ~World() = default;

    // Everything built goes; the world is empty until built again.
    void Clear();
    virtual void DestroyRenderingResources() {}
    // Load progress 0 to 100.
    int Build(uint32_t tick, const math::Vector3T<float>& position, const EntityLoadMetrics& metrics,
              LoadingState loadingState);
    int Preload(uint32_t tick, const math::Vector3T<float>& position, const EntityLoadMetrics& metrics) {
        return Build(tick, position, metrics, 0);
    }
    // Once a logic tick: the sky boxes still without a model ask for theirs.
    void MainLogic(uint32_t tick);

    const shared_ptr<WorldAreaType>& GetWorldArea() const { return m_worldArea; }
    BuildMode GetBuildMode() const { return m_buildMode; }
    // Temporary worlds go with the scene manager's RemoveTemporaryWorlds.
    bool GetTemporaryMap() const { return m_temporary; }
    void SetTemporaryMap(bool temporary) { m_temporary = temporary; }
    int32_t GetMapSquareMinX() const { return m_minX; }
    int32_t GetMapSquareMinZ() const { return m_minZ; }
    int32_t GetMapSquareMaxX() const { return m_maxX; }
    int32_t GetMapSquareMaxZ() const { return m_maxZ; }

    // The empty world the scene manager answers with when none is active.
    static const shared_ptr<World> NullWorld;

    // The world an entity of the engine scene was given; entities are only
    // ever given worlds, so the base they hold is always one.
    static World* From(WorldBase* world) { return static_cast<World*>(world); }

private:
    graphics::MW7Core* m_mw7Core = nullptr;
    CaskResourceProvider* m_resourceProvider = nullptr;
    ConfigProvider* m_configProvider = nullptr;
    PlayerVarDomain* m_playerVarDomain = nullptr;
    AssetBuilder* m_assetBuilder = nullptr;
    std::unique_ptr<SkyBoxLoader> m_skyBoxLoader;
    shared_ptr<WorldAreaType> m_worldArea;
    BuildMode m_buildMode = BUILD_MODE_WORLD_AREA;
    int32_t m_minX = 0, m_minZ = 0, m_maxX = -1, m_maxZ = -1;
    shared_ptr<RegionData> m_compositeMap;
    bool m_temporary = false;
};

// The entity's world, null for an entity without one.
inline World* WorldOf(const Entity& entity) { return World::From(entity.GetWorld().get()); }

}  // namespace tvk::game
