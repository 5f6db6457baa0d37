#pragma once
// One map square of a world-map area as drawn: its ground, overlays, walls
// and map-scene icons painted once per render scale into an off-screen
// image kept in the shared "mapsqLRU" cache, blitted every frame; and its
// map elements (static ones of the area, ones derived from locations),
// placed, drawn, flashed and hit-tested over the blitted map.
//
// Inside the image tile (x, z) covers pixels [x * s, x * s + s) across and
// [(63 - z) * s, (64 - z) * s) down: north is up. Geography is unpacked
// only while painting; the derived location elements stay.
#include <cstdint>
#include <optional>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "quellmark/torvik3/core/bytepacking/packet.h"
#include "quellmark/torvik3/graphics/sprites/pix32.h"
#include "quellmark/torvik3/graphics/sprites/pix8.h"
#include "quellmark/vd2lib/worldmap/map_element.h"
#include "quellmark/vd2lib/worldmap/map_square_data.h"
#include "quellmark/vd2lib/worldmap/map_zone_data.h"
#include "tvl/containers/array.h"
#include "tvl/containers/lru_cache.h"

namespace tvk::quellmark::configdecoder {
class LocType;
class MapElementType;
}  // namespace tvk::quellmark::configdecoder
namespace tvk::quellmark::graphics {
class OffscreenSoftwarePixToolkit;
class Pix2D;
}  // namespace tvk::quellmark::graphics
namespace tvk::quellmark::torvik3 {
class Cask;
}

namespace tvk::quellmark::vd2lib::worldmap {

class OverlayShapes;

// A decoded 64 x 64 ground picture whose pixels blend the underlay colours;
// empty when there is none or it is smaller than a square.
class BlendedGround {
public:
    // Empty without bytes or when they are not a PNG of 64 x 64; a larger
    // picture is refused at its header, as nothing past a square is used.
    static BlendedGround FromPNG(GamePacket* packet);
    bool IsEmpty() const { return m_pixels.size() < size_t(64 * 64); }
    // The image's first row is local z 0.
    uint32_t GetBlendedGroundColour(int32_t x, int32_t z) const { return m_pixels[size_t(x + z * 64)] | 0xFF000000u; }

private:
    SharedArray<uint32_t> m_pixels;
};

using MapSceneSprites = shared_ptr<Array<graphics::Pix8>>;

class RenderedMapSquare {
public:
    static constexpr uint32_t CACHE_BYTES = 37748736;
    static constexpr int32_t SIZE = 64;

    RenderedMapSquare(int32_t x, int32_t z, int32_t backgroundColour, const MapFontMap& fonts);

    // ---- Set-up ----
    void ExtractSquareData(const MapSquarePtr& square, const std::vector<MapElementPtr>& staticElements);
    void ExtractZoneData(const std::vector<MapZonePtr>& zones, const std::vector<MapElementPtr>& staticElements);
    void ExtractStaticMapElements(const std::vector<MapElementPtr>& staticElements);

    // Paints the image for the scale unless it is cached; does nothing until
    // the geography and the ground picture are downloaded.
    void PrerenderSquare(int32_t scale, const OverlayShapes& shapes, const MapSceneSprites& sprites,
                         torvik3::Cask& geography, torvik3::Cask& ground);
    // Whether all geography is present; extracts the location elements then.
    bool UnpackAreaGeography(torvik3::Cask& geography, ErrorCapture& error);
    // Unscaled when size is the image's own, else scaled to size x size.
    void RenderToScreen(int32_t x, int32_t y, int32_t size, graphics::Pix2D& canvas) const;

    // ---- Elements ----
    void ExtractLocMapElements(int32_t x0, int32_t z0, int32_t width, int32_t height, const PackableArea& piece);
    static bool HasMeltype(const configdecoder::LocType& type);
    static const configdecoder::MapElementType* GetMeltype(const configdecoder::LocType& type);
    void AddMapElementForLoc(const configdecoder::LocType& type, int32_t level, int32_t x, int32_t z,
                             const PackableArea& piece);
    void RederiveMapElements();
    std::optional<MapTextLabel> CreateMapTextLabelForMapElement(const configdecoder::MapElementType& type) const;
    std::optional<MapTextLabel> CreateMapTextLabelForMapElement(int32_t typeId) const;

