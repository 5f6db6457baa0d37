/*
 * Keeps a top-down picture of the map squares around the player in a square base texture and
 * refines it over many frames. MainDraw is the per-frame entry: it moves zoom and position on,
 * lets UpdateBase do a limited amount of drawing, then rebuilds the base or renders the layers.
 * Progress lives in one MapSquareState per square, held in m_pending until its terrain, locations
 * and lines are finished and in m_completed after that. Flags such as m_rebuildBase, m_workPending
 * and m_mipMapsNeeded carry requests from one step to a later one. UpdateBase draws with the
 * centre that the last BuildBase stored.
 */
#include "game/marrow5/engineworld/minimap/mini_map.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <utility>

#include "core/assert.h"
#include "game/marrow5/config/config_provider.h"
#include "game/marrow5/engineworld/entities/change_location_request.h"
#include "game/marrow5/engineworld/entities/location.h"
#include "game/marrow5/engineworld/entities/location_container.h"
#include "game/marrow5/engineworld/entities/terrain.h"
#include "game/marrow5/engineworld/render/scene_graph_renderer.h"
#include "game/marrow5/engineworld/world/map_square.h"
#include "game/marrow5/engineworld/world/scene_manager.h"
#include "game/marrow5/engineworld/world/world.h"
#include "game/marrow5/types/loc_type.h"
#include "game/marrow5/types/msi_type.h"
#include "game/shared/client_keys.h"
#include "graphics/marrow7/effects/sunlight/sunlight_direct_lighting.h"
#include "graphics/marrow7/gui/gui_manager.h"
#include "graphics/marrow7/materials/effects/effect_manager.h"
#include "graphics/marrow7/mw7_core.h"
#include "graphics/marrow7/renderer/drawable_queue.h"
#include "graphics/marrow7/renderer/drawable_sort_key.h"
#include "graphics/marrow7/renderer/renderer.h"
#include "graphics/marrow7/scenegraph/graph_entity_transform_data.h"
#include "graphics/marrow7/scenegraph/graph_node.h"
#include "hal/render/context/render_context.h"
#include "hal/render/state/builtin_states.h"
#include "hal/render/targets/render_targets.h"
#include "hal/render/targets/render_targets_manager.h"
#include "hal/render/textures/texture.h"
#include "logger/logger.h"
#include "math/matrix/matrix33.h"
#include "math/matrix/projection.h"
#include "tweaky/container.h"
#include "tweaky/container_group.h"

