/*
 * Gathers what the terrain worker needs for one map square. RunFirst is called until its steps are
 * done: fetch the terrain packets, decode them for the floor ids in use, load those floor configs,
 * load their materials and atlases on the thread pool, describe the materials, then hand the
 * request over. Finished steps are passed over on later calls. NOTLOADED asks for another call,
 * while MISSING ends the job. Used ids and materials are kept by level, since each level has its
 * own atlas reference.
 */
#include "game/marrow5/assetbuilder/jobs/buildterrain/build_terrain.h"

#include <chrono>
#include <thread>

#include "core/assert.h"
#include "game/marrow5/assetbuilder/jobs/buildterrain/build_terrain_worker.h"
#include "game/marrow5/config/config_provider.h"
#include "game/marrow5/engineworld/entities/terrain.h"
#include "game/marrow5/scene/client_composite_data.h"
#include "game/marrow5/types/floor_types.h"
#include "graphics/marrow7/materials/material.h"
#include "graphics/marrow7/materials/material_manager.h"
#include "graphics/marrow7/materials/textures/texture_atlas.h"
#include "graphics/marrow7/materials/textures/texture_atlas_manager.h"
#include "graphics/marrow7/materials/textures/texture_manager.h"
#include "graphics/marrow7/mw7_core.h"
#include "hal/render/device/render_device.h"
#include "logger/logger.h"
#include "tvl/memory/bucket_make_shared.h"