    void RenderMapElements(int32_t sx, int32_t sy, int32_t size, const std::unordered_set<int32_t>& hidden,
                           graphics::Pix2D& canvas);
    void RenderMapElement(const MapElement& element, int32_t x, int32_t y, float scale, graphics::Pix2D& canvas) const;
    void RenderMapElementHighlights(const std::unordered_set<int32_t>& highlighted, int32_t flashCount,
                                    int32_t flashPeriod, graphics::Pix2D& canvas) const;
    std::vector<MapElementPtr> GetMapElementsAtScreenCoord(int32_t sx, int32_t sy, int32_t size, int32_t px,
                                                           int32_t py) const;
    std::vector<MapElementPtr> GetAllMapElements() const;
    const std::vector<MapElementPtr>& GetStaticElements() const { return m_staticElements; }
    std::vector<MapElementPtr> GetLocationElements() const;
    int32_t GetFluId(int32_t x, int32_t z) const;

    int32_t GetX() const { return m_x; }
    int32_t GetZ() const { return m_z; }
    int32_t GetRenderScale() const { return m_renderScale; }
    bool HasData() const { return m_squareData || !m_zones.empty(); }
    // Set when the geography raised an error: the square is left unpainted.
    bool HasFailed() const { return m_failed; }

    // ---- The shared image cache ----
    static void ResetCaches();
    static void CleanCaches();
    static void RemoveCacheSoftReferences() {}
    static shared_ptr<graphics::Pix32> GetCachedRenderedMapSquareSprite(int32_t x, int32_t z, int32_t scale);
    static void CacheRenderedMapSquareSprite(const shared_ptr<graphics::Pix32>& sprite, int32_t x, int32_t z,
                                             int32_t scale);
    static uint64_t GetMapSquarePixelStrideHash(int32_t x, int32_t z, int32_t scale) {
        return uint64_t(uint32_t(z) | uint32_t(x) << 8 | uint32_t(scale) << 16);
    }
    // The packed local tile key of the location elements (level 0).
    static int32_t LocalKey(int32_t x, int32_t z) { return x << 14 | z; }
    static LRUCache<graphics::Pix32>& Cache();
    static graphics::OffscreenSoftwarePixToolkit& Toolkit();

private:
    void RenderSquare(const OverlayShapes& shapes, const MapSceneSprites& sprites, const BlendedGround& ground,
                      graphics::Pix2D& canvas) const;
    void RenderZones(const OverlayShapes& shapes, const MapSceneSprites& sprites, const BlendedGround& ground,
                     graphics::Pix2D& canvas) const;
    void RenderGround(int32_t x, int32_t z, const PackableArea& piece, const OverlayShapes& shapes,
                      const BlendedGround& ground, graphics::Pix2D& canvas) const;
    void RenderAdditionalOverlays(int32_t x, int32_t z, const PackableArea& piece, const OverlayShapes& shapes,
                                  graphics::Pix2D& canvas) const;
    void RenderTile(int32_t x, int32_t z, const PackableArea& piece, const MapSceneSprites& sprites,
                    graphics::Pix2D& canvas) const;
    void RenderWall(int32_t x, int32_t z, const PackableArea& piece, graphics::Pix2D& canvas) const;
    void RenderOrthogonalWall(int32_t x, int32_t z, int32_t rotation, uint32_t colour, graphics::Pix2D& canvas) const;
    void RenderMsi(int32_t x, int32_t z, const PackableArea& piece, const MapSceneSprites& sprites,
                   graphics::Pix2D& canvas) const;
    void FillTile(int32_t x, int32_t z, uint32_t colour, graphics::Pix2D& canvas) const;
    void RenderMapElementSprite(const configdecoder::MapElementType& type, int32_t x, int32_t y,
                                graphics::Pix2D& canvas) const;
    void RenderMapElementTextLabel(const MapElement& element, const configdecoder::MapElementType& type, int32_t x,
                                   int32_t y, float scale, graphics::Pix2D& canvas) const;
    void RenderHighlight(const configdecoder::MapElementType& type, int32_t x, int32_t y, int32_t flashCount,
                         int32_t flashPeriod, graphics::Pix2D& canvas) const;
    void FreeGeography();

    int32_t m_x;
    int32_t m_z;
    MapSquarePtr m_squareData;
    std::vector<MapZonePtr> m_zones;
    uint32_t m_backgroundColour;
    int32_t m_renderScale = 0;
    std::vector<MapElementPtr> m_staticElements;
    std::unordered_map<int32_t, MapElementPtr> m_locElements;
    const MapFontMap& m_fonts;
    bool m_failed = false;
};

}  // namespace tvk::quellmark::vd2lib::worldmap
