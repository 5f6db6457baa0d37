#pragma once
// The engine's full-screen world map: one map area at a time, loaded in
// eight steps (data requests, layout, tile data with its locations, the
// members-only squares, static elements, label fonts, the composite
// picture, the underlay), then moved, zoomed, filtered and flashed each tick
// and drawn as ground pictures made per visible map square, wall lines,
// scene icons, members-only shading and labelled map elements; with a
// loading bar and an overview. One thread: the host's logic and draw calls.
//
// Positions inside the map are grid tiles relative to the area's origin,
// its target bounds' minimum rounded down to a whole map square. A zone is
// 8 x 8 tiles and drawn u = ceil(zoom x 4) pixels a side.
#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "game/marrow5/scene/worldmap/world_map_files.h"
#include "game/marrow5/map/map_area.h"
#include "game/marrow5/scene/worldmap/overlay_shape_data.h"
#include "game/marrow5/types/map_element_type.h"
#include "game/shared/coord.h"
#include "math/geometry/rect.h"
#include "tvl/shared_ptr.h"

namespace tvk {
class CaskResourceProvider;
class Language;
}  // namespace tvk
namespace tvk::render {
class Texture2D;
}
namespace tvk::graphics {
class Font;
class FontHelpers;
class FontManager;
class GUIManager;
class MW7Core;
class SpriteAtlasReference;
}  // namespace tvk::graphics

namespace tvk::game {

class ConfigProvider;
class LocType;
class PlayerVarDomain;
class SceneManager;
class WorldMapDefaults;

class WorldMap {
public:
    static constexpr int ZOOMLEVEL_CONTENT_MIN = 25;
    static constexpr int ZOOMLEVEL_CONTENT_MAX = 200;
    static constexpr float ZOOMLEVEL_ENGINE_MIN = 2.0f;
    static constexpr float ZOOMLEVEL_ENGINE_MAX = 16.0f;
    static constexpr float ZOOMLEVEL_ENGINE_DEFAULT = 8.0f;
    static constexpr int MSI_MIN_SIZE = 3;
    static constexpr float INV_MAPZONE_TEXEL_SIZE = 0.125f;
    static constexpr int LOAD_STATE_LOADED = 8;
    static constexpr int FONT_SIZES = 3;
    static constexpr int FONT_BANDS = 5;
    // Ground pictures out of view this long are dropped.
    static constexpr uint64_t TERRAIN_TEXTURE_KEEP_MS = 200;
    static constexpr uint64_t RENDER_CACHE_MS = 10000;

    struct MapElementInstance {
        int x = 0, y = 0, width = 0, height = 0;  // screen rectangle of the last draw
        uint8_t hovered = 0;
        uint8_t hidden = 1;
        CoordGrid coord;  // grid coordinates
        int typeId = -1;
    };
    static const MapElementInstance DUMMY_MEL_INSTANCE;

    struct MSIInstance {
        int x = 0, z = 0;  // inside the zone, 0-7
        CoordGrid coord;
        int msiTypeId = -1;
        int locTypeId = -1;
        uint8_t rotation = 0;
        uint8_t mirrored = 0;
    };
    struct ZoneLine {
        float x0 = 0, z0 = 0, x1 = 0, z1 = 0;  // fractions of the zone
        uint32_t colour = 0;
        ZoneLine(float x0, float x1, float z0, float z1, uint32_t colour)
            : x0(x0), z0(z0), x1(x1), z1(z1), colour(colour) {}
    };
    struct PendingLocationType {
        CoordGrid coord;  // level, grid x, grid z
        int locTypeId = -1;
        int8_t shapeAndRotation = 0;
    };
    struct OverlayTileData {
        uint8_t x = 0, z = 0;  // inside the map square
        uint32_t colourA = 0, colourB = 0;  // 0xRRGGBBAA
        uint8_t blend = 0;
        uint8_t shape = 0;  // shape 1-8 in bits 0-5, rotation in bits 6-7
    };
    struct TerrainUnderlayTexture {
        int squareX = 0, squareZ = 0;
        uint64_t lastVisibleMs = 0;
        uint16_t size = 0xffff;
        shared_ptr<graphics::SpriteAtlasReference> sprite;
    };
    struct FlashState {
        int loops = 0;
        int ticks = 0;
        // Yellow whose alpha rises and falls once a cycle of `ticks`.
        uint32_t GetFlashColourRGBA(int ticksPerCycle) const;
    };
    struct ZoneDetails {
        int screenX = 0, screenY = 0;  // left and bottom edges
        int zoneX = 0, zoneZ = 0;
        int index = 0;
        bool free = false;
    };
    enum ElementKind { KIND_MAP_ELEMENTS = 0, KIND_LINES = 1, KIND_SCENE_ICONS = 2, KIND_COUNT = 3 };

