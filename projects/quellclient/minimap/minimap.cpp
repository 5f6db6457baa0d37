/*
 * Paints the map region into a square pixel buffer, keeps the icons and dot styles laid over it,
 * and turns clicks on it into walk requests. A zoom change resizes the buffer and points its
 * drawing target at the new pixels; BuildBuffer then lays down the ground and has walls and
 * map-scene sprites drawn over it. Tiles map to pixels with z flipped, so larger z is higher up.
 * Dot sprites are tinted copies of one template, which has to be loaded before a style can produce
 * a sprite.
 */
#include "quellclient/minimap/minimap.h"

#include <span>

#include "quellclient/client/client.h"
#include "quellclient/client/client_message_sink.h"
#include "quellclient/scene/client_entity.h"
#include "quellmark/torvik3/clientbuild/ground/client_build_ground.h"
#include "quellmark/torvik3/dash3d/picking/mouse_picking_helper.h"
#include "quellmark/torvik3/dash3d/raster/pix3d.h"
#include "quellmark/torvik3/dash3d/world/world.h"
#include "quellmark/torvik3/graphics/canvas/vyr_pix2d.h"
#include "quellmark/torvik3/jstring/pixfont_generic.h"
#include "math/colour/marrow_colour.h"
#include "quellmark/torvik3/shared/client_message.h"
#include "quellmark/torvik3/shared/client_prot.h"
#include "quellmark/vd2lib/configdecoder/loc_type.h"
#include "quellmark/vd2lib/configdecoder/map_element_type.h"

