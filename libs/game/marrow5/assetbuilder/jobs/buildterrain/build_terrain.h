#pragma once
// The owner-thread half of the terrain job (type 30), one a map square:
// over as many builder services as it takes it fetches the square's terrain
// data (every source square's for a composite one), finds the floor
// overlays and underlays the data uses, loads their configs, loads their
// materials and texture atlases on a pool render context ("LoadMaterials")
// and builds each level's texture metadata; then the worker builds, and the
// result's levels get their atlas references here. Every step may be asked
// again: progress only moves forward.
#include <array>
#include <atomic>
#include <cstdint>
#include <set>
#include <vector>

#include "game/marrow5/assetbuilder/asset_job.h"
#include "game/marrow5/assetbuilder/jobs/buildterrain/build_terrain_data.h"

namespace tvk::graphics {
class MW7Core;
}

namespace tvk::game {

class BuildTerrainWorker;

class BuildTerrainMain final
    : public TypedAssetJob<BuildTerrainMain, BuildTerrainWorker, BuildTerrainRequestData, BuildTerrainResultData> {
public:
    BuildTerrainMain(graphics::MW7Core* core, AssetJobPriority priority, TerrainInputData& input);
    // Blocks while a started material load has not finished: it writes into
    // this job.
    ~BuildTerrainMain() override;

    const DataStatus* RunFirst(CaskResourceProvider* resources, ConfigProvider* configs) override;

    void PostDecodeResultSetup(BuildTerrainResultData& result);

    const std::array<std::set<int32_t>, TERRAIN_LEVELS>& GetUsedOverlays() const { return m_usedOverlays; }
    const std::array<std::set<int32_t>, TERRAIN_LEVELS>& GetUsedUnderlays() const { return m_usedUnderlays; }
    const std::array<std::set<int32_t>, TERRAIN_LEVELS>& GetUsedMaterials() const { return m_usedMaterials; }
    bool AreMaterialsRequested() const { return m_materialsRequested; }
    bool AreMaterialsLoaded() const { return m_materialsLoaded.load(std::memory_order_acquire); }

private:
    const DataStatus* FetchTerrainData(CaskResourceProvider* resources);
    const DataStatus* FindUsedOverlaysAndUnderlays();
    const DataStatus* LoadOverlayAndUnderlayConfigs(ConfigProvider* configs);
    const DataStatus* LoadMaterials();
    const DataStatus* BuildTextureMeta();
    // READY once every used config is in the list; NOTLOADED while one is
    // still downloading; MISSING when the provider reports one absent.
    template <class T>
    const DataStatus* LoadConfigs(ConfigProvider& configs, const std::array<std::set<int32_t>, TERRAIN_LEVELS>& used,
                                  std::vector<shared_ptr<T>>& list, const char* what);

    graphics::MW7Core* m_core;
    std::vector<shared_ptr<Packet>> m_fetchedData;
    bool m_usedConfigsFound = false;
    std::array<std::set<int32_t>, TERRAIN_LEVELS> m_usedOverlays;
    std::array<std::set<int32_t>, TERRAIN_LEVELS> m_usedUnderlays;
    bool m_overlaysLoaded = false;
    bool m_underlaysLoaded = false;
    std::array<std::set<int32_t>, TERRAIN_LEVELS> m_usedMaterials;
    bool m_materialsRequested = false;
    std::atomic<bool> m_materialsLoaded{false};
    bool m_textureMetaBuilt = false;
    std::array<shared_ptr<graphics::TextureAtlasReference>, TERRAIN_LEVELS> m_atlasReferences;
};

}  // namespace tvk::game
