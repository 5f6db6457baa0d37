/*
 * Moves map squares through stages of work: a square is queued as six cube faces, the faces are
 * rendered, the probe is read back, the pixels are projected to irradiance, and the result is set
 * on the square and cached. m_updateList, m_readbackQueue and m_tasks hold the waiting stages,
 * while m_pendingSquares spans them so that a square in progress is not queued twice. Progress
 * comes from repeated calls: RenderPendingEnvMaps fills the read-back queue and either update
 * method drains it. Only Project runs on pool threads and it touches no member; the containers
 * have no lock, so the other calls belong on one thread.
 */
#include "game/marrow5/engineworld/lights/light_probe_manager.h"

#include <algorithm>
#include <chrono>
#include <utility>

#include "core/assert.h"
#include "game/marrow5/engineworld/entities/terrain.h"
#include "game/marrow5/engineworld/world/scene_manager.h"
#include "game/marrow5/engineworld/world/world.h"
#include "game/marrow5/scene/environment_override.h"
#include "game/marrow5/scene/loaders/environment_loader.h"
#include "game/marrow5/scene/map_environment_settings.h"
#include "game/shared/client_keys.h"
#include "graphics/marrow7/effects/irradiance/light_probe.h"
#include "graphics/marrow7/effects/irradiance/light_probe_renderer.h"
#include "graphics/marrow7/gui/gui_manager.h"
#include "graphics/marrow7/lighting/sphericalharmonics/spherical_harmonics_texture_functions.h"
#include "graphics/marrow7/materials/effects/effect_manager.h"
#include "graphics/marrow7/materials/textures/texture_manager.h"
#include "graphics/marrow7/mw7_core.h"
#include "graphics/marrow7/scenegraph/graph_node.h"
#include "hal/render/device/render_device.h"
#include "hal/thread/thread_pool.h"
#include "logger/logger.h"
#include "math/vector/quaternion.h"
#include "math/volumes/aabb.h"
#include "tvl/string/hash_combine.h"

// The level is pasted behind ::tvk::logger::, so callers pass the bare enumerator name. Being a
// macro, it expands __FILE__ and __LINE__ where it is used, so the log names the calling line.
#define PROBE_LOG(level, ...)                                                                                        \
    ::tvk::logger::default_logger().Log(false, LOGGER_LIGHTPROBE, ::tvk::logger::level, __FILE__, __LINE__, \
                                        __VA_ARGS__)
#define PROBE_INFO(...) PROBE_LOG(LOGLEVEL_INFO, __VA_ARGS__)

