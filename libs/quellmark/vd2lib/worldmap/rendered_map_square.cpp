/*
 * Turns the unpacked tiles of one map square, or of the 8 x 8 zones that make one up, into an
 * image and puts that image on screen. The Extract methods come first and choose the pieces;
 * PrerenderSquare then unpacks their geography, paints ground, overlays, walls and icons, stores
 * the image in a cache shared by all squares and frees the geography. RenderToScreen only looks
 * that image up, by the scale PrerenderSquare last recorded. PrerenderSquare is built to be called
 * repeatedly: it returns early while downloads are pending, once the image is cached or after a
 * failure.
 */
#include "quellmark/vd2lib/worldmap/rendered_map_square.h"

#include <memory>

#include "logger/logger.h"
#include "quellmark/torvik3/cask/cask.h"
#include "quellmark/torvik3/graphics/canvas/pix2d.h"
#include "quellmark/torvik3/graphics/offscreen/offscreen_software_pix_toolkit.h"
#include "quellmark/torvik3/graphics/sprites/pix32_tools.h"
#include "quellmark/vd2lib/configdecoder/loc_type.h"
#include "quellmark/vd2lib/configdecoder/map_element_type.h"
#include "quellmark/vd2lib/constants/loc_shape.h"
#include "quellmark/vd2lib/worldmap/floor_colour_utils.h"
#include "quellmark/vd2lib/worldmap/overlay_shapes.h"

