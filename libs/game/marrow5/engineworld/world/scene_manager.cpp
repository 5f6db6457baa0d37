/*
 * Keeps a list of worlds plus an index naming the active one, and passes ticks, loading, building
 * and drawing on to that world. Creating a world appends it and makes it active; resetting or
 * removing worlds corrects the active and the stored index, so the two must change together with
 * the list. The main view, the cube faces and the strip faces end in the same internal draw call,
 * which clears the targets when no world is active. Particle code reads ground heights back
 * through this object, which registers itself on construction and withdraws on destruction.
 */
#include "game/marrow5/engineworld/world/scene_manager.h"

#include <algorithm>
#include <cmath>

#include "cask/store/cask_archive.h"
#include "core/assert.h"
#include "framework/graphicsapp/graphics_app.h"
#include "game/marrow5/engineworld/lights/light_source.h"
#include "game/marrow5/scene/scene_log.h"
#include "graphics/graphicutils/createprimitive/cubemap_face_rotations.h"
#include "graphics/marrow7/lighting/shadowmapping/point_light_sm_manager.h"
#include "graphics/marrow7/mw7_core.h"
#include "graphics/marrow7/postprocess/equirectangular_renderer.h"
#include "graphics/view/camera.h"
#include "graphics/view/view_transforms.h"
#include "hal/render/buffers/device_buffers.h"
#include "hal/render/buffers/pooled_buffer.h"
#include "hal/render/context/render_context.h"
#include "hal/render/device/render_device.h"
#include "hal/render/state/builtin_states.h"
#include "hal/render/targets/buffered_render_targets.h"
#include "hal/render/targets/render_targets.h"
#include "hal/render/textures/texture.h"
#include "hal/render/utils/render_types.h"
#include "math/matrix/matrix33.h"
#include "math/matrix/matrix44.h"