namespace tvk::game {

BuildTerrainMain::BuildTerrainMain(graphics::MW7Core* core, AssetJobPriority priority, TerrainInputData& input)
    : TypedAssetJob(ASSET_JOB_TERRAIN, priority, -1, bucket_make_shared<BuildTerrainRequestData>()), m_core(core) {
    m_request->m_mapSquareX = input.m_mapSquareX;
    m_request->m_mapSquareZ = input.m_mapSquareZ;
    m_request->m_compositeData = input.m_compositeData;
    m_request->m_waterPatchConfigs = input.m_waterPatchConfigs;
    m_request->m_waterType = input.m_waterType;
    m_request->m_blending = input.m_blending;
}

// The pool task started in LoadMaterials holds a raw pointer to this job and writes to its request
// and atlas references, so the job must outlive the task. If no task was started there is no wait.
BuildTerrainMain::~BuildTerrainMain() {
    while (m_materialsRequested && !m_materialsLoaded.load(std::memory_order_acquire)) {
        std::this_thread::sleep_for(std::chrono::nanoseconds(500));
    }
}

// The order is fixed, as each step reads what earlier ones left in the request or the used sets. A
// step that is not READY ends the call there.
const DataStatus* BuildTerrainMain::RunFirst(CaskResourceProvider* resources, ConfigProvider* configs) {
    if (m_request == nullptr) return &DataStatus::MISSING;
    const DataStatus* status = FetchTerrainData(resources);
    if (status != &DataStatus::READY) return status;
    status = FindUsedOverlaysAndUnderlays();
    if (status != &DataStatus::READY) return status;
    status = LoadOverlayAndUnderlayConfigs(configs);
    if (status != &DataStatus::READY) return status;
    status = LoadMaterials();
    if (status != &DataStatus::READY) return status;
    status = BuildTextureMeta();
    if (status != &DataStatus::READY) return status;
    return HandOverRequest();
}

// The atlas references are held by the job, so the worker's result is given them here, level by
// level. The result must not have more levels than m_atlasReferences; a null level is passed over.
void BuildTerrainMain::PostDecodeResultSetup(BuildTerrainResultData& result) {
    for (size_t level = 0; level < result.m_levels.size(); ++level) {
        if (result.m_levels[level] != nullptr) result.m_levels[level]->m_atlasReference = m_atlasReferences[level];
    }
}

const DataStatus* BuildTerrainMain::FetchTerrainData(CaskResourceProvider* resources) {
    BuildTerrainRequestData& request = *m_request;
    if (!request.m_terrainData.empty()) return &DataStatus::READY;
    // Without composite data the square has a single packet, found by its own coordinates; with
    // it, there is one packet per source square.
    if (request.m_compositeData == nullptr) {
        shared_ptr<Packet> packet;
        const DataStatus* status =
            Terrain::GetTerrainData(packet, resources, request.m_mapSquareX, request.m_mapSquareZ);
        if (status != &DataStatus::READY) return status;
        request.m_terrainData.push_back(packet);
        return &DataStatus::READY;
    }
    const auto& sources = request.m_compositeData->m_sources;
    if (sources.empty()) return &DataStatus::READY;
    // Every outstanding source is asked in the same pass, so they download
    // together.
    m_fetchedData.assign(sources.size(), nullptr);
    // The list was begun anew for this call, so it moves into the request only when a single pass
    // finds every source ready.
    bool complete = true;
    for (size_t i = 0; i < sources.size(); ++i) {
        const DataStatus* status =
            Terrain::GetTerrainData(m_fetchedData[i], resources, int(sources[i].first), int(sources[i].second));
        if (status == &DataStatus::MISSING) return status;
        if (status != &DataStatus::READY) complete = false;
    }
    if (!complete) return &DataStatus::NOTLOADED;
    request.m_terrainData = std::move(m_fetchedData);
    m_fetchedData.clear();
    return &DataStatus::READY;
}

const DataStatus* BuildTerrainMain::FindUsedOverlaysAndUnderlays() {
    if (m_usedConfigsFound) return &DataStatus::READY;
    for (const shared_ptr<Packet>& data : m_request->m_terrainData) {
        DecodedTerrainRecord record;
        // The worker would fail the same way: end the job now.
        if (!DecodeTerrainRecord(data.get(), record)) return &DataStatus::MISSING;
        for (size_t level = 0; level < record.size(); ++level) {
            for (const auto& row : record[level]) {
                for (const DecodedTerrainTile& t : row) {
                    // An id of -1 means no floor. The two underlay slots of a tile share one set
                    // and the two overlay slots another, both for the level the tile was read
                    // from.
                    if (t.m_underlayID != -1) m_usedUnderlays[level].insert(t.m_underlayID);
                    if (t.m_overlayID != -1) m_usedOverlays[level].insert(t.m_overlayID);
                    if (t.m_overlayID2 != -1) m_usedOverlays[level].insert(t.m_overlayID2);
                    if (t.m_underlayID2 != -1) m_usedUnderlays[level].insert(t.m_underlayID2);
                }
            }
        }
    }
    m_usedConfigsFound = true;
    return &DataStatus::READY;
}

template <class T>
const DataStatus* BuildTerrainMain::LoadConfigs(ConfigProvider& configs,
                                                const std::array<std::set<int32_t>, TERRAIN_LEVELS>& used,
                                                std::vector<shared_ptr<T>>& list, const char* what) {
    // An id is counted once per level, so the sum is an upper bound for the list. Ids {7} on level
    // 0 and {7, 9} on level 1 give 3 slots, of which 2 are filled before the list is cut to size.
    size_t total = 0;
    for (const std::set<int32_t>& ids : used) total += ids.size();
    list.assign(total, nullptr);
    size_t stored = 0;
    bool downloading = false;
    for (size_t level = 0; level < used.size(); ++level) {
        for (int32_t id : used[level]) {
            const DataStatus* status = nullptr;
            const shared_ptr<T>& config = configs.GetConfig<T>(id, &status);
            if (config == nullptr) {
                // Only a record still on its way is worth waiting for: one
                // the provider has no file for would keep the square
                // unbuilt for ever.
                if (status == &DataStatus::NOTLOADED) {
                    // The loop carries on, so the other configs are asked for in this pass too.
                    downloading = true;
                    continue;
                }
                LOG_ERROR("BuildTerrain: terrain data [%ix%i] uses %s %d, which is missing", m_request->m_mapSquareX,
                          m_request->m_mapSquareZ, what, id);
                return &DataStatus::MISSING;
            }
            const int32_t material = config->GetMaterialID();
            if (material != -1) {
                // A composite zone may bring a tile from any level.
                if (m_request->m_compositeData != nullptr) {
                    for (std::set<int32_t>& materials : m_usedMaterials) materials.insert(material);
                } else {
                    m_usedMaterials[level].insert(material);
                }
            }
            // The list holds a config once even if several levels use it, while its material was
            // still noted above for each of those levels.
            bool known = false;
            for (size_t i = 0; i < stored && !known; ++i) known = list[i]->GetMyID() == id;
            if (!known) list[stored++] = config;
        }
    }
    if (downloading) return &DataStatus::NOTLOADED;
    list.resize(stored);
    return &DataStatus::READY;
}

// The two lists load independently: overlays still downloading do not hold up the requests for
// underlays, and a finished list is not loaded again.
const DataStatus* BuildTerrainMain::LoadOverlayAndUnderlayConfigs(ConfigProvider* configs) {
    if (!m_overlaysLoaded) {
        if (configs == nullptr || !configs->Ready()) return &DataStatus::NOTLOADED;
        const DataStatus* status = LoadConfigs(*configs, m_usedOverlays, m_request->m_overlays, "overlay");
        if (status == &DataStatus::MISSING) return status;
        m_overlaysLoaded = status == &DataStatus::READY;
    }
    if (!m_underlaysLoaded) {
        if (configs == nullptr || !configs->Ready()) return &DataStatus::NOTLOADED;
        const DataStatus* status = LoadConfigs(*configs, m_usedUnderlays, m_request->m_underlays, "underlay");
        if (status == &DataStatus::MISSING) return status;
        m_underlaysLoaded = status == &DataStatus::READY;
    }
    return m_overlaysLoaded && m_underlaysLoaded ? &DataStatus::READY : &DataStatus::NOTLOADED;
}

// Starts one pool task, then waits for it by its flag. The call that starts the task returns
// NOTLOADED even if the task is already over; a later call gives READY.
const DataStatus* BuildTerrainMain::LoadMaterials() {
    if (m_materialsLoaded.load(std::memory_order_acquire)) return &DataStatus::READY;
    if (!m_materialsRequested && m_core->GetMaterialManager().MaterialsReady()) {
        m_materialsRequested = true;
        // Both config lists are done by now and no later step adds to m_usedMaterials, so the task
        // can read it without a lock.
        render::RenderDevice::Instance().RunOnThreadPoolRenderContext("LoadMaterials", [this](render::RenderContext&) {
            BuildTerrainRequestData& request = *m_request;
            graphics::MaterialManager& materials = m_core->GetMaterialManager();
            request.ClearMaterials();
            for (const std::set<int32_t>& ids : m_usedMaterials) {
                for (int32_t id : ids) {
                    if (request.m_materials.count(id) == 0) request.m_materials[id] = &materials.GetMaterial(id);
                }
            }
            graphics::TextureAtlasManager& atlases = m_core->GetTextureManager().GetTextureAtlasManager();
            for (size_t level = 0; level < m_usedMaterials.size(); ++level) {
                // A level without materials keeps a null atlas reference, which BuildTextureMeta
                // allows for.
                if (m_usedMaterials[level].empty()) continue;
                m_atlasReferences[level] = atlases.GetSharedAtlasRefFromMaterialIDs(
                    &graphicutils::TextureAtlasUsage::COMPRESSED,
                    std::vector<int32_t>(m_usedMaterials[level].begin(), m_usedMaterials[level].end()));
            }
            // Must stay the task's last act: once the flag is set, the destructor may go on and
            // free the job. The release pairs with the acquire loads, so a thread that sees true
            // also sees the materials and references written before it.
            m_materialsLoaded.store(true, std::memory_order_release);
        });
    }
    return &DataStatus::NOTLOADED;
}

const DataStatus* BuildTerrainMain::BuildTextureMeta() {
    if (m_textureMetaBuilt) return &DataStatus::READY;
    BuildTerrainRequestData& request = *m_request;
    for (size_t level = 0; level < m_usedMaterials.size(); ++level) {
        // Made for every level, so a level without materials gets an empty map, not a null one.
        shared_ptr<graphics::TerrainTextureMetaMap> meta = make_shared<graphics::TerrainTextureMetaMap>();
        const shared_ptr<graphics::TextureAtlasReference>& reference = m_atlasReferences[level];
        const shared_ptr<graphics::TextureAtlas> atlas =
            reference != nullptr ? reference->GetTextureAtlas() : shared_ptr<graphics::TextureAtlas>();
        for (int32_t id : m_usedMaterials[level]) {
            const auto it = request.m_materials.find(id);
            // A material that is absent or not valid gets no entry, so a reader of the map must
            // expect gaps.
            if (it == request.m_materials.end() || it->second == nullptr || !it->second->IsValid()) continue;
            const graphics::Material& material = *it->second;
            TVK_ASSERT_MSG(!material.IsMW7(), "!material->IsMW7(): %s",
                           "Using MW7 materials in terrain patches is currently unsupported");
            graphics::TerrainTextureMeta entry;
            if (atlas != nullptr) {
                std::array<uint16_t, 2> xy = {0, 0};
                atlas->GetMaterialSettingsSlotXY(xy, uint32_t(id));
                // Packs x into the low byte and y into the high byte, the shift binding tighter
                // than the or: (3, 2) gives 3 | 512 = 515. An x above 255 would run into y's bits,
                // and a y from 128 to 255 makes the stored value negative.
                entry.m_materialSettingsSlot = int16_t(xy[0] | xy[1] << 8);
            }
            entry.m_hasEmissiveMap = material.HasEmissiveMap();
            entry.m_hasSpecularMap = material.HasSpecularMap();
            entry.m_viewportMapID = material.GetViewportMapID();
            (*meta)[id] = entry;
        }
        request.m_textureMeta[level] = meta;
    }
    m_textureMetaBuilt = true;
    return &DataStatus::READY;
}

}  // namespace tvk::game
