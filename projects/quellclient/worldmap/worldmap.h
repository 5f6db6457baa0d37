#pragma once
// The full-screen world map: the areas found in the details archive, the one
// shown, and its view (centre tile, zoom gliding to a target zoom, a glide
// towards a target tile, a drag) driven by the interface layer loop, plus the
// walk (a double click) or the staff teleport its clicks ask of the server.
//
// The centre is a target tile relative to the area's lowest map square;
// hovered and clicked tiles are turned back into real game tiles through the
// area's sub-areas.
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "quellclient/fonts/font_loader.h"
#include "quellclient/worldmap/worldmap_loader.h"
#include "quellmark/clientlib/input/client_key_codes.h"
#include "quellmark/vd2lib/shared/coord_grid.h"
#include "quellmark/vd2lib/worldmap/worldmap_area_metadata.h"
#include "quellmark/vd2lib/worldmap/worldmap_renderer.h"

namespace tvk::quellmark {
class Client;
namespace graphics {
class Pix2D;
}
namespace jstring {
class PixfontGeneric;
}
namespace torvik3 {
class Cask;
}
}  // namespace tvk::quellmark

namespace tvk::quellmark::worldmap {

using vd2lib::CoordGrid;
using vd2lib::worldmap::WorldmapAreaMetadata;
using AreaPtr = std::shared_ptr<WorldmapAreaMetadata>;

class Worldmap {
public:
    // Key codes of the staff teleport: Command (either side) and Shift.
    static constexpr int32_t KEY_COMMAND = input::clientkey::COMMAND;
    static constexpr int32_t KEY_SHIFT = input::clientkey::SHIFT;
    // A second press within this long and this near is a double click.
    static constexpr int64_t DOUBLE_CLICK_MS = 500;
    static constexpr int32_t DOUBLE_CLICK_PIXELS = 25;
    // Zoom changes take this long.
    static constexpr uint32_t ZOOM_MS = 512;

    // What a click may do besides walking: staff with both teleport keys
    // held teleport instead.
    struct ClickModifiers {
        bool staff = false;
        bool teleportKeys = false;
    };

    explicit Worldmap(Client& client) : m_client(client) {}

    // Reads every area record of the details archive's "details" group; a
    // record that does not unpack is logged and left out. The two renderer
    // archives (geography, then ground pictures) go to every renderer.
    void Init(torvik3::Cask* details, torvik3::Cask* renderer1, torvik3::Cask* renderer2);
    // The font of the loading text and the coordinate line.
    void SetDefaultFont(shared_ptr<jstring::PixfontGeneric> font) { m_defaultFont = std::move(font); }

    void UpdateMaparea(int32_t level, int32_t x, int32_t z, bool force);
    AreaPtr FindMapareaForSourceTile(int32_t level, int32_t x, int32_t z) const;
    AreaPtr GetMapareaById(int32_t id) const;
    AreaPtr GetMapareaByName(const std::string& name) const;
    const AreaPtr& GetCurrentMaparea() const { return m_currentArea; }
    int32_t GetCurrentMapareaId() const { return m_currentArea ? m_currentArea->GetId() : -1; }
    const AreaPtr& GetDefaultMaparea() const { return m_defaultArea; }
    size_t GetAreaCount() const { return m_areas.size(); }
    void SwitchToMap(const AreaPtr& area);
    void SwitchToMap(int32_t id) { SwitchToMap(GetMapareaById(id)); }
    void SwitchToMap(const AreaPtr& area, const CoordGrid& preferred, const CoordGrid& fallback, bool force);
    void Reset(int32_t level, int32_t x, int32_t z);

    int32_t Load();
    bool IsLoaded() const { return m_loader && m_loader->IsLoadComplete(); }

    // Per tick while the map is shown; now in milliseconds.
    void LogicLoop(uint64_t now);
    // The interface walk's step for the map component at (viewX, viewY):
    // the zoom and the glide, then the hover hooks of the elements under
    // the mouse while it is over the map.
    void LogicLoop(int32_t mouseX, int32_t mouseY, bool mouseOver, int32_t viewX, int32_t viewY, int32_t viewWidth,
                   int32_t viewHeight);
    // The entries of the first element under the mouse with options: its
    // options from the fifth down to the first, each with the element's
    // type, real tile and map tile for OpMapElement.
    void BuildMinimenu(int32_t viewX, int32_t viewY, int32_t viewWidth, int32_t viewHeight, int32_t mouseX,
                       int32_t mouseY);
    // A chosen element entry (ops 1008 to 1012): the element's option script.
    void OpMapElement(int32_t op, int32_t typeId, const CoordGrid& source, const CoordGrid& map);
    // The hover hooks of one tick: mouseover for an element type newly under
    // the mouse, mouserepeat for one still there, mouseleave for one gone.
    void RunHoverHooks(const std::vector<vd2lib::worldmap::MapElementPtr>& under, int32_t mouseX, int32_t mouseY);
    void HandleMouse(int32_t mouseX, int32_t mouseY, bool held, bool pressed);
    // The press and drag step with the pointer's press and current positions
    // given, for the loop and for tests.
    void HandleMouse(int32_t mouseX, int32_t mouseY, bool held, bool pressed, int64_t now, int32_t pressX,
                     int32_t pressY, int32_t currentX, int32_t currentY, bool interfaceDrag,
                     const ClickModifiers& modifiers);
    void HandleClickLogic(int32_t mouseX, int32_t mouseY, bool pressed, int64_t now, const ClickModifiers& modifiers);

