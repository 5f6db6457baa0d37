#pragma once
// The engine minimap: the ground around the player drawn from straight
// above into a large square base target, one map square at a time and
// refined as the scene's detail improves, and each frame a rotated, zoomed
// window of that base with the map elements, scene icons and the host's
// custom layer composed into a square compositing target that the host
// puts on screen. Everything runs on the drawing thread inside MainDraw.
//
// Units: a tile is 128 fine units, a zone 8 tiles (1,024), a map square 64
// tiles (8,192). The base has 512 pixels a map square, 8 a tile.
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "game/marrow5/engineworld/minimap/mini_map_render_pass.h"
#include "game/marrow5/scene/lod_level.h"
#include "game/marrow5/types/map_element_type.h"
#include "game/shared/coord.h"
#include "graphics/marrow7/lighting/directional_light.h"
#include "graphics/marrow7/renderer/scene_view_data.h"
#include "hal/render/utils/format.h"
#include "math/geometry/rect.h"
#include "math/matrix/matrix44.h"
#include "math/vector/vector2.h"
#include "math/vector/vector3.h"
#include "tvl/fixed_vector.h"
#include "tvl/shared_ptr.h"

namespace tvk::render {
class RenderTargets;
class Texture;
}  // namespace tvk::render
namespace tvk::graphics {
class FontHelpers;
class Font;
class GraphNode;
class GUIManager;
class MW7Core;
class SpriteAtlasReference;
}  // namespace tvk::graphics
namespace tvk::tweak {
class ContainerGroup;
}

namespace tvk::game {

class ChangeLocationRequest;
class ConfigProvider;
class LocType;
class MSIType;
class MapSquare;
class PlayerVarDomain;
class SceneGraphRenderer;
class SceneManager;
class World;
struct MapSquareLocation;

class MiniMap {
public:
    static constexpr int TILES_PER_UPDATE = 9;
    static constexpr int DRAWS_PER_UPDATE = 1000;
    static constexpr int BASE_PIXELS_PER_SQUARE = 512;
    static constexpr int FINE_PER_SQUARE = 8192;
    static constexpr int FINE_PER_TILE = 128;
    static constexpr int MAX_BUILD_SQUARES = 4;
    // Completed squares go back to be checked for finer detail this often.
    static constexpr unsigned REFRESH_MS = 250;
    static constexpr unsigned ZOOM_TRANSITION_MS = 200;

    // Developer switches (RegisterTweakVars).
    static inline bool DRAW_MINIMAP = true;
    static inline bool ENABLE_TERRAIN_PASS = true;
    static inline bool ENABLE_LOC_PASS = true;
    static inline bool ENABLE_LINES_PASS = true;
    static inline bool ENABLE_BASE_LAYER = true;
    static inline bool ENABLE_CUSTOM_LAYER = true;
    static inline bool ENABLE_ENVIRONMENT_TINTING = false;
    static inline bool FORCE_TERRAIN_REDRAWS = false;
    static inline bool FORCE_LINE_REDRAWS = false;
    static inline bool FORCE_TOTAL_REBUILD = false;
    static inline bool DEBUG_ISOLATE_TILE = false;
    static inline int DEBUG_ISOLATE_X = 50;
    static inline int DEBUG_ISOLATE_Z = 50;
    static inline bool DEBUG_BASE_RT = false;
    static inline bool DEBUG_BASE_DEPTH_BUFFER = false;
    static inline bool DEBUG_COMPOSITE_RT = false;
    static inline bool DEBUG_TILE_PROGRESS = false;
    static inline render::Format MINIMAP_RENDER_FORMAT = render::FORMAT_R5G6B5_UNORM;
    static inline render::Format MINIMAP_COMPOSITING_FORMAT = render::FORMAT_R5G6B5_UNORM;

    // A map element found in a square's locations or the map areas.
    struct MapElementListEntry {
        int x = 0;
        int z = 0;
        int typeId = -1;
        shared_ptr<MapElementType> type;
        shared_ptr<MapElementType> variant;
    };
    using EntryList = fixed_vector<MapElementListEntry, 32>;

    // The build state of one map square of the base.
    struct MapSquareState {
        int x = -1;
        int z = -1;
        int level = 0;
        LODLevel terrainLOD = LOD_LEVEL_NONE;
        EntryList entries;
        // Per zone: the detail its container was drawn at.
        std::array<LODLevel, 64> tiles;
        // Per tile: the detail its scene icon was drawn at.
        std::array<LODLevel, 4096> icons;
        LODLevel lines = LOD_LEVEL_NONE;

        MapSquareState() { ResetProgress(); }
        MapSquareState(int x, int z, int level) : x(x), z(z), level(level) { ResetProgress(); }
        void ResetProgress();
        // Zone of a tile local to the square (0-63 each way).
        static int TileIndex(int localX, int localZ);
        static int IconIndex(int localX, int localZ);
    };
    using StateList = fixed_vector<MapSquareState, 16>;