namespace tvk::game {

namespace {

// Marks both the active and the stored index as empty; list positions start at 0, so -1 can't
// collide with one.
constexpr int32_t NO_WORLD = -1;
// Fine units along one tile side. Tile coordinates are multiplied by it to get world positions.
constexpr int32_t TILE = 128;
// Shift from fine units to map squares: 1 << 13 is 8192, which is 64 tiles of 128 units.
constexpr int32_t SQUARE_SHIFT = 13;

// One row of a priming table: the buffer size, then how many of that size to create.
struct PooledSizes {
    uint32_t size;
    uint32_t count;
};
// This table is used only when the device reports uniform buffers; the index and vertex tables
// below apply regardless.
constexpr PooledSizes SHADER_CONST_BUFFERS[] = {{16, 128}, {32, 16}, {64, 128}, {256, 256}, {1024, 32}};
constexpr PooledSizes INDEX_BUFFERS[] = {{64, 4}, {128, 4}, {512, 4}, {1024, 4}, {2048, 4}, {4096, 24}};
constexpr PooledSizes VERTEX_BUFFERS[] = {{16, 32},    {32, 32},    {64, 32},    {128, 128},  {256, 128},
                                          {512, 128},  {1024, 128}, {2048, 128}, {4096, 128}, {8192, 128},
                                          {16384, 160}, {32768, 92}, {49152, 32}};

// Taking the array by reference lets N be deduced, so rows can be added to a table without keeping
// a separate count.
template <class Buffer, size_t N>
void CreatePermanent(const PooledSizes (&sizes)[N]) {
    for (const PooledSizes& s : sizes) render::CreatePermanentBuffers<Buffer>(s.size, s.count);
}

// A perspective camera of 90 degrees at the position, for one cube face.
graphics::Camera FaceCamera(const math::Vector3T<float>& position, uint32_t width, uint32_t height, float nearClip,
                            float farClip) {
    graphics::Camera camera(tvk::PERSPECTIVE_PROJECTION);
    // A quarter turn per face: with a square aspect, six such views meet edge to edge and cover
    // every direction. Rotation is left for the caller to set.
    camera.SetVerticalFov(float(M_PI) * 0.5f);
    camera.SetAspect(float(height != 0 ? width / height : 0u));
    camera.SetNearClip(nearClip);
    camera.SetFarClip(farClip);
    camera.SetPos(position);
    return camera;
}

}  // namespace

// Members are initialised in the order the header declares them, not the order written here, so a
// new initialiser may depend only on members declared earlier there.
SceneManager::SceneManager(CaskResourceProvider* resourceProvider, graphics::MW7Core* mw7Core,
                           ConfigProvider* configProvider, PlayerVarDomain* playerVarDomain,
                           AssetBuilder* assetBuilder)
    : m_resourceProvider(resourceProvider),
      m_configProvider(configProvider),
      m_playerVarDomain(playerVarDomain),
      m_assetBuilder(assetBuilder),
      m_mw7Core(mw7Core),
      m_mapAreaList(resourceProvider) {
    TVK_ASSERT_MSG(resourceProvider != nullptr && mw7Core != nullptr && configProvider != nullptr &&
                       assetBuilder != nullptr,
                   "resourceProvider != nullptr && mw7Core != nullptr && configProvider != nullptr && "
                   "assetBuilder != nullptr");
    m_sceneArchives = {CaskArchive::CASK_CONFIG_LOC, CaskArchive::CASK_MAPS,          CaskArchive::CASK_MODELSMW7,
                       CaskArchive::CASK_MATERIALS,  CaskArchive::CASK_CONFIG_BILLBOARD, CaskArchive::CASK_CONFIG_PARTICLE};
    CreateRenderingResources();
    // The particle manager holds a pointer to this object from here on, which is why the
    // destructor has to take it back.
    m_mw7Core->GetParticleManager().SetHeightProvider(this);
    m_equirectangularRenderer = make_shared<graphics::EquirectangularRenderer>(m_mw7Core);
}

// Rendering resources go first because that step walks the world list, which ResetWorlds then
// empties. The irradiance cache is declared ahead of the worlds in the class, so it is still alive
// while they are torn down.
SceneManager::~SceneManager() {
    DestroyRenderingResources();
    ResetWorlds();
    // Another provider may have been installed since construction; only our own registration is
    // withdrawn.
    if (m_mw7Core->GetParticleManager().GetHeightProvider() == this) {
        m_mw7Core->GetParticleManager().SetHeightProvider(nullptr);
    }
}

void SceneManager::CreateRenderingResources() {
    if (render::RenderDevice::Instance().GetDeviceCaps().m_UniformBuffers) {
        CreatePermanent<render::ShaderConstBuffer>(SHADER_CONST_BUFFERS);
    }
    CreatePermanent<render::IndexBuffer>(INDEX_BUFFERS);
    CreatePermanent<render::VertexBuffer>(VERTEX_BUFFERS);
}

// Releases what the worlds hold but leaves them in the list. The permanent buffers primed by
// CreateRenderingResources aren't touched here.
void SceneManager::DestroyRenderingResources() {
    for (const shared_ptr<World>& world : m_worlds) world->DestroyRenderingResources();
}

// Both creation paths end here. The world receives a pointer to the manager's cache, not a copy,
// so the cache must outlive it.
void SceneManager::AddWorld(const shared_ptr<World>& world) {
    world->SetSharedIrradianceCache(&m_irradianceCache);
    // Taken before the push, the size is the index the new world is about to get: with two worlds
    // in the list it becomes 2.
    m_activeWorld = int32_t(m_worlds.size());
    m_worlds.push_back(world);
}

void SceneManager::CreateWorldFromWorldArea(const shared_ptr<WorldAreaType>& worldArea, int32_t minX, int32_t minZ,
                                            int32_t maxX, int32_t maxZ, bool reset) {
    // Resetting before the new world is added leaves it at index 0. Without a reset, earlier
    // worlds stay in the list but stop being the active one.
    if (reset) ResetWorlds();
    AddWorld(tvk::make_shared<World>(this, m_mw7Core, m_resourceProvider, m_configProvider, m_playerVarDomain,
                                m_assetBuilder, worldArea, BUILD_MODE_WORLD_AREA, minX, minZ, maxX, maxZ,
                                shared_ptr<World::RegionData>()));
}

bool SceneManager::CreateWorldFromRegionData(const CoordGrid& origin, int32_t sizeX, int32_t sizeZ,
                                             const shared_ptr<World::RegionData>& regionData, BuildMode buildMode,
                                             bool reset) {
    if (reset) ResetWorlds();
    // The bounds passed on are in map squares, while the sizes arrive in zones. An origin in
    // square 50 with a sizeX of 16 gives 50 to 52; a size that isn't a multiple of 8 is rounded
    // down, so 13 zones add 1.
    const int32_t x = int32_t(origin.GetMapSquareX());
    const int32_t z = int32_t(origin.GetMapSquareZ());
    // A map square is 8 zones a side.
    AddWorld(tvk::make_shared<World>(this, m_mw7Core, m_resourceProvider, m_configProvider, m_playerVarDomain,
                                m_assetBuilder, shared_ptr<WorldAreaType>(), buildMode, x, z, x + sizeX / 8, z + sizeZ / 8, regionData));
    return true;
}

// Returns a reference to a slot in the list, so it must not be kept across a call that adds,
// erases or resets worlds. An index past the end, possible through SetActiveWorld, gives NullWorld
// as well.
const shared_ptr<World>& SceneManager::GetActiveWorld() const {
    if (m_activeWorld == NO_WORLD || m_activeWorld >= int32_t(m_worlds.size())) return World::NullWorld;
    return m_worlds[size_t(m_activeWorld)];
}

// Saves the index, not the world itself. That is why removing temporary worlds also adjusts the
// stored value.
void SceneManager::StoreCurrentActiveWorld() {
    TVK_ASSERT_MSG(m_storedActiveWorld == -1,
                   "SceneMananger.storeCurrentActiveWorld - Cannot store active world when already stored");
    m_storedActiveWorld = m_activeWorld;
}

void SceneManager::RestoreCurrentActiveWorld() {
    TVK_ASSERT_MSG(m_storedActiveWorld != -1,
                   "SceneMananger.restoreCurrentActiveWorld - Cannot restore active world when none is stored");
    m_activeWorld = m_storedActiveWorld;
    // Emptying the slot is what lets the next store pass its assert.
    m_storedActiveWorld = NO_WORLD;
}

// Clears and erases each world flagged as temporary, correcting both indices after every single
// erase. With worlds 0, 1 and 2, where 0 is temporary and 2 is active, the active index becomes 1
// and still names the same world.
void SceneManager::RemoveTemporaryWorlds() {
    // Both indices must keep naming the same worlds: one before an erased
    // world moves down, one at it names none.
    auto follow = [](int32_t& index, int32_t erased) {
        if (index == NO_WORLD) return;
        if (index == erased) {
            // If the active world itself was erased, no other takes its place: GetActiveWorld
            // gives NullWorld until an index is set, restored or a world is added.
            index = NO_WORLD;
        } else if (erased < index) {
            --index;
        }
    };
    // The index advances only past worlds that stay. After an erase the next world has slid into
    // position i and must be tested there.
    for (size_t i = 0; i < m_worlds.size();) {
        if (!m_worlds[i]->GetTemporaryMap()) {
            ++i;
            continue;
        }
        m_worlds[i]->Clear();
        m_worlds.erase(m_worlds.begin() + ptrdiff_t(i));
        follow(m_activeWorld, int32_t(i));
        follow(m_storedActiveWorld, int32_t(i));
    }
}

// Empties the list and checks that each world really dies. A weak pointer taken beforehand can
// tell whether the world survives without keeping it alive.
void SceneManager::ResetWorlds() {
    for (shared_ptr<World>& world : m_worlds) {
        weak_ptr<World> weak = world;
        world->Clear();
        // The manager's own reference has to go before the lock below; otherwise every world would
        // look as if something still held it.
        world.reset();
        if (const shared_ptr<World> alive = weak.lock()) {
            // The locked pointer is itself one owner, so it is subtracted: a use count of 3 means
            // two outside references.
            SCENE_WARN("%d World references are still being held on reset - check for orphan Entities.",
                       int(alive.use_count() - 1));
            // A string literal is never null, so its negation is false and the assert fires
            // whenever this point is reached. The text only serves as the message.
            TVK_ASSERT(!"world references held on reset");
        }
    }
    m_worlds.clear();
    m_activeWorld = NO_WORLD;
    m_storedActiveWorld = NO_WORLD;
    // Forgets the last preload position, since it belonged to a world that is now gone.
    m_lastPreloadCoordinate = CoordGrid(-1, 0, 0, 0, 0);
}

void SceneManager::MainLogic(uint32_t tick) {
    if (const shared_ptr<World>& world = GetActiveWorld()) world->MainLogic(tick);
}

// Ensures the active world is built from the given area, then loads around the coordinate. Areas
// are compared by pointer, so an equal area held in another object causes a full rebuild.
int SceneManager::Preload(uint32_t tick, const shared_ptr<WorldAreaType>& worldArea, const CoordGrid& coordinate,
                          const EntityLoadMetrics& metrics) {
    const shared_ptr<World>& world = GetActiveWorld();
    // Creation with reset empties the list that the reference above points into. It isn't used
    // after this line; Load looks up the active world again.
    if (!world || world->GetWorldArea() != worldArea) CreateWorldFromWorldArea(worldArea, 0, 0, 98, 198, true);
    // Must follow the creation, because ResetWorlds overwrites this field.
    m_lastPreloadCoordinate = coordinate;
    return Load(tick, coordinate, metrics);
}

// Converts the tile coordinate to fine units and hands over to the world's own preload. Tile 3200
// becomes 409600, the tile's low corner rather than its centre, at height 0.
int SceneManager::Load(uint32_t tick, const CoordGrid& coordinate, const EntityLoadMetrics& metrics) {
    const shared_ptr<World>& world = GetActiveWorld();
    if (!world) return 0;
    const math::Vector3T<float> position(float(coordinate.x * TILE), 0.0f, float(coordinate.z * TILE));
    return world->Preload(tick, position, metrics);
}

// A result of 0 is ambiguous: the context may not be ready, there may be no active world, or the
// world itself may have returned 0.
int SceneManager::BuildWorld(uint32_t tick, const CoordFine& coordinate, const EntityLoadMetrics& metrics,
                             World::LoadingState loadingState) {
    // A device without its primary context reports itself lost.
    if (render::RenderDevice::Instance().GetReadyState() != render::RenderContextReadyState::STATE_READY) {
        SCENE_DEBUG("Skipping world build - render context not ready");
        return 0;
    }
    const shared_ptr<World>& world = GetActiveWorld();
    if (!world) return 0;
    return world->Build(tick, coordinate.position, metrics, loadingState);
}

// Order matters: light probe face, then the optional spherical capture, then the main view. The
// capture draws the same world from other angles, so the main view comes last to leave its own
// visibility for the pickables.
bool SceneManager::RenderWorld(render::RenderTargets& targets, uint32_t tick, const graphics::ViewTransforms& transforms,
                               float nearClip, float farClip, const render::Viewport& viewport, const CoordFine& focus,
                               int maxRenderLevel, uint32_t flags, bool updatePickables) {
    // One probe face a frame, in the loading state that skips the vendor check.
    if (const shared_ptr<World>& world = GetActiveWorld(); world != World::NullWorld) {
        world->RenderLightProbeEnvMaps(tick, 1, 9, 2);
    }
    // The capture needs both conditions: the renderer may be enabled while its cube target is
    // still null.
    const shared_ptr<render::RenderTargets>& capture = m_equirectangularRenderer->GetCubeMapRT();
    if (m_equirectangularRenderer->IsEnabled() && capture) {
        // The camera's orientation: the rotation of the camera matrix (the
        // inverse of the view), transposed.
        math::Matrix44T<float> camera = transforms.GetViewMatrix();
        // Inverting the view matrix yields the camera's placement in the world, whose upper 3x3
        // part is the rotation.
        camera.Invert();
        math::Matrix33T<float> rotation(math::Vector3T<float>(camera.m[0].x, camera.m[0].y, camera.m[0].z),
                                        math::Vector3T<float>(camera.m[1].x, camera.m[1].y, camera.m[1].z),
                                        math::Vector3T<float>(camera.m[2].x, camera.m[2].y, camera.m[2].z));
        rotation.Transpose();
        math::QuaternionT<float> orientation;
        orientation.FromRotationMatrix(rotation);
        const GraphicsApp* app = GraphicsApp::Instance();
        // Asks for all six faces, but the last argument drops those the equirectangular renderer
        // doesn't report as visible. The frame count stands in for the tick whenever an
        // application instance exists.
        RenderWorldEnvMap(*capture, transforms.GetCameraPos(), orientation, nearClip, farClip,
                          app ? app->GetFrameCount() : tick, 3, -1, render::CUBEFACE_POSITIVE_X, 6, true);
    }
    const bool drawn =
        RenderWorldInternal(targets, tick, transforms, nearClip, farClip, viewport, focus, maxRenderLevel, -1, flags);
    // The pickables are those of the view just drawn: the graph's nodes
    // carry this frame's visibility only after it.
    if (drawn && updatePickables) GetActiveWorld()->UpdatePickableEntities(tick, focus.position);
    return drawn;
}

// The shared end of every draw path in this class. The result is that of MainDraw, or false after
// the fallback clear.
bool SceneManager::RenderWorldInternal(render::RenderTargets& targets, uint32_t tick,
                                       const graphics::ViewTransforms& transforms, float nearClip, float farClip,
                                       const render::Viewport& viewport, const CoordFine& focus, int maxRenderLevel,
                                       int viewParameter, uint32_t flags) {
    if (const shared_ptr<World>& world = GetActiveWorld(); world != World::NullWorld) {
        return world->MainDraw(targets, tick, transforms, nearClip, farClip, viewport, focus, maxRenderLevel,
                               viewParameter, flags);
    }
    // Nothing to draw: the view shows transparent black rather than what
    // the targets held before.
    render::RenderContext& context = graphics::MW7Core::GetRenderContext();
    // Targets and viewport are bound before the clear because it acts on whatever the context has
    // bound.
    context.SetRenderTargets(&targets);
    context.SetViewports(&viewport, 1);
    context.SetBlendState(&render::BuiltinStates::Instance().m_OpaqueBlendState);
    const math::Vector4 transparent(0.0f, 0.0f, 0.0f, 0.0f);
    context.ClearRenderTargets(&transparent, 1);
    return false;
}

// Draws the chosen faces one after another with a single camera, changing only its rotation and
// the bound face. Results of the single draws aren't collected.
int SceneManager::RenderWorldEnvMap(render::RenderTargets& targets, const math::Vector3T<float>& position,
                                    const math::QuaternionT<float>& orientation, float nearClip, float farClip,
                                    uint32_t tick, int maxRenderLevel, int viewParameter, int32_t firstFace,
                                    int faceCount, bool onlyEnabledFaces) {
    // All six rotations are worked out once, relative to the given orientation, and then picked by
    // face index.
    const std::array<math::QuaternionT<float>, 6> rotations = graphicutils::CUBEMAP_FACE_CAMERA_ROTATIONS(orientation);
    // Size comes from the first colour texture when there is one, otherwise from the targets
    // themselves.
    const render::Texture* face0 = targets.GetColourTargetTextures().empty() ? nullptr
                                                                             : targets.GetColourTargetTextures()[0];
    const uint32_t width = face0 ? face0->GetDesc().m_Width : targets.GetWidth();
    const uint32_t height = face0 ? face0->GetDesc().m_Height : targets.GetHeight();
    graphics::Camera camera = FaceCamera(position, width, height, nearClip, farClip);
    const CoordFine focus(0, position);
    render::Viewport viewport;
    viewport.m_Width = int32_t(width);
    viewport.m_Height = int32_t(height);
    viewport.m_MinDepth = 0.0f;
    viewport.m_MaxDepth = 1.0f;

    int begin = 0, end = int(render::CUBE_FACE_COUNT);
    if (firstFace != -1) {
        begin = render::GetCubeMapFaceIndex(firstFace);
        // The range is cut at the last face and doesn't wrap: starting at index 4 with a count of
        // 6 gives min(6, 10) = 6, so faces 4 and 5 are drawn.
        end = std::min(int(render::CUBE_FACE_COUNT), begin + faceCount);
    }
    for (int face = begin; face < end; ++face) {
        if (onlyEnabledFaces && !m_equirectangularRenderer->GetFaceVisible(face)) continue;
        camera.SetRot(rotations[size_t(face)]);
        const graphics::ViewTransforms transforms(camera);
        // Colour slot 0 must point at this face before drawing, or the view would land on the face
        // bound last.
        targets.SetTargetCubeMapFace(0, render::GetCubeMapFace(uint32_t(face)));
        RenderWorldInternal(targets, tick, transforms, nearClip, farClip, viewport, focus, maxRenderLevel,
                            viewParameter, 1);
    }
    // Counts faces in range, including those skipped as not visible: six in range with two visible
    // still returns 6.
    return end - begin;
}

// Draws one face into a slice of a wide texture, using the viewport to select the slice instead of
// binding a cube face.
bool SceneManager::RenderWorldEnvMap(render::BufferedRenderTargets& bufferedTargets,
                                     const math::Vector3T<float>& position,
                                     const math::QuaternionT<float>& orientation, float nearClip, float farClip,
                                     uint32_t tick, int maxRenderLevel, int viewParameter, int32_t face,
                                     uint32_t flags) {
    const int32_t index = render::GetCubeMapFaceIndex(face);
    TVK_ASSERT_MSG(index < int32_t(render::CUBE_FACE_COUNT) && index >= 0,
                   "GetCubeMapFaceIndex(cubeFace) < CUBEFACE_NTYPES && GetCubeMapFaceIndex(cubeFace) >= 0");
    // Still turns away an invalid face where the assert doesn't stop execution, before the index
    // is used to pick a rotation.
    if (index < 0) return false;
    render::RenderTargets* write = bufferedTargets.GetWriteRT();
    if (write == nullptr || write->GetColourTargetTextures().empty()) return false;
    const render::Texture* strip = write->GetColourTargetTextures()[0];
    // The strip's width is shared by six faces: 3072 wide gives 512 for each.
    const uint32_t faceWidth = strip->GetDesc().m_Width / render::CUBE_FACE_COUNT;
    const uint32_t height = strip->GetDesc().m_Height;
    graphics::Camera camera = FaceCamera(position, faceWidth, height, nearClip, farClip);
    camera.SetRot(graphicutils::CUBEMAP_FACE_CAMERA_ROTATIONS(orientation)[size_t(index)]);
    const graphics::ViewTransforms transforms(camera);
    render::Viewport viewport;
    // Moves the viewport to the face's slice: with 512-wide faces, index 2 starts at x = 1024.
    viewport.m_X = int32_t(faceWidth) * index;
    viewport.m_Width = int32_t(faceWidth);
    viewport.m_Height = int32_t(height);
    viewport.m_MinDepth = 0.0f;
    viewport.m_MaxDepth = 1.0f;
    return RenderWorldInternal(*write, tick, transforms, nearClip, farClip, viewport, CoordFine(0, position),
                               maxRenderLevel, viewParameter, flags);
}

void SceneManager::ToggleSphericalCamera() {
    // Flips the current state; the effect manager is passed along with the new one.
    m_equirectangularRenderer->SetEnabled(!m_equirectangularRenderer->IsEnabled(), m_mw7Core->GetEffectManager());
}

bool SceneManager::IsSphericalCameraEnabled() const { return m_equirectangularRenderer->IsEnabled(); }

void SceneManager::NotifyShadowQualityChanged() {
    // Set ahead of the world check, so the atlas is marked for clearing even when no world is
    // active.
    graphics::PointLightSMManager::m_ClearShadowMapDepthAtlas = true;
    const shared_ptr<World>& world = GetActiveWorld();
    if (world == World::NullWorld) return;
    // The maps were cut from the old atlas: every light takes a new one.
    world->OnAllMapSquares([](MapSquare& square) {
        // A square keeps its lights in three separate lists, and all of them must be covered.
        // Looping over their addresses avoids copying the lists.
        for (const auto* lights : {&square.GetLightSourcesLocal(), &square.GetLightSourcesRemote(),
                                   &square.GetLightSourcesDynamic()}) {
            for (const shared_ptr<LightSource>& light : *lights) light->SetPointLightSM(nullptr);
        }
    });
}

// Emptying the caches comes before queuing the squares, so that new captures can't be answered
// with old results. Only the active world's squares are queued; other worlds merely lose what they
// had in the shared cache.
void SceneManager::ReloadLightProbes() {
    m_irradianceCache.clear();
    const shared_ptr<World>& world = GetActiveWorld();
    if (world == World::NullWorld) return;
    // A world of its own cache would otherwise answer from it at once.
    world->GetIrradianceCache().clear();
    // A world may have no probe manager, in which case clearing the caches is all that happens.
    if (LightProbeManager* probes = world->GetLightProbeManager()) probes->AddAllExistingMapSquaresToUpdateList();
}

graphics::EffectManager& SceneManager::GetEffectManager() { return m_mw7Core->GetEffectManager(); }

// Looks up the ground under a position in the active world. Returns false without touching the
// output when there is no world, the square lies outside the grid or it isn't ready yet.
bool SceneManager::GetLevelHeights(int (&heights)[5], const float (&position)[3]) const {
    const shared_ptr<World>& world = GetActiveWorld();
    if (!world) return false;
    const int32_t fineX = int32_t(position[0]);
    const int32_t fineZ = int32_t(position[2]);
    // For fineX = 412345, the shift gives square 50, whose low edge is 409600.
    const int32_t squareX = fineX >> SQUARE_SHIFT;
    const int32_t squareZ = fineZ >> SQUARE_SHIFT;
    const MapSquareStatusGrid& grid = world->GetMapSquares();
    if (!grid.Contains(squareX, squareZ)) return false;
    const MapSquareStatus& cell = grid.At(squareX, squareZ);
    // Status is compared by address with the one READY object. The square pointer is tested too,
    // as it is dereferenced below.
    if (cell.status != &DataStatus::READY || !cell.mapSquare) return false;
    // The centre of the tile, in the square's own fine units.
    const int32_t localX = ((fineX >> 7) & 63) * TILE + TILE / 2;
    const int32_t localZ = ((fineZ >> 7) & 63) * TILE + TILE / 2;
    for (int level = 0; level < MapSquareGround::LEVELS; ++level) {
        cell.mapSquare->GetFineHeight(heights[level], level, localX, localZ, false);
    }
    // The fifth entry has no ground of its own; it is set a fixed 1024 from level 3 so that the
    // array is filled.
    heights[4] = heights[3] + 1024;
    // A level 0 height of -1 counts as no ground. The array has been written by then, so callers
    // must go by the result.
    return heights[0] != -1;
}

// Compares whole steps, not distance. Moving x from 130 to 250 stays in step 1 and needs no
// update, while 255 to 256 goes from 1 to 2 and does. Height uses steps of 64, so y from 60 to 70
// also triggers one.
bool SceneManager::ShouldUpdateLevelHeights(const float (&previous)[3], const float (&current)[3]) const {
    return int(previous[0] / 128.0f) != int(current[0] / 128.0f) ||
           int(previous[2] / 128.0f) != int(current[2] / 128.0f) ||
           int(previous[1] / 64.0f) != int(current[1] / 64.0f);
}

}  // namespace tvk::game
