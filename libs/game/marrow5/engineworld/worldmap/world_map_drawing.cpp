// The world map's three views: the main view (ground pictures, wall lines,
// scene icons, members-only shading, labelled and flashing elements), the
// loading bar and the overview.
#include <algorithm>
#include <cmath>
#include <optional>

#include "game/marrow5/config/config_provider.h"
#include "game/marrow5/engineworld/worldmap/world_map.h"
#include "game/marrow5/types/loc_type.h"
#include "game/marrow5/types/localised_text.h"
#include "game/marrow5/types/msi_type.h"
#include "graphics/fonts/font.h"
#include "graphics/fonts/font_helpers.h"
#include "graphics/fonts/text_properties.h"
#include "graphics/marrow7/fontmanager/font_manager.h"
#include "graphics/marrow7/gui/gui_manager.h"
#include "graphics/marrow7/materials/spriteatlas/sprite_atlas.h"
#include "graphics/marrow7/materials/spriteatlas/sprite_atlas_manager.h"
#include "graphics/marrow7/materials/textures/texture_manager.h"
#include "graphics/marrow7/mw7_core.h"
#include "hal/render/state/builtin_states.h"
#include "hal/render/textures/texture.h"

namespace tvk::game {

namespace {

using graphics::GUIManager;
// Colours are packed from the top byte down as red, green, blue, alpha, so the low 0xff of kBlack
// is its opacity, and kOverviewView is red at 0x88 of 255, a little over half opaque.
constexpr uint32_t kWhite = 0xffffffffu;
constexpr uint32_t kBlack = 0x000000ffu;
constexpr uint32_t kLoadingRed = 0x8c1111ffu;
constexpr uint32_t kOverviewView = 0xff000088u;
constexpr int kLoadingBoxWidth = 304;
constexpr int kLoadingBoxHeight = 34;

// Strict comparisons: rectangles that merely share an edge do not overlap. A box at x 0 with width
// 10 misses a rectangle that starts at x 10, since 10 > 10 fails.
bool Overlaps(int x, int y, int w, int h, const math::Rect<int>& r) {
    return x < r.x + r.width && x + w > r.x && y < r.y + r.height && y + h > r.y;
}

// The offset an alignment of 0, 1 or 2 takes from an anchor for a size.
int AlignOffset(int align, int size) { return align == 1 ? (size + 1) / 2 : align == 2 ? size : 0; }

}  // namespace

// Built on first need, by the main view while a square's own picture is not ready and by the
// overview. The pointer can still be null afterwards, so both callers test it before drawing.
void WorldMap::MakeCompositeTextureIfMissing() {
    if (!m_compositeTexture) MakeCompositeTexture();
}

// Paints back to front: background, ground, lines, scene icons, members shading, elements. The
// order of the blocks is the stacking order. It also refreshes the visible zone list and the view
// rectangle that the overview reads. Without an area or a single valid zone it returns before
// changing any of them.
void WorldMap::MainDraw(GUIManager& gui, const math::Rect<int>& rect, bool member) {
    if (m_area == nullptr || std::find(m_validZones.begin(), m_validZones.end(), true) == m_validZones.end()) return;
    // A zone is 8 tiles and about zoom * 4 pixels, so a tile is zoom / 2 pixels. At zoom 4 a
    // rectangle 800 pixels wide shows 400 tiles.
    m_viewWidthTiles = int(float(rect.width) * 2.0f / m_currentZoom);
    m_viewHeightTiles = int(float(rect.height) * 2.0f / m_currentZoom);
    gui.AddColouredRectangle(rect, m_area->GetBackgroundRGBA(), GUIManager::BLEND_NONE);
    const int u = ZonePixels();
    int x0 = 0, y0 = 0;
    // x0, y0 is where the map's south-west corner falls on the screen. Screen y falls going north,
    // so zone row zz has its bottom edge at y0 - zz * u and its top edge u pixels above that.
    ScreenOrigin(rect, u, x0, y0);
    const float mapPixelsX = float(u * m_zonesAcross), mapPixelsY = float(u * m_zonesDown);
    // The view as fractions of the whole map, with y measured down from the northern edge. If the
    // map is 1,000 pixels high and its southern edge lies 600 below the view's top, y is (1000 -
    // 600) / 1000 = 0.4. Views that reach past the map give values below 0 or spans beyond 1.
    m_viewTextureRect = {float(rect.x - x0) / mapPixelsX, (mapPixelsY - float(y0 - rect.y)) / mapPixelsY,
                         float(rect.width) / mapPixelsX, float(rect.height) / mapPixelsY};

    // The zones whose squares reach into the rectangle.
    m_visibleZones.clear();
    // Starts at the first column that can reach the view instead of at 0. With x0 at -100, the
    // view at 0 and u 16 this is 6, the zone spanning -4 to 12. The max covers a map that begins
    // inside the view, where the quotient is zero or negative.
    const int firstX = std::max(0, (rect.x - x0) / u);
    const int firstZ = std::max(0, (y0 - (rect.y + rect.height)) / u);
    for (int zz = firstZ; zz < m_zonesDown; ++zz) {
        const int bottom = y0 - zz * u;
        if (bottom - u > rect.y + rect.height) continue;
        // Rows climb the screen, so once one lies wholly above the view all later ones do too and
        // the loop can end. A row still below the view is merely skipped. Columns run left to
        // right and end the same way.
        if (bottom < rect.y) break;
        for (int zx = firstX; zx < m_zonesAcross; ++zx) {
            const int left = x0 + zx * u;
            if (left > rect.x + rect.width) break;
            const int index = zz * m_zonesAcross + zx;
            if (!m_validZones[size_t(index)]) continue;
            // The stored screen position is the zone's bottom left, so later code subtracts to go
            // north. Whether the zone is free is looked up once here and reused by the lines,
            // icons and shading.
            m_visibleZones.push_back({left, bottom, zx, zz, index, IsF2PZone(zx, zz)});
        }
    }

    // Read once and shared, because the stamp doubles as a mark: UpdateTerrainTextures writes this
    // exact value on the squares in view, and the loop below draws those whose stamp equals it. A
    // second reading could differ and leave squares undrawn.
    const uint64_t now = NowMs();
    UpdateTerrainTextures(now, x0, y0, 8 * u, rect);
    if (m_drawGroundTextures) {
        for (const TerrainUnderlayTexture& t : m_terrainTextures) {
            if (t.lastVisibleMs != now) continue;
            // A ground square is 8 zones a side. The last 8 * u turns its bottom edge into the top
            // edge that the drawing calls take.
            const int sx = x0 + t.squareX * 8 * u, sy = y0 - t.squareZ * 8 * u - 8 * u;
            if (t.sprite && t.sprite->IsReady()) {
                gui.AddSprite(sx, sy, 8 * u, 8 * u, kWhite, t.sprite, GUIManager::BLEND_NONE);
            } else {
                MakeCompositeTextureIfMissing();
                if (!m_compositeTexture || m_mapWidth <= 0 || m_mapHeight <= 0) continue;
                // One square as a fraction of the map. On a map 256 tiles high sv is 0.25, so the
                // southernmost square, squareZ 0, samples v from 0.75 to 1.
                const float su = 64.0f / float(m_mapWidth), sv = 64.0f / float(m_mapHeight);
                // The composite picture's row 0 is the map's northern edge.
                const float v0 = 1.0f - float(t.squareZ + 1) * sv;
                gui.AddTexturedRectangle(sx, sy, 8 * u, 8 * u, kWhite, float(t.squareX) * su, v0,
                                         float(t.squareX + 1) * su, v0 + sv, m_compositeTexture.get(),
                                         GUIManager::BLEND_NONE);
            }
        }
    }

    // True for a non-member on a map with a free layer. It hides lines and icons in zones that are
    // not free and turns on the shading further down.
    const bool layerActive = !member && m_f2pLayerMap;
    if (!m_kindDisabled[KIND_LINES]) {
        for (const ZoneDetails& zone : m_visibleZones) {
            if (layerActive && !zone.free) continue;
            for (const ZoneLine& l : m_linesByMapZone[size_t(zone.index)]) {
                // Line ends are stored in zone units from the zone's south-west corner, so
                // multiplying by u scales them with the zoom. The z part is subtracted because
                // north is up.
                gui.AddGeneralLine(float(zone.screenX) + l.x0 * float(u), float(zone.screenY) - l.z0 * float(u),
                                   float(zone.screenX) + l.x1 * float(u), float(zone.screenY) - l.z1 * float(u), 1.0f,
                                   l.colour, GUIManager::BLEND_ALPHA);
            }
        }
        // Sends out what is queued so far ahead of the icons, whose own Render call passes a
        // different sampler state.
        gui.Render();
    }
    if (!m_kindDisabled[KIND_SCENE_ICONS]) {
        for (const ZoneDetails& zone : m_visibleZones) {
            if (layerActive && !zone.free) continue;
            for (const MSIInstance& icon : m_msiByMapZone[size_t(zone.index)]) {
                const shared_ptr<MSIType>& msi = m_config.GetConfig<MSIType>(icon.msiTypeId);
                if (!msi || msi->GetSpriteID() == -1) continue;
                const ConfigSprites::Sprite& sprite =
                    msi->GetSprite(m_core, tvk::Rotation90(icon.rotation), icon.mirrored != 0);
                if (!sprite || !sprite->IsReady()) continue;
                int width = 0, height = 0, lift = 0;
                // A resizing icon takes the size of the placed loc's footprint at its rotation: 2
                // by 1 tiles at u 16 is 4 by 2 pixels. Without the loc's config there is no
                // footprint to measure, so the icon is skipped.
                if (msi->GetResize()) {
                    const shared_ptr<LocType>& loc = m_config.GetConfig<LocType>(icon.locTypeId);
                    if (!loc) continue;
                    width = loc->GetGridWidth(tvk::Rotation90(icon.rotation)) * u / 8;
                    height = loc->GetGridLength(tvk::Rotation90(icon.rotation)) * u / 8;
                    lift = int(0.35f * float(height));
                } else {
                    // Other icons scale from the picture's own size and reach it at u 32, where 32
                    // / 8 * 0.25 is 1. The minimum keeps them from shrinking to nothing when
                    // zoomed far out.
                    width = std::max(MSI_MIN_SIZE, int(float(sprite->GetWidth() * u / 8) * 0.25f));
                    height = std::max(MSI_MIN_SIZE, int(float(sprite->GetHeight() * u / 8) * 0.25f));
                }
                // Multiplying before dividing by 8 keeps the position inside the zone: tile 3 at u
                // 20 is 60 / 8 = 7 pixels, while 3 * (20 / 8) would give 6.
                const int x = zone.screenX + icon.x * u / 8 - 1;
                // icon.z + 1 is the tile's northern edge, and the picture's top is placed half its
                // height above that, plus the lift for resized icons.
                const int y = zone.screenY - height / 2 - (icon.z + 1) * u / 8 - lift + 2;
                gui.AddSprite(x, y, width, height, kWhite, sprite, GUIManager::BLEND_ALPHA);
            }
        }
        // Point sampling takes the nearest texel, so scaled icons keep hard pixel edges instead of
        // blurring.
        gui.Render(&render::BuiltinStates::Instance().m_PointClampSamplerState);
    }
    if (layerActive) {
        const WorldMapDefaults* defaults = m_config.GetWorldMapDefaults();
        // Two passes share the shading. Zones in squares that are members-only as a whole are left
        // out here, because the second pass shades such a square in one rectangle. Shading them in
        // both would blend the translucent colour twice and darken them.
        for (const ZoneDetails& zone : m_visibleZones) {
            const int across = m_mapWidth / 64;
            // Turns the zone into its map square, 8 zones or 64 tiles a side, in row order.
            // Squares beyond the stored list count as not members-only.
            const size_t square = size_t(zone.zoneZ / 8) * size_t(across) + size_t(zone.zoneX / 8);
            const bool membersSquare = square < m_membersSquares.size() && m_membersSquares[square];
            if (!zone.free && !membersSquare) RenderF2POverlay(gui, zone.screenX, zone.screenY, u, zone.zoneX, zone.zoneZ);
        }
        if (defaults != nullptr) {
            const int across = m_mapWidth / 64;
            for (size_t i = 0; i < m_membersSquares.size(); ++i) {
                if (!m_membersSquares[i]) continue;
                const int sx = int(i % size_t(across)), sz = int(i / size_t(across));
                const int x = x0 + sx * 8 * u, y = y0 - sz * 8 * u - 8 * u;
                // The list covers the whole map rather than the visible part, so squares out of
                // view are dropped here.
                if (!Overlaps(x, y, 8 * u, 8 * u, rect)) continue;
                gui.AddColouredRectangle(x, y, 8 * u, 8 * u, defaults->GetF2PLayerColourRGBA(), GUIManager::BLEND_ALPHA);
            }
        }
    }
    RenderMapElements(gui, rect, x0, y0, u, layerActive);
    gui.Render();
}

// Works in three passes: stamp the squares in view and add new ones, drop those unseen for too
// long, then make pictures for visible squares whose size no longer fits the zoom. A square out of
// view keeps its old picture and is remade, if the size has changed, once it is visible again.
void WorldMap::UpdateTerrainTextures(uint64_t now, int x0, int y0, int squarePixels, const math::Rect<int>& rect) {
    for (int sz = 0; sz < m_underlaySquaresDown; ++sz) {
        for (int sx = 0; sx < m_underlaySquaresAcross; ++sx) {
            const int x = x0 + sx * squarePixels, y = y0 - sz * squarePixels - squarePixels;
            if (!Overlaps(x, y, squarePixels, squarePixels, rect) || !IsMapSquareValid(sx, sz)) continue;
            auto found = std::find_if(m_terrainTextures.begin(), m_terrainTextures.end(),
                                      [&](const TerrainUnderlayTexture& t) { return t.squareX == sx && t.squareZ == sz; });
            if (found == m_terrainTextures.end()) {
                // 0xffff matches none of the sizes that GetDesiredTerrainTextureSize returns, so a
                // new square is certain to get its picture made in the last pass. Until then it
                // has no sprite.
                m_terrainTextures.push_back({sx, sz, now, 0xffff, nullptr});
            } else {
                found->lastVisibleMs = now;
            }
        }
    }
    // A clock set back below a picture's stamp means no time has passed for
    // it, not that it is ages old.
    std::erase_if(m_terrainTextures, [&](const TerrainUnderlayTexture& t) {
        // The subtraction is unsigned: without the first test, a time of 5 against a stamp of 10
        // would wrap to an enormous age and drop the picture.
        return now > t.lastVisibleMs && now - t.lastVisibleMs > TERRAIN_TEXTURE_KEEP_MS;
    });
    const int size = GetDesiredTerrainTextureSize();
    graphics::SpriteAtlasManager& atlases = m_core.GetTextureManager().GetSpriteAtlasManager();
    for (TerrainUnderlayTexture& t : m_terrainTextures) {
        // GenerateTerrainTexture stops fatally without underlay pixels, so that test is its
        // precondition. The size is left unchanged in that case, and a later draw tries again.
        if (t.lastVisibleMs != now || t.size == size || m_underlay.GetData() == nullptr) continue;
        t.size = uint16_t(size);
        const std::vector<uint8_t> pixels = GenerateTerrainTexture(t.squareX, t.squareZ, size);
        const int32_t margins[4] = {0, 0, 0, 0};
        // Replaces the earlier picture straight away. While the new sprite is not ready, MainDraw
        // shows the same square from the composite picture.
        t.sprite = atlases.AddRuntimeSprite(pixels.data(), size, size, 0, margins,
                                            graphics::SpriteAtlasManager::NullSpriteAtlas);
    }
}

// Shades one zone, given by its left and bottom screen edges, and draws a border along the sides
// that face free zones. The zone is cut into a full-height middle column, two side strips and four
// corner squares. These do not overlap, since the shade is translucent and would show doubled
// where they did.
void WorldMap::RenderF2POverlay(GUIManager& gui, int sx, int sy, int u, int zx, int zz) {
    const WorldMapDefaults* defaults = m_config.GetWorldMapDefaults();
    if (defaults == nullptr) return;
    const uint32_t shade = defaults->GetF2PLayerColourRGBA();
    const uint32_t border = defaults->GetF2POutlineColourRGBA();
    const auto B = GUIManager::BLEND_ALPHA;
    // V is the side of a corner square and W the border's thickness. At u 16 they are 4 and 1; at
    // u 64 the cap applies and they are 10 and 2. The lower bound keeps the border visible at
    // small zooms.
    const int V = std::min(10, u / 4), W = std::max(1, V / 4);
    const int top = sy - u;
    // Free neighbours: bit 0 north, then clockwise.
    static constexpr int kDx[8] = {0, 1, 1, 1, 0, -1, -1, -1};
    static constexpr int kDz[8] = {1, 1, 0, -1, -1, -1, 0, 1};
    int mask = 0;
    for (int i = 0; i < 8; ++i)
        if (IsF2PZone(zx + kDx[i], zz + kDz[i])) mask |= 1 << i;
    // With no free neighbour there is no border and no corner to cut, so one rectangle does for
    // the whole zone.
    if (mask == 0) {
        gui.AddColouredRectangle(sx, top, u, u, shade, B);
        return;
    }
    // Even bits are the sides (1 north, 4 east, 16 south, 64 west) and odd bits the diagonals (2
    // north-east, 8 south-east, 32 south-west, 128 north-west).
    const bool north = mask & 1, east = mask & 4, south = mask & 16, west = mask & 64;
    gui.AddColouredRectangle(sx + V, top, u - 2 * V, u, shade, B);
    gui.AddColouredRectangle(sx, top + V, V, u - 2 * V, shade, B);
    gui.AddColouredRectangle(sx + u - V, top + V, V, u - 2 * V, shade, B);
    // The side borders stop V short of both ends, as the corner loop below draws the rest:
    // straight on, cut diagonally, or as a small joining square.
    if (north) gui.AddColouredRectangle(sx + V, top, u - 2 * V, W, border, B);
    if (south) gui.AddColouredRectangle(sx + V, sy - W, u - 2 * V, W, border, B);
    if (west) gui.AddColouredRectangle(sx, top + V, W, u - 2 * V, border, B);
    if (east) gui.AddColouredRectangle(sx + u - W, top + V, W, u - 2 * V, border, B);
    // One V by V corner square with the free neighbours that decide its look. outerX and outerY
    // are compared with sx and top below to tell left from right and upper from lower, so one body
    // serves all four corners.
    struct Corner {
        int x, y;          // the corner square's top left
        bool vertical;     // its vertical edge neighbour (north or south)
        bool horizontal;   // its horizontal one (east or west)
        bool diagonal;
        int outerX, outerY;  // the corner of the zone it touches
    };
    const Corner corners[4] = {
        {sx, top, north, west, bool(mask & 128), sx, top},
        {sx + u - V, top, north, east, bool(mask & 2), sx + u, top},
        {sx + u - V, sy - V, south, east, bool(mask & 8), sx + u, sy},
        {sx, sy - V, south, west, bool(mask & 32), sx, sy},
    };
    for (const Corner& c : corners) {
        if (c.vertical && c.horizontal) {
            // Inner half shaded, a border band along the diagonal, the
            // outer triangle left clear.
            const int ix = c.outerX == sx ? c.x + V : c.x;  // inner corner on the row away from the edge
            const int iy = c.outerY == top ? c.y + V : c.y;
            // Traced for the north-west corner with sx 100, top 200 and V 8: inner is (108, 208)
            // and outer (100, 200). The shaded triangle is then (108, 208), (100, 208), (108,
            // 200), and the border runs from (100, 208) to (108, 200).
            const int ox = c.outerX == sx ? c.x : c.x + V;
            const int oy = c.outerY == top ? c.y : c.y + V;
            // The triangle of the inner corner and the two others off the diagonal.
            const std::vector<int32_t> points = {ix, iy, ox, iy, ix, oy};
            gui.AddColouredTriangleList(points, {0, 1, 2}, shade, B);
            gui.AddGeneralLine(float(ox), float(iy), float(ix), float(oy), float(W), border, B);
        } else if (c.vertical || c.horizontal) {
            // With one free side the edge passes straight through, so the square is fully shaded
            // and the border carries on to the zone's end.
            gui.AddColouredRectangle(c.x, c.y, V, V, shade, B);
            if (c.vertical) gui.AddColouredRectangle(c.x, c.outerY == top ? c.y : c.y + V - W, V, W, border, B);
            else gui.AddColouredRectangle(c.outerX == sx ? c.x : c.x + V - W, c.y, W, V, border, B);
        } else {
            gui.AddColouredRectangle(c.x, c.y, V, V, shade, B);
            // Both side neighbours are members zones here but the diagonal one is free, so their
            // borders meet at this corner. The W by W square fills the bend where neither of them
            // reaches.
            if (c.diagonal)
                gui.AddColouredRectangle(c.outerX == sx ? c.x : c.x + V - W, c.outerY == top ? c.y : c.y + V - W, W, W,
                                         border, B);
        }
    }
}

// Works from the cached render decisions, so drawing does not evaluate variables. A hidden element
// keeps the screen box of its last draw, which means the box has a meaning only together with the
// hidden flag.
void WorldMap::RenderMapElements(GUIManager& gui, const math::Rect<int>& rect, int x0, int y0, int u,
                                 bool layerActive) {
    if (m_kindDisabled[KIND_MAP_ELEMENTS]) return;
    for (MapElementInstance& instance : m_elements) {
        shared_ptr<MapElementType> type;
        if (!ShouldRenderMapElementTypeCache(type, instance.typeId)) {
            instance.hidden = 1;
            continue;
        }
        instance.hidden = 0;
        RenderMapElement(gui, rect, x0, y0, u, *type, instance, layerActive);
    }
}

// Measures first and draws second: the box grows from the anchor around polygon, sprite and label,
// is stored on the instance, and then decides whether anything is drawn. An element whose anchor
// is out of view still appears if one of its parts reaches in.
void WorldMap::RenderMapElement(GUIManager& gui, const math::Rect<int>& rect, int x0, int y0, int u,
                                MapElementType& type, MapElementInstance& instance, bool layerActive) {
    if (layerActive && m_f2pLayerMap && !IsF2PTile(int(instance.coord.x), int(instance.coord.z))) return;
    const int ax = x0 + u * int(instance.coord.x) / 8;
    const int ay = y0 - u * int(instance.coord.z) / 8;
    // Polygon points are fine units, 1,024 a zone: drawn at the anchors' scale.
    const float polygonScale = float(u) / 1024.0f;
    int minX = ax, minY = ay, maxX = ax, maxY = ay;
    // Widens the box to take in a rectangle. Polygon points pass a zero size.
    const auto grow = [&](int x, int y, int w, int h) {
        minX = std::min(minX, x);
        minY = std::min(minY, y);
        maxX = std::max(maxX, x + w);
        maxY = std::max(maxY, y + h);
    };
    const MapElementType::Polygon* polygon = type.GetPolygon();
    if (polygon != nullptr && !polygon->points.empty()) {
        for (const Triangulate::Point& p : polygon->points)
            grow(ax + int(float(p.x) * polygonScale), ay - int(float(p.y) * polygonScale), 0, 0);
    }
    shared_ptr<graphics::SpriteAtlasReference> sprite;
    int spriteX = 0, spriteY = 0, spriteW = 0, spriteH = 0;
    if (type.GetSpriteID() != -1) {
        sprite = type.GetSprite(m_core, instance.hovered != 0);
        if (sprite && sprite->IsReady()) {
            spriteW = sprite->GetWidth();
            spriteH = sprite->GetHeight();
            spriteX = ax - AlignOffset(type.GetHAlign(), spriteW);
            // 2 puts the sprite above the anchor, 1 centres it with the half rounded up, and
            // anything else hangs it below. A sprite 15 high and centred starts 8 pixels above.
            spriteY = type.GetVAlign() == 2 ? ay - spriteH : type.GetVAlign() == 1 ? ay - (spriteH + 1) / 2 : ay;
            grow(spriteX, spriteY, spriteW, spriteH);
        }
    }
    shared_ptr<graphics::Font> font;
    int labelX = 0, labelY = 0, labelW = 0, labelH = 0;
    const std::string* text = type.GetText();
    // The font is set only when there is text, so testing the font alone also guards the uses of
    // *text below. A size without a font leaves the element unlabelled.
    if (text != nullptr) font = GetLabelFont(type.GetTextSize());
    // Properties need a font: an element without a label has none.
    std::optional<graphics::TextProperties> properties;
    if (font) {
        properties.emplace(font);
        // The view's width is the wrapping limit, and the same limit is used for the height so
        // that both measures describe the same line breaks.
        labelW = graphics::FontHelpers::PredictWidthMultiLine(*text, rect.width, font->GetFontMetrics(),
                                                              properties->GetFlags());
        labelH = graphics::FontHelpers::PredictHeightAndLines(*text, rect.width, *properties).first;
        labelX = ax - labelW / 2;
        // Without a sprite the label is centred on the anchor. Otherwise its bottom sits half the
        // sprite's total height above it: a sprite of 20 and a label of 12 give ay - 22. A sprite
        // that is not ready counts as height 0.
        labelY = type.GetSpriteID() == -1 ? ay - labelH / 2
                                          : ay - ((sprite && sprite->IsReady() ? sprite->GetTotalHeight() : 0) / 2 + labelH);
        grow(labelX, labelY, labelW, labelH);
    }
    instance.x = minX;
    instance.y = minY;
    instance.width = maxX - minX;
    instance.height = maxY - minY;
    // An element with nothing to measure has a zero-size box, which the strict test would reject
    // on the view's left or top edge; it is tested as one pixel. The box has been stored by now
    // even if the element is out of view.
    if (!Overlaps(instance.x, instance.y, std::max(1, instance.width), std::max(1, instance.height), rect)) return;

    if (polygon != nullptr && !polygon->points.empty()) {
        std::vector<int32_t> points;
        std::vector<math::Vector2T<int>> screen;
        for (const Triangulate::Point& p : polygon->points) {
            screen.push_back({ax + int(float(p.x) * polygonScale), ay - int(float(p.y) * polygonScale)});
            points.push_back(screen.back().x);
            points.push_back(screen.back().y);
        }
        if (!polygon->triangles.empty())
            gui.AddColouredTriangleList(points, polygon->triangles, polygon->fillRgba, GUIManager::BLEND_ALPHA);
        // Edge i runs from point i to the next, and the last wraps round to point 0. An edge whose
        // colour index is outside the outline colours is left undrawn, while the fill is not
        // affected.
        for (size_t i = 0; i < screen.size() && i < polygon->edgeColourIndices.size(); ++i) {
            const int index = polygon->edgeColourIndices[i];
            if (index < 0 || size_t(index) >= polygon->outlineRgba.size()) continue;
            const size_t next = (i + 1) % screen.size();
            gui.AddGeneralLine(float(screen[i].x), float(screen[i].y), float(screen[next].x), float(screen[next].y),
                               1.0f, polygon->outlineRgba[size_t(index)], GUIManager::BLEND_ALPHA);
        }
    }
    if (sprite && sprite->IsReady()) {
        const FlashState* flash = FlashOf(type);
        const uint32_t flashColour = flash != nullptr ? flash->GetFlashColourRGBA(m_flashTicks) : 0;
        // Without a flash sprite the flash is five squares laid over each other behind the sprite,
        // reaching 0, 1, 3, 5 and 7 pixels past it. A translucent colour builds up where they
        // overlap, so the glow is strongest near the sprite and fades outwards.
        if (flash != nullptr && type.GetFlashSpriteID() == -1) {
            // Both offsets come from the sprite's width, as the squares are
            // measured from it.
            const auto offset = [&](int align) { return align == 1 ? spriteW / 2 : align == 2 ? spriteW : 0; };
            const int hx = offset(type.GetHAlign());
            const int vy = offset(type.GetVAlign());
            for (const int d : {0, 1, 3, 5, 7})
                gui.AddColouredRectangle(ax - d - hx, ay - vy - d, spriteW + 2 * d, spriteH + 2 * d, flashColour,
                                         GUIManager::BLEND_ALPHA);
        }
        // Comes after the glow squares, so it covers them, and before a flash sprite, which goes
        // on top.
        gui.AddSprite(spriteX, spriteY, spriteW, spriteH, kWhite, sprite, GUIManager::BLEND_ALPHA);
        if (flash != nullptr && type.GetFlashSpriteID() != -1) {
            const ConfigSprites::Sprite& flashSprite = type.GetFlashSprite(m_core);
            if (flashSprite && flashSprite->IsReady()) {
                const int tw = flashSprite->GetTotalWidth(), th = flashSprite->GetTotalHeight();
                const int sh = sprite->GetTotalHeight();
                const int ox = type.GetHAlign() == 0 ? tw : type.GetHAlign() == 1 ? tw / 2 : 0;
                const int oy = type.GetVAlign() == 2 ? (th + sh) / 2 : type.GetVAlign() == 1 ? (th / 2 + sh) / 2 : 0;
                gui.AddSprite(ax - ox, ay - oy, flashSprite->GetWidth(), flashSprite->GetHeight(), flashColour,
                              flashSprite, GUIManager::BLEND_ALPHA);
            }
        }
    }
    if (font) {
        const uint32_t fill = type.GetTextBackgroundFillRGBA(), outline = type.GetTextBackgroundOutlineRGBA();
        // The background reaches 5 pixels past the text on either side. A colour of 0 means no
        // background, and the outline is judged separately in the same way.
        if (fill != 0) gui.AddColouredRectangle(labelX - 5, labelY + 2, labelW + 10, labelH - 1, fill, GUIManager::BLEND_ALPHA);
        if (outline != 0)
            gui.AddOutline(labelX - 5, labelY + 2, labelW + 10, labelH - 1, 1, outline, GUIManager::BLEND_ALPHA);
        const uint32_t hover = type.GetTextMouseOverRGBA();
        // A hover colour of 0xffffffff counts as not set, so such a label keeps its normal colour
        // under the pointer.
        const uint32_t colour = instance.hovered != 0 && hover != 0xffffffffu ? hover : type.GetTextRGBA();
        const WorldMapDefaults* defaults = m_config.GetWorldMapDefaults();
        properties->SetAlignment(graphics::FontAlign::CENTRE, graphics::FontAlign::CENTRE);
        // Without the defaults the shadow colour is 0, which has zero alpha.
        properties->SetColours(colour, defaults != nullptr ? defaults->GetDropShadowColourRGBA() : 0u);
        m_fontHelpers.DrawStringMultiline(*text, labelX, labelY, labelW, labelH, nullptr, *properties);
    }
}

// The view's size in tiles is worked out before the early return, so it follows the rectangle and
// zoom even while there is no area to load.
void WorldMap::MainDrawLoading(GUIManager& gui, const math::Rect<int>& rect, const Language* language, int fontId) {
    m_viewWidthTiles = int(float(rect.width) * 2.0f / m_currentZoom);
    m_viewHeightTiles = int(float(rect.height) * 2.0f / m_currentZoom);
    if (m_area == nullptr || std::find(m_validZones.begin(), m_validZones.end(), true) == m_validZones.end()) return;
    gui.AddColouredRectangle(rect, kBlack, GUIManager::BLEND_NONE);
    const int bx = rect.x + (rect.width - kLoadingBoxWidth) / 2;
    const int by = rect.y + (rect.height - kLoadingBoxHeight) / 2;
    gui.AddOutline(bx, by, kLoadingBoxWidth, kLoadingBoxHeight, 2, kLoadingRed, GUIManager::BLEND_NONE);
    // The box is 304 wide with a border of 2 on each side, which leaves 300 pixels, or 3 for each
    // percent. At 50 percent the bar is 150 wide.
    gui.AddColouredRectangle(bx + 2, by + 2, GetLoadPercentage() * 3, 31, kLoadingRed, GUIManager::BLEND_NONE);
    if (fontId != -1) {
        const shared_ptr<graphics::Font>& font = m_fontManager.GetFont(fontId);
        if (font) {
            graphics::TextProperties properties(font);
            properties.SetAlignment(graphics::FontAlign::CENTRE, graphics::FontAlign::CENTRE);
            properties.SetColours(kWhite, 0xffu);
            m_fontHelpers.DrawStringMultiline(LocalisedText::For(LocalisedText::LOADINGDOTDOTDOT, language), bx, by,
                                              kLoadingBoxWidth, kLoadingBoxHeight, nullptr, properties);
        }
    }
    gui.Render();
}

// Fits the whole map into the rectangle, then marks the main view and the flashing elements on it.
// Until the map is loaded and has a size, just the backdrop is drawn, which also keeps the
// divisions below away from zero.
void WorldMap::MainDrawOverview(GUIManager& gui, const math::Rect<int>& rect) {
    gui.AddColouredRectangle(rect, kBlack, GUIManager::BLEND_ALPHA);
    if (m_loadState != LOAD_STATE_LOADED || m_mapWidth <= 0 || m_mapHeight <= 0) {
        gui.Render();
        return;
    }
    const float r = float(m_mapHeight) / float(m_mapWidth);
    int pw = 0, ph = 0;
    // A tall or square map fills the height and a wide one the width. A map of 128 by 256 tiles in
    // a 200 by 200 rectangle gives r 2, a picture 100 by 200 and a left margin of 50.
    // DoOverviewClick reverses this fit, so the two must change together.
    if (r >= 1.0f) {
        ph = rect.height;
        pw = int(float(ph) / r);
    } else {
        pw = rect.width;
        ph = int(r * float(pw));
    }
    const int px = rect.x + (rect.width - pw) / 2, py = rect.y + (rect.height - ph) / 2;
    MakeCompositeTextureIfMissing();
    if (m_compositeTexture)
        // Row 0 of the picture is the map's northern edge and lands at the top
        // as it is: north is up like the view rectangle and the elements.
        gui.AddTexturedRectangle(px, py, pw, ph, kWhite, 0.0f, 0.0f, 1.0f, 1.0f, m_compositeTexture.get(),
                                 GUIManager::BLEND_NONE);
    // These fractions were left by the last MainDraw, so the marker shows the view as it was drawn
    // then.
    const int vx = px + int(m_viewTextureRect.x * float(pw));
    const int vy = py + int(m_viewTextureRect.y * float(ph));
    const int vw = int(m_viewTextureRect.width * float(pw)), vh = int(m_viewTextureRect.height * float(ph));
    gui.AddColouredRectangle(vx, vy, vw, vh, kOverviewView, GUIManager::BLEND_ALPHA);
    gui.AddOutline(vx, vy, vw, vh, 1, kOverviewView, GUIManager::BLEND_ALPHA);
    // Just the flashing elements get a mark here, and those that the filters hide get none even
    // while they flash.
    for (const MapElementInstance& e : m_elements) {
        shared_ptr<MapElementType> type;
        if (!ShouldRenderMapElementTypeCache(type, e.typeId)) continue;
        const FlashState* flash = FlashOf(*type);
        if (flash == nullptr) continue;
        // The 2 taken off centres the 4 by 4 mark on the element. In y the fraction is flipped,
        // since z grows north: an element a quarter of the way up lands at 0.75 of the picture's
        // height.
        const int x = px + int(float(e.coord.x) * float(pw) / float(m_mapWidth)) - 2;
        const int y = py + int((1.0f - float(e.coord.z) / float(m_mapHeight)) * float(ph)) - 2;
        gui.AddColouredRectangle(x, y, 4, 4, flash->GetFlashColourRGBA(m_flashTicks), GUIManager::BLEND_ALPHA);
    }
    gui.Render();
}

}  // namespace tvk::game