    WorldMap(graphics::MW7Core& core, SceneManager& sceneManager, ConfigProvider& config,
             CaskResourceProvider& resources, graphics::FontManager& fonts, graphics::FontHelpers& fontHelpers);
    ~WorldMap();
    WorldMap(const WorldMap&) = delete;
    WorldMap& operator=(const WorldMap&) = delete;

    // Loading.
    void SetMap(int areaId, int overrideGridX, int overrideGridZ, bool useOverride);
    void CloseMap() { Reset(true); }
    void Reset(bool fonts);
    MapArea* GetMapArea(const CoordGrid& coord) const;
    MapArea* GetMapArea(int id) const;
    void GetMapAreas(std::vector<MapArea*>& out, const CoordGrid& coord) const;
    void MainLogic(const CoordGrid& playerSource, const PlayerVarDomain* domain, bool a, bool b);
    int GetLoadPercentage() const;
    static int LoadPercentageOf(int state);
    void CreateRenderingResources() {}
    void DestroyRenderingResources();

    // Drawing.
    void MainDraw(graphics::GUIManager& gui, const math::Rect<int>& rect, bool member);
    void MainDrawLoading(graphics::GUIManager& gui, const math::Rect<int>& rect, const Language* language, int fontId);
    void MainDrawOverview(graphics::GUIManager& gui, const math::Rect<int>& rect);

    // Zoom in content units (25-200).
    void SetZoomLevel(int content);
    int GetZoomLevel() const;
    static float ContentZoomToEngineZoom(int content);
    static int EngineZoomToContentZoom(float engine);

    // Position.
    void JumpToTargetCoord(const CoordGrid& target, bool instant);
    void DoDragStart(int x, int y);
    void DoDrag(int x, int y);
    void DoOverviewClick(float x, float y);
    bool GetSourceCoordAtScreenPosition(CoordGrid& out, int x, int y, math::Rect<int> rect) const;
    void CheckGridPosition();

    // Elements.
    int FindNearestMapElement(CoordGrid& out, int typeId, const CoordGrid& from) const;
    const MapElementInstance& GetMapElementListStart(const PlayerVarDomain& domain);
    const MapElementInstance& GetMapElementListNext(const PlayerVarDomain& domain);
    void AddMapElement(int typeId, const CoordGrid& coord, bool isStatic);

    // Filters.
    void SetMapElementDisabled(int typeId, bool disabled);
    void SetMapElementCategoryDisabled(int category, bool disabled);
    bool SetTextSizeDisabled(int size, bool disabled);
    bool GetTextSizeDisabled(bool& out, int size) const;
    bool SetTypeDisabled(int kind, bool disabled);
    bool GetTypeDisabled(bool& out, int kind) const;

    // Flashing.
    void SetMapElementFlashing(int typeId);
    void SetMapElementCategoryFlashing(int category);
    void StopCurrentFlashes();
    void SetFlashPerpetual(bool perpetual) { m_flashPerpetual = perpetual; }
    void SetFlashTicks(int ticks) { m_flashTicks = ticks; }
    void SetFlashLoops(int loops) { m_flashLoops = loops; }

    bool IsF2PZone(int zx, int zz) const;
    bool IsF2PTile(int x, int z) const { return IsF2PZone(x / 8, z / 8); }
    bool IsMapSquareValid(int sx, int sz) const;
    int GetDesiredTerrainTextureSize() const;
    // RGBA rows (row 0 north) of the ground picture of a map square at a size.
    std::vector<uint8_t> GenerateTerrainTexture(int sx, int sz, int size) const;