    MiniMap(graphics::MW7Core& core, ConfigProvider& config, SceneManager& sceneManager,
            PlayerVarDomain* varDomain, int width, int height, int miniMapElementScale);
    ~MiniMap();
    MiniMap(const MiniMap&) = delete;
    MiniMap& operator=(const MiniMap&) = delete;

    static void RegisterTweakVars(tweak::ContainerGroup& group);
    // Squares a side the base needs for a minimap of that size, before
    // rounding the base to a power of two.
    static int CalcBuildMapSquares(int width, int height);
    // The base side in pixels for n squares a side (a power of two).
    static int BaseSizeFor(int buildSquares);

    void MainDraw(unsigned frame, unsigned timeMs, const shared_ptr<World>& world, const CoordFine& position,
                  float angle, float zoom, const std::function<void(MiniMap&, const CoordFine&)>& customLayer);
    void RenderToGUI(graphics::GUIManager& gui, const math::Rect<int>& screenRect);
    const render::Texture* GetMiniMapRenderTexture() const;
    const render::Texture* GetBaseTexture() const;
    const shared_ptr<render::RenderTargets>& GetBaseRT() const { return m_baseRT; }
    const shared_ptr<render::RenderTargets>& GetCompositingRT() const { return m_compositingRT; }

    void ResizeRenderBuffer(int width, int height);
    void ForceBaseUpdate();
    void ForceBaseUpdate(const shared_ptr<ChangeLocationRequest>& request);
    void UpdateBaseRT(int buildSquares);
    void CreateRenderingResources();
    void DestroyRenderingResources();
    void CreateCompositingRT();
    void DestroyCompositingRT();

    // Drawing operations of the element lists and the custom layer. Positions
    // are fine (x, z) on the ground.
    void DrawMapElement(MapElementListEntry& entry);
    void DrawMapElement(const shared_ptr<MapElementType>& type, int x, int z, MapElementListEntry* entry);
    void DrawMapElement(int typeId, int x, int z);
    void DrawPolygon(const MapElementType::Polygon* polygon, int x, int z);
    void DrawSprite(const shared_ptr<graphics::SpriteAtlasReference>& sprite, int x, int z, int dx, int dy,
                    int width, int height);
    math::Vector2T<int> GetScreenPosition(int x, int z, const graphics::SceneViewData& view) const;
    bool DrawSpriteReference(const shared_ptr<graphics::SpriteAtlasReference>& sprite, int x, int z);
    bool DrawSpriteReference(const shared_ptr<graphics::SpriteAtlasReference>& sprite, int x, int z, int a, int b);
    void DrawSquare(int x, int z);
    void DrawLoggedInPlayer();
    bool IsWithinMap(const CoordFine& position) const;
    bool DrawMapArrowEdge(float bearing, const shared_ptr<graphics::SpriteAtlasReference>& sprite, int width,
                          int height, const math::Vector3T<float>& target);
    static void RotateAroundOrigin(math::Vector3T<float>& v, const math::Vector3T<float>& origin, float angle);
    bool DrawMSI(int tileX, int tileZ, const MapSquareLocation& location, MSIType& msi, const LocType& locType,
                 graphics::GUIManager& gui);
    void DrawDebugTileProgress(const World& world, const CoordFine& position);
    // The base colour, the base depth and the composite as squares over the
    // host's interface, each shown while its debug switch is on.
    void DrawDebugTargets();

    // The angle at which an edge arrow moves from the side edges to the
    // top and bottom: atan of (height x 8 / 64 x 64) over (width x 8 ...).
    static float ArrowCornerAngle(int width, int height);
    // The wall line a location of that shape and rotation leaves at tile
    // corner (x, z); false for shapes without one.
    static bool WallLine(int shape, int rotation, int x, int z, math::Vector2T<int>& from, math::Vector2T<int>& to);

