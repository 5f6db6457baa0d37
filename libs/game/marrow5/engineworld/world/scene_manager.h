#pragma once
// The host's entry point to the version-7 world: owns the worlds, knows the
// active one, forwards the per-tick logic, building and drawing to it,
// renders cube-map and equirectangular captures of it, and answers the
// particle system's ground heights. Main (render-device) thread only: making
// it primes pooled render buffers, which only the main thread may do.
#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "game/marrow5/engineworld/world/world.h"
#include "game/marrow5/map/map_area_list.h"
#include "game/marrow5/scene/environment_override.h"
#include "game/marrow5/scene/scene_manager_base.h"
#include "game/shared/coord.h"
#include "graphics/marrow7/particles/particle_manager.h"
#include "hal/render/context/render_context_state_cache.h"
#include "math/vector/quaternion.h"
#include "tvl/shared_ptr.h"

namespace tvk {
class CaskArchiveSettings;
class CaskResourceProvider;
}  // namespace tvk
namespace tvk::graphics {
class EffectManager;
class EquirectangularRenderer;
class MW7Core;
class ViewTransforms;
}  // namespace tvk::graphics
namespace tvk::tweak {
class ContainerGroup;
}
namespace tvk::render {
class BufferedRenderTargets;
class RenderTargets;
}  // namespace tvk::render

namespace tvk::game {

class AssetBuilder;
class ConfigProvider;
class PlayerVarDomain;
class WorldAreaType;

class SceneManager : public SceneManagerBase, public graphics::ParticleManagerHeightProvider {
public:
    // The archives whose contents make up the scene.
    using SceneArchives = std::array<const CaskArchiveSettings*, 6>;

    SceneManager(CaskResourceProvider* resourceProvider, graphics::MW7Core* mw7Core, ConfigProvider* configProvider,
                 PlayerVarDomain* playerVarDomain, AssetBuilder* assetBuilder);
    ~SceneManager() override;
    SceneManager(const SceneManager&) = delete;
    SceneManager& operator=(const SceneManager&) = delete;

    void CreateRenderingResources();
    void DestroyRenderingResources();

    // Both make the new world active; `reset` drops every world first.
    void CreateWorldFromWorldArea(const shared_ptr<WorldAreaType>& worldArea, int32_t minX, int32_t minZ,
                                  int32_t maxX, int32_t maxZ, bool reset);
    // Sizes in zones of 8 tiles, from the origin's map square.
    bool CreateWorldFromRegionData(const CoordGrid& origin, int32_t sizeX, int32_t sizeZ,
                                   const shared_ptr<World::RegionData>& regionData, BuildMode buildMode, bool reset);
    void SetActiveWorld(int32_t index) { m_activeWorld = index; }
    // World::NullWorld when none is active.
    const shared_ptr<World>& GetActiveWorld() const;
    int32_t GetActiveWorldIndex() const { return m_activeWorld; }
    const std::vector<shared_ptr<World>>& GetWorlds() const { return m_worlds; }
    // A one-deep save slot: store and restore alternate.
    void StoreCurrentActiveWorld();
    void RestoreCurrentActiveWorld();
    void RemoveTemporaryWorlds();
    // Every world must be gone once cleared: a world something still holds
    // (an orphan entity) is reported and asserted.
    void ResetWorlds();

    void MainLogic(uint32_t tick);
    // The developer pages: "World" (the worlds' switches and actions), the
    // effect manager's, and "Lighting".
    void RegisterTweakyMenus(tweak::ContainerGroup& group);
    void RegisterIrradianceTweakVars(tweak::ContainerGroup& group);
    // Reuses the active world when it is of this world area, else replaces
    // every world with one of the whole area. Load progress 0 to 100.
    int Preload(uint32_t tick, const shared_ptr<WorldAreaType>& worldArea, const CoordGrid& coordinate,
                const EntityLoadMetrics& metrics);
    int Load(uint32_t tick, const CoordGrid& coordinate, const EntityLoadMetrics& metrics);
    // 0, skipped, while the render context is not ready.
    int BuildWorld(uint32_t tick, const CoordFine& coordinate, const EntityLoadMetrics& metrics,
                   World::LoadingState loadingState);

