#pragma once
// The minimap: a square buffer of the 104 x 104 region, zoom pixels a tile
// with a 48-pixel margin (north up), built from the world scene (ground,
// walls and map-scene sprites) only when the level, the zoom or a forced
// redraw asks; each frame it is drawn rotated with the camera into the
// component's mask with the tile highlights, the region's element icons,
// coloured dots (ground items, NPCs, players, with their names when asked),
// the hint marker or an edge arrow pointing at it, the walk flag and the
// local player's dot. Dot offsets are buffer pixels from the local player.
#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "quellmark/torvik3/dash3d/world/entity_highlight.h"
#include "quellmark/torvik3/graphics/sprites/pix32.h"
#include "quellmark/torvik3/graphics/sprites/pix8.h"
#include "quellmark/vd2lib/configdecoder/interface_graphic_mask.h"
#include "tvl/containers/array.h"
#include "tvl/memory/shared_ptr.h"

namespace tvk::quellmark {
class Client;
namespace dash3d {
class world;
}
namespace graphics {
class Pix2D;
}
namespace jstring {
class PixfontGeneric;
}
namespace vd2lib {
class IfType;
}
}  // namespace tvk::quellmark

namespace tvk::quellmark::minimap {

using graphics::Pix32;
using vd2lib::InterfaceGraphicMask;

struct MinimapElement {
    int32_t x = 0;
    int32_t z = 0;
    int32_t typeId = -1;
    shared_ptr<Pix32> sprite;
};

struct MiniDotStyle {
    uint32_t colour = 0;
    uint32_t outlineColour = 0;
    int32_t outlineWidth = 0;
    bool visible = false;
    bool drawDisplayName = false;
};

// What one frame draws besides the buffer: the local player, the camera,
// the tile highlights, the dots gathered from the scene and the hint.
struct MinimapFrame {
    struct Dot {
        int32_t fineX = 0;
        int32_t fineZ = 0;
        int32_t category = 0;
        // Drawn over the dot when its category shows names.
        std::string name;
    };
    struct Tile {
        int32_t x = 0;
        int32_t z = 0;
        dash3d::EntityHighlight highlight;
    };
    int32_t playerFineX = 0;
    int32_t playerFineZ = 0;
    int32_t yaw = 0;
    int32_t clientCycle = 0;
    bool playerHidden = false;
    std::vector<Tile> tiles;
    std::vector<Dot> dots;
    // A hint at local tiles (hintTileX -1: none), or at an entity's fine
    // position (hintOnEntity).
    int32_t hintTileX = -1;
    int32_t hintTileZ = -1;
    bool hintOnEntity = false;
    int32_t hintFineX = 0;
    int32_t hintFineZ = 0;
    // Local tile of the walk flag; none while 0.
    int32_t flagX = 0;
    int32_t flagZ = 0;
};

class Minimap {
public:
    static constexpr int32_t REGION = 104;
    static constexpr int32_t MARGIN = 48;
    static constexpr int32_t MIN_ZOOM = 2;
    static constexpr int32_t MAX_ZOOM = 8;
    static constexpr int32_t MAX_ICONS = 200;
    static constexpr int32_t LEVELS = 4;
    static constexpr int32_t DOT_CATEGORIES = 7;
    // Squared pixel distances: plotted whole, clipped to the mask, not drawn.
    static constexpr int32_t DOT_UNCLIPPED = 2500;
    static constexpr int32_t DOT_LIMIT = 6400;
    // Squared distances between which a hint shows as an edge arrow.
    static constexpr int32_t ARROW_MIN = 4226;
    static constexpr int32_t ARROW_MAX = 89999;
    // Marker sprites: the walk flag and the hint marker.
    static constexpr int32_t MARKER_FLAG = 0;
    static constexpr int32_t MARKER_HINT = 1;
    // Map-dot sprite the dot sprites are made from.
    static constexpr int32_t DOT_TEMPLATE = 2;
    // Dot categories.
    static constexpr int32_t DOT_FRIEND = 0, DOT_TEAM = 1, DOT_FRIEND_CHAT = 2, DOT_GROUP = 3, DOT_PLAYER = 4,
                             DOT_ITEM = 5, DOT_NPC = 6;
    // Hint kinds of the hint arrow: an NPC, a tile, a player.
    static constexpr int32_t HINT_NPC = 1, HINT_TILE = 2, HINT_PLAYER = 10;
    // Where the compass sprite turns.
    static constexpr int32_t COMPASS_PIVOT = 25;

    enum class DotDraw { NONE, PLAIN, CLIPPED };
    enum class HintDraw { MARKER, EDGE_ARROW };

    Minimap();
    ~Minimap();
    Minimap(const Minimap&) = delete;
    Minimap& operator=(const Minimap&) = delete;