namespace tvk::quellmark::minimap {

namespace {

constexpr uint32_t BLACK = 0xff000000;
// Walls at zoom 4 and above, and below it; the second of each pair for
// walls of locations the player can use.
constexpr uint32_t WALL = 0xffffffff;
constexpr uint32_t ACTIVE_WALL = 0xffff0000;
constexpr uint32_t SMALL_WALL = 0xffd8d8d8;
constexpr uint32_t SMALL_ACTIVE_WALL = 0xffd80000;
constexpr uint32_t DIAGONAL = 0xffeeeeee;
constexpr uint32_t ACTIVE_DIAGONAL = 0xffee0000;
constexpr int32_t DIAGONAL_WALL_SHAPE = 9;
// Tile settings that keep a tile's ground off the map, and the one that
// shows the level above through it.
constexpr int32_t HIDDEN_GROUND = 0x08 | 0x10;
// This bit is also part of HIDDEN_GROUND. A level 1 tile that has it is left out when level 1 is
// built and drawn over level 0 instead.
constexpr int32_t SHOW_ABOVE = 0x08;

// Plain RGB without alpha; SetDotStyle adds the alpha when it draws an outline.
struct DefaultStyle {
    uint32_t colour;
    uint32_t outline;
};
// Friends, team, friends chat, group, other players, ground items, NPCs.
constexpr std::array<DefaultStyle, Minimap::DOT_CATEGORIES> DEFAULT_STYLES = {{{0x11d614, 0x11b30e},
                                                                              {0x2e0bde, 0x0a1494},
                                                                              {0xa710e8, 0x4f0459},
                                                                              {0xeba709, 0xba860d},
                                                                              {0xffffff, 0xdedede},
                                                                              {0xff0000, 0xbd0000},
                                                                              {0xfff200, 0xc9bf00}}};

// Fixed bytes of the minimap walk request that the server checks.
constexpr uint8_t CLICK_MARKERS[4] = {57, 64, 89, 0};
constexpr uint8_t CLICK_END_MARKER = 63;

}  // namespace

// ResizeBuffer writes through m_bufferTarget, so the target is created in the initialiser list,
// before the body runs.
Minimap::Minimap() : m_bufferTarget(std::make_unique<graphics::VYRPix2D>()) { ResizeBuffer(4); }

// Defined here because the header only forward-declares Pix2D, and unique_ptr needs the complete
// type to delete it.
Minimap::~Minimap() = default;

// Dot styles, icons and the buffer stay. Because the dot sprites become null, a later SetDotStyle
// call with unchanged values still makes a new sprite.
void Minimap::Destroy() {
    m_tileHighlights.clear();
    m_markers.clear();
    m_mapDots.clear();
    m_mapScene = nullptr;
    m_compass.reset();
    m_edgeArrow.reset();
    m_dotFont.reset();
    for (shared_ptr<Pix32>& sprite : m_dotSprites) sprite.reset();
}

// Zoom 4 gives 4 * 104 + 96 = 512 pixels a side. Nothing is painted here, so BuildBuffer has to
// follow. The target must be handed the new pixels each time, or sprites would be plotted with the
// old size.
void Minimap::ResizeBuffer(int32_t zoom) {
    m_zoom = zoom;
    const int32_t size = GetMinimapBufferSize();
    m_buffer.Create(size, size);
    m_bufferTarget->SetPixels(m_buffer.m_pixels, size, size);
}

void Minimap::SetZoom(const dash3d::world* world, int32_t zoom, int32_t level) {
    const int32_t clamped = zoom < MIN_ZOOM ? MIN_ZOOM : zoom > MAX_ZOOM ? MAX_ZOOM : zoom;
    // Compared after clamping: asking for 12 while at 8 changes nothing and costs no rebuild.
    if (clamped == m_zoom) return;
    ResizeBuffer(clamped);
    // The cache key holds colour and kind but no size, so squares made for the old zoom could not
    // be told apart from new ones.
    m_tileHighlights.clear();
    if (world != nullptr) BuildBuffer(level, *world);
}

void Minimap::BuildBuffer(int32_t level, const dash3d::world& world) {
    const int32_t size = GetMinimapBufferSize();
    uint32_t* pixels = m_buffer.m_pixels.data();
    std::fill(pixels, pixels + size_t(size) * size_t(size), BLACK);
    // Signed and unsigned forms of the same integer type may alias, so this view of the pixels is
    // well defined.
    const std::span<int32_t> span(reinterpret_cast<int32_t*>(pixels), size_t(size) * size_t(size));
    // Index of the tile's top-left pixel. At zoom 4, tile (1, 102) starts at column 48 + 4 = 52
    // and row 48 + 4 = 52, which is 52 + 52 * 512 = 26676.
    const auto pixelOf = [&](int32_t x, int32_t z) { return MARGIN + x * m_zoom + (MARGIN + (103 - z) * m_zoom) * size; };
    const auto showAbove = [&](int32_t x, int32_t z) {
        // Level 3 is the top one, so the limit of 2 keeps level + 1 a real level.
        return level <= 2 && (ClientBuildGround::GetTileSettings(level + 1, x, z) & SHOW_ABOVE) != 0;
    };
    // The outermost ring of tiles, 0 and 103, is skipped.
    for (int32_t z = 1; z <= 102; ++z)
        for (int32_t x = 1; x <= 102; ++x) {
            if ((ClientBuildGround::GetTileSettings(level, x, z) & HIDDEN_GROUND) == 0)
                world.Render2DGround(span, pixelOf(x, z), size, m_zoom, level, x, z);
            // Drawn after the tile's own ground so that the level above ends up on top.
            if (showAbove(x, z)) world.Render2DGround(span, pixelOf(x, z), size, m_zoom, level + 1, x, z);
        }
    const uint32_t wall = m_zoom >= 4 ? WALL : SMALL_WALL;
    const uint32_t activeWall = m_zoom >= 4 ? ACTIVE_WALL : SMALL_ACTIVE_WALL;
    // A second pass, because map-scene sprites can reach past their tile; ground painted later in
    // the same pass would cover them.
    for (int32_t z = 1; z <= 102; ++z)
        for (int32_t x = 1; x <= 102; ++x) {
            if ((ClientBuildGround::GetTileSettings(level, x, z) & HIDDEN_GROUND) == 0)
                DrawDetail(level, x, z, wall, activeWall, world);
            if (showAbove(x, z)) DrawDetail(level + 1, x, z, wall, activeWall, world);
        }
}

// Draws one tile's wall, then its scenery, then its ground decoration, so later kinds cover
// earlier ones. A type code of 0 means the tile has none of that kind. The offsets passed to the
// small helpers run from 0 to last, counted from the tile's top-left pixel, and are not range
// checked.
void Minimap::DrawDetail(int32_t level, int32_t x, int32_t z, uint32_t wall, uint32_t activeWall,
                         const dash3d::world& world) {
    const int32_t size = GetMinimapBufferSize();
    uint32_t* pixels = m_buffer.m_pixels.data();
    const int32_t left = MARGIN + x * m_zoom;
    const int32_t top = MARGIN + (103 - z) * m_zoom;
    const int32_t last = m_zoom - 1;
    const auto column = [&](int32_t cx, uint32_t c) {
        for (int32_t i = 0; i < m_zoom; ++i) pixels[size_t(left + cx) + size_t(top + i) * size_t(size)] = c;
    };
    const auto row = [&](int32_t ry, uint32_t c) {
        for (int32_t i = 0; i < m_zoom; ++i) pixels[size_t(left + i) + size_t(top + ry) * size_t(size)] = c;
    };
    const auto dot = [&](int32_t dx, int32_t dy, uint32_t c) {
        pixels[size_t(left + dx) + size_t(top + dy) * size_t(size)] = c;
    };

    if (const long long code = world.WallType(level, x, z); code != 0) {
        const int32_t info = world.TypeCode2(level, x, z, code);
        // The low five bits hold the shape and bits 6 and 7 the rotation. For example, 0x82 is
        // shape 2 with rotation 2: a line down the right edge and one along the bottom.
        const int32_t shape = info & 0x1f;
        const int32_t rotation = (info >> 6) & 3;
        const uint32_t c = dash3d::MousePickingHelper::IsActiveEntityTypecode(code) ? activeWall : wall;
        // A wall whose type has a map-scene sprite shows the sprite instead
        // of its lines.
        if (!PlotMapScene(code, rotation, x, z, false)) {
            if (shape == 0 || shape == 2) {
                // Rotation 0 to 3 picks the left, top, right or bottom edge.
                switch (rotation) {
                    case 0: column(0, c); break;
                    case 1: row(0, c); break;
                    case 2: column(last, c); break;
                    default: row(last, c); break;
                }
            }
            // Shape 2 is a corner: it adds the next edge clockwise to the one drawn above, so
            // rotation 0 gives left and top.
            if (shape == 2) {
                switch (rotation) {
                    case 0: row(0, c); break;
                    case 1: column(last, c); break;
                    case 2: row(last, c); break;
                    default: column(0, c); break;
                }
            }
            // Shape 3 is a single pixel in one corner, going clockwise from the top left.
            if (shape == 3) {
                switch (rotation) {
                    case 0: dot(0, 0, c); break;
                    case 1: dot(last, 0, c); break;
                    case 2: dot(last, last, c); break;
                    default: dot(0, last, c); break;
                }
            }
        }
    }
    if (const long long code = world.SceneType(level, x, z); code != 0) {
        const int32_t info = world.TypeCode2(level, x, z, code);
        // PlotMapScene has to come first in this condition: it draws the sprite as a side effect,
        // whatever the shape. The diagonal line is only the fallback for a type without a sprite.
        if (!PlotMapScene(code, (info >> 6) & 3, x, z, false) && (info & 0x1f) == DIAGONAL_WALL_SHAPE) {
            const uint32_t c =
                dash3d::MousePickingHelper::IsActiveEntityTypecode(code) ? ACTIVE_DIAGONAL : DIAGONAL;
            // 0x40 is the low bit of the rotation, so rotations 1 and 3 run from top left to
            // bottom right, and 0 and 2 from bottom left to top right.
            const bool downRight = (info & 0x40) != 0;
            for (int32_t i = 0; i < m_zoom; ++i) dot(i, downRight ? i : last - i, c);
        }
    }
    if (const long long code = world.GdType(level, x, z); code != 0) {
        const int32_t info = world.TypeCode2(level, x, z, code);
        // The result is ignored because a ground decoration without a sprite has no line to fall
        // back on.
        PlotMapScene(code, (info >> 6) & 3, x, z, true);
    }
}

// The result tells the caller whether the sprite replaces the lines, not whether any pixel was
// plotted.
bool Minimap::PlotMapScene(long long typeCode, int32_t rotation, int32_t x, int32_t z, bool groundDecoration) {
    if (m_mapScene == nullptr) return false;
    const shared_ptr<configdecoder::LocType> type =
        configdecoder::LocType::List(dash3d::MousePickingHelper::GetEntityIdFromTypecode(typeCode));
    // The negative check must precede the cast to size_t, which would turn -1 into a huge index.
    if (!type || type->m_mapScene < 0 || size_t(type->m_mapScene) >= m_mapScene->size()) return false;
    const graphics::Pix8& sprite = (*m_mapScene)[size_t(type->m_mapScene)];
    // Map-scene sprites are drawn for zoom 4; other zooms scale them.
    const float s = float(m_zoom) * 0.25f;
    const int32_t w = static_cast<int32_t>(float(sprite.m_fullWidth) * s);
    const int32_t h = static_cast<int32_t>(float(sprite.m_fullHeight) * s);
    // A sprite can shrink to nothing, as one pixel at zoom 2 does (0.5 becomes 0). The type still
    // has a sprite, so true keeps the lines off.
    if (w <= 0 || h <= 0) return true;
    // An odd quarter turn swaps the footprint: a 1 by 3 location covers 3 by 1 tiles.
    const bool turned = (rotation & 1) != 0;
    const int32_t sizeX = turned ? type->m_length : type->m_width;
    const int32_t sizeZ = turned ? type->m_width : type->m_length;
    // Centres the sprite across the footprint. At zoom 4, a sprite 6 pixels wide on 2 tiles starts
    // (8 - 6) / 2 = 1 pixel in; a sprite wider than its footprint starts to the left of it.
    const int32_t px = (m_zoom * sizeX - w) / 2 + x * m_zoom + MARGIN;
    if (groundDecoration) {
        // Ground decorations sit a tile lower and a zoom step larger.
        const int32_t py = (m_zoom * sizeZ - h) / 2 + (104 - (z + sizeZ)) * m_zoom + MARGIN;
        m_bufferTarget->ScalePlotSprite(sprite, px, py, w + m_zoom, h + m_zoom);
    } else {
        const int32_t py = (m_zoom * sizeZ - h) / 2 + (103 - (z + sizeZ)) * m_zoom + MARGIN;
        m_bufferTarget->ScalePlotSprite(sprite, px, py, w, h);
    }
    return true;
}

bool Minimap::AddMelIcon(int32_t level, int32_t x, int32_t z, int32_t typeId) {
    if (typeId < 0 || typeId >= configdecoder::MapElementType::m_num) return false;
    const configdecoder::MapElementType& type = configdecoder::MapElementType::List(typeId);
    if (!type.m_showOnMiniMap) return false;
    // The icon is filed under the level VisLevel returns, which may differ from the level passed
    // in. DeleteIcon does no such mapping, so it must be given the level the icon was stored
    // under.
    return AddIcon(ClientBuildGround::VisLevel(level, x, z), x, z, typeId, type.GetSprite(false));
}

// Each level has a fixed number of slots, and an icon that finds them full is dropped. Duplicates
// are not looked for. Slots at or past the count keep old contents, since ResetIcons only zeroes
// the counts, so GetIcon is meaningful only below GetIconCount.
bool Minimap::AddIcon(int32_t level, int32_t x, int32_t z, int32_t typeId, shared_ptr<Pix32> sprite) {
    int32_t& count = m_iconCounts[size_t(level & 3)];
    if (count >= MAX_ICONS) return false;
    m_icons[size_t(level & 3)][size_t(count)] = {x, z, typeId, std::move(sprite)};
    ++count;
    return true;
}

void Minimap::DeleteIcon(int32_t level, int32_t x, int32_t z, int32_t typeId) {
    int32_t& count = m_iconCounts[size_t(level & 3)];
    auto& icons = m_icons[size_t(level & 3)];
    for (int32_t i = 0; i < count; ++i) {
        const MinimapElement& icon = icons[size_t(i)];
        if (icon.x != x || icon.z != z || icon.typeId != typeId) continue;
        // Filling the gap from the end avoids shifting the rest, but the order changes, so an
        // index held across a delete may name another icon.
        icons[size_t(i)] = icons[size_t(count - 1)];
        --count;
        return;
    }
}

// Restores visibility and name drawing as well as colours, overwriting whatever was set before.
// SetDotStyle leaves those two flags alone, so they are set here.
void Minimap::SetDotStyles() {
    for (int32_t i = 0; i < DOT_CATEGORIES; ++i) {
        SetDotStyle(i, DEFAULT_STYLES[size_t(i)].colour, DEFAULT_STYLES[size_t(i)].outline, 0);
        m_dotStyles[size_t(i)].visible = true;
        m_dotStyles[size_t(i)].drawDisplayName = false;
    }
}

void Minimap::SetDotStyle(int32_t category, uint32_t colour, uint32_t outlineColour, int32_t outlineWidth) {
    // As unsigned, -1 becomes 4294967295, so one comparison rejects both negative and too large
    // categories.
    if (static_cast<uint32_t>(category) >= DOT_CATEGORIES || outlineWidth < 0) return;
    MiniDotStyle& style = m_dotStyles[size_t(category)];
    shared_ptr<Pix32>& sprite = m_dotSprites[size_t(category)];
    // Equal values are skipped only when a sprite exists; a missing one has to be made even if the
    // style is the same.
    if (sprite && style.colour == colour && style.outlineColour == outlineColour && style.outlineWidth == outlineWidth)
        return;
    style.colour = colour;
    style.outlineColour = outlineColour;
    style.outlineWidth = outlineWidth;
    // The style is already stored at this point. While the sprite is null, repeating the call once
    // the template is loaded will create it.
    if (size_t(DOT_TEMPLATE) >= m_mapDots.size() || !m_mapDots[DOT_TEMPLATE]) return;
    // A copy, because the template is shared by the dot categories and tinting it directly would
    // carry over to the next one.
    sprite = m_mapDots[DOT_TEMPLATE]->CopyUntrim();
    // Tinting comes before the outline, which would otherwise be multiplied by the dot colour too.
    sprite->Multiply(colour);
    sprite->ScaleImageBounds(outlineWidth);
    // One pass for each unit of width, so width 0 adds no outline. Style colours may lack alpha:
    // 0x11b30e is passed as 0xff11b30e.
    for (int32_t i = 0; i < outlineWidth; ++i) sprite->AddOutline(outlineColour | 0xff000000u);
}

MiniDotStyle Minimap::GetDotStyle(int32_t category) const {
    // An unknown category reads as hidden, in agreement with GetDotVisible.
    if (static_cast<uint32_t>(category) >= DOT_CATEGORIES) return {0, 0, 2, false, false};
    return m_dotStyles[size_t(category)];
}

void Minimap::SetDotVisible(int32_t category, bool visible) {
    if (static_cast<uint32_t>(category) < DOT_CATEGORIES) m_dotStyles[size_t(category)].visible = visible;
}

bool Minimap::GetDotVisible(int32_t category) const {
    return static_cast<uint32_t>(category) < DOT_CATEGORIES && m_dotStyles[size_t(category)].visible;
}

void Minimap::SetDrawDisplayname(int32_t category, bool draw) {
    if (static_cast<uint32_t>(category) < DOT_CATEGORIES) m_dotStyles[size_t(category)].drawDisplayName = draw;
}

bool Minimap::GetDrawDisplayname(int32_t category) const {
    return static_cast<uint32_t>(category) < DOT_CATEGORIES && m_dotStyles[size_t(category)].drawDisplayName;
}

void Minimap::SetDotFont(shared_ptr<jstring::PixfontGeneric> font) { m_dotFont = std::move(font); }

shared_ptr<Pix32> Minimap::CreateTileHighlightSprite(int32_t n, const dash3d::EntityHighlight& highlight) {
    auto sprite = make_shared<Pix32>(n, n);
    // Without an outline the border takes the tint alpha, so it blends with the filled inside.
    int32_t outline = highlight.HasTileOutline() ? 255 : highlight.m_tintAlpha;
    int32_t fill = highlight.HasTileFill() ? highlight.m_tintAlpha : 0;
    // Too small for a border and an inside: one even alpha.
    if (n < 5) outline = fill = (outline + fill) >> 1;
    const uint32_t rgb = ::tvk::math::MarrowColour::HSLToRGB(highlight.m_colour) & 0xffffff;
    for (int32_t y = 0; y < n; ++y)
        for (int32_t x = 0; x < n; ++x) {
            const bool border = x == 0 || y == 0 || x == n - 1 || y == n - 1;
            int32_t alpha = 0;
            if (border)
                alpha = outline;
            else if (highlight.HasTileFill() && n >= 3)
                alpha = fill;
            if (alpha != 0) sprite->m_pixels[size_t(x + y * n)] = uint32_t(alpha) << 24 | rgb;
        }
    return sprite;
}

// Compares squared distances, which avoids a square root. The limits are radii of 50 and 80
// pixels, both inclusive: (30, 40) gives 2500 and is plain, (48, 64) gives 6400 and is clipped,
// (49, 64) gives 6497 and is not drawn.
Minimap::DotDraw Minimap::ClassifyDot(int32_t dx, int32_t dz) {
    const int32_t d2 = dx * dx + dz * dz;
    if (d2 > DOT_LIMIT) return DotDraw::NONE;
    return d2 <= DOT_UNCLIPPED ? DotDraw::PLAIN : DotDraw::CLIPPED;
}

// An offset of (65, 0) gives 4225 and keeps the marker, while (66, 0) gives 4356 and becomes an
// arrow. From 300 pixels on (90000) the result is the marker again.
Minimap::HintDraw Minimap::ClassifyHint(int32_t dx, int32_t dz) {
    const int32_t d2 = dx * dx + dz * dz;
    return d2 >= ARROW_MIN && d2 <= ARROW_MAX ? HintDraw::EDGE_ARROW : HintDraw::MARKER;
}

void Minimap::RotatePointOnMinimap(int32_t dx, int32_t dz, int32_t yaw, int32_t& rx, int32_t& rz) {
    // A full turn is 2048 steps, so the mask wraps any yaw, negative ones included, into the
    // tables' range.
    const int32_t a = yaw & 0x7ff;
    const int32_t sine = dash3d::Pix3D::GetSinTable()[size_t(a)];
    const int32_t cosine = dash3d::Pix3D::GetCosTable()[size_t(a)];
    // The tables are taken as 16.16 fixed point, and the shift drops the fraction, rounding down.
    // At yaw 0 the offset is unchanged; at 512, a quarter turn, (dx, dz) becomes (dz, -dx).
    rx = (dz * sine + dx * cosine) >> 16;
    rz = (dz * cosine - dx * sine) >> 16;
}

// Undoes RotatePointOnMinimap for a screen offset whose y grows downwards, which is why z is
// subtracted.
void Minimap::ClickToFine(int32_t dx, int32_t dy, int32_t playerFineX, int32_t playerFineZ, int32_t yaw,
                          int32_t& fineX, int32_t& fineZ) const {
    const int32_t a = yaw & 0x7ff;
    const int32_t sine = dash3d::Pix3D::GetSinTable()[size_t(a)];
    const int32_t cosine = dash3d::Pix3D::GetCosTable()[size_t(a)];
    const double s = 4.0 / m_zoom;
    // Shifting by 11 rather than 16 leaves a factor of 32, the fine units in a pixel at zoom 4
    // (128 a tile over 4 pixels); s corrects for other zooms. At yaw 0 and dx 10 this adds 320
    // units at zoom 4, or 160 at zoom 8.
    fineX = playerFineX + static_cast<int32_t>(((cosine * dx + sine * dy) >> 11) * s);
    fineZ = playerFineZ - static_cast<int32_t>(((cosine * dy - sine * dx) >> 11) * s);
}

// The checks that can refuse the click all come before the message is built, so a refused click
// sends nothing and leaves the walk flag as it was.
bool Minimap::GlMinimapClick(Client& client, const InterfaceGraphicMask& mask, int32_t mx, int32_t my, int32_t yaw,
                             int32_t runModifier) {
    if (my < 0 || my >= mask.m_height || size_t(my) >= mask.m_starts.size()) return false;
    // Each mask row has its own start and length, so the clickable area need not be a rectangle.
    const int32_t start = mask.m_starts[size_t(my)];
    if (mx < start || mx > start + mask.m_lengths[size_t(my)]) return false;
    const ClientEntity* local = client.GetPlayerTable().GetPlayerEntity(client.GetPlayerTable().GetLocalPlayerIndex());
    if (local == nullptr) return false;
    ClientMessageSink* const sink = client.GetGameSession().GetMessageSink();
    if (sink == nullptr) return false;
    const int32_t dx = mx - mask.m_width / 2;
    const int32_t dy = my - mask.m_height / 2;
    int32_t fineX = 0, fineZ = 0;
    ClickToFine(dx, dy, local->m_x, local->m_z, yaw, fineX, fineZ);
    // 128 fine units make a tile: 320 >> 7 is tile 2.
    const int32_t tileX = fineX >> 7;
    const int32_t tileZ = fineZ >> 7;
    const BuildArea& area = client.GetBuildArea();
    shared::ClientMessage message =
        shared::ClientMessage::MakeClientMessage(shared::ClientProt::MOVE_MINIMAPCLICK, sink->GetOutgoingEncryption());
    core::SuperPacket& p = message.p;
    // Counts the bytes that follow: 4 for the tile, 1 for the run modifier, 2 for the offsets, 2
    // for the yaw, 4 markers, 4 for the player's position and 1 end marker. It must change along
    // with the fields.
    p.p1(18);
    // The click gives a tile local to the build area; adding the origin makes it a world tile. The
    // two coordinates use different byte orders, so these calls are not interchangeable.
    p.p2_alt2(tileX + area.GetOriginX());
    p.p2_alt3(tileZ + area.GetOriginZ());
    p.p1_alt3(runModifier);
    p.p1(dx);
    p.p1(dy);
    p.p2(yaw);
    for (uint8_t marker : CLICK_MARKERS) p.p1(marker);
    p.p2(local->m_x);
    p.p2(local->m_z);
    p.p1(CLICK_END_MARKER);
    // p refers into message, so it must not be used after this move.
    sink->SendClientMessage(std::move(message));
    // Takes the local tile, without the origin that was added for the server.
    client.GetWorldEffects().SetPlayerDestination(tileX, tileZ);
    client.GetInputHandler().SetCurrentAction(ClientInputHandler::ACTION_TO_REST);
    return true;
}

}  // namespace tvk::quellmark::minimap