namespace tvk::game {

namespace {

constexpr const char* kName = "MiniMap";

// Formats into a fixed buffer, so a message longer than 255 characters is cut off. The finished
// text is passed on through "%s", which keeps a percent sign inside it from being read as a format
// again.
void Log(logger::LogLevel level, const char* file, int line, const char* format, ...) {
    char text[256];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    logger::default_logger().Log(false, LOGGER_MINIMAP, level, file, line, "%s", text);
}
#define MINIMAP_LOG(...) Log(logger::LOGLEVEL_INFO, __FILE__, __LINE__, __VA_ARGS__)

// Division that rounds down instead of toward zero, so coordinates west or south of the origin
// fall into the right cell. With by = 64, -1 gives -((1 + 63) / 64) = -1, where plain division
// would give 0; -64 also gives -1 and -65 gives -2.
int FloorDiv(int value, int by) { return value >= 0 ? value / by : -((-value + by - 1) / by); }

constexpr math::Vector4 kOpaqueBlack{0.0f, 0.0f, 0.0f, 1.0f};
constexpr float kQuarterTurn = 1.5707964f;

}  // namespace

// Forgets what has been drawn in the square. The level comparisons in this class treat a lower
// value as finer detail and LOD_LEVEL_NONE as coarser than a real level, so after this a zone or
// icon passes its "current < recorded" test again. terrainLOD and lines are left alone; callers
// reset those themselves.
void MiniMap::MapSquareState::ResetProgress() {
    tiles.fill(LOD_LEVEL_NONE);
    icons.fill(LOD_LEVEL_NONE);
}

// Maps a tile within its square to one of 64 zones of 8 by 8 tiles, with x as the major index:
// local (13, 21) gives 8 * 1 + 2 = 10. The clamp keeps the array access in range even where the
// assert does not stop the program.
int MiniMap::MapSquareState::TileIndex(int localX, int localZ) {
    const int ret = 8 * (localX / 8) + localZ / 8;
    TVK_ASSERT_MSG(ret >= 0 && ret < 64, "ret < ARRAY_SIZE(m_tiles)");
    return std::clamp(ret, 0, 63);
}

// One slot per tile, as icons are recorded singly and not by zone: local (13, 21) gives 64 * 13 +
// 21 = 853.
int MiniMap::MapSquareState::IconIndex(int localX, int localZ) {
    const int ret = 64 * localX + localZ;
    TVK_ASSERT_MSG(ret >= 0 && ret < 4096, "ret < ARRAY_SIZE(m_tiles)");
    return std::clamp(ret, 0, 4095);
}

// Works out how many squares wide the base must be for a view that can turn. k is the longer side
// in whole squares, rounded up; the diagonal of a k by k block covers it at any angle, and one
// more square gives room to move. k = 2 gives ceil(2.83) + 1 = 4 and k = 3 gives ceil(4.24) + 1 =
// 6, before the cap.
int MiniMap::CalcBuildMapSquares(int width, int height) {
    const int k = (std::max(width, height) + BASE_PIXELS_PER_SQUARE - 1) / BASE_PIXELS_PER_SQUARE;
    const int n = int(std::ceil(std::sqrt(2.0 * k * k))) + 1;
    return std::min(n, MAX_BUILD_SQUARES);
}

// Rounds the side in pixels up to a power of two. The result can hold more squares than were asked
// for, which is why callers derive m_buildMapSquares back from the size instead of keeping their
// own count. Values below one are treated as one square.
int MiniMap::BaseSizeFor(int buildSquares) {
    return int(std::bit_ceil(unsigned(std::max(buildSquares, 1) * BASE_PIXELS_PER_SQUARE)));
}

// Sets up the renderer, the fixed light and the sizes before it creates the targets. The order at
// the end matters: CreateRenderingResources reads m_baseSize and both format settings, so the
// sizes and the format fallback have to be settled first.
MiniMap::MiniMap(graphics::MW7Core& core, ConfigProvider& config, SceneManager& sceneManager,
                 PlayerVarDomain* varDomain, int width, int height, int miniMapElementScale)
    : m_core(core),
      m_config(config),
      m_sceneManager(sceneManager),
      m_varDomain(varDomain),
      m_width(width),
      m_height(height),
      m_miniMapElementScale(miniMapElementScale) {
    TVK_ASSERT_MSG(m_miniMapElementScale > 1, "m_miniMapElementScale > 1");
    graphics::DrawableQueue::ConfigList configs;
    configs.push_back({graphics::RenderPassType::MINIMAP, 256, graphics::DrawableSortKeyType::LAYER_SHADER_NEAR_TO_FAR});
    m_renderer = std::make_unique<SceneGraphRenderer>(&m_core, configs, 256, 16);
    m_sceneView.RenderPassPushBack(&m_renderPass);
    m_sceneView.SetRenderFlags(20);
    m_light.SetDirection({0.5391639f, -0.6469966f, 0.5391639f}, 0, 0);
    m_light.SetColour(math::Vector3T<float>(1.7333333f, 1.6156863f, 1.4666667f) * 0.5f, 0, 0);
    m_light.SetAntiColour({0.690625f, 0.64375f, 0.584375f}, 0, 0);
    m_light.SetAmbientColour(math::Vector3T<float>(1.2119792f, 1.1297182f, 1.0255208f) * 0.5f, 0, 0);
    m_shownElements.reserve(50);
    m_frameElements.reserve(50);
    m_pendingElements.reserve(50);

    // CalcBuildMapSquares gives the least number of squares needed; the next line takes the number
    // that really fits. If a square's pixel size is a power of two, a need of 3 squares becomes a
    // base of 4.
    m_baseSize = BaseSizeFor(CalcBuildMapSquares(width, height));
    m_buildMapSquares = m_baseSize / BASE_PIXELS_PER_SQUARE;
    MINIMAP_LOG("%s: Map square build size now: %d", kName, m_buildMapSquares);
    // The older GPUs cannot render into the 16-bit formats.
    if (graphics::MW7Core::GetRenderContext().GetGLCoreProfileVerMajor() <= 3) {
        MINIMAP_LOG("%s: Old GPU detected, falling back to R8G8B8 texture format", kName);
        MINIMAP_RENDER_FORMAT = render::FORMAT_R8G8B8_UNORM;
        MINIMAP_COMPOSITING_FORMAT = render::FORMAT_R8G8B8_UNORM;
    }
    CreateRenderingResources();
}

MiniMap::~MiniMap() {
    DestroyRenderingResources();
    m_pending.clear();
    m_completed.clear();
}

void MiniMap::RegisterTweakVars(tweak::ContainerGroup& group) {
    const shared_ptr<tweak::Container> page = group.AddPage(kName);
    page->AddCheckBox("Draw MiniMap", DRAW_MINIMAP);
    page->AddCheckBox("Enable Terrain", ENABLE_TERRAIN_PASS);
    page->AddCheckBox("Enable Locations", ENABLE_LOC_PASS);
    page->AddCheckBox("Enable Lines", ENABLE_LINES_PASS);
    page->AddCheckBox("Enable Base", ENABLE_BASE_LAYER);
    page->AddCheckBox("Enable Custom Layer", ENABLE_CUSTOM_LAYER);
    page->AddCheckBox("Force Terrain Redraws", FORCE_TERRAIN_REDRAWS);
    page->AddCheckBox("Force Line Redraws", FORCE_LINE_REDRAWS);
    page->AddCheckBox("Force Total Rebuild", FORCE_TOTAL_REBUILD);
    char isolate[64];
    // The label is formatted once, at registration, so it shows the tile coordinates as they were
    // at that moment.
    std::snprintf(isolate, sizeof isolate, "Enable Isolated Tile (%d,%d)", DEBUG_ISOLATE_X, DEBUG_ISOLATE_Z);
    page->AddCheckBox(isolate, DEBUG_ISOLATE_TILE);
    const shared_ptr<tweak::Container> targets = page->AddGroup("Render Targets");
    targets->AddCheckBox("Debug Base RT", DEBUG_BASE_RT);
    targets->AddCheckBox("Show Tile Progress", DEBUG_TILE_PROGRESS);
    targets->AddCheckBox("Debug Depth Buffer", DEBUG_BASE_DEPTH_BUFFER);
    targets->AddCheckBox("Debug Composite RT", DEBUG_COMPOSITE_RT);
}

// Registers the base target with a mipmapped colour texture and a 16-bit depth buffer of the same
// size, then the compositing target. New targets hold no picture yet, so work is marked as
// pending.
void MiniMap::CreateRenderingResources() {
    MINIMAP_LOG("%s: Need to redraw everything", kName);
    render::Texture::Desc colour;
    colour.m_Width = uint32_t(m_baseSize);
    colour.m_Height = uint32_t(m_baseSize);
    colour.m_Format = MINIMAP_RENDER_FORMAT;
    colour.m_GenerateMips = true;
    // The depth description starts as a copy of the colour one so that the sizes agree; mipmaps
    // must then be switched off again, as they serve only the colour texture.
    render::Texture::Desc depth = colour;
    depth.m_Format = render::FORMAT_D16_UINT;
    depth.m_GenerateMips = false;
    m_baseRT = m_core.GetRenderTargetsManager().Register("MinimapBaseRT1", render::TEXTURE_TYPE_2D,
                                                         std::span<const render::Texture::Desc>(&colour, 1), 1, depth,
                                                         0, false);
    m_workPending = true;
    CreateCompositingRT();
}

// Unregisters a target before dropping the pointer to it. The null checks make it harmless to call
// again after the targets are gone.
void MiniMap::DestroyRenderingResources() {
    DestroyCompositingRT();
    if (m_baseRT) m_core.GetRenderTargetsManager().Unregister(m_baseRT);
    m_baseRT.reset();
}

// The side is the next power of two that holds the longer side of the view, so 300 by 200 gives
// 512. The 1 in the list keeps a zero or negative size from reaching the unsigned conversion,
// where a negative number would turn huge.
void MiniMap::CreateCompositingRT() {
    m_compositingSize = int(std::bit_ceil(unsigned(std::max({m_width, m_height, 1}))));
    render::Texture::Desc colour;
    colour.m_Width = uint32_t(m_compositingSize);
    colour.m_Height = uint32_t(m_compositingSize);
    colour.m_Format = MINIMAP_COMPOSITING_FORMAT;
    m_compositingRT = m_core.GetRenderTargetsManager().Register(
        "MinimapCompositingRT", render::TEXTURE_TYPE_2D, std::span<const render::Texture::Desc>(&colour, 1), 1,
        render::Texture::Desc(), 0, false);
}

void MiniMap::DestroyCompositingRT() {
    if (m_compositingRT) m_core.GetRenderTargetsManager().Unregister(m_compositingRT);
    m_compositingRT.reset();
}

const render::Texture* MiniMap::GetMiniMapRenderTexture() const {
    return m_compositingRT && m_compositingRT->HasColourTargets() ? m_compositingRT->GetColourTargetTextures()[0]
                                                                  : nullptr;
}

const render::Texture* MiniMap::GetBaseTexture() const {
    return m_baseRT && m_baseRT->HasColourTargets() ? m_baseRT->GetColourTargetTextures()[0] : nullptr;
}

// Recomputes the base size and asks for a rebuild, which MainDraw carries out later in the frame
// through BuildBase. Callers that only want the rebuild pass the current m_buildMapSquares; its
// size is a power of two already, so rounding leaves it as it is.
void MiniMap::UpdateBaseRT(int buildSquares) {
    m_baseSize = BaseSizeFor(buildSquares);
    m_buildMapSquares = m_baseSize / BASE_PIXELS_PER_SQUARE;
    MINIMAP_LOG("%s: Map square build size now: %d", "UpdateBaseRT", m_buildMapSquares);
    m_rebuildBase = true;
}

// Tells whether the player has come too near the edge of the base. Fine coordinates are shifted by
// 7 to get tiles and by 6 more to get squares. The east and north bounds are exclusive, so the
// last square inside is East - 1.
bool MiniMap::PositionNeedsRebuild(const CoordFine& position) const {
    const int tileX = int(position.position.x) >> 7;
    const int tileZ = int(position.position.z) >> 7;
    const int squareX = tileX >> 6, squareZ = tileZ >> 6;
    const int localX = tileX & 63, localZ = tileZ & 63;
    if (squareX < m_baseMapSquareWest || squareX >= m_baseMapSquareEast || squareZ < m_baseMapSquareSouth ||
        squareZ >= m_baseMapSquareNorth) {
        return true;
    }
    // A rebuild is due once the player stands in the outer half of a border square. With the west
    // bound at 48, local x 20 in square 48 asks for a rebuild while local x 40 does not. Tile 32
    // itself counts as inside on both sides, which leaves a little slack at the middle.
    return (squareX == m_baseMapSquareWest && localX < 32) || (squareX == m_baseMapSquareEast - 1 && localX > 32) ||
           (squareZ == m_baseMapSquareSouth && localZ < 32) || (squareZ == m_baseMapSquareNorth - 1 && localZ > 32);
}

// Runs one frame. UpdateBase comes before BuildBase, so pending work is drawn with the old centre
// and a fresh base gets its first squares on a later call. The projection guard restores the GUI
// projection on return, since UpdateBase replaces it with one of its own.
void MiniMap::MainDraw(unsigned frame, unsigned timeMs, const shared_ptr<World>& world, const CoordFine& position,
                       float angle, float zoom, const std::function<void(MiniMap&, const CoordFine&)>& customLayer) {
    if (!DRAW_MINIMAP || !world) return;
    const int squareX = int(position.position.x) >> 13, squareZ = int(position.position.z) >> 13;
    // Square (0, 0) is taken to mean that there is no usable position yet, and nothing is drawn
    // before the main scene has been.
    if ((squareX == 0 && squareZ == 0) || !world->GetMainSceneDrawn()) return;
    graphics::GUIManager& gui = m_core.GetGUIManager();
    graphics::GUIProjectionSaveRestore projection(gui);
    if (FORCE_TOTAL_REBUILD) {
        ForceBaseUpdate();
        FORCE_TOTAL_REBUILD = false;
    }
    // A new zoom starts a transition from the zoom shown now, not from the previous target, so a
    // change in the middle of a transition does not make the picture jump.
    if (!m_zoomRequested || zoom != m_requestedZoom) {
        m_zoomRequested = true;
        m_requestedZoom = zoom;
        m_zoomFrom = m_zoom;
        m_zoomTo = zoom * 0.5f;
        m_zoomStart = timeMs;
    }
    // The time difference is unsigned and stays right when the millisecond counter wraps. From a
    // shown zoom of 1.0, a requested 4 sets the target to 2.0, and half way through t = 0.5 gives
    // 1.5.
    const float t = std::clamp(float(timeMs - m_zoomStart) / float(ZOOM_TRANSITION_MS), 0.0f, 1.0f);
    m_zoom = m_zoomFrom + (m_zoomTo - m_zoomFrom) * t;

    // Level -1 marks a position that is not set; the stored position and angle then stay as they
    // were.
    if (position.level != -1) {
        if (position.level != m_position.level) {
            MINIMAP_LOG("%s: Level changed, need to clerar redraw everything", "MainDraw");
            // The flag is kept for PrepareRebuildList, which BuildBase calls: a different level
            // shows different terrain and locations, so no square's progress can be carried over.
            m_terrainRebuildRequested = true;
            UpdateBaseRT(m_buildMapSquares);
        }
        m_position = position;
        m_angle = angle;
    }
    if (m_baseCentre.level != -1) {
        if (PositionNeedsRebuild(position)) {
            UpdateBaseRT(m_buildMapSquares);
        } else {
            // A small move keeps the base as it is; just the height follows the player, because
            // the base camera takes its eye height from this centre.
            m_baseCentre.position.y = position.position.y;
        }
    }
    // Now and then the finished squares are looked at again, so that terrain or locations which
    // have since loaded in finer detail get drawn. Squares with nothing new pass through without a
    // redraw, as their progress records are kept.
    if (m_lastRebuildCentre.level != -1 && timeMs - m_lastRefreshMs > REFRESH_MS) {
        m_lastRefreshMs = timeMs;
        SetAllSquaresIncomplete();
    }
    CheckMapElementList(world.get());
    if (m_baseCentre.level != -1 && m_workPending) UpdateBase(frame, world, m_baseCentre);
    // Copied first because BuildBase clears m_rebuildBase. The layers are skipped in a frame that
    // rebuilds, since the base has just been cleared to black.
    const bool rebuilding = m_rebuildBase;
    if (m_rebuildBase) BuildBase(position);
    while (!m_dirtyRects.empty()) {
        ClearMinimapDepth(m_dirtyRects.back());
        m_dirtyRects.pop_back();
    }
    if (!rebuilding) RenderLayers(*world, position, customLayer, angle);
}

// Chooses a new window of squares around the player, clears the base and replaces the square
// lists. It draws no map content itself: it leaves m_workPending set, and UpdateBase fills the
// picture in over the following calls.
void MiniMap::BuildBase(const CoordFine& position) {
    char text[96];
    std::snprintf(text, sizeof text, "%d,%.0f,%.0f", position.level, position.position.x, position.position.z);
    MINIMAP_LOG("%s: %s", "BuildBase", text);
    const int n = m_buildMapSquares;
    const int h = n * FINE_PER_SQUARE / 2;
    const int x = int(position.position.x), z = int(position.position.z);
    // Adding 32 tiles, half a square, before rounding down to squares snaps the window to the
    // nearest square border. With 4 squares (h is 128 tiles) and the player at tile 3210, west is
    // 3210 - 128 + 32 = 3114, square 48, and east is 3370, square 52. At tile 3240 the window
    // becomes 49 to 53.
    m_baseTileNorth = FloorDiv(z + h, FINE_PER_TILE) + 32;
    m_baseTileSouth = FloorDiv(z - h, FINE_PER_TILE) + 32;
    m_baseTileEast = FloorDiv(x + h, FINE_PER_TILE) + 32;
    m_baseTileWest = FloorDiv(x - h, FINE_PER_TILE) + 32;
    m_baseMapSquareNorth = FloorDiv(m_baseTileNorth, 64);
    m_baseMapSquareSouth = FloorDiv(m_baseTileSouth, 64);
    m_baseMapSquareEast = FloorDiv(m_baseTileEast, 64);
    m_baseMapSquareWest = FloorDiv(m_baseTileWest, 64);
    TVK_ASSERT_MSG((m_baseMapSquareEast - m_baseMapSquareWest) <= m_buildMapSquares,
                   "(m_baseMapSquareEast - m_baseMapSquareWest) <= m_buildMapSquares");
    // The centre is the middle of the snapped window, not the player's position, so square borders
    // keep to the same places in the texture. For squares 48 to 52 it lies at 50 squares from the
    // origin.
    const CoordFine centre(position.level, (float(n) * 0.5f + float(m_baseMapSquareWest)) * FINE_PER_SQUARE,
                           position.position.y, (float(n) * 0.5f + float(m_baseMapSquareSouth)) * FINE_PER_SQUARE);
    TVK_ASSERT_MSG(m_baseRT && m_baseRT->HasColourTargets(), "m_baseRT && m_baseRT->HasColourTargets()");
    if (m_baseRT && m_baseRT->HasColourTargets()) {
        render::RenderContext& context = graphics::MW7Core::GetRenderContext();
        BindTarget(m_baseRT, m_baseSize);
        context.SetBlendState(&render::BuiltinStates::Instance().m_OpaqueBlendState);
        context.ClearRenderTargets(m_baseRT.get(), &kOpaqueBlack, 1);
        context.SetDepthStencilState(&render::BuiltinStates::Instance().m_DefaultDepthStencilState);
        context.ClearDepthStencilTarget(m_baseRT.get(), 1.0f, 0, render::OutputMergerState::CLEAR_DEPTH);
    }
    for (MapSquareState& state : m_pending) state.terrainLOD = LOD_LEVEL_NONE;
    const int cx = int(centre.position.x) / FINE_PER_SQUARE, cz = int(centre.position.z) / FINE_PER_SQUARE;
    RebuildTileListAndReprioritise(centre, cx, cz);
    // Has to come after the list is rebuilt, because it resets the new states and moves the centre
    // square to the front of them.
    PrepareRebuildList(cx, cz);
    m_rebuildBase = false;
    m_workPending = true;
    // Mipmaps are made again at the next update even if nothing gets drawn, or the smaller levels
    // would still show the old picture.
    m_mipMapsNeeded = true;
    m_baseCentre = centre;
    m_lastRebuildCentre = centre;
    MINIMAP_LOG("%s: Base build complete!", "BuildBase");
}

// Throws away both lists, and with them the record of what has been drawn, and makes a fresh
// pending state for the squares inside the current bounds. The bounds must therefore be up to date
// before the call.
void MiniMap::RebuildTileListAndReprioritise(const CoordFine& centre, int cx, int cz) {
    MINIMAP_LOG("%s: MapBase now: %d,%d - %d,%d (%dx%d)", "RebuildTileListAndReprioritise", m_baseMapSquareWest,
                m_baseMapSquareSouth, m_baseMapSquareEast, m_baseMapSquareNorth,
                m_baseMapSquareEast - m_baseMapSquareWest, m_baseMapSquareNorth - m_baseMapSquareSouth);
    m_pending.clear();
    m_completed.clear();
    for (int x = m_baseMapSquareWest; x < m_baseMapSquareEast; ++x) {
        for (int z = m_baseMapSquareSouth; z < m_baseMapSquareNorth; ++z) {
            if (DEBUG_ISOLATE_TILE && (x != DEBUG_ISOLATE_X || z != DEBUG_ISOLATE_Z)) continue;
            MINIMAP_LOG("%s: Adding new MapSquareState @ %d,%d", "RebuildTileListAndReprioritise", x, z);
            m_pending.emplace_back(x, z, centre.level);
        }
    }
    const int n = m_buildMapSquares;
    const auto value = [&](const MapSquareState& s) {
        // Sort key: a lower value is handled sooner. The level term outweighs distance: with n =
        // 4, one step of level is worth 28, while a square at the corner of a centred window is
        // about 4 steps from the centre. Squares with an equal level go by distance in x plus
        // distance in z, nearest first, and the stable sort keeps ties in the order they were
        // added.
        return std::abs(s.x - cx) + std::abs(s.z - cz) - 7 * n * int(s.terrainLOD);
    };
    std::stable_sort(m_pending.begin(), m_pending.end(),
                     [&](const MapSquareState& a, const MapSquareState& b) { return value(a) < value(b); });
    m_workPending = true;
}

// Acts on a requested terrain rebuild by marking the terrain of all listed squares as not drawn.
// The colour is left to the new terrain to paint over, but the depth must be cleared, since the
// old surface could hide a lower new one; CheckClearingRequirements does that at the next update.
void MiniMap::PrepareRebuildList(int cx, int cz) {
    if (!m_terrainRebuildRequested) return;
    MINIMAP_LOG("%s: Terrain rebuild! Need to redraw everything", "PrepareRebuildList");
    for (MapSquareState& state : m_completed) m_pending.push_back(std::move(state));
    m_completed.clear();
    for (MapSquareState& state : m_pending) state.terrainLOD = LOD_LEVEL_NONE;
    PutSquareAtTopOfPendingList(cx, cz);
    m_terrainRebuildRequested = false;
    m_clearDepthRequested = true;
}

// Swaps the square with the first one, so only those two change places and the rest of the order
// holds. Does nothing when the square is not in the list.
void MiniMap::PutSquareAtTopOfPendingList(int x, int z) {
    if (m_pending.size() < 2 || (m_pending[0].x == x && m_pending[0].z == z)) return;
    for (size_t i = 1; i < m_pending.size(); ++i) {
        if (m_pending[i].x == x && m_pending[i].z == z) {
            std::swap(m_pending[0], m_pending[i]);
            return;
        }
    }
}

// Puts finished squares back in the queue with their progress records intact, so they are checked
// again but redrawn only where finer detail has turned up.
void MiniMap::SetAllSquaresIncomplete() {
    for (MapSquareState& state : m_completed) m_pending.push_back(std::move(state));
    m_completed.clear();
    m_workPending = true;
}

// Starts over from nothing. The lists are renewed at once around the last centre, the base is
// marked for a rebuild, and both clears are left for the next UpdateBase, which has the target
// bound.
void MiniMap::ForceBaseUpdate() {
    m_terrainRebuildRequested = false;
    RebuildTileListAndReprioritise(m_lastRebuildCentre, int(m_lastRebuildCentre.position.x) / FINE_PER_SQUARE,
                                   int(m_lastRebuildCentre.position.z) / FINE_PER_SQUARE);
    UpdateBaseRT(m_buildMapSquares);
    m_clearDepthRequested = true;
    m_clearColourRequested = true;
}

// Looks through both lists. The pointer refers into a vector, so it must not be kept across a call
// that adds, removes or moves states. The pending flag is left untouched when nothing is found.
MiniMap::MapSquareState* MiniMap::FindState(int x, int z, bool& pending) {
    for (StateList* list : {&m_pending, &m_completed}) {
        for (MapSquareState& state : *list) {
            if (state.x == x && state.z == z) {
                pending = list == &m_pending;
                return &state;
            }
        }
    }
    return nullptr;
}

// Moves the state with its progress; the caller decides which records to reset. Marks work as
// pending even if the square was in the pending list already.
void MiniMap::MakeMapSquareStatePending(int x, int z) {
    for (size_t i = 0; i < m_completed.size(); ++i) {
        if (m_completed[i].x == x && m_completed[i].z == z) {
            m_pending.push_back(std::move(m_completed[i]));
            m_completed.erase(m_completed.begin() + std::ptrdiff_t(i));
            break;
        }
    }
    m_workPending = true;
}

// Has the square redrawn where a location changed. A change outside the listed squares is dropped,
// because such a square is drawn from its current contents when a later base takes it in.
void MiniMap::ForceBaseUpdate(const shared_ptr<ChangeLocationRequest>& request) {
    if (!request) return;
    const CoordGrid& at = request->GetPosition();
    const int squareX = int(at.GetMapSquareX()), squareZ = int(at.GetMapSquareZ());
    bool pending = false;
    if (FindState(squareX, squareZ, pending) == nullptr) return;
    const DataStatus* status = nullptr;
    const shared_ptr<LocType>& type = m_config.GetConfig<LocType>(request->GetLocationID(), &status);
    if (!type) {
        // Not loaded yet: asked again at the next update.
        m_locationRequests.push_back(request);
        return;
    }
    // This may move the state from one list to the other, so the state is looked up again below
    // rather than reusing an earlier pointer.
    MakeMapSquareStatePending(squareX, squareZ);
    MapSquareState* state = FindState(squareX, squareZ, pending);
    if (state == nullptr) return;
    const Rotation90 rotation = request->GetLocData().GetRot();
    const int fineX = int(at.x) * FINE_PER_TILE, fineZ = int(at.z) * FINE_PER_TILE;
    // Turns fine units into base pixels: a tile of 128 units divided by 16 is 8 pixels, which
    // matches the factor used for width and length. A location 13 tiles east of the west border
    // starts at pixel 104, and one 2 tiles wide covers 16 pixels. The rotation matters because it
    // can exchange width and length.
    m_dirtyRects.emplace_back((fineX - m_baseMapSquareWest * FINE_PER_SQUARE) / 16,
                              (fineZ - m_baseMapSquareSouth * FINE_PER_SQUARE) / 16, type->GetGridWidth(rotation) * 8,
                              type->GetGridLength(rotation) * 8);
    state->tiles[size_t(MapSquareState::TileIndex(int(at.GetLocalX()), int(at.GetLocalZ())))] = LOD_LEVEL_NONE;
    // Resetting the terrain level makes the whole square repaint: RenderTerrainIntoBase draws the
    // terrain again and then clears the records of zones, icons and lines.
    state->terrainLOD = LOD_LEVEL_NONE;
    m_playerSquareFirst = true;
}

void MiniMap::CheckPendingLocationChangeRequests() {
    std::vector<shared_ptr<ChangeLocationRequest>> requests;
    // The list is swapped out before the walk, because ForceBaseUpdate adds a request back to
    // m_locationRequests while its type is still not loaded. Looping over the member itself would
    // change it during the walk.
    requests.swap(m_locationRequests);
    for (const shared_ptr<ChangeLocationRequest>& request : requests) ForceBaseUpdate(request);
}

void MiniMap::BindTarget(const shared_ptr<render::RenderTargets>& target, int side) {
    render::RenderContext& context = graphics::MW7Core::GetRenderContext();
    context.SetRenderTargets(target.get());
    const render::Viewport viewport{0, 0, side, side};
    context.SetViewports(&viewport, 1);
}

// Carries out clears that were asked for while the target was not bound. In OpenGL a clear obeys
// the write masks in force, so the depth and blend states are set before clearing.
void MiniMap::CheckClearingRequirements() {
    render::RenderContext& context = graphics::MW7Core::GetRenderContext();
    if (m_clearDepthRequested) {
        MINIMAP_LOG("%s: Clearing Depth Buffer", "CheckClearingRequirements");
        context.SetDepthStencilState(&render::BuiltinStates::Instance().m_DefaultDepthStencilState);
        context.ClearDepthStencilTarget(m_baseRT.get(), 1.0f, 0, render::OutputMergerState::CLEAR_DEPTH);
        m_clearDepthRequested = false;
    }
    if (m_clearColourRequested) {
        MINIMAP_LOG("%s: Clearing base colour", "CheckClearingRequirements");
        context.SetBlendState(&render::BuiltinStates::Instance().m_OpaqueBlendState);
        context.ClearRenderTargets(m_baseRT.get(), &kOpaqueBlack, 1);
        m_clearColourRequested = false;
    }
}

// Resets the depth in one rectangle and keeps the colour. The scissor limits the clear to that
// area and has to be switched off again, or later draws would be cut to the same rectangle. Depth
// 1.0 is the far plane, so whatever is drawn next can appear, even below what stood there.
void MiniMap::ClearMinimapDepth(const math::Rect<int>& rect) {
    if (!m_baseRT) return;
    render::RenderContext& context = graphics::MW7Core::GetRenderContext();
    BindTarget(m_baseRT, m_baseSize);
    context.SetScissorRectangle(true, rect.x, rect.y, rect.width, rect.height);
    context.SetDepthStencilState(&render::BuiltinStates::Instance().m_DefaultDepthStencilState);
    context.ClearDepthStencilTarget(m_baseRT.get(), 1.0f, 0, render::OutputMergerState::CLEAR_DEPTH);
    context.SetScissorRectangle(false, 0, 0, 0, 0);
}

// Draws the next portion of the base. Location requests come first, as they can add squares to the
// pending list; camera, projection and target must be in place before the clears and draws.
// Afterwards m_frameElements is collected anew from both lists.
void MiniMap::UpdateBase(unsigned frame, const shared_ptr<World>& world, const CoordFine& baseCentre) {
    CheckPendingLocationChangeRequests();
    graphics::GUIManager& gui = m_core.GetGUIManager();
    SetupBaseCameraFrameBuffer();
    m_frameElements.clear();
    if (m_playerSquareFirst) {
        PutSquareAtTopOfPendingList(int(m_position.position.x) >> 13, int(m_position.position.z) >> 13);
        m_playerSquareFirst = false;
    }
    gui.SetProjection(graphics::ProjectionMode::PROJECTION_CUSTOM, m_baseSize, m_baseSize);
    BindTarget(m_baseRT, m_baseSize);
    CheckClearingRequirements();
    // The draw budget is shared by the squares handled in this update, not given to them singly.
    m_drawsThisUpdate = 0;
    render::DrawCallState state;
    // Leaving here keeps m_workPending set, so the update is tried again next frame.
    if (!graphics::RenderPass::DrawIntoWholeColourTarget(state, m_baseRT.get())) return;
    gui.Begin(state);
    // The terrain of every square still to finish comes first, so the base
    // fills in before any square is refined.
    for (MapSquareState& pendingState : m_pending) {
        // The result is not used: this pass draws terrain alone, and a square is judged finished
        // in the loop below. The lists do not change during the pass, so the reference stays
        // valid.
        RenderMapSquareIntoBase(frame, *world, pendingState, baseCentre, true, false);
    }
    for (int taken = 0; taken < std::min(int(m_pending.size()), TILES_PER_UPDATE); ++taken) {
        MapSquareState square = std::move(m_pending.front());
        m_pending.erase(m_pending.begin());
        if (RenderMapSquareIntoBase(frame, *world, square, baseCentre, false, true)) {
            MINIMAP_LOG("%s: Map square completed: %d,%d", "UpdateBase", square.x, square.z);
            m_completed.push_back(std::move(square));
        } else {
            // An unfinished square goes to the back of the queue, so one that waits for its data
            // cannot hold up the others.
            m_pending.push_back(std::move(square));
        }
    }
    // Mipmaps come after the squares' draws, so that the smaller levels match the full one. The
    // location and line steps have flushed their GUI drawing by now.
    if (m_mipMapsNeeded) {
        if (const render::Texture* base = GetBaseTexture()) {
            const_cast<render::Texture*>(base)->GenerateMipMaps();
        }
        m_mipMapsNeeded = false;
    }
    m_workPending = !m_pending.empty();
    for (const MapSquareState& pendingState : m_pending) {
        if (world->GetMapSquareStatus(pendingState.x, pendingState.z) == &DataStatus::MISSING) continue;
        m_frameElements.insert(m_frameElements.end(), pendingState.entries.begin(), pendingState.entries.end());
    }
    for (const MapSquareState& done : m_completed) {
        m_frameElements.insert(m_frameElements.end(), done.entries.begin(), done.entries.end());
    }
    gui.Render();
    gui.End();
}

// Returns true when the square needs no further work, which includes squares outside the world or
// with missing data; otherwise they would stay pending for good. A square whose entity does not
// exist yet returns false and is tried again.
bool MiniMap::RenderMapSquareIntoBase(unsigned frame, World& world, MapSquareState& state,
                                      const CoordFine& position, bool terrainPass, bool locationsPass) {
    if (state.x < world.GetMapSquareMinX() || state.x > world.GetMapSquareMaxX() ||
        state.z < world.GetMapSquareMinZ() || state.z > world.GetMapSquareMaxZ()) {
        return true;
    }
    if (DEBUG_ISOLATE_TILE && (state.x != DEBUG_ISOLATE_X || state.z != DEBUG_ISOLATE_Z)) return true;
    if (world.GetMapSquareStatus(state.x, state.z) == &DataStatus::MISSING) return true;
    const shared_ptr<MapSquare> square = world.GetMapSquareEntity(state.x, state.z);
    if (!square) return false;
    bool complete;
    if (terrainPass && ENABLE_TERRAIN_PASS) {
        complete = RenderTerrainIntoBase(frame, world, state, position, *square);
    } else {
        Terrain* terrain = square->GetTerrain();
        // Without the terrain pass, the terrain is only checked for being in its final state.
        // Locations have to wait for that, because a later terrain draw would paint over them.
        complete = terrain != nullptr && terrain->IsAtTargetLOD() && !terrain->IsFadingIn() &&
                   terrain->IsReadyToRender();
    }
    if (locationsPass) {
        if (complete && ENABLE_LOC_PASS) complete = RenderLocationsIntoBase(frame, world, state, position, *square);
        // Lines come last, after the locations are finished, so that they lie on top.
        if (complete && ENABLE_LINES_PASS) complete = RenderLocationLinesIntoBase(world, state, position, *square);
    }
    return complete;
}

// Draws a node and its descendants into the bound base target. It relies on the transforms and
// frustum that SetupBaseCameraFrameBuffer has put into m_sceneView. Transitions are switched off
// meanwhile, since a half-faded object would stay in the base as drawn, and their former setting
// is put back at the end.
void MiniMap::RenderNodeIntoBase(unsigned, graphics::GraphNode* node, int level) {
    if (node == nullptr) return;
    m_renderPass.SetStartingRenderLevel(std::clamp(level, 0, 3));
    graphics::EffectManager& effects = m_core.GetEffectManager();
    const bool transitions = effects.IsEnabled(graphics::TRANSITIONS);
    effects.EnableEffect(graphics::TRANSITIONS, false);
    auto& sunlight = effects.GetEffect<graphics::SunlightDirectLighting>(graphics::SUNLIGHT_DIRECT_LIGHTING);
    {
        // Puts the scene's own sunlight back when this block ends, so the fixed minimap light does
        // not leak into other rendering.
        graphics::SunlightEffectSaveRestore saved(sunlight);
        sunlight.SetSunlight(m_light);
        graphics::GraphEntityList entities;
        // Walks the tree with a stack of its own instead of recursion. The order of visits does
        // not matter here, as the entities are gathered into a list for a single RenderView call.
        std::vector<graphics::GraphNode*> open{node};
        while (!open.empty()) {
            graphics::GraphNode* at = open.back();
            open.pop_back();
            if (at->GetEntity() != nullptr) {
                graphics::GraphEntityTransformData data;
                // Points into the node, so the nodes must stay alive and unmoved until RenderView
                // has run.
                data.m_pWorldTransform = &at->GetWorldTransformationMatrix();
                data.m_frustum = m_sceneView.GetViewFrustum();
                entities.emplace_back(at->GetEntity(), data);
            }
            for (graphics::GraphNode* child : at->GetChildren()) open.push_back(child);
        }
        graphics::RenderPassBitSet passes;
        passes.AddRenderPass(graphics::RenderPassType::MINIMAP);
        m_renderer->RenderView(entities, m_sceneView, nullptr, effects, false, passes);
        // The queued elements hold their models' resources until cleared.
        m_renderer->GetDrawableQueue().ClearAllGroupsInAllPasses();
    }
    effects.EnableEffect(graphics::TRANSITIONS, transitions);
}

// Looks at the up to eight squares around this one, in both lists. The coarsest level among them
// decides: a single neighbour with no terrain drawn makes the result false. With no listed
// neighbours the answer is true, so a lone square is not held back.
bool MiniMap::NeighboursTerrainDrawn(const MapSquareState& state) const {
    LODLevel largest = LOD_LEVEL_MAX;
    bool any = false;
    for (const StateList* list : {&m_pending, &m_completed}) {
        for (const MapSquareState& other : *list) {
            if (std::abs(other.x - state.x) > 1 || std::abs(other.z - state.z) > 1) continue;
            if (other.x == state.x && other.z == state.z) continue;
            any = true;
            largest = std::max(largest, other.terrainLOD);
        }
    }
    return !any || largest != LOD_LEVEL_NONE;
}

// Draws the terrain if it is ready and either finer than what the base shows or still fading in.
// Returns true once the terrain has reached its final state.
bool MiniMap::RenderTerrainIntoBase(unsigned frame, World&, MapSquareState& state, const CoordFine& position,
                                    MapSquare& square) {
    m_renderPass.SetStartingRenderLevel(std::clamp(position.level, 0, 3));
    Terrain* terrain = square.GetTerrain();
    if (terrain == nullptr || !terrain->CanRender()) return false;
    const bool ready = terrain->IsReadyToRender();
    if (FORCE_TERRAIN_REDRAWS ||
        ((terrain->GetCurrentLOD() < state.terrainLOD || terrain->IsFadingIn()) && ready)) {
        RenderNodeIntoBase(frame, terrain->GetNode(), position.level);
        m_mipMapsNeeded = true;
        state.terrainLOD = terrain->GetCurrentLOD();
        // The fresh terrain covers the locations, icons and lines drawn before, so their records
        // are reset and they are drawn again on top.
        state.ResetProgress();
        state.lines = LOD_LEVEL_NONE;
        if (!NeighboursTerrainDrawn(state)) return false;
    }
    return terrain->IsAtTargetLOD() && !terrain->IsFadingIn() && terrain->IsReadyToRender();
}

// Adds a map element at the tile's corner in fine units. A negative id means the type has no
// element. Tiles outside the base window are dropped, with the east and north bounds exclusive.
void MiniMap::AddEntry(EntryList& entries, int tileX, int tileZ, int elementId) const {
    if (elementId < 0 || tileX < m_baseTileWest || tileX >= m_baseTileEast || tileZ < m_baseTileSouth ||
        tileZ >= m_baseTileNorth) {
        return;
    }
    MapElementListEntry entry;
    entry.x = tileX * FINE_PER_TILE;
    entry.z = tileZ * FINE_PER_TILE;
    entry.typeId = elementId;
    entries.push_back(std::move(entry));
}

// Draws the square's locations and icons within the draw budget and collects its map elements. It
// refuses to start while the terrain is undrawn or coarser than the lowest usable level.
bool MiniMap::RenderLocationsIntoBase(unsigned frame, World& world, MapSquareState& state,
                                      const CoordFine& position, MapSquare& square) {
    if (state.terrainLOD == LOD_LEVEL_NONE || world.GetLODSettings().GetLowestUsableLOD() < state.terrainLOD) {
        return false;
    }
    bool loaded = true;
    // The list is built from scratch on each run, or repeated updates would add the same elements
    // again.
    state.entries.clear();
    for (const auto& row : square.GetLocationContainers()) {
        for (const std::unique_ptr<LocationContainer>& container : row) {
            if (!container) {
                MINIMAP_LOG("%s: Location conainter at %d,%d not loaded", "RenderLocationsIntoBase", state.x,
                            state.z);
                // A container that is not loaded keeps the square unfinished, but the others are
                // still gone through for their elements.
                loaded = false;
                continue;
            }
            for (const auto* list : {&container->GetDynamicChangedLocations(), &container->GetDynamicMultiLocations()}) {
                for (const shared_ptr<Location>& location : *list) {
                    if (!location || !location->GetLocationType()) continue;
                    // Changed locations take their tile from the scene node, and one without a
                    // node counts as standing at the origin.
                    const CoordGrid tile = CoordGrid(CoordFine(0, location->GetNode() != nullptr
                                                                      ? location->GetNode()->GetTranslation()
                                                                      : math::Vector3T<float>()));
                    AddEntry(state.entries, int(tile.x), int(tile.z), location->GetLocationType()->GetMapElement());
                }
            }
        }
    }
    // The walk ends after the first location that leaves the square
    // unfinished: later ones wait for the next update, which starts over and
    // passes what the zone and icon records say is drawn already. Icons
    // queued before the stop are still drawn below.
    bool complete = true;
    const int baseTileX = state.x * 64, baseTileZ = state.z * 64;
    for (const shared_ptr<MapSquareLocation>& location : square.GetLocations()) {
        if (!complete) break;
        TVK_ASSERT_MSG(location != nullptr, "_mapSquareLocation");
        if (!location) continue;
        const int tileX = baseTileX + location->x, tileZ = baseTileZ + location->z;
        const shared_ptr<LocType>& type =
            location->locationType ? location->locationType : m_config.GetConfig<LocType>(location->id);
        const bool visible = location->level == position.level ||
                             world.GetLinkMap().IsVisibleFromLevel(position.level, location->level,
                                                                   uint32_t(tileX), uint32_t(tileZ));
        if (visible && type) AddEntry(state.entries, tileX, tileZ, type->GetMapElement());
        shared_ptr<MSIType> msi;
        if (type && type->GetMapSceneIcon() != -1) {
            msi = m_config.GetConfig<MSIType>(type->GetMapSceneIcon());
            // Without its icon type it cannot be told whether to draw an icon or the model, so the
            // walk stops here until the type is loaded.
            if (!msi) {
                complete = false;
                break;
            }
        }
        // Checked before a draw and raised after it by the number of child nodes, so one large
        // container can go past the limit; the next location then ends the walk.
        if (m_drawsThisUpdate >= DRAWS_PER_UPDATE) {
            complete = false;
            break;
        }
        std::unique_ptr<LocationContainer>& container = square.GetLocationContainer(location->x, location->z);
        if (!container) {
            complete = false;
            break;
        }
        LODLevel& zone = state.tiles[size_t(MapSquareState::TileIndex(location->x, location->z))];
        if (!container->IsAtTargetLOD() || !container->AllStaticLocationsReady()) {
            if (zone <= LOD_LEVEL_MIN) {
                zone = LOD_LEVEL_NONE;
                MINIMAP_LOG("%s: [%d,%d] Locations in container for %d,%d not built yet", "RenderLocationsIntoBase",
                            state.x, state.z, location->x, location->z);
                complete = false;
            }
            continue;
        }
        const LODLevel current = container->GetCurrentLOD();
        if (m_drawLocations && (!msi || msi->GetHideOnMinimap())) {
            // The container is drawn as a whole. The first location of a zone draws it and records
            // the level, so the others in that zone find nothing finer to draw.
            if (current < zone) {
                MINIMAP_LOG("%s: Drawing LOCs for %d,%d,%d,%d at LOD %d", "RenderLocationsIntoBase", state.x,
                            state.z, location->x, location->z, int(current));
                RenderNodeIntoBase(frame, container->GetNode(), position.level);
                m_mipMapsNeeded = true;
                if (container->GetNode() != nullptr) m_drawsThisUpdate += int(container->GetNode()->GetChildren().size());
                zone = current;
                state.lines = LOD_LEVEL_NONE;
            }
            // The square is not finished if the container is now coarser than what was drawn, or
            // if the zone is still undrawn although a real level is on its way.
            if (current > zone || (zone >= LOD_LEVEL_NONE && container->GetTargetLOD() <= LOD_LEVEL_MIN)) {
                complete = false;
            }
        } else if (msi && type && msi->GetSpriteID() != -1 && location->level == position.level &&
                   world.GetLinkMap().IsVisibleFromLevel(position.level, location->level, uint32_t(tileX),
                                                         uint32_t(tileZ))) {
            LODLevel& icon = state.icons[size_t(MapSquareState::IconIndex(location->x, location->z))];
            // Icons have a record per tile, so one that was drawn before is not drawn again when a
            // later update repeats the walk.
            if (current < icon) {
                MINIMAP_LOG("%s: Drawing MSI for %d,%d,%d,%d", "RenderLocationsIntoBase", state.x, state.z,
                            location->x, location->z);
                if (DrawMSI(tileX, tileZ, *location, *msi, *type, m_core.GetGUIManager())) {
                    m_mipMapsNeeded = true;
                    ++m_drawsThisUpdate;
                    icon = current;
                    state.lines = LOD_LEVEL_NONE;
                } else {
                    complete = false;
                }
            }
        }
    }
    // Flushes the queued icons into the base now, before the lines are drawn and the mipmaps made.
    m_core.GetGUIManager().Render();
    return loaded && complete;
}

// Gives the ends of the line for a wall shape on the tile whose south-west corner is (x, z); the
// second component holds z. Returns false for shapes without a line and leaves the outputs as they
// were. The mask keeps the rotation within the four table rows.
bool MiniMap::WallLine(int shape, int rotation, int x, int z, math::Vector2T<int>& from, math::Vector2T<int>& to) {
    const int r = rotation & 3;
    const int X = x + FINE_PER_TILE, Z = z + FINE_PER_TILE;
    switch (shape) {
        case 0:
        case 2:
        case 23: {
            // Rotations 0 to 3 pick the west, north, east and south edge. With 128 units per tile,
            // tile (10, 20) at rotation 1 gives a line from (1280, 2688) to (1408, 2688).
            const std::array<std::array<int, 4>, 4> ends = {
                {{x, z, x, Z}, {x, Z, X, Z}, {X, z, X, Z}, {x, z, X, z}}};
            from = {ends[size_t(r)][0], ends[size_t(r)][1]};
            to = {ends[size_t(r)][2], ends[size_t(r)][3]};
            return true;
        }
        case 3: {
            const std::array<std::array<int, 2>, 4> corners = {{{x, z}, {X, z}, {X, Z}, {x, Z}}};
            // Both ends are the same corner, so this shape marks a point and not an edge.
            from = to = {corners[size_t(r)][0], corners[size_t(r)][1]};
            return true;
        }
        case 9:
            // Diagonals look the same after half a turn, so only the lowest bit counts: even runs
            // south-west to north-east, odd runs north-west to south-east.
            from = (r & 1) == 0 ? math::Vector2T<int>(x, z) : math::Vector2T<int>(x, Z);
            to = (r & 1) == 0 ? math::Vector2T<int>(X, Z) : math::Vector2T<int>(X, z);
            return true;
        default:
            return false;
    }
}

bool MiniMap::RenderLocationLinesIntoBase(World& world, MapSquareState& state, const CoordFine& position,
                                          MapSquare& square) {
    // The lines are up to date while their record is no coarser than the terrain's. Drawing sets
    // it to LOD_LEVEL_MAX, the finest level, so they are skipped until a terrain, location or icon
    // draw sets it back to LOD_LEVEL_NONE.
    if (state.terrainLOD >= state.lines && !FORCE_LINE_REDRAWS) return true;
    MINIMAP_LOG("%s: Drawing lines for %u,%u", "RenderLocationLinesIntoBase", unsigned(state.x), unsigned(state.z));
    graphics::GUIManager& gui = m_core.GetGUIManager();
    const graphics::ViewTransforms& transforms = m_sceneView.GetViewTransforms();
    for (const shared_ptr<MapSquareLocation>& location : square.GetLocations()) {
        if (!location || location->level != position.level) continue;
        const int tileX = state.x * 64 + location->x, tileZ = state.z * 64 + location->z;
        if (!world.GetLinkMap().IsVisibleFromLevel(position.level, location->level, uint32_t(tileX),
                                                   uint32_t(tileZ))) {
            continue;
        }
        const shared_ptr<LocType>& type =
            location->locationType ? location->locationType : m_config.GetConfig<LocType>(location->id);
        // Types with a scene icon get no line; the location step deals with their icons.
        if (!type || type->GetMapSceneIcon() != -1) continue;
        math::Vector2T<int> from, to;
        if (!WallLine(int(location->locData.GetShape()), int(location->locData.GetRot()), tileX * FINE_PER_TILE,
                      tileZ * FINE_PER_TILE, from, to)) {
            continue;
        }
        const uint32_t colour = type->IsActive() ? 0xff0000ffu : 0xffffffffu;
        // Height 0 will do, because the camera looks straight down without perspective and the
        // height does not shift a point on the map.
        gui.AddLineIn3DSpace(math::Vector3T<float>(float(from.x), 0.0f, float(from.y)),
                             math::Vector3T<float>(float(to.x), 0.0f, float(to.y)), 1.5f, transforms.GetProjMatrix(),
                             transforms.GetViewMatrix(), colour, graphics::GUIManager::BLEND_NONE, false);
    }
    state.lines = LOD_LEVEL_MAX;
    gui.Render();
    m_mipMapsNeeded = true;
    return true;
}

// Points the view at the whole base window, with half its width in fine units to each side of the
// centre. It must run before anything is drawn into the base, since the terrain, locations and
// lines all use m_sceneView.
void MiniMap::SetupBaseCameraFrameBuffer() {
    const float h = float(m_buildMapSquares * FINE_PER_SQUARE) / 2.0f;
    const math::Vector3T<float> eye(m_baseCentre.position.x, m_baseCentre.position.y + 4096.0f,
                                    m_baseCentre.position.z);
    math::Matrix44T<float> view, projection;
    // Straight down; this engine's cameras look along +z of their frame, so
    // the ground lies at positive depth: from just above the eye to 8,192
    // (or the centre's height and more) below it.
    math::Matrix44View(view, math::Matrix33RotationX(kQuarterTurn), eye);
    // The far distance grows with the centre's height, so that the view reaches at least down to
    // height 0: at height 5000 the eye is at 9096 and so is the far distance. At height 1000 the
    // 8192 applies and reaches 3096 below zero.
    math::Matrix44OrthographicLH(projection, -h, h, -h, h, -128.0f,
                                 std::max(8192.0f, m_baseCentre.position.y + 4096.0f),
                                 math::MATRIX_PROJECTION_RANGE_ZERO_TO_ONE);
    m_sceneView.SetTransforms(view, projection);
    // This method runs on each update, so the old viewport is removed first or the list would keep
    // growing.
    m_sceneView.GetRenderTargetViewports().clear();
    render::Viewport viewport{0, 0, m_baseSize, m_baseSize};
    m_sceneView.GetRenderTargetViewports().push_back(viewport);
    graphics::RenderTargetData& targets = m_sceneView.GetRenderTargets();
    targets.m_renderTargets = m_baseRT.get();
    targets.m_flags = 0;
    targets.m_clearDepth = 1.0f;
}

// Adapts to a new view size. The width and height are stored first because CreateCompositingRT
// reads them. The base is started over only if the new size needs a different number of squares.
void MiniMap::ResizeRenderBuffer(int width, int height) {
    if (width == m_width && height == m_height) return;
    MINIMAP_LOG("%s: %d x %d", "ResizeRenderBuffer", width, height);
    m_width = width;
    m_height = height;
    // Has to happen before the target is destroyed, so that the GUI manager does not go on using a
    // texture that no longer exists.
    m_core.GetGUIManager().RemoveCurrentTexture(GetMiniMapRenderTexture());
    DestroyCompositingRT();
    CreateCompositingRT();
    // Compared after the same rounding that produced m_buildMapSquares, so small changes of size
    // that end in the same power of two leave the base alone.
    const int n = BaseSizeFor(CalcBuildMapSquares(width, height)) / BASE_PIXELS_PER_SQUARE;
    if (n != m_buildMapSquares) {
        m_buildMapSquares = n;
        ForceBaseUpdate();
    }
    m_workPending = true;
}

}  // namespace tvk::game