namespace tvk::quellmark::vd2lib::worldmap {

namespace {

constexpr uint32_t WALL_GREY = 0xFFCCCCCCu;
constexpr uint32_t WALL_RED = 0xFFCC0000u;


}  // namespace

BlendedGround BlendedGround::FromPNG(GamePacket* packet) {
    BlendedGround ground;
    if (packet == nullptr) return ground;
    const shared_ptr<graphics::Pix32> image = javapal::Pix32Tools::createPix32FromPNGData(
        *packet, PNGBound::Size(RenderedMapSquare::SIZE, RenderedMapSquare::SIZE));
    // The exact size is what allows the copy below to read 64 rows of 64 pixels unchecked. Bytes
    // that fail here leave m_pixels unset, so IsEmpty stays true and RenderGround falls back to
    // plain underlay colours.
    if (image && image->m_width == 64 && image->m_height == 64 && image->m_width == image->m_fullWidth) {
        SharedArray<uint32_t> pixels(64 * 64);
        // Source rows are stepped by the image's own width and target rows by 64, the layout
        // GetBlendedGroundColour indexes: tile (3, 2) is entry 3 + 2 * 64 = 131.
        for (size_t z = 0; z < 64; ++z)
            for (size_t x = 0; x < 64; ++x) pixels[x + z * 64] = image->m_pixels[x + z * size_t(image->m_width)];
        ground.m_pixels = std::move(pixels);
    }
    return ground;
}

LRUCache<graphics::Pix32>& RenderedMapSquare::Cache() {
    static LRUCache<graphics::Pix32> cache(CACHE_BYTES, "mapsqLRU");
    return cache;
}

graphics::OffscreenSoftwarePixToolkit& RenderedMapSquare::Toolkit() {
    // One toolkit serves every square and is pointed at a new sprite for each paint, so two
    // squares must not be painted at the same time.
    static const std::unique_ptr<graphics::OffscreenSoftwarePixToolkit> toolkit =
        std::make_unique<graphics::OffscreenSoftwarePixToolkit>();
    return *toolkit;
}

void RenderedMapSquare::ResetCaches() { Cache().Reset(); }
void RenderedMapSquare::CleanCaches() { Cache().Clean(5); }

// Null means not painted yet or dropped from the cache. Entries are found by x, z and scale alone,
// so a change to anything else the picture depends on does not show while the old entry is still
// held.
shared_ptr<graphics::Pix32> RenderedMapSquare::GetCachedRenderedMapSquareSprite(int32_t x, int32_t z, int32_t scale) {
    return Cache().Find(GetMapSquarePixelStrideHash(x, z, scale));
}

void RenderedMapSquare::CacheRenderedMapSquareSprite(const shared_ptr<graphics::Pix32>& sprite, int32_t x, int32_t z,
                                                     int32_t scale) {
    // The sprite must not be null. Its cost is counted at four bytes a pixel: at scale 4 the image
    // is 256 x 256, or 262144 bytes, so CACHE_BYTES has room for 144 of them.
    Cache().Put(sprite, uint32_t(sprite->m_width) * uint32_t(sprite->m_height) * 4,
                GetMapSquarePixelStrideHash(x, z, scale));
}

// The background is forced opaque, so 0x102030 is kept as 0xFF102030. The fonts are held by
// reference and must outlive the square.
RenderedMapSquare::RenderedMapSquare(int32_t x, int32_t z, int32_t backgroundColour, const MapFontMap& fonts)
    : m_x(x), m_z(z), m_backgroundColour(uint32_t(backgroundColour) | 0xFF000000u), m_fonts(fonts) {}

// Once a square is set it takes precedence over zones in unpacking, group choice and painting. The
// location elements are dropped because they came from the previous geography.
void RenderedMapSquare::ExtractSquareData(const MapSquarePtr& square, const std::vector<MapElementPtr>& elements) {
    m_locElements.clear();
    m_squareData = square;
    ExtractStaticMapElements(elements);
}

void RenderedMapSquare::ExtractZoneData(const std::vector<MapZonePtr>& zones,
                                        const std::vector<MapElementPtr>& elements) {
    m_locElements.clear();
    // Callers may pass the zones of a whole area; only those whose target lies in this square are
    // kept.
    for (const MapZonePtr& zone : zones)
        if (zone->GetTargetMapSquareX() == m_x && zone->GetTargetMapSquareZ() == m_z) m_zones.push_back(zone);
    ExtractStaticMapElements(elements);
}

void RenderedMapSquare::ExtractStaticMapElements(const std::vector<MapElementPtr>& elements) {
    for (const MapElementPtr& element : elements) {
        const configdecoder::MapElementType* type = FindMapElementType(element->GetMelTypeId());
        if (type == nullptr || !type->m_showOnWorldMap) continue;
        // Targets are in tiles, and shifting by 6 divides by 64: a target x of 3210 gives 50, so
        // it belongs to the squares with m_x 50.
        if (element->m_target.GetX() >> 6 != m_x || element->m_target.GetZ() >> 6 != m_z) continue;
        m_staticElements.push_back(tvk::make_shared<StaticMapElement>(element->m_source, element->m_target,
                                                                 element->GetMelTypeId(),
                                                                 CreateMapTextLabelForMapElement(*type)));
    }
}

// False covers both a pending download and a raised error, so the caller has to look at the
// capture before trusting the result. Elements are cleared first because each successful call
// derives them anew.
bool RenderedMapSquare::UnpackAreaGeography(torvik3::Cask& geography, ErrorCapture& error) {
    m_locElements.clear();
    if (m_squareData) {
        m_squareData->UnpackAreaGeography(geography, error);
        if (!m_squareData->HasGeography()) return false;
        ExtractLocMapElements(0, 0, SIZE, SIZE, *m_squareData);
        return true;
    }
    // A zone that is still missing does not end the loop, so the files of the remaining zones are
    // asked for in the same pass. Only an error stops it.
    bool all = true;
    for (const MapZonePtr& zone : m_zones) {
        zone->UnpackAreaGeography(geography, error);
        if (error.IsRaised()) return false;
        all = all && zone->HasGeography();
    }
    if (!all) return false;
    // Elements are taken only once every zone is there, so a half-loaded square shows none. Zone
    // coordinates count steps of 8 tiles: target zone 3 starts at tile 24 and ends at 31.
    for (const MapZonePtr& zone : m_zones)
        ExtractLocMapElements(zone->GetTargetZoneX() * 8, zone->GetTargetZoneZ() * 8, 8, 8, *zone);
    return true;
}

void RenderedMapSquare::PrerenderSquare(int32_t scale, const OverlayShapes& shapes, const MapSceneSprites& sprites,
                                        torvik3::Cask& geography, torvik3::Cask& ground) {
    // Recorded before the early return because RenderToScreen looks the image up by this scale; a
    // return to an already cached scale must still switch to it. Until an image for a new scale is
    // painted, RenderToScreen finds nothing.
    m_renderScale = scale;
    if (!HasData() || m_failed || GetCachedRenderedMapSquareSprite(m_x, m_z, scale)) return;
    ErrorCapture error(true);
    const bool ready = UnpackAreaGeography(geography, error);
    if (error.IsRaised()) {
        // The square cannot be drawn; say so once and leave it empty.
        m_failed = true;
        // Pieces unpacked before the error would otherwise stay in memory, as m_failed makes later
        // calls return before they reach the normal release.
        FreeGeography();
        LOG_WARN("RenderedMapSquare: square %d, %d left out: %s", m_x, m_z,
                 error.Messages().empty() ? "" : error.Messages().back().c_str());
        return;
    }
    // HasData held above, so without a square there is at least one zone and front() is valid. The
    // first zone's group supplies the ground picture for the whole square.
    const int32_t group = m_squareData ? m_squareData->GetGeographyGroup() : m_zones.front()->GetGeographyGroup();
    // Requested even when the geography is not ready, so that both downloads can proceed together.
    const torvik3::CaskStatus status = ground.RequestGroupDownload(group);
    // Geography that is already unpacked is kept here, so the next call can go on from it.
    if (!ready || status != torvik3::StatusReady()) return;
    torvik3::CaskPacketPtr bytes;
    ground.GetFile(bytes, group);
    // A file that is absent or cannot be used does not stop the paint; it gives an empty ground.
    const BlendedGround blended = BlendedGround::FromPNG(bytes ? bytes.get() : nullptr);
    auto sprite = tvk::make_shared<graphics::Pix32>(scale * SIZE, scale * SIZE);
    graphics::OffscreenSoftwarePixToolkit& toolkit = Toolkit();
    toolkit.SetDestination(*sprite);
    graphics::Pix2D& canvas = toolkit.GetPix2D();
    if (m_squareData) {
        RenderSquare(shapes, sprites, blended, canvas);
    } else {
        RenderZones(shapes, sprites, blended, canvas);
    }
    // The image goes into the cache only after it is fully painted, so RenderToScreen cannot pick
    // up a partial one. After that the tile arrays are no longer needed and are released.
    CacheRenderedMapSquareSprite(sprite, m_x, m_z, scale);
    FreeGeography();
}

void RenderedMapSquare::FreeGeography() {
    if (m_squareData) m_squareData->ResetAreaGeography();
    for (const MapZonePtr& zone : m_zones) zone->ResetAreaGeography();
}

// z grows northwards while image rows grow downwards, hence 63 - z. At scale 4, tile (2, 60) fills
// columns 8 to 11 and rows 12 to 15.
void RenderedMapSquare::FillTile(int32_t x, int32_t z, uint32_t colour, graphics::Pix2D& canvas) const {
    const int32_t s = m_renderScale;
    canvas.FillRect(x * s, (63 - z) * s, s, s, colour);
}

void RenderedMapSquare::RenderSquare(const OverlayShapes& shapes, const MapSceneSprites& sprites,
                                     const BlendedGround& ground, graphics::Pix2D& canvas) const {
    for (int32_t x = 0; x < SIZE; ++x) {
        for (int32_t z = 0; z < SIZE; ++z) {
            RenderGround(x, z, *m_squareData, shapes, ground, canvas);
            RenderAdditionalOverlays(x, z, *m_squareData, shapes, canvas);
        }
    }
    // Needs its own pass after all the ground: an icon is two tiles wide and high and reaches into
    // tile x + 1, whose ground would otherwise be painted over it.
    for (int32_t x = 0; x < SIZE; ++x)
        for (int32_t z = 0; z < SIZE; ++z) RenderTile(x, z, *m_squareData, sprites, canvas);
}

// Pieces are read and drawn at the same (x, z), so a zone's tiles are addressed by their target
// position in the square, not their source.
void RenderedMapSquare::RenderZones(const OverlayShapes& shapes, const MapSceneSprites& sprites,
                                    const BlendedGround& ground, graphics::Pix2D& canvas) const {
    std::vector<bool> covered(size_t(SIZE * SIZE), false);
    for (const MapZonePtr& zone : m_zones) {
        for (int32_t x = zone->GetTargetZoneX() * 8; x < zone->GetTargetZoneX() * 8 + 8; ++x) {
            for (int32_t z = zone->GetTargetZoneZ() * 8; z < zone->GetTargetZoneZ() * 8 + 8; ++z) {
                covered[size_t(x * SIZE + z)] = true;
                RenderGround(x, z, *zone, shapes, ground, canvas);
                RenderAdditionalOverlays(x, z, *zone, shapes, canvas);
            }
        }
    }
    // Tiles no zone covers get the background. This has to come before the walls and icons, since
    // an icon at a zone's edge can spill into an uncovered tile.
    for (int32_t x = 0; x < SIZE; ++x)
        for (int32_t z = 0; z < SIZE; ++z)
            if (!covered[size_t(x * SIZE + z)]) FillTile(x, z, m_backgroundColour, canvas);
    for (const MapZonePtr& zone : m_zones)
        for (int32_t x = zone->GetTargetZoneX() * 8; x < zone->GetTargetZoneX() * 8 + 8; ++x)
            for (int32_t z = zone->GetTargetZoneZ() * 8; z < zone->GetTargetZoneZ() * 8 + 8; ++z)
                RenderTile(x, z, *zone, sprites, canvas);
}

// Only the piece's lowest loaded level counts here. Ids are stored plus one, so 0 means none and a
// stored 5 looks up floor type 4.
void RenderedMapSquare::RenderGround(int32_t x, int32_t z, const PackableArea& piece, const OverlayShapes& shapes,
                                     const BlendedGround& ground, graphics::Pix2D& canvas) const {
    const int32_t underlay = piece.GetUnderlay(0, x, z);
    const int32_t overlay = piece.GetOverlay(0, x, z);
    if (underlay == 0 && overlay == 0) {
        FillTile(x, z, m_backgroundColour, canvas);
        return;
    }
    // Stays the background when the tile has an overlay but no underlay, so the part a shaped
    // overlay leaves open matches empty map.
    uint32_t groundColour = m_backgroundColour;
    if (underlay != 0) {
        // Without a usable ground picture the underlay's own colour stands in.
        groundColour = ground.IsEmpty()
                           ? FloorColourUtils::GetFluColour(underlay - 1, m_backgroundColour) | 0xFF000000u
                           : ground.GetBlendedGroundColour(x, z);
    }
    if (overlay == 0) {
        FillTile(x, z, groundColour, canvas);
        return;
    }
    const uint32_t overlayColour = FloorColourUtils::GetFloColour(overlay - 1, m_backgroundColour);
    const int32_t shape = piece.GetOverlayShape(0, x, z);
    // Shape 0 covers the whole tile, so the ground colour is not needed; other shapes are drawn
    // together with it.
    if (shape == 0) {
        FillTile(x, z, overlayColour, canvas);
        return;
    }
    const int32_t s = m_renderScale;
    shapes.DrawOverlayShape(x * s, (63 - z) * s, groundColour, overlayColour, s, s, shape,
                            piece.GetOverlayRotation(0, x, z), canvas);
}

// Levels above the lowest add their overlays only, in rising order, so the highest one ends up on
// top. Their underlays are not drawn.
void RenderedMapSquare::RenderAdditionalOverlays(int32_t x, int32_t z, const PackableArea& piece,
                                                 const OverlayShapes& shapes, graphics::Pix2D& canvas) const {
    const int32_t s = m_renderScale;
    for (int32_t level = 1; level < piece.GetLoadedLevels(); ++level) {
        const int32_t overlay = piece.GetOverlay(level, x, z);
        if (overlay == 0) continue;
        const uint32_t colour = FloorColourUtils::GetFloColour(overlay - 1, m_backgroundColour);
        const int32_t shape = piece.GetOverlayShape(level, x, z);
        if (shape == 0) {
            FillTile(x, z, colour, canvas);
        } else {
            shapes.DrawOverlayShape(x * s, (63 - z) * s, 0, colour, s, s, shape, piece.GetOverlayRotation(level, x, z),
                                    canvas);
        }
    }
}

// Icons follow the walls so that they lie over the walls of their own tile.
void RenderedMapSquare::RenderTile(int32_t x, int32_t z, const PackableArea& piece, const MapSceneSprites& sprites,
                                   graphics::Pix2D& canvas) const {
    RenderWall(x, z, piece, canvas);
    RenderMsi(x, z, piece, sprites, canvas);
}

void RenderedMapSquare::RenderOrthogonalWall(int32_t x, int32_t z, int32_t rotation, uint32_t colour,
                                             graphics::Pix2D& canvas) const {
    // The remainder of a negative number is negative in C++, so -1 would land in the default case
    // and draw a bottom edge.
    if (rotation < 0) return;
    const int32_t s = m_renderScale;
    // Rotations 0 to 3 are the left, top, right and bottom edges, each drawn inside the tile. At
    // scale 4, tile (2, 60) has its right edge at column 11 and its bottom edge at row 15. The
    // remainder lets callers pass r + 1 without wrapping it.
    switch (rotation % 4) {
        case 0: canvas.VLine(x * s, (63 - z) * s, s, colour); break;
        case 1: canvas.HLine(x * s, (63 - z) * s, s, colour); break;
        case 2: canvas.VLine(x * s + s - 1, (63 - z) * s, s, colour); break;
        default: canvas.HLine(x * s, (64 - z) * s - 1, s, colour); break;
    }
}

// Walls of all loaded levels are drawn, later ones over earlier ones. A tile without locations may
// have a null list, hence the test.
void RenderedMapSquare::RenderWall(int32_t x, int32_t z, const PackableArea& piece, graphics::Pix2D& canvas) const {
    const int32_t s = m_renderScale;
    for (int32_t level = 0; level < piece.GetLoadedLevels(); ++level) {
        const LocationList& list = piece.GetLocations(level, x, z);
        if (!list) continue;
        for (const LocationData& location : *list) {
            if (!constants::LocShape::IsWallShape(location.m_shape)) continue;
            const shared_ptr<configdecoder::LocType> type = configdecoder::LocType::List(location.m_type);
            // A type that cannot be found is drawn grey, the same as one whose m_active is 0.
            const uint32_t colour = type && type->m_active != 0 ? WALL_RED : WALL_GREY;
            const int32_t r = location.m_rotation;
            // Wall shapes without a case of their own draw nothing.
            switch (location.m_shape) {
                case 0: RenderOrthogonalWall(x, z, r, colour, canvas); break;
                // A corner is two edges: the one for r, which is grey whatever the type, and the
                // next one in the type's colour. Rotation 3 gives the bottom edge, then 4 % 4 = 0,
                // the left.
                case 2:
                    RenderOrthogonalWall(x, z, r, WALL_GREY, canvas);
                    RenderOrthogonalWall(x, z, r + 1, colour, canvas);
                    break;
                case 3: {
                    const int32_t left = x * s;
                    const int32_t top = (63 - z) * s;
                    const int32_t right = x * s + s - 1;
                    const int32_t bottom = (64 - z) * s - 1;
                    // The single pixel moves clockwise with the rotation: 0 top left, 1 top right,
                    // 2 bottom right, 3 bottom left.
                    const int32_t px = (r == 1 || r == 2) ? right : left;
                    const int32_t py = (r == 2 || r == 3) ? bottom : top;
                    canvas.SetPixel(px, py, colour);
                    break;
                }
                case 9:
                    for (int32_t i = 0; i < s; ++i) {
                        // Odd rotations run from the top left corner to the bottom right, even
                        // ones from the bottom left to the top right.
                        if (r & 1) {
                            canvas.SetPixel(x * s + i, (63 - z) * s + i, colour);
                        } else {
                            canvas.SetPixel(x * s + i, (64 - z) * s - 1 - i, colour);
                        }
                    }
                    break;
                default: break;
            }
        }
    }
}

void RenderedMapSquare::RenderMsi(int32_t x, int32_t z, const PackableArea& piece, const MapSceneSprites& sprites,
                                  graphics::Pix2D& canvas) const {
    const int32_t s = m_renderScale;
    for (int32_t level = 0; level < piece.GetLoadedLevels(); ++level) {
        const LocationList& list = piece.GetLocations(level, x, z);
        if (!list) continue;
        for (const LocationData& location : *list) {
            if (!constants::LocShape::IsCentrePieceShape(location.m_shape) &&
                !constants::LocShape::IsGroundDecorShape(location.m_shape))
                continue;
            const shared_ptr<configdecoder::LocType> type = configdecoder::LocType::List(location.m_type);
            if (!type || type->m_mapScene == -1) continue;
            const int32_t icon = type->m_mapScene;
            // An unusable icon number costs only that icon; the check must precede the sprite
            // lookup below, which indexes directly.
            if (!sprites || icon < 0 || size_t(icon) >= sprites->size()) {
                LOG_WARN("RenderedMapSquare: skipping map-scene icon %d outside the %d sprites", icon,
                         sprites ? int32_t(sprites->size()) : 0);
                continue;
            }
            // An icon starts at its tile's top left corner and spans two tiles, so it also covers
            // parts of tiles x + 1 and z - 1. At scale 4 it is 8 pixels a side, or 9 for the two
            // listed numbers.
            const int32_t d = (icon == 46 || icon == 52) ? 2 * s + 1 : 2 * s;
            canvas.ScalePlotSprite((*sprites)[size_t(icon)], x * s, (63 - z) * s, d, d);
        }
    }
}

// Draws nothing while no image is cached, whether it is pending, failed or evicted. An evicted
// image returns only through another PrerenderSquare call, which unpacks the geography again.
void RenderedMapSquare::RenderToScreen(int32_t x, int32_t y, int32_t size, graphics::Pix2D& canvas) const {
    const shared_ptr<graphics::Pix32> sprite = GetCachedRenderedMapSquareSprite(m_x, m_z, m_renderScale);
    if (!sprite) return;
    if (size == m_renderScale * SIZE) {
        canvas.QuickPlotSprite(*sprite, x, y);
    } else {
        canvas.ScalePlotSprite(*sprite, x, y, size, size);
    }
}

}  // namespace tvk::quellmark::vd2lib::worldmap
