/*
 * Paints the minimap and the compass into a canvas, cut to the shape of an interface mask. Draw
 * takes the frame gathered from the client, turns the prebuilt level buffer about the player, and
 * then layers highlights, icons, dots, hint and flag over it. Offsets from the player are in
 * unrotated map pixels; the helpers classify them by distance first and rotate them by the camera
 * yaw afterwards. Both entry points call UseMask before anything else, because the scanline calls
 * read the row arrays it fills.
 */
#include <algorithm>
#include <cctype>
#include <cmath>

#include "logger/logger.h"
#include "quellclient/minimap/minimap.h"
#include "quellmark/torvik3/graphics/canvas/pix2d.h"
#include "quellmark/torvik3/jstring/pixfont_generic.h"
#include "quellmark/vd2lib/configdecoder/map_element_type.h"

namespace tvk::quellmark::minimap {

namespace {

constexpr uint32_t BLACK = 0xff000000;
constexpr uint32_t PLAYER_DOT = 0xffffff;
// The edge arrow: its box, pivot, and how far inside the mask's edge it sits.
constexpr int32_t ARROW_SIZE = 20;
constexpr int32_t ARROW_PIVOT = 15;
constexpr int32_t ARROW_INSET = 25;
// A blink period in client cycles; Draw shows the hint for the first ten of each twenty.
constexpr int32_t HINT_BLINK = 20;

}  // namespace

// Copies the mask's rows into the array type the canvas calls take. The copy is reused while the
// same mask object with the same row count comes in; drawing map and compass through one Minimap
// with different masks copies at each switch.
void Minimap::UseMask(const InterfaceGraphicMask& mask) const {
    if (m_maskFor == &mask && m_maskStarts.size() == mask.m_starts.size()) return;
    m_maskStarts = Array<int32_t>(mask.m_starts.size());
    m_maskLengths = Array<int32_t>(mask.m_lengths.size());
    for (size_t i = 0; i < mask.m_starts.size(); ++i) m_maskStarts[i] = mask.m_starts[i];
    for (size_t i = 0; i < mask.m_lengths.size(); ++i) m_maskLengths[i] = mask.m_lengths[i];
    m_maskFor = &mask;
}

// Gives the sprite's top left corner relative to the mask, with the sprite centred on the rotated
// offset. North is up while screen y grows downwards, so rz is subtracted: a 4 by 4 sprite 40
// pixels north at yaw 0 in a 152 pixel mask lands at x 76 + 0 - 2 = 74, y 76 - 2 - 40 = 34.
void Minimap::GetDotPosition(const InterfaceGraphicMask& mask, int32_t dx, int32_t dz, int32_t yaw,
                             const Pix32& sprite, int32_t& x, int32_t& y) {
    int32_t rx = 0, rz = 0;
    RotatePointOnMinimap(dx, dz, yaw, rx, rz);
    x = mask.m_width / 2 + rx - sprite.m_width / 2;
    y = mask.m_height / 2 - sprite.m_height / 2 - rz;
}

void Minimap::DrawDot(const InterfaceGraphicMask& mask, int32_t x, int32_t y, int32_t dx, int32_t dz, int32_t yaw,
                      const Pix32* sprite, graphics::Pix2D& target) const {
    if (sprite == nullptr) return;
    // An offset of 50 pixels is drawn whole, 51 is cut by the mask's rows, and just over 80 is
    // dropped.
    const DotDraw how = ClassifyDot(dx, dz);
    if (how == DotDraw::NONE) return;
    int32_t dotX = 0, dotY = 0;
    GetDotPosition(mask, dx, dz, yaw, *sprite, dotX, dotY);
    if (how == DotDraw::PLAIN)
        target.PlotSprite(*sprite, x + dotX, y + dotY);
    else
        target.ScanlinePlotSprite(*sprite, dotX, dotY, x, y, mask.m_width, mask.m_height, m_maskStarts, m_maskLengths);
}

void Minimap::DrawDotName(const InterfaceGraphicMask& mask, int32_t x, int32_t y, int32_t dx, int32_t dz,
                          int32_t yaw, const MinimapFrame::Dot& dot, graphics::Pix2D& target) const {
    const Pix32* sprite = m_dotSprites[size_t(dot.category)].get();
    // The name is placed from its dot's sprite, so without a sprite there is no name either. The
    // distance test matches DrawDot's, so a name never appears for a dot that is too far away.
    if (sprite == nullptr || !m_dotFont || dot.name.empty() || !GetDrawDisplayname(dot.category) ||
        ClassifyDot(dx, dz) == DotDraw::NONE)
        return;
    int32_t dotX = 0, dotY = 0;
    GetDotPosition(mask, dx, dz, yaw, *sprite, dotX, dotY);
    std::string name = dot.name;
    // The unsigned char parameter matters: std::tolower is undefined for negative values, which a
    // plain char above 127 can be.
    std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    m_dotFont->CentreStringScanline(name, dotX, dotY - 2, int32_t(m_dotStyles[size_t(dot.category)].colour), 0,
                                    target, x, y, mask.m_height, m_maskStarts, m_maskLengths);
}

void Minimap::DrawTile(const InterfaceGraphicMask& mask, int32_t x, int32_t y, int32_t dx, int32_t dz, int32_t yaw,
                       const dash3d::EntityHighlight& highlight, graphics::Pix2D& target) {
    if (ClassifyDot(dx, dz) == DotDraw::NONE) return;
    // Packs the look into one key: colour in the low 24 bits, fill in bit 24, highlight in bit 25,
    // so a filled and highlighted 0xff0000 gives 0x3ff0000. The zoom is not part of the key
    // although the sprite is made at m_zoom, so cached sprites fit one zoom only.
    const uint32_t key = uint32_t(highlight.m_colour) | uint32_t(highlight.HasTileFill()) << 24 |
                         uint32_t(highlight.HasTileHighlight()) << 25;
    shared_ptr<Pix32>& sprite = m_tileHighlights[key];
    if (!sprite) sprite = CreateTileHighlightSprite(m_zoom, highlight);
    int32_t rx = 0, rz = 0;
    RotatePointOnMinimap(dx, dz, yaw, rx, rz);
    // In sixteenths of a pixel, turned about the square's bottom-left corner.
    target.PixelPerfectRotateScalePlotSprite(*sprite, 0, sprite->m_height * 16, (mask.m_width / 2 + x + rx) * 16,
                                             (mask.m_height / 2 + y - rz) * 16, ((yaw & 0x7ff) << 5) ^ 0xffff, 4096);
}

void Minimap::DrawArrow(const InterfaceGraphicMask& mask, int32_t x, int32_t y, int32_t dx, int32_t dz, int32_t yaw,
                        graphics::Pix2D& target) const {
    // MARKER covers both near hints and those 300 pixels or more away; for the latter DrawDot then
    // draws nothing. Without an arrow sprite, hints in between go to DrawDot as well.
    if (ClassifyHint(dx, dz) == HintDraw::MARKER || !m_edgeArrow) {
        DrawDot(mask, x, y, dx, dz, yaw, Marker(MARKER_HINT), target);
        return;
    }
    int32_t rx = 0, rz = 0;
    RotatePointOnMinimap(dx, dz, yaw, rx, rz);
    // With rx first the angle is 0 straight up and grows to the right, so sine gives the x offset
    // and cosine the upward one. For a hint due east in a 152 pixel mask, r is 51 and the arrow's
    // box starts at x 76 + 51 - 10 = 117, y 76 - 20 = 56.
    const double a = std::atan2(double(rx), double(rz));
    const int32_t r = mask.m_width / 2 - ARROW_INSET;
    target.RotateTransPlotSprite(*m_edgeArrow, mask.m_width / 2 + x + static_cast<int32_t>(std::sin(a) * r) - 10,
                                 mask.m_height / 2 + y - static_cast<int32_t>(std::cos(a) * r) - 20, ARROW_SIZE,
                                 ARROW_SIZE, ARROW_PIVOT, ARROW_PIVOT, a, 256);
}

// Later layers cover earlier ones, so the order of the steps is the stacking order. The result is
// false only for a null mask, and each exit after SaveClipping restores the clip.
bool Minimap::Draw(const InterfaceGraphicMask* mask, int32_t x, int32_t y, const MinimapFrame& frame,
                   graphics::Pix2D& target) {
    if (mask == nullptr) return false;
    UseMask(*mask);
    graphics::ClipRecord saved;
    target.SaveClipping(saved);
    target.SetSubClipping(x, y, x + mask->m_width, y + mask->m_height);
    // Toggles 2 and 5 black out the map, while CompassDraw blacks out above 2, so 5 hides both.
    if (m_toggle == 2 || m_toggle == 5) {
        target.FillScanLine(x, y, BLACK, m_maskStarts, m_maskLengths);
        target.RestoreClipping(saved);
        return true;
    }
    const int32_t zoom = m_zoom;
    // Multiplying before dividing keeps the position within the tile: 6464 at zoom 4 gives 202
    // pixels.
    const int32_t px = frame.playerFineX * zoom / 128;
    const int32_t pz = frame.playerFineZ * zoom / 128;
    // The pivot is the player's pixel in the buffer. The buffer has north at the top, so z is
    // counted back from the region's far edge, and the margin is added on both axes.
    target.ScanlineRotatePlotSprite(m_buffer, x, y, mask->m_width, mask->m_height, px + MARGIN,
                                    zoom * REGION - pz + MARGIN, frame.yaw, 256, m_maskStarts, m_maskLengths);
    for (const MinimapFrame::Tile& tile : frame.tiles)
        DrawTile(*mask, x, y, tile.x * zoom - px, tile.z * zoom - pz, frame.yaw, tile.highlight, target);
    if (zoom >= m_iconZoomLimit && m_level >= 0) {
        const int32_t level = m_level & 3;
        for (int32_t i = 0; i < m_iconCounts[size_t(level)]; ++i) {
            // Held by reference so that a sprite fetched below stays with the icon for later
            // frames.
            MinimapElement& icon = m_icons[size_t(level)][size_t(i)];
            // An element sprite still downloading is asked for again each frame.
            if (!icon.sprite && icon.typeId >= 0 && icon.typeId < configdecoder::MapElementType::m_num)
                icon.sprite = configdecoder::MapElementType::List(icon.typeId).GetSprite(false);
            if (!icon.sprite) {
                LOG_INFO("Sprite not available yet for meltype %d", icon.typeId);
                continue;
            }
            DrawDot(*mask, x, y, icon.x * zoom + zoom / 2 - px, icon.z * zoom + zoom / 2 - pz, frame.yaw,
                    icon.sprite.get(), target);
        }
    }
    for (const MinimapFrame::Dot& dot : frame.dots) {
        if (!GetDotVisible(dot.category)) continue;
        // Dot and player are scaled separately, then subtracted: ten tiles east of fine x 6464
        // gives 242 - 202 = 40.
        const int32_t dx = dot.fineX * zoom / 128 - px;
        const int32_t dz = dot.fineZ * zoom / 128 - pz;
        DrawDot(*mask, x, y, dx, dz, frame.yaw, m_dotSprites[size_t(dot.category)].get(), target);
        DrawDotName(*mask, x, y, dx, dz, frame.yaw, dot, target);
    }
    if (frame.clientCycle % HINT_BLINK <= 9) {
        if (frame.hintOnEntity)
            DrawArrow(*mask, x, y, frame.hintFineX * zoom / 128 - px, frame.hintFineZ * zoom / 128 - pz, frame.yaw,
                      target);
        else if (frame.hintTileX != -1)
            DrawArrow(*mask, x, y, frame.hintTileX * zoom - px + 2, frame.hintTileZ * zoom - pz + 2, frame.yaw,
                      target);
    }
    // A flagX of 0 means that no flag is set.
    if (frame.flagX != 0)
        DrawDot(*mask, x, y, frame.flagX * zoom + zoom / 2 - px, frame.flagZ * zoom + zoom / 2 - pz, frame.yaw,
                Marker(MARKER_FLAG), target);
    if (!frame.playerHidden) target.FillRect(x + mask->m_width / 2 - 1, y + mask->m_height / 2 - 1, 3, 3, PLAYER_DOT);
    target.RestoreClipping(saved);
    return true;
}

// A missing compass sprite still returns true; only a null mask gives false. The yaw goes in
// unchanged, as in Draw, so needle and map turn together.
bool Minimap::CompassDraw(const InterfaceGraphicMask* mask, int32_t x, int32_t y, int32_t yaw,
                          graphics::Pix2D& target) {
    if (mask == nullptr) return false;
    UseMask(*mask);
    if (m_toggle > 2) {
        target.FillScanLine(x, y, BLACK, m_maskStarts, m_maskLengths);
        return true;
    }
    if (m_compass)
        target.ScanlineRotatePlotSprite(*m_compass, x, y, mask->m_width, mask->m_height, COMPASS_PIVOT, COMPASS_PIVOT,
                                        yaw, 256, m_maskStarts, m_maskLengths);
    return true;
}

}  // namespace tvk::quellmark::minimap
