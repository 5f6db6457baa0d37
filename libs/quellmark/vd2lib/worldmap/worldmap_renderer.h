#pragma once
// Shows one world-map area: extracts its records from the world-map data
// archive, lays out one rendered square per map square of its bounds, and
// draws the map and its elements for a view window, the whole-area overview
// with flashing dots, and lists the elements under the pointer.
//
// View windows are in tiles relative to the area's lowest tile (minimum map
// square * 64) and in screen pixels; north is up on screen. The client makes
// a new renderer for every area switch.
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "quellmark/vd2lib/worldmap/overlay_shapes.h"
#include "quellmark/vd2lib/worldmap/rendered_map_square.h"
#include "quellmark/vd2lib/worldmap/worldmap_area.h"

namespace tvk::quellmark::vd2lib::worldmap {

class WorldmapRenderer {
public:
    // Column count, row count, first column, first row of the square array.
    struct RenderBounds {
        int32_t columns = 0;
        int32_t rows = 0;
        int32_t firstColumn = 0;
        int32_t firstRow = 0;
    };
    using ElementsByType = std::unordered_map<int32_t, std::vector<MapElementPtr>>;
    using TypeSet = std::unordered_set<int32_t>;

    WorldmapRenderer(MapSceneSprites sprites, const MapFontMap& fonts, torvik3::Cask* geography,
                     torvik3::Cask* ground);
    // The squares refer to the renderer's font map.
    WorldmapRenderer(const WorldmapRenderer&) = delete;
    WorldmapRenderer& operator=(const WorldmapRenderer&) = delete;

    // Once: a failed extraction leaves the renderer invalid for good.
    void ExtractData(torvik3::Cask& archive, const std::string& areaName, bool members);
    bool IsValid() const { return m_valid; }

    // Pixels per tile: within 1 to 8, snapped to a whole pixel within 0.05.
    static float GetFloatStride(int32_t pixels, int32_t tiles);
    RenderBounds GetRenderBounds(int32_t x0, int32_t z0, int32_t x1, int32_t z1) const;

    void RenderMap(int32_t x0, int32_t z0, int32_t x1, int32_t z1, int32_t sx0, int32_t sy0, int32_t sx1, int32_t sy1,
                   graphics::Pix2D& canvas);
    void RenderMapElements(int32_t x0, int32_t z0, int32_t x1, int32_t z1, int32_t sx0, int32_t sy0, int32_t sx1,
                           int32_t sy1, const TypeSet& hidden, const TypeSet& highlighted, int32_t flashCount,
                           int32_t flashPeriod, bool rederive, graphics::Pix2D& canvas);
    void RenderOverview(int32_t x, int32_t y, int32_t width, int32_t height, const TypeSet& flashing,
                        int32_t flashCount, int32_t flashPeriod, graphics::Pix2D& canvas);
    void CollateMapElements();
    const ElementsByType& GetMapElements();
    void Reset() { m_collated.clear(); }
    std::vector<MapElementPtr> GetMapElementsAtScreenCoord(int32_t x0, int32_t z0, int32_t x1, int32_t z1, int32_t sx0,
                                                           int32_t sy0, int32_t width, int32_t height, int32_t px,
                                                           int32_t py) const;

    const WorldmapArea* GetArea() const { return m_area.get(); }
    int32_t GetRenderScale() const { return m_renderScale; }
    float GetStride() const { return m_stride; }
    int32_t GetMinTileX() const { return m_minTileX; }
    int32_t GetMinTileZ() const { return m_minTileZ; }
    int32_t GetWidthInTiles() const { return m_widthTiles; }
    int32_t GetHeightInTiles() const { return m_heightTiles; }
    // The square of column and row; null outside the array.
    const RenderedMapSquare* GetSquare(int32_t column, int32_t row) const;
    const shared_ptr<graphics::Pix32>& GetCompositeTexture() const { return m_compositeTexture; }
    // The overview is only ever drawn scaled into a box on the screen: a
    // larger picture has nothing more to show and is refused at its header.
    static constexpr uint32_t MAX_COMPOSITE_SIDE = 4096;

    // Time of the last extraction's steps, in nanoseconds.
    inline static int64_t m_caskTime = 0;
    inline static int64_t m_wmaTime = 0;
    inline static int64_t m_prepSquareTime = 0;
    inline static int64_t m_comptexTime = 0;

private:
    // Where square (column, row) of the bounds lands for a view whose bottom
    // is at screen y bottom, with size pixels a square.
    int32_t SquareScreenX(int32_t column, int32_t x0, int32_t sx0, int32_t size) const;
    int32_t SquareScreenY(int32_t row, int32_t z0, int32_t bottom, int32_t size) const;
    template <class F>
    void ForEachSquare(const RenderBounds& bounds, F&& f) const;

    int32_t m_renderScale = 0;
    float m_stride = 0.0f;
    bool m_valid = false;
    bool m_extractionStarted = false;
    std::unique_ptr<WorldmapArea> m_area;
    shared_ptr<graphics::Pix32> m_compositeTexture;
    ElementsByType m_collated;
    std::vector<std::vector<std::unique_ptr<RenderedMapSquare>>> m_squares;
    std::unordered_map<int32_t, std::unique_ptr<OverlayShapes>> m_shapes;
    MapSceneSprites m_sprites;
    torvik3::Cask* m_geography;
    torvik3::Cask* m_ground;
    MapFontMap m_fonts;
    int32_t m_minTileX = 0;
    int32_t m_minTileZ = 0;
    int32_t m_widthTiles = 0;
    int32_t m_heightTiles = 0;
    int32_t m_originX = 0;
    int32_t m_originLevel = 0;
    int32_t m_originZ = 0;
};

}  // namespace tvk::quellmark::vd2lib::worldmap