    // ---- The buffer ----
    void ResizeBuffer(int32_t zoom);
    // Every sprite, the map-scene sprites, the dot font and the generated
    // squares let go (a configuration reload).
    void Destroy();
    int32_t GetMinimapBufferSize() const { return m_zoom * REGION + 96; }
    // Clamped to 2..8; a change rebuilds the buffer for level.
    void SetZoom(const dash3d::world* world, int32_t zoom, int32_t level);
    int32_t GetZoom() const { return m_zoom; }
    void SetZoomable(bool zoomable) { m_zoomable = zoomable; }
    bool GetZoomable() const { return m_zoomable; }
    // Whether interface drawing draws the minimap component at all (a
    // developer switch; on by default).
    void SetShown(bool shown) { m_shown = shown; }
    bool IsShown() const { return m_shown; }
    void SetIconZoomLimit(int32_t limit) { m_iconZoomLimit = limit; }
    int32_t GetIconZoomLimit() const { return m_iconZoomLimit; }
    int32_t GetLevel() const { return m_level; }
    void SetLevel(int32_t level) { m_level = level; }
    void Redraw() { m_level = -1; }
    void BuildBuffer(int32_t level, const dash3d::world& world);
    const Pix32& GetBuffer() const { return m_buffer; }
    void SetToggle(int32_t toggle) { m_toggle = toggle; }
    int32_t GetToggle() const { return m_toggle; }

    // ---- Icons ----
    // Into the tile's visible level, when the element type shows on the
    // minimap; false when refused.
    bool AddMelIcon(int32_t level, int32_t x, int32_t z, int32_t typeId);
    // Into that level as it is (the checks of AddMelIcon done).
    bool AddIcon(int32_t level, int32_t x, int32_t z, int32_t typeId, shared_ptr<Pix32> sprite);
    // The first icon of the type at the tile goes; the level's last icon
    // takes its slot.
    void DeleteIcon(int32_t level, int32_t x, int32_t z, int32_t typeId);
    void ResetIcons() { m_iconCounts.fill(0); }
    int32_t GetIconCount(int32_t level) const { return m_iconCounts[size_t(level & 3)]; }
    const MinimapElement& GetIcon(int32_t level, int32_t i) const { return m_icons[size_t(level & 3)][size_t(i)]; }

    // ---- Dots and sprites ----
    void SetDotStyles();
    void SetDotStyle(int32_t category, uint32_t colour, uint32_t outlineColour, int32_t outlineWidth);
    MiniDotStyle GetDotStyle(int32_t category) const;
    void SetDotVisible(int32_t category, bool visible);
    bool GetDotVisible(int32_t category) const;
    void SetMapDotSprites(std::vector<shared_ptr<Pix32>> sprites) { m_mapDots = std::move(sprites); }
    void SetMapMarkerSprites(std::vector<shared_ptr<Pix32>> sprites) { m_markers = std::move(sprites); }
    void SetMapEdgeArrow(shared_ptr<Pix32> sprite) { m_edgeArrow = std::move(sprite); }
    const shared_ptr<Pix32>& GetMapEdgeArrow() const { return m_edgeArrow; }
    void SetCompass(shared_ptr<Pix32> sprite) { m_compass = std::move(sprite); }
    // Indexed by a location type's map-scene number; not owned (the loaded
    // sprite set outlives the minimap's use of it).
    void SetMapSceneSprites(const Array<graphics::Pix8>* sprites) { m_mapScene = sprites; }
    void SetDotFont(shared_ptr<jstring::PixfontGeneric> font);
    const shared_ptr<Pix32>& GetDotSprite(int32_t category) const { return m_dotSprites[size_t(category)]; }
    void SetDrawDisplayname(int32_t category, bool draw);
    bool GetDrawDisplayname(int32_t category) const;
    void SetShowIgnoredPlayers(bool show) { m_showIgnoredPlayers = show; }
    bool GetShowIgnoredPlayers() const { return m_showIgnoredPlayers; }
    // The square a tile highlight is drawn as on the minimap, n pixels wide.
    static shared_ptr<Pix32> CreateTileHighlightSprite(int32_t n, const dash3d::EntityHighlight& highlight);

    // ---- Placing ----
    static DotDraw ClassifyDot(int32_t dx, int32_t dz);
    static HintDraw ClassifyHint(int32_t dx, int32_t dz);
    // The screen offset of a buffer offset, rotated by the yaw (0..2047).
    static void RotatePointOnMinimap(int32_t dx, int32_t dz, int32_t yaw, int32_t& rx, int32_t& rz);

    // ---- Drawing (minimap_draw.cpp) ----
    // False without a mask.
    bool Draw(const InterfaceGraphicMask* mask, int32_t x, int32_t y, const MinimapFrame& frame,
              graphics::Pix2D& target);
    // The compass turned by the camera yaw inside the mask; black with the
    // compass toggled off. False without a mask.
    bool CompassDraw(const InterfaceGraphicMask* mask, int32_t x, int32_t y, int32_t yaw, graphics::Pix2D& target);