    // Draws the loading bar until the area's files are in, then the map and
    // its elements through the area's renderer and, for staff with the
    // coordinate line on, the hovered tile; keeps the view size for the
    // click and hover arithmetic.
    void RenderWorldmap(int32_t x, int32_t y, int32_t width, int32_t height, graphics::Pix2D& target);
    // The hovered tile's line for staff ("showcoord").
    void SetShowCoordinates(bool show) { m_showCoordinates = show; }
    bool GetShowCoordinates() const { return m_showCoordinates; }

    // ---- Drawing through the area's renderer ----
    using MapSceneSprites = vd2lib::worldmap::MapSceneSprites;
    using MapFontMap = vd2lib::worldmap::MapFontMap;
    using MapElementPtr = vd2lib::worldmap::MapElementPtr;
    // What every renderer is made with: the map-scene icons and the label
    // fonts by label size; takes effect from the next area switch.
    void SetRendererResources(MapSceneSprites sprites, MapFontMap labelFonts);
    // The label fonts out of the client's fonts: small labels in Verdana 11,
    // medium in 13, large in 15.
    static MapFontMap LabelFonts(const FontMap& fonts);
    const MapSceneSprites& GetMapSceneSprites() const { return m_mapSceneSprites; }
    const MapFontMap& GetLabelFonts() const { return m_labelFonts; }
    // The whole area's picture with the flashing elements' dots.
    void RenderOverview(int32_t x, int32_t y, int32_t width, int32_t height, graphics::Pix2D& target);
    // The elements under the mouse in a view; none while gliding or dragging.
    std::vector<MapElementPtr> GetMapElementsUnderMouse(int32_t viewX, int32_t viewY, int32_t viewWidth,
                                                        int32_t viewHeight, int32_t mouseX, int32_t mouseY) const;
    // Once a redraw: ages the shared square images.
    void Service() { vd2lib::worldmap::RenderedMapSquare::CleanCaches(); }
    const vd2lib::worldmap::WorldmapRenderer* GetRenderer() const { return m_renderer.get(); }

    void SetZoomPercent(int32_t percent, uint64_t now);
    int32_t GetZoomPercent() const;
    static float ZoomPercentToScale(int32_t percent);
    float GetZoom() const { return m_zoom; }
    float GetTargetZoom() const { return m_targetZoom; }

    void JumpToTargetTile(int32_t x, int32_t z);
    void JumpToTargetTileInstant(int32_t x, int32_t z);
    void JumpToSourceTile(int32_t level, int32_t x, int32_t z);
    void JumpToSourceTileInstant(int32_t level, int32_t x, int32_t z);
    bool Moving() const { return m_glideX != -1 && m_glideZ != -1; }
    int32_t GetAbsoluteTileX() const;
    int32_t GetAbsoluteTileZ() const;
    CoordGrid GetSourcePosition() const;
    int32_t GetCentreX() const { return m_centreX; }
    int32_t GetCentreZ() const { return m_centreZ; }
    int32_t GetTileWidth() const { return m_viewWidth; }
    int32_t GetTileHeight() const { return m_viewHeight; }
    const CoordGrid& GetHoveredTile() const { return m_hoveredTile; }