    // State read by the host and the tests.
    int GetBuildMapSquares() const { return m_buildMapSquares; }
    int GetBaseSize() const { return m_baseSize; }
    int GetCompositingSize() const { return m_compositingSize; }
    int GetMiniMapElementScale() const { return m_miniMapElementScale; }
    bool IsBaseRebuildNeeded() const { return m_rebuildBase; }
    bool IsWorkPending() const { return m_workPending; }
    float GetWorkingZoom() const { return m_zoom; }
    const CoordFine& GetBaseCentre() const { return m_baseCentre; }
    const CoordFine& GetLastRebuildCentre() const { return m_lastRebuildCentre; }
    int GetBaseMapSquareWest() const { return m_baseMapSquareWest; }
    int GetBaseMapSquareSouth() const { return m_baseMapSquareSouth; }
    int GetBaseMapSquareEast() const { return m_baseMapSquareEast; }
    int GetBaseMapSquareNorth() const { return m_baseMapSquareNorth; }
    const StateList& GetPendingList() const { return m_pending; }
    const StateList& GetCompletedList() const { return m_completed; }
    const std::vector<MapElementListEntry>& GetShownElements() const { return m_shownElements; }
    const std::vector<MapElementListEntry>& GetFrameElements() const { return m_frameElements; }
    int GetDrawsThisUpdate() const { return m_drawsThisUpdate; }
    // The minimap's own view: the base camera while the base is updated,
    // the composite camera after the frame's layers.
    const graphics::SceneViewData& GetSceneView() const { return m_sceneView; }
    // The base is rebuilt when the position moves this close to its edge.
    bool PositionNeedsRebuild(const CoordFine& position) const;
    void SetAllSquaresIncomplete();
    void PutSquareAtTopOfPendingList(int x, int z);

private:
    void BuildBase(const CoordFine& position);
    void RebuildTileListAndReprioritise(const CoordFine& centre, int cx, int cz);
    void PrepareRebuildList(int cx, int cz);
    void MakeMapSquareStatePending(int x, int z);
    void CheckPendingLocationChangeRequests();
    void CheckClearingRequirements();
    void ClearMinimapDepth(const math::Rect<int>& rect);
    void UpdateBase(unsigned frame, const shared_ptr<World>& world, const CoordFine& baseCentre);
    bool RenderMapSquareIntoBase(unsigned frame, World& world, MapSquareState& state, const CoordFine& position,
                                 bool terrainPass, bool locationsPass);
    bool RenderTerrainIntoBase(unsigned frame, World& world, MapSquareState& state, const CoordFine& position,
                               MapSquare& square);
    bool RenderLocationsIntoBase(unsigned frame, World& world, MapSquareState& state, const CoordFine& position,
                                 MapSquare& square);
    bool RenderLocationLinesIntoBase(World& world, MapSquareState& state, const CoordFine& position,
                                     MapSquare& square);
    bool NeighboursTerrainDrawn(const MapSquareState& state) const;
    // Draws the node's entities through the minimap pass into the base.
    void RenderNodeIntoBase(unsigned frame, graphics::GraphNode* node, int level);
    void AddEntry(EntryList& entries, int tileX, int tileZ, int elementId) const;
    bool BuildMapElementList(World& world, int level);
    void CheckMapElementList(World* world);
    bool AddPendingMapElement(int tileX, int tileZ, int elementId);
    void RenderLayers(World& world, const CoordFine& position,
                      const std::function<void(MiniMap&, const CoordFine&)>& customLayer, float angle);
    void SetupBaseCameraFrameBuffer();
    void SetupMiniMapCameraCompositeBuffer(const CoordFine& position, float angle);
    void BindTarget(const shared_ptr<render::RenderTargets>& target, int side);
    void ResetStates(MapSquareState* state);
    MapSquareState* FindState(int x, int z, bool& pending);

    graphics::MW7Core& m_core;
    ConfigProvider& m_config;
    SceneManager& m_sceneManager;
    PlayerVarDomain* m_varDomain;
    graphics::FontHelpers* m_fontHelpers = nullptr;
    weak_ptr<graphics::Font> m_debugFont;
    MiniMapRenderPass m_renderPass;
    graphics::SceneViewData m_sceneView;
    std::unique_ptr<SceneGraphRenderer> m_renderer;
    math::Matrix44T<float> m_compositeProjection;
    graphics::DirectionalLight m_light;
    // The zoom transition: from, to, start time.
    float m_zoomFrom = 1.0f;
    float m_zoomTo = 1.0f;
    unsigned m_zoomStart = 0;
    bool m_zoomRequested = false;
    float m_requestedZoom = 0.0f;
    float m_zoom = 1.0f;
    std::vector<math::Rect<int>> m_dirtyRects;
    int m_buildMapSquares = 1;
    int m_baseSize = BASE_PIXELS_PER_SQUARE;
    int m_width;
    int m_height;
    int m_compositingSize = 0;
    int m_miniMapElementScale;
    shared_ptr<render::RenderTargets> m_baseRT;
    shared_ptr<render::RenderTargets> m_compositingRT;
    CoordFine m_position;
    float m_angle = 0.0f;
    std::vector<shared_ptr<ChangeLocationRequest>> m_locationRequests;
    CoordFine m_baseCentre;
    CoordFine m_lastRebuildCentre;
    int m_baseTileWest = 0, m_baseTileSouth = 0, m_baseTileEast = 0, m_baseTileNorth = 0;
    int m_baseMapSquareWest = 0, m_baseMapSquareSouth = 0, m_baseMapSquareEast = 0, m_baseMapSquareNorth = 0;
    std::vector<MapElementListEntry> m_shownElements;
    std::vector<MapElementListEntry> m_frameElements;
    std::vector<MapElementListEntry> m_pendingElements;
    std::array<int, 4> m_shownBounds{{0, 0, -1, -1}};
    StateList m_pending;
    StateList m_completed;
    bool m_rebuildBase = false;
    bool m_workPending = false;
    bool m_mipMapsNeeded = false;
    bool m_terrainRebuildRequested = false;
    bool m_clearDepthRequested = false;
    bool m_clearColourRequested = false;
    bool m_drawLocations = true;
    bool m_playerSquareFirst = false;
    int m_drawsThisUpdate = 0;
    unsigned m_lastRefreshMs = 0;
};

}  // namespace tvk::game