    // State read by the host and the tests.
    int GetLoadState() const { return m_loadState; }
    MapArea* GetCurrentArea() const { return m_area; }
    int GetCurrentAreaID() const { return m_areaId; }
    const CoordGrid& GetOrigin() const { return m_origin; }
    int GetMapWidth() const { return m_mapWidth; }
    int GetMapHeight() const { return m_mapHeight; }
    int GetZonesAcross() const { return m_zonesAcross; }
    int GetZonesDown() const { return m_zonesDown; }
    int GetCurrentGridX() const { return m_currentX; }
    int GetCurrentGridZ() const { return m_currentZ; }
    int GetTargetGridX() const { return m_targetX; }
    int GetTargetGridZ() const { return m_targetZ; }
    int GetPlayerGridX() const { return m_playerX; }
    int GetPlayerGridZ() const { return m_playerZ; }
    float GetCurrentZoom() const { return m_currentZoom; }
    float GetTargetZoom() const { return m_targetZoom; }
    const std::vector<MapElementInstance>& GetMapElements() const { return m_elements; }
    std::vector<MapElementInstance>& GetMapElements() { return m_elements; }
    const std::vector<std::vector<ZoneLine>>& GetLinesByZone() const { return m_linesByMapZone; }
    const std::vector<std::vector<MSIInstance>>& GetIconsByZone() const { return m_msiByMapZone; }
    const std::vector<std::vector<OverlayTileData>>& GetOverlayTiles() const { return m_overlayTiles; }
    const std::vector<bool>& GetMembersSquares() const { return m_membersSquares; }
    int GetUnderlayWidth() const { return m_underlayWidth; }
    int GetUnderlayHeight() const { return m_underlayHeight; }
    bool IsLoadStopped() const { return m_loadStopped; }
    bool IsF2PLayerMap() const { return m_f2pLayerMap; }
    const render::Texture2D* GetCompositeTexture() const { return m_compositeTexture.get(); }
    const std::map<int, FlashState>& GetTypeFlashes() const { return m_flashByType; }
    const std::map<int, FlashState>& GetCategoryFlashes() const { return m_flashByCategory; }
    const std::vector<TerrainUnderlayTexture>& GetTerrainTextures() const { return m_terrainTextures; }
    const std::vector<ZoneDetails>& GetVisibleZones() const { return m_visibleZones; }
    // The label font of a text size at the target zoom; empty for none.
    shared_ptr<graphics::Font> GetLabelFont(int size) const;
    bool ShouldRenderMapElementType(shared_ptr<MapElementType>& out, const PlayerVarDomain* domain, int typeId) const;
    bool ShouldRenderMapElementTypeCache(shared_ptr<MapElementType>& out, int typeId) const;
    // The map's clock in milliseconds: the steady clock unless a host (or a
    // test) sets it.
    void SetTimeMs(uint64_t now) {
        m_nowMs = now;
        m_clockSet = true;
    }
    uint64_t NowMs() const;

private:
    bool HandleLoading(const CoordGrid& playerSource, const PlayerVarDomain* domain, bool a, bool b);
    bool LoadState_DataRequest();
    bool LoadState_MapAreaInit(const CoordGrid& playerSource);
    bool LoadState_MapAreaLoad(const PlayerVarDomain* domain);
    bool LoadState_F2POverlay();
    bool LoadState_StaticElements(bool b, bool a) { return LoadStaticMapElements(a && b); }
    bool LoadStaticMapElements(bool all);
    bool LoadState_Fonts();
    bool LoadState_CompositeMap();
    bool LoadState_Underlay();
    void LoadAreaData(PacketView& packet);
    bool ProcessingPendingLocations(const PlayerVarDomain* domain);
    // Stops the area's load: it stays in its state (logged once).
    bool StopLoad(const char* why);
    void UpdateMovement();
    void UpdateFlashList(std::map<int, FlashState>& flashes);
    void UpdateShouldRenderMapElementsList(const PlayerVarDomain* domain);
    const FlashState* FlashOf(const MapElementType& type) const;
    int ZonePixels() const;
    void MakeCompositeTexture();
    void MakeCompositeTextureIfMissing();
    void UpdateTerrainTextures(uint64_t now, int x0, int y0, int squarePixels, const math::Rect<int>& rect);
    void RenderF2POverlay(graphics::GUIManager& gui, int sx, int sy, int u, int zx, int zz);
    void RenderMapElements(graphics::GUIManager& gui, const math::Rect<int>& rect, int x0, int y0, int u,
                           bool layerActive);
    void RenderMapElement(graphics::GUIManager& gui, const math::Rect<int>& rect, int x0, int y0, int u,
                          MapElementType& type, MapElementInstance& instance, bool layerActive);
    void ScreenOrigin(const math::Rect<int>& rect, int u, int& x0, int& y0) const;
    void ClearRenderCacheTime() { m_renderCacheTimeMs = 0; m_renderCacheValid = false; }