namespace tvk::game {

namespace {

// Room for 32 squares of six faces before the list has to reallocate; this is a reservation, not a
// limit.
constexpr size_t RESERVED_UPDATES = 192;
constexpr size_t RESERVED_TASKS = 192;
// Measured from the top of the terrain's box. Before any configured offset, the ground straight
// below is therefore at least 5000 units away, which lies between the near and far planes.
constexpr float PROBE_HEIGHT_ABOVE_GROUND = 5000.0f;
constexpr float PROBE_NEAR = 128.0f;
constexpr float PROBE_FAR = 16384.0f;
constexpr int PROBE_MAX_RENDER_LEVEL = 4;

// Packs x into the high byte and z into the low one, so (50, 53) gives 50 * 256 + 53 = 12853. Keys
// are distinct only while both coordinates stay below 256.
uint16_t Key(const MapSquarePos& pos) { return uint16_t(pos.m_mapSquareX) << 8 | pos.m_mapSquareZ; }

// The face cameras turn without mirroring, and this engine's views are
// left-handed, while the projection reads each face in the cube map's own
// layout (a mirror of what a left-handed camera sees): each read-back face
// is mirrored back in place, the side faces left to right, the top and
// bottom faces top to bottom.
void MirrorFaceToCubeLayout(render::ImageData& face, size_t index, uint32_t texel) {
    unsigned char* pixels = face.m_pixelData.m_pData;
    // Rows are stepped by the pitch and not by side * texel, because a face is a view into a wider
    // strip and its next row lies a whole strip row further on.
    const size_t pitch = face.m_pixelData.m_RowPitch;
    const uint32_t side = face.m_width;
    // Faces come in the order +x, -x, +y, -y, -z, +z, so indices 2 and 3 are the top and bottom.
    const bool topOrBottom = index == 2 || index == 3;
    for (uint32_t row = 0; row < side; ++row) {
        for (uint32_t column = 0; column < side; ++column) {
            const uint32_t otherRow = topOrBottom ? side - 1 - row : row;
            const uint32_t otherColumn = topOrBottom ? column : side - 1 - column;
            // Each pair once: the first half of the rows or of the columns.
            if (topOrBottom ? otherRow <= row : otherColumn <= column) continue;
            // On a side face 4 texels wide, column 0 swaps with 3 and column 1 with 2; at column 2
            // the partner is 1 and the pair is skipped. Without the skip each pair would be
            // swapped twice and the face would end as it began.
            std::swap_ranges(pixels + row * pitch + column * texel, pixels + row * pitch + (column + 1) * texel,
                             pixels + otherRow * pitch + otherColumn * texel);
        }
    }
}

}  // namespace

// Settings are compared by value, so two separately loaded but equal records match. If either side
// has none, they match only when both have none.
bool MapSquareEnvInfo::operator==(const MapSquareEnvInfo& o) const {
    if (!(pos == o.pos)) return false;
    if (settings == nullptr || o.settings == nullptr) return settings == o.settings;
    return *settings == *o.settings;
}

// Must agree with operator==: equal settings have to hash alike for a cached entry to be found.
// Missing settings add nothing, which leaves a hash of the position alone. Different infos may
// still collide, so users of the hash also compare the infos.
size_t MapSquareEnvInfo::hash() const {
    uint64_t seed = 0;
    if (settings != nullptr) hash_combine(seed, settings->hash());
    hash_combine(seed, pos.m_mapSquareX);
    hash_combine(seed, pos.m_mapSquareZ);
    return size_t(seed);
}

LightProbeManager::LightProbeManager(graphics::MW7Core* core, graphics::EffectManager& effects, World* world)
    : m_core(core), m_effects(effects), m_world(world) {
    m_updateList.reserve(RESERVED_UPDATES);
    m_tasks.reserve(RESERVED_TASKS);
}

LightProbeManager::~LightProbeManager() {
    // Waiting needs a future whose result has not been taken. That holds here because a task
    // leaves m_tasks straight after its get().
    for (Task& task : m_tasks) task.result.wait();
}

shared_ptr<MapEnvironmentSettings> LightProbeManager::CurrentSettings() const {
    return m_world->GetCurrentEnvironmentSettings();
}

// Either answers from the cache at once or queues six faces and marks the square pending. A square
// that does not exist, or whose terrain has no valid box yet, is passed over without being queued,
// so it has to be requested again later.
void LightProbeManager::AddMapSquareToUpdateList(const MapSquarePos& pos) {
    // RenderPendingEnvMaps walks m_updateList by index while this flag is set; adding and sorting
    // entries during that walk would move them under it.
    if (m_processing) {
        PROBE_INFO("Called AddMapSquareToUpdateList while processing update requests - Ignoring call");
        return;
    }
    const shared_ptr<MapSquare> square = m_world->GetMapSquareEntity(pos.m_mapSquareX, pos.m_mapSquareZ);
    if (square == nullptr) return;
    if (const shared_ptr<MapEnvironmentSettings> settings = CurrentSettings()) {
        const MapSquareEnvInfo info{pos, settings};
        const size_t infoHash = info.hash();
        const IrradianceCache& cache = m_world->GetIrradianceCache();
        // Several entries can share a hash, so each candidate is compared in full before its
        // coefficients are used. A hit returns before the terrain is looked at, since nothing
        // needs rendering.
        for (auto [it, end] = cache.equal_range(infoHash); it != end; ++it) {
            if (!(it->second.m_envInfo == info)) continue;
            square->SetIrradianceSHConsts(it->second.m_coefficients, BLEND_MS);
            PROBE_INFO("Found irradiance for %u, %u in cache. Hash: %zu", unsigned(pos.m_mapSquareX),
                       unsigned(pos.m_mapSquareZ), infoHash);
            return;
        }
    }
    const Terrain* terrain = square->GetTerrain();
    if (terrain == nullptr || !terrain->GetCombinedBox().IsValid()) return;
    // The square stays pending until its result is applied or it is dropped, so this also turns
    // away requests made while it waits for read-back or projection.
    if (m_pendingSquares.count(pos) != 0) return;
    for (uint32_t i = 0; i < render::CUBE_FACE_COUNT; ++i) m_updateList.push_back({pos, render::GetCubeMapFace(i)});
    m_pendingSquares.insert(pos);
    World* world = m_world;
    // The lowest priority value is rendered first. The sort is not stable, so the faces of one
    // square may change order or mix with those of a square of equal priority; the completion test
    // in RenderPendingEnvMaps does not depend on their order.
    std::sort(m_updateList.begin(), m_updateList.end(),
              [world](const MapSquareUpdateInfo& a, const MapSquareUpdateInfo& b) {
                  return world->GetTargetMapSquarePriority(a.pos.m_mapSquareX, a.pos.m_mapSquareZ) <
                         world->GetTargetMapSquarePriority(b.pos.m_mapSquareX, b.pos.m_mapSquareZ);
              });
    PROBE_INFO("Recalculating irradiance for %u, %u", unsigned(pos.m_mapSquareX), unsigned(pos.m_mapSquareZ));
}

void LightProbeManager::AddAllExistingMapSquaresToUpdateList() {
    if (m_processing) {
        PROBE_INFO("Called AddAllExistingMapSquaresToUpdateList while processing update requests - Ignoring call");
        return;
    }
    PROBE_INFO("Requesting irradiance update for all mapsquares");
    // Clearing first matters: squares still marked pending would otherwise be turned away by
    // AddMapSquareToUpdateList instead of starting afresh.
    Clear();
    for (int32_t x = m_world->GetMapSquareMinX(); x <= m_world->GetMapSquareMaxX(); ++x) {
        for (int32_t z = m_world->GetMapSquareMinZ(); z <= m_world->GetMapSquareMaxZ(); ++z) {
            if (m_world->GetMapSquareEntity(x, z) == nullptr) continue;
            AddMapSquareToUpdateList(MapSquarePos(uint32_t(x), uint32_t(z)));
        }
    }
}

// Drops queued faces, waiting read-backs and black-read counts, so a square queued again starts
// with its full number of retries. Projections already running stay in m_tasks and are still
// applied when they finish.
void LightProbeManager::Clear() {
    m_updateList.clear();
    m_readbackQueue.clear();
    m_pendingSquares.clear();
    m_blackReads.clear();
}

// Hands the probe's rendering resources back to the renderer for another square. Does nothing when
// recycling is switched off, when there is no core, or when the square or its terrain has gone.
// RenderFace checks IsInit, so a probe given up here can be set up again.
void LightProbeManager::RecycleProbe(const MapSquarePos& pos) {
    if (!graphics::LightProbeRenderer::m_enableResourceRecycling || m_core == nullptr) return;
    const shared_ptr<MapSquare> square = m_world->GetMapSquareEntity(pos.m_mapSquareX, pos.m_mapSquareZ);
    if (square == nullptr || square->GetTerrain() == nullptr) return;
    graphics::LightProbeRenderer& renderer = m_core->GetLightProbeRenderer();
    renderer.RecycleRenderingResources(square->GetTerrain()->GetLightProbe());
    PROBE_INFO("Recycle lightprobe A %u, %u (%u free)", unsigned(pos.m_mapSquareX), unsigned(pos.m_mapSquareZ),
               unsigned(renderer.GetNumFreeLightProbeResources()));
}

// Places the probe, works out the sky exposure and draws one face into the probe's target. The
// square, its terrain, its environment loader and m_core are used without checks, because
// RenderPendingEnvMaps has tested them just before the call; another caller must do the same.
bool LightProbeManager::RenderFace(const MapSquareUpdateInfo& entry, uint32_t renderTick, int32_t renderArg,
                                   bool vendorCheck) {
    const shared_ptr<MapSquare> square = m_world->GetMapSquareEntity(entry.pos.m_mapSquareX, entry.pos.m_mapSquareZ);
    Terrain& terrain = *square->GetTerrain();
    graphics::LightProbe& probe = terrain.GetLightProbe();
    const unsigned x = entry.pos.m_mapSquareX, z = entry.pos.m_mapSquareZ;
    if (!probe.IsInit()) {
        graphics::LightProbeRenderer& renderer = m_core->GetLightProbeRenderer();
        const bool made = renderer.InitialiseLightProbe(probe);
        PROBE_INFO("Initialise lightprobe %u, %u (result %i) (%u free)", x, z, int(made),
                   unsigned(renderer.GetNumFreeLightProbeResources()));
        // No resources could be had for this probe, so the face stays queued and is tried again on
        // a later call.
        if (!made) return false;
    }

    const math::AABB& box = terrain.GetCombinedBox();
    // Half the height above the centre is the top of the box, and the probe goes 5000 above that.
    // A box centred at y 1000 with height 2000 puts it at 1000 + 1000 + 5000 = 7000, before the
    // terrain's world position is added.
    math::Vector3T<float> p = box.GetCentrePos() +
                              math::Vector3T<float>(0.0f, box.GetHeight() * 0.5f + PROBE_HEIGHT_ABOVE_GROUND, 0.0f) +
                              terrain.GetWorldPosition();
    // The world keeps no focus level of its own yet: the ground level's
    // record, which is every level's for a square not made of copied zones.
    EnvironmentLoader::SettingsPtr settings;
    const DataStatus* status = square->GetEnvironmentLoader()->GetEnvironmentSettings(
        settings, uint32_t(int32_t(p.x)), uint32_t(int32_t(p.z)), 0);
    TVK_ASSERT_MSG(status == &DataStatus::READY, "status == DataStatus::READY");
    TVK_ASSERT_MSG(settings, "environmentSettings");
    graphics::GraphNode* node = square->GetNode();
    // When the point falls inside the node's box, the position is worked out again from that box,
    // so that the capture starts above what the node encloses.
    if (node != nullptr && node->GetAABB().IsValid() && node->GetAABB().IsInside(p)) {
        p = node->GetAABB().GetCentrePos() +
            math::Vector3T<float>(0.0f, node->GetWorldAABB().GetHeight() * 0.5f + PROBE_HEIGHT_ABOVE_GROUND, 0.0f) +
            node->GetWorldTranslation();
    }
    const EnvLightProbeSettings defaults;
    const EnvLightProbeSettings& probeSettings = settings != nullptr ? settings->GetLightProbeSettings() : defaults;
    p += probeSettings.posOffset;
    probe.SetWorldPosition(p);

    // The sky's brightness in the capture; the world has no sky box of
    // its own yet to give it to, so the figure is worked out and kept for
    // the drawing to read.
    float exposure = probeSettings.overbright;
    auto* sceneManager = static_cast<SceneManager*>(m_world->GetSceneManager());
    if (sceneManager != nullptr && sceneManager->GetEnvironmentOverride() != nullptr) {
        const EnvironmentOverride& envOverride = *sceneManager->GetEnvironmentOverride();
        const LightProbeEnvironmentOverrides& probeOverride = envOverride.GetLightProbeOverrides();
        // Later sources win: the settings' overbright is the start, an active override replaces
        // it, and the static override-all value below replaces both.
        if (envOverride.HasAnyOverrides() && probeOverride.any && probeOverride.overbright.IsActive()) {
            exposure = probeOverride.overbright.Get();
        }
    }
    if (m_skyBoxOverbrightDefaultOverrideAll) exposure = m_skyBoxOverbrightDefaultValue;
    m_world->SetLightProbeSkyExposure(exposure);

    // A named local, so it lives until the function returns and therefore spans the render call
    // below; an unnamed temporary would be gone before it.
    const graphics::EffectStateSaveRestore effectState(
        m_effects, {{graphics::TRANSITIONS, false},
                    {graphics::SOFT_DISABLE_IRRADIANCE, true},
                    {graphics::MODEL_LOD, true},
                    {graphics::FORCE_LOW_MODEL_LOD, true}});
    const bool qualcomm = render::RenderDevice::Instance().GetGPUVendor() == hardware::GPU_VENDOR_QUALCOMM;
    // The two sets differ only in bit 0x08: it is cleared when the caller asks for the vendor
    // check and the GPU is not from Qualcomm, and kept otherwise.
    const uint32_t flags = vendorCheck && !qualcomm ? RENDER_FLAGS_VENDOR_CHECKED : RENDER_FLAGS;
    if (sceneManager == nullptr || probe.GetEnvMapRT() == nullptr) return false;
    return sceneManager->RenderWorldEnvMap(*probe.GetEnvMapRT(), p, math::QuaternionT<float>(0.0f, -1.0f, 0.0f, 0.0f),
                                           PROBE_NEAR, PROBE_FAR, renderTick, PROBE_MAX_RENDER_LEVEL, renderArg,
                                           entry.face, flags);
}

// Walks the list in priority order until maxFaces faces have been drawn. Only successful draws
// count towards the limit; dropped and failed entries do not.
void LightProbeManager::RenderPendingEnvMaps(uint32_t renderTick, uint32_t maxFaces, int32_t renderArg,
                                             bool vendorCheck) {
    if (m_updateList.empty()) return;
    // Nothing is drawn while atlas textures are still loading; the list is kept as it is for a
    // later call.
    if (m_core != nullptr && m_core->GetTextureManager().GetTextureAtlasManager().GetNumLoadingTextures() != 0) return;
    // Set only after the early returns, so that each path which raises the flag also reaches the
    // line that lowers it.
    m_processing = true;
    if (m_core != nullptr) m_core->GetGUIManager().Render();
    PROBE_LOG(LOGLEVEL_DEBUG, "Remaining light probes to render: %i", int(m_updateList.size()));

    uint32_t rendered = 0;
    // The index moves on only past entries that stay. After an erase the next entry has already
    // slid into position i.
    for (size_t i = 0; i < m_updateList.size() && rendered < maxFaces;) {
        // Copied rather than referenced, because erasing from the list would leave a reference
        // pointing at another entry while the code below still uses this one.
        const MapSquareUpdateInfo entry = m_updateList[i];
        const unsigned x = entry.pos.m_mapSquareX, z = entry.pos.m_mapSquareZ;
        const shared_ptr<MapSquare> square = m_world->GetMapSquareEntity(int32_t(x), int32_t(z));
        const Terrain* terrain = square != nullptr ? square->GetTerrain() : nullptr;
        const EnvironmentLoader* loader = square != nullptr ? square->GetEnvironmentLoader() : nullptr;
        // The square may have been unloaded since it was queued. Its mark is removed along with
        // the face, so that it can be requested again once it is back.
        if (terrain == nullptr || !terrain->GetCombinedBox().IsValid() || loader == nullptr || !loader->IsLoaded()) {
            m_pendingSquares.erase(entry.pos);
            m_updateList.erase(m_updateList.begin() + std::ptrdiff_t(i));
            continue;
        }
        // Without a core nothing can be drawn, but the loop still goes on to drop entries whose
        // squares are gone.
        if (m_core == nullptr) {
            ++i;
            continue;
        }
        if (!RenderFace(entry, renderTick, renderArg, vendorCheck)) {
            PROBE_INFO("MapSquare LightProbe RenderWorldEnvMap returned false, retrying: %u, %u (%i)", x, z,
                       int(entry.face));
            RecycleProbe(entry.pos);
            ++i;
            continue;
        }
        // The current entry is still in the list, so its own face is left out of the test. Looking
        // for any other face of the square works whatever order the faces were drawn in.
        const bool moreFaces = std::any_of(m_updateList.begin(), m_updateList.end(), [&](const MapSquareUpdateInfo& o) {
            return o.pos == entry.pos && o.face != entry.face;
        });
        // The last face closes the target for writing and only then queues the read-back. Each
        // round of six faces thus puts the square in the queue once.
        if (!moreFaces) {
            square->GetTerrain()->GetLightProbe().GetEnvMapRT()->WriteFinished();
            m_readbackQueue.push_back(entry.pos);
            PROBE_INFO("MapSquare LightProbe All Done: %u, %u", x, z);
        }
        PROBE_INFO("MapSquare LightProbe Done: %u, %u (%i)", x, z, int(entry.face));
        m_updateList.erase(m_updateList.begin() + std::ptrdiff_t(i));
        ++rendered;
    }

    m_processing = false;
    // The exposure is meant for probe captures only, so it goes back to zero before other drawing
    // can read it.
    m_world->SetLightProbeSkyExposure(0.0f);
    if (m_core != nullptr) m_core->GetGUIManager().ResetBatchState();
}

int LightProbeManager::GetProbeTextureData(graphics::LightProbe& probe, ProbeFaceImages& images) {
    render::BufferedRenderTargets* targets = probe.GetEnvMapRT().get();
    if (targets == nullptr || !targets->IsReadyToRead()) return PROBE_DATA_NOT_READY;
    render::ImageData& strip = images.strip;
    if (!targets->CopyColourTargetData(strip) || strip.m_pixelData.m_pData == nullptr) return PROBE_DATA_MISSING;
    TVK_ASSERT_MSG(strip.m_format == render::Format::FORMAT_R8G8B8A8_UNORM,
                   "cubeImageData.m_format == render::Format::FORMAT_R8G8B8A8_UNORM");
    const uint32_t side = strip.m_height;
    // The six faces lie side by side, so a strip 64 high must be at least 384 wide. Refusing a
    // zero height also keeps the division below from dividing by zero.
    if (side == 0 || strip.m_width < side * ProbeFaceImages::FACE_COUNT) return PROBE_DATA_MISSING;
    // A probe nothing was drawn into reads back as cleared, all zero.
    const unsigned char* bytes = strip.m_pixelData.m_pData;
    if (std::all_of(bytes, bytes + strip.m_sizeInBytes, [](unsigned char b) { return b == 0; })) {
        return PROBE_DATA_NOT_READY;
    }
    // Bytes per texel: a 384 by 64 strip of 98304 bytes gives 98304 / 24576 = 4.
    const uint32_t texel = strip.m_sizeInBytes / (strip.m_width * strip.m_height);
    for (size_t i = 0; i < ProbeFaceImages::FACE_COUNT; ++i) {
        render::ImageData& face = images.faces[i];
        // With side 64 and 4 bytes per texel, face 2 starts 512 bytes into the strip's first row.
        face.m_pixelData.m_pData = strip.m_pixelData.m_pData + i * side * texel;
        face.m_pixelData.m_RowPitch = strip.m_pixelData.m_RowPitch;
        face.m_pixelData.m_SlicePitch = strip.m_pixelData.m_SlicePitch;
        // The strip alone frees the pixels. The faces are valid only as long as the strip is, and
        // mirroring them changes the strip itself.
        face.m_pixelData.m_OwnsData = false;
        face.m_width = side;
        face.m_height = side;
        face.m_format = strip.m_format;
        // Counts the face's own pixels only. They are spread over rows a whole strip apart, so
        // this is not the span they cover in memory.
        face.m_sizeInBytes = side * side * texel;
        MirrorFaceToCubeLayout(face, i, texel);
    }
    return PROBE_DATA_DONE;
}

// Does not touch the queue or the pending set; the caller acts on the answer. The images are fit
// for use only with PROJECT, although they may have been allocated for the other answers too.
LightProbeManager::ReadResult LightProbeManager::ReadProbe(const MapSquarePos& pos,
                                                           shared_ptr<ProbeFaceImages>& images) {
    const unsigned x = pos.m_mapSquareX, z = pos.m_mapSquareZ;
    const shared_ptr<MapSquare> square = m_world->GetMapSquareEntity(int32_t(x), int32_t(z));
    if (square == nullptr) return ReadResult::DROP;
    Terrain* terrain = square->GetTerrain();
    if (terrain == nullptr || !terrain->GetLightProbe().IsInit()) {
        PROBE_INFO("Retrying LightProbe Read (terrain/probe not ready): %u, %u", x, z);
        return ReadResult::RETRY;
    }
    images = make_shared<ProbeFaceImages>();
    graphics::LightProbe& probe = terrain->GetLightProbe();
    // Sampled before the read because PROBE_DATA_NOT_READY covers two cases: a copy still in
    // flight and a copy that came back all zero. Only the second may use up a black read.
    const bool wasReady = probe.GetEnvMapRT()->IsReadyToRead();
    switch (GetProbeTextureData(probe, *images)) {
        case PROBE_DATA_DONE:
            m_blackReads.erase(Key(pos));
            return ReadResult::PROJECT;
        case PROBE_DATA_MISSING:
            RecycleProbe(pos);
            PROBE_INFO("Nullptr returned for light probe texture data read back: %u, %u", x, z);
            return ReadResult::DROP;
        default:
            break;
    }
    if (!wasReady) {
        PROBE_INFO("Retrying LightProbe Read (readback not ready): %u, %u", x, z);
        return ReadResult::RETRY;
    }
    // All black: a failed read, tried again a few times; then the square
    // keeps the default sky rather than being lit as if in a cave.
    uint32_t& reads = m_blackReads[Key(pos)];
    // A new count starts at zero, so reads 1, 2 and 3 ask for another try and the fourth falls
    // through to the default irradiance.
    if (++reads <= MAX_BLACK_READS) {
        PROBE_INFO("Retrying LightProbe Read (all black): %u, %u (%u)", x, z, reads);
        return ReadResult::RETRY;
    }
    // Forgetting the count lets a later request for this square begin again with all its retries.
    m_blackReads.erase(Key(pos));
    square->SetDefaultIrradianceSHConsts();
    RecycleProbe(pos);
    PROBE_LOG(LOGLEVEL_WARN, "Light probe read back all black %u times, using the default irradiance: %u, %u",
              unsigned(MAX_BLACK_READS + 1), x, z);
    return ReadResult::DROP;
}

// Static and free of shared state, so it can run on a pool thread or directly in
// UpdatePendingLightProbeSH. The settings only label the result for the cache; they do not alter
// the coefficients.
MapSquareEnvIrradianceInfo LightProbeManager::Project(const ProbeFaceImages& images, const MapSquarePos& pos,
                                                      const shared_ptr<MapEnvironmentSettings>& settings) {
    // Order 3 has 3 * 3 = 9 coefficients per colour channel, so these sizes must change together
    // with the order passed below.
    float red[9] = {}, green[9] = {}, blue[9] = {};
    graphics::SHProjectCubeMap(3, images.faces.data(), images.faces.size(), red, green, blue);
    graphics::IrradianceSHCoefConsts coefficients;
    graphics::ComputeIrradianceSHCoefs(coefficients, 3, red, green, blue, 1.0f, 1.0f, 1.0f);
    const MapSquareEnvInfo info{pos, settings};
    return MapSquareEnvIrradianceInfo(info, info.hash(), coefficients);
}

// Last step for both update methods. A square unloaded in the meantime is skipped, but its result
// is still cached, so it need not be rendered again if it returns under equal settings.
void LightProbeManager::ApplyResult(const MapSquareEnvIrradianceInfo& result, const MapSquarePos& pos) {
    const unsigned x = pos.m_mapSquareX, z = pos.m_mapSquareZ;
    if (const shared_ptr<MapSquare> square = m_world->GetMapSquareEntity(int32_t(x), int32_t(z))) {
        square->SetIrradianceSHConsts(result.m_coefficients, BLEND_MS);
        RecycleProbe(pos);
    }
    if (result.m_isValid) {
        AddSHCoefToCache(result);
        PROBE_INFO("Calculated irradiance for %u, %u. Hash: %zu", x, z, result.m_hash);
    }
    m_pendingSquares.erase(pos);
}

void LightProbeManager::UpdatePendingLightProbeSHAsync() {
    // The length is fixed beforehand because retried squares go to the back of the same queue;
    // testing for an empty queue instead would spin on a probe that is not ready.
    const size_t count = m_readbackQueue.size();
    for (size_t i = 0; i < count; ++i) {
        const MapSquarePos pos = m_readbackQueue.front();
        m_readbackQueue.pop_front();
        shared_ptr<ProbeFaceImages> images;
        switch (ReadProbe(pos, images)) {
            case ReadResult::RETRY:
                m_readbackQueue.push_back(pos);
                break;
            case ReadResult::DROP:
                m_pendingSquares.erase(pos);
                break;
            case ReadResult::PROJECT: {
                // The settings are held weakly: a projection outliving them
                // caches under the square alone.
                weak_ptr<MapEnvironmentSettings> settings = CurrentSettings();
                // The task shares ownership of the images, which keeps the pixels alive after this
                // loop iteration, and it does not capture the manager.
                m_tasks.push_back({pos, ThreadPoolSingleton::Instance().AddTask(
                                            "SHCalculate", [images, pos, settings]() {
                                                return Project(*images, pos, settings.lock());
                                            })});
                break;
            }
        }
    }
    for (size_t i = 0; i < m_tasks.size();) {
        // A zero timeout only polls, so unfinished projections are left for the next call and
        // results are applied as they finish, not in the order they were started.
        if (m_tasks[i].result.wait_for(std::chrono::seconds(0)) != std::future_status::ready) {
            ++i;
            continue;
        }
        // The result and position are taken out before the erase destroys the task. get() also
        // empties the future, so the task must not stay in the list.
        const MapSquareEnvIrradianceInfo result = m_tasks[i].result.get();
        const MapSquarePos pos = m_tasks[i].pos;
        m_tasks.erase(m_tasks.begin() + std::ptrdiff_t(i));
        ApplyResult(result, pos);
    }
}

// Unlike the asynchronous method, this one stops at the first square that is not ready and leaves
// it at the front, so the squares behind it wait too. Dropped squares count towards maxCount.
void LightProbeManager::UpdatePendingLightProbeSH(uint32_t maxCount) {
    for (uint32_t n = 0; n < maxCount && !m_readbackQueue.empty(); ++n) {
        const MapSquarePos pos = m_readbackQueue.front();
        shared_ptr<ProbeFaceImages> images;
        const ReadResult read = ReadProbe(pos, images);
        if (read == ReadResult::RETRY) return;
        m_readbackQueue.pop_front();
        if (read == ReadResult::DROP) {
            m_pendingSquares.erase(pos);
            continue;
        }
        ApplyResult(Project(*images, pos, CurrentSettings()), pos);
    }
}

// Replaces an entry with an equal env info, which keeps at most one per square and settings.
// Entries that merely share the hash are left alone.
void LightProbeManager::AddSHCoefToCache(const MapSquareEnvIrradianceInfo& info) {
    TVK_ASSERT_MSG(info.m_isValid, "irradianceInfo.m_isValid");
    IrradianceCache& cache = m_world->GetIrradianceCache();
    for (auto [it, end] = cache.equal_range(info.m_hash); it != end; ++it) {
        if (it->second.m_envInfo == info.m_envInfo) {
            // Erasing invalidates the iterator, so the loop has to end here; no second match can
            // exist.
            cache.erase(it);
            break;
        }
    }
    cache.emplace(info.m_hash, info);
}

}  // namespace tvk::game