    // ---- Element flashing and visibility (script commands) ----
    void SetFlashCount(int32_t n) { if (n > 0) m_flashCount = n; }
    void SetFlashTics(int32_t n) { if (n > 0) m_flashTics = n; }
    void SetFlashCountDefault() { m_flashCount = 3; }
    void SetFlashTicsDefault() { m_flashTics = 50; }
    void SetPerpetualFlash(bool on) { m_perpetualFlash = on; }
    void FlashElement(int32_t typeId);
    void FlashElementCategory(int32_t category);
    void StopCurrentFlashes() { m_flashing.clear(); }
    const std::unordered_set<int32_t>& GetFlashingElements() const { return m_flashing; }
    void SetAllMapElementsVisibility(bool visible) { m_allHidden = !visible; }
    bool GetAllMapElementsVisibility() const { return !m_allHidden; }
    void SetMapElementVisibility(int32_t typeId, bool visible);
    void SetMapElementCategoryVisibility(int32_t category, bool visible);
    void RederiveExcludedMapElements();
    bool IsMapElementVisible(int32_t typeId) const { return m_hiddenElements.count(typeId) == 0; }
    bool IsMapElementCategoryVisible(int32_t category) const { return m_hiddenCategories.count(category) == 0; }
    // What the renderer leaves out: hidden one by one or through a category.
    const std::unordered_set<int32_t>& GetExcludedMapElements() const { return m_excluded; }
    bool IsDragging() const { return m_dragX != -1; }

    // ---- Element searches (script commands) ----
    // The map tile of the element of that type nearest the target tile (the
    // first listed among equals, levels ignored); null without one.
    CoordGrid FindNearestMapElement(int32_t typeId, const CoordGrid& tile);
    // Every element of the area, one at a time; null at the end. The
    // pointers stay valid until the next start or Reset.
    const vd2lib::worldmap::MapElement* IterateMapElementsStart();
    const vd2lib::worldmap::MapElement* IterateMapElementsNext();

private:
    void MapSwitch(const AreaPtr& area);
    // Extracts the current area's data until the renderer is valid.
    bool RendererReady();
    void UpdateTile(int32_t x, int32_t z, bool resetDrag);
    void ResetDrag() { m_dragX = m_dragZ = -1; }
    void Zoom(uint64_t now);
    void Move();
    void RenderProgress(int32_t x, int32_t y, int32_t width, int32_t height, graphics::Pix2D& target) const;
    void SendDoubleClick(const CoordGrid& tile);
    // One drawn frame of the flash cycle.
    void AdvanceFlash();

    Client& m_client;
    bool m_showCoordinates = false;
    int32_t m_glideDivisor = 8;
    shared_ptr<jstring::PixfontGeneric> m_defaultFont;
    std::unordered_map<std::string, AreaPtr> m_areas;
    AreaPtr m_defaultArea;
    AreaPtr m_currentArea;
    AreaPtr m_playerArea;
    std::unique_ptr<WorldmapLoader> m_loader;
    torvik3::Cask* m_details = nullptr;
    torvik3::Cask* m_geography = nullptr;
    torvik3::Cask* m_ground = nullptr;
    MapSceneSprites m_mapSceneSprites;
    MapFontMap m_labelFonts;
    std::unique_ptr<vd2lib::worldmap::WorldmapRenderer> m_renderer;
    int32_t m_lastElementRefresh = 0;
    int32_t m_centreX = 0;
    int32_t m_centreZ = 0;
    int32_t m_glideX = -1;
    int32_t m_glideZ = -1;
    float m_zoom = 4.0f;
    float m_targetZoom = 4.0f;
    float m_zoomStart = 4.0f;
    uint64_t m_zoomStartTime = 0;
    int32_t m_viewWidth = 0;
    int32_t m_viewHeight = 0;
    int32_t m_viewLeft = -1;
    int32_t m_viewTop = -1;
    int32_t m_dragX = -1;
    int32_t m_dragZ = -1;
    int64_t m_lastPressTime = 0;
    int32_t m_lastPressX = 0;
    int32_t m_lastPressY = 0;
    CoordGrid m_hoveredTile;
    int32_t m_flashCount = 3;
    int32_t m_flashTics = 50;
    bool m_perpetualFlash = false;
    std::unordered_set<int32_t> m_flashing;
    int32_t m_flashCyclesDone = 0;
    int32_t m_flashTicCounter = 0;
    std::unordered_set<int32_t> m_hiddenElements;
    std::unordered_set<int32_t> m_hiddenCategories;
    std::unordered_set<int32_t> m_categoryHiddenElements;
    std::unordered_set<int32_t> m_excluded;
    bool m_allHidden = false;
    std::vector<MapElementPtr> m_iteration;
    size_t m_iterationPos = 0;
    std::unordered_map<int32_t, MapElementPtr> m_hovered;
};

}  // namespace tvk::quellmark::worldmap

namespace tvk::quellmark::worldmap {

// The client's per-tick world-map step: follow the local player's tile
// (switching the area when the player crosses into another), then go on
// loading the shown area's files.
void GlWorldMap(Client& client, Worldmap& map);

}  // namespace tvk::quellmark::worldmap