    // ---- Clicks ----
    // The fine position a click at (mx, my) inside the mask names, by the
    // player's fine position and the camera yaw.
    void ClickToFine(int32_t dx, int32_t dy, int32_t playerFineX, int32_t playerFineZ, int32_t yaw, int32_t& fineX,
                     int32_t& fineZ) const;
    // The walk request for a click dx, dy from the mask's centre: message
    // 41 through the client's sink, then the walk flag. False when the
    // point is outside the mask or there is no connection.
    bool GlMinimapClick(Client& client, const InterfaceGraphicMask& mask, int32_t mx, int32_t my, int32_t yaw,
                        int32_t runModifier);
    // The interface walk's step for a minimap component at (x, y): a click
    // inside the mask walks (when the toggle takes clicks), the wheel over
    // it zooms.
    void GlMinimap(Client& client, vd2lib::IfType& component, int32_t x, int32_t y, bool mouseOver);

private:
    bool m_shown = true;
    void DrawDetail(int32_t level, int32_t x, int32_t z, uint32_t wall, uint32_t activeWall,
                    const dash3d::world& world);
    void DrawDot(const InterfaceGraphicMask& mask, int32_t x, int32_t y, int32_t dx, int32_t dz, int32_t yaw,
                 const Pix32* sprite, graphics::Pix2D& target) const;
    void DrawArrow(const InterfaceGraphicMask& mask, int32_t x, int32_t y, int32_t dx, int32_t dz, int32_t yaw,
                   graphics::Pix2D& target) const;
    void DrawDotName(const InterfaceGraphicMask& mask, int32_t x, int32_t y, int32_t dx, int32_t dz, int32_t yaw,
                     const MinimapFrame::Dot& dot, graphics::Pix2D& target) const;
    void DrawTile(const InterfaceGraphicMask& mask, int32_t x, int32_t y, int32_t dx, int32_t dz, int32_t yaw,
                  const dash3d::EntityHighlight& highlight, graphics::Pix2D& target);
    // Where a dot sprite's top-left lands inside the mask.
    static void GetDotPosition(const InterfaceGraphicMask& mask, int32_t dx, int32_t dz, int32_t yaw,
                               const Pix32& sprite, int32_t& x, int32_t& y);
    // A location's map-scene sprite scaled into the buffer; false when the
    // type has none.
    bool PlotMapScene(long long typeCode, int32_t rotation, int32_t x, int32_t z, bool groundDecoration);
    void UseMask(const InterfaceGraphicMask& mask) const;
    const Pix32* Marker(int32_t i) const {
        return size_t(i) < m_markers.size() && m_markers[size_t(i)] ? m_markers[size_t(i)].get() : nullptr;
    }

    bool m_showIgnoredPlayers = true;
    int32_t m_level = -1;
    std::array<int32_t, LEVELS> m_iconCounts {};
    std::array<std::array<MinimapElement, MAX_ICONS>, LEVELS> m_icons;
    Pix32 m_buffer;
    // Draws map-scene sprites into the buffer.
    std::unique_ptr<graphics::Pix2D> m_bufferTarget;
    int32_t m_zoom = 4;
    int32_t m_toggle = 0;
    bool m_zoomable = true;
    int32_t m_iconZoomLimit = 3;
    std::array<shared_ptr<Pix32>, DOT_CATEGORIES> m_dotSprites;
    std::array<MiniDotStyle, DOT_CATEGORIES> m_dotStyles;
    shared_ptr<jstring::PixfontGeneric> m_dotFont;
    const Array<graphics::Pix8>* m_mapScene = nullptr;
    // Generated tile-highlight squares by colour and kind.
    std::map<uint32_t, shared_ptr<Pix32>> m_tileHighlights;
    shared_ptr<Pix32> m_compass;
    shared_ptr<Pix32> m_edgeArrow;
    std::vector<shared_ptr<Pix32>> m_markers;
    std::vector<shared_ptr<Pix32>> m_mapDots;
    // The mask's rows as the scanline plotters take them.
    mutable Array<int32_t> m_maskStarts;
    mutable Array<int32_t> m_maskLengths;
    mutable const InterfaceGraphicMask* m_maskFor = nullptr;
};

}  // namespace tvk::quellmark::minimap

namespace tvk::quellmark::minimap {

// The client's per-tick minimap step: the buffer is rebuilt from the build
// area's scene when the client's level is not the one it was built for (or
// a redraw asked for it).
void GlCheckMinimap(Client& client, Minimap& minimap);

// This frame's dots, hint, flag and highlights from the client: the local
// player and camera, the tile highlights of the tiles in view, the ground
// items of the current level, the NPCs and players of the last updates.
// viewTiles is half the mask's width in tiles.
MinimapFrame GatherFrame(Client& client, const Minimap& minimap, int32_t viewTiles);

// The minimap component at (x, y) drawn with the client's frame.
bool DrawForClient(Client& client, Minimap& minimap, vd2lib::IfType& component, int32_t x, int32_t y,
                   graphics::Pix2D& target);

}  // namespace tvk::quellmark::minimap