    // The main view of the active world, first its spherical capture when
    // that camera is on. Whether the world was drawn.
    bool RenderWorld(render::RenderTargets& targets, uint32_t tick, const graphics::ViewTransforms& transforms,
                     float nearClip, float farClip, const render::Viewport& viewport, const CoordFine& focus,
                     int maxRenderLevel, uint32_t flags, bool updatePickables);
    // Draws the active world into the targets; with none, clears them to
    // transparent black and answers false.
    bool RenderWorldInternal(render::RenderTargets& targets, uint32_t tick, const graphics::ViewTransforms& transforms,
                             float nearClip, float farClip, const render::Viewport& viewport, const CoordFine& focus,
                             int maxRenderLevel, int viewParameter, uint32_t flags);
    // Faces from `firstFace` (a cube face, -1 for all six) up to `faceCount`
    // of them, into the cube target's faces; the number of faces in range.
    int RenderWorldEnvMap(render::RenderTargets& targets, const math::Vector3T<float>& position,
                          const math::QuaternionT<float>& orientation, float nearClip, float farClip, uint32_t tick,
                          int maxRenderLevel, int viewParameter, int32_t firstFace, int faceCount,
                          bool onlyEnabledFaces);
    // One face into its sixth of a strip of six faces side by side.
    bool RenderWorldEnvMap(render::BufferedRenderTargets& bufferedTargets, const math::Vector3T<float>& position,
                                const math::QuaternionT<float>& orientation, float nearClip, float farClip,
                                uint32_t tick, int maxRenderLevel, int viewParameter, int32_t face, uint32_t flags);

    void ToggleSphericalCamera();
    bool IsSphericalCameraEnabled() const;
    bool RefreshPickablesRequired() const { return false; }
    // The shadow atlas is cut anew: it is cleared at its next use and the
    // active world's lights drop their maps.
    void NotifyShadowQualityChanged();
    // Drops every cached irradiance and captures the active world's
    // squares again.
    void ReloadLightProbes();
    // Shared by the worlds not made from region data (World::GetIrradianceCache).
    IrradianceCache& GetIrradianceCache() { return m_irradianceCache; }

    graphics::EffectManager& GetEffectManager();
    EnvironmentOverride* GetEnvironmentOverride() const { return m_environmentOverride.get(); }
    // The host's override (null: none); the worlds apply it afresh at their
    // next environment check.
    void SetEnvironmentOverride(std::unique_ptr<EnvironmentOverride> override) {
        m_environmentOverride = std::move(override);
        m_freshEnvironmentOverride = true;
    }
    bool IsFreshEnvironmentOverride() const { return m_freshEnvironmentOverride; }
    void SetFreshEnvironmentOverride(bool fresh) { m_freshEnvironmentOverride = fresh; }
    MapAreaList& GetMapAreaList() { return m_mapAreaList; }
    const SceneArchives& GetSceneArchives() const { return m_sceneArchives; }
    const CoordGrid& GetLastPreloadCoordinate() const { return m_lastPreloadCoordinate; }
    graphics::MW7Core& GetMW7Core() const { return *m_mw7Core; }
    // Where the multi-location tweak entries point; 0 at first.
    int32_t GetParentLocationID() const { return m_parentLocationID; }
    void SetParentLocationID(int32_t id) { m_parentLocationID = id; }

    // Of the particle system: the ground of levels 0 to 3 at the centre of
    // the position's tile, and level 3's plus 1024.
    bool GetLevelHeights(int (&heights)[5], const float (&position)[3]) const override;
    // True once a position leaves its tile or its 64-unit height band.
    bool ShouldUpdateLevelHeights(const float (&previous)[3], const float (&current)[3]) const override;

private:
    void AddWorld(const shared_ptr<World>& world);

    CaskResourceProvider* m_resourceProvider;
    ConfigProvider* m_configProvider;
    PlayerVarDomain* m_playerVarDomain;
    AssetBuilder* m_assetBuilder;
    graphics::MW7Core* m_mw7Core;
    MapAreaList m_mapAreaList;
    // Before the worlds: they point at it until they go.
    IrradianceCache m_irradianceCache;
    std::vector<shared_ptr<World>> m_worlds;
    int32_t m_activeWorld = -1;
    int32_t m_storedActiveWorld = -1;
    CoordGrid m_lastPreloadCoordinate;
    std::unique_ptr<EnvironmentOverride> m_environmentOverride;
    bool m_freshEnvironmentOverride = false;
    shared_ptr<graphics::EquirectangularRenderer> m_equirectangularRenderer;
    SceneArchives m_sceneArchives{};
    int32_t m_parentLocationID = 0;
};

}  // namespace tvk::game