    graphics::MW7Core& m_core;
    SceneManager& m_sceneManager;
    ConfigProvider& m_config;
    CaskResourceProvider& m_resources;
    graphics::FontManager& m_fontManager;
    graphics::FontHelpers& m_fontHelpers;
    OverlayShapeData m_shapes;

    int m_loadState = 0;
    bool m_loadStopped = false;
    uint32_t m_dataGroupId = 0;
    std::vector<std::vector<MSIInstance>> m_msiByMapZone;
    std::vector<std::vector<ZoneLine>> m_linesByMapZone;
    std::vector<MapElementInstance> m_elements;
    int m_listCursor = -1;
    int m_dragStartX = 0, m_dragStartZ = 0, m_dragPointerX = 0, m_dragPointerY = 0;
    int m_viewWidthTiles = 0, m_viewHeightTiles = 0;
    int m_loadOverrideMapGridX = -1, m_loadOverrideMapGridZ = -1;
    bool m_loadOverride = false;
    int m_currentX = 0, m_currentZ = 0, m_targetX = 0, m_targetZ = 0;
    int m_mapWidth = 0, m_mapHeight = 0, m_zonesAcross = 0, m_zonesDown = 0;
    CoordGrid m_origin;
    int m_playerX = -1, m_playerZ = -1;
    float m_currentZoom = 0.8f, m_targetZoom = 0.8f;
    shared_ptr<graphics::Font> m_fonts[FONT_SIZES][FONT_BANDS];
    int m_areaId = -1;
    MapArea* m_area = nullptr;
    std::vector<bool> m_disabledMapElements;
    std::map<int, bool> m_disabledCategories;
    std::map<int, FlashState> m_flashByType;
    std::map<int, FlashState> m_flashByCategory;
    bool m_flashPerpetual = false;
    int m_flashTicks = 50;
    int m_flashLoops = 3;
    bool m_textSizeDisabled[FONT_SIZES] = {false, false, false};
    bool m_kindDisabled[KIND_COUNT] = {false, false, false};
    std::vector<PendingLocationType> m_pendingLocations;
    size_t m_pendingProcessed = 0;
    std::vector<bool> m_validZones;
    std::vector<ZoneDetails> m_visibleZones;
    std::vector<shared_ptr<MapElementType>> m_renderCache;
    uint64_t m_renderCacheTimeMs = 0;
    bool m_renderCacheValid = false;
    std::vector<TerrainUnderlayTexture> m_terrainTextures;
    RGBAImage m_underlay;
    int m_underlayWidth = 0, m_underlayHeight = 0;
    int m_underlaySquaresAcross = 0, m_underlaySquaresDown = 0;
    std::vector<std::vector<OverlayTileData>> m_overlayTiles;
    shared_ptr<render::Texture2D> m_compositeTexture;
    RGBAImage m_compositeImage;
    bool m_f2pLayerMap = true;
    std::vector<bool> m_f2pZones;
    std::vector<bool> m_membersSquares;
    bool m_drawGroundTextures = true;
    // The overview's view rectangle of the last main draw, over the whole map.
    math::Rect<float> m_viewTextureRect;
    uint64_t m_nowMs = 0;
    bool m_clockSet = false;
};

}  // namespace tvk::game
