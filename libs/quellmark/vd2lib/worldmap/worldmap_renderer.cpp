/*
 * Loads one world-map area and turns view windows in tiles into squares drawn on the canvas.
 * ExtractData runs first: it fetches the area's files, unpacks them, fills a column-by-row array
 * of squares and sets m_valid last, which the map drawing and hit-test methods check. Each of
 * those methods clips its window with GetRenderBounds, derives a square's pixel size from
 * GetFloatStride and walks the slots through ForEachSquare. Drawing and hit testing share the same
 * two screen position helpers, so a hit is looked up where the square was drawn. The overview
 * works apart from this, from one scaled picture and a list of elements grouped by type.
 */
#include "quellmark/vd2lib/worldmap/worldmap_renderer.h"

#include <chrono>
#include <cmath>

#include "logger/logger.h"
#include "quellmark/torvik3/cask/cask.h"
#include "quellmark/torvik3/graphics/canvas/pix2d.h"
#include "quellmark/torvik3/graphics/sprites/pix32_tools.h"

namespace tvk::quellmark::vd2lib::worldmap {

namespace {

// The steady clock never runs backwards, so the difference of two readings is a true elapsed time;
// a single reading means nothing as a time of day.
int64_t NowNs() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

}  // namespace

// The two cask pointers are kept but never deleted here, so their owner must outlive the renderer.
// Either may be null: RenderMap then leaves out prerendering.
WorldmapRenderer::WorldmapRenderer(MapSceneSprites sprites, const MapFontMap& fonts, torvik3::Cask* geography,
                                   torvik3::Cask* ground)
    : m_sprites(std::move(sprites)), m_geography(geography), m_ground(ground), m_fonts(fonts) {}

void WorldmapRenderer::ExtractData(torvik3::Cask& archive, const std::string& areaName, bool members) {
    // Later calls stop here after a success and after a lasting failure alike. Only the branch for
    // files that have not arrived clears the flag again.
    if (m_extractionStarted) return;
    m_valid = false;
    m_extractionStarted = true;

    int64_t start = NowNs();
    torvik3::CaskPacketPtr details;
    torvik3::CaskPacketPtr compositemap;
    const torvik3::CaskStatus detailsStatus = archive.GetFile(details, "details", areaName.c_str());
    const torvik3::CaskStatus compositeStatus = archive.GetFile(compositemap, "compositemap", areaName.c_str());
    // A ready status with an empty packet is treated like a file still on its way, so the code
    // below can dereference both packets.
    if (detailsStatus == torvik3::StatusNotLoaded() || compositeStatus == torvik3::StatusNotLoaded() ||
        (detailsStatus == torvik3::StatusReady() && !details) ||
        (compositeStatus == torvik3::StatusReady() && !compositemap)) {
        // Not downloaded yet is no failure: a later frame asks again.
        m_extractionStarted = false;
        return;
    }
    // Other statuses are final: m_extractionStarted stays set, so the warning is logged once and
    // not on every frame.
    if (detailsStatus != torvik3::StatusReady() || compositeStatus != torvik3::StatusReady()) {
        LOG_WARN("WorldmapRenderer: area \"%s\" has no details or composite map", areaName.c_str());
        return;
    }
    const int32_t areaId = archive.GetFileId(archive.GetGroupId("details"), areaName.c_str());
    m_caskTime = NowNs() - start;

    start = NowNs();
    m_area = std::make_unique<WorldmapArea>();
    // The views are built on the packets' own memory; details and compositemap stay in scope until
    // the end of the method, so that memory outlives the unpacking.
    PacketView detailsView(details->GetDataPtr(), details->GetSize());
    PacketView compositeView(compositemap->GetDataPtr(), compositemap->GetSize());
    ErrorCapture error(true);
    m_area->Unpack(detailsView, compositeView, areaId, members, error);
    m_wmaTime = NowNs() - start;
    if (error.IsRaised()) {
        LOG_WARN("WorldmapRenderer: area \"%s\" does not unpack: %s", areaName.c_str(),
                 error.Messages().empty() ? "" : error.Messages().back().c_str());
        return;
    }
    // The metadata's bounds start inverted (minimum 2147483647, maximum 0) and only sub-areas
    // widen them, so an area without any still has minimum above maximum. It must be turned away
    // before the products and array sizes below, which would overflow or go negative.
    if (m_area->GetMinMapX() > m_area->GetMaxMapX() || m_area->GetMinMapZ() > m_area->GetMaxMapZ()) {
        LOG_WARN("WorldmapRenderer: area \"%s\" covers no map square", areaName.c_str());
        return;
    }

    start = NowNs();
    m_originX = m_area->GetOriginX();
    m_originLevel = m_area->GetOriginY();
    m_originZ = m_area->GetOriginZ();
    // Bounds are inclusive map squares. With squares 40 to 42 the lowest tile is 40 * 64 = 2560
    // and the width is (42 - 40) * 64 + 64 = 192 tiles, in 3 columns.
    m_minTileX = m_area->GetMinMapX() * 64;
    m_minTileZ = m_area->GetMinMapZ() * 64;
    m_widthTiles = (m_area->GetMaxMapX() - m_area->GetMinMapX()) * 64 + 64;
    m_heightTiles = (m_area->GetMaxMapZ() - m_area->GetMinMapZ()) * 64 + 64;
    RenderedMapSquare::ResetCaches();
    const int32_t columns = m_area->GetMaxMapX() - m_area->GetMinMapX() + 1;
    const int32_t rows = m_area->GetMaxMapZ() - m_area->GetMinMapZ() + 1;
    m_squares.clear();
    m_squares.resize(size_t(columns));
    // Each slot starts out null, which is how the second pass below recognises the places that no
    // square record filled.
    for (auto& column : m_squares) column.resize(size_t(rows));
    const int32_t background = m_area->GetBackgroundColour();
    for (const MapSquarePtr& square : m_area->GetSquares()) {
        const int32_t column = square->GetTargetMapSquareX() - m_area->GetMinMapX();
        const int32_t row = square->GetTargetMapSquareZ() - m_area->GetMinMapZ();
        // A record placed outside the area's sub-areas has no slot.
        if (column < 0 || column >= columns || row < 0 || row >= rows) continue;
        auto rendered = std::make_unique<RenderedMapSquare>(square->GetTargetMapSquareX(),
                                                            square->GetTargetMapSquareZ(), background, m_fonts);
        rendered->ExtractSquareData(square, m_area->GetStaticElements());
        // If two records share a target square, the later one replaces the earlier.
        m_squares[size_t(column)][size_t(row)] = std::move(rendered);
    }
    // Slots still empty are built from zones instead. Each gets the area's whole zone list, and
    // after this loop no slot is null, even where the area has nothing to show.
    for (int32_t column = 0; column < columns; ++column) {
        for (int32_t row = 0; row < rows; ++row) {
            std::unique_ptr<RenderedMapSquare>& slot = m_squares[size_t(column)][size_t(row)];
            if (slot) continue;
            slot = std::make_unique<RenderedMapSquare>(m_area->GetMinMapX() + column, m_area->GetMinMapZ() + row,
                                                       background, m_fonts);
            slot->ExtractZoneData(m_area->GetZones(), m_area->GetStaticElements());
        }
    }
    m_prepSquareTime = NowNs() - start;

    start = NowNs();
    // The overview picture is optional: without it the pointer stays empty, RenderOverview draws
    // nothing, and the area still becomes valid.
    m_compositeTexture = {};
    if (archive.GetDoesFileExist("compositetexture", areaName.c_str())) {
        torvik3::CaskPacketPtr texture;
        if (archive.GetFile(texture, "compositetexture", areaName.c_str()) == torvik3::StatusReady() && texture)
            m_compositeTexture = javapal::Pix32Tools::createPix32FromPNGData(
                *texture, PNGBound::Size(MAX_COMPOSITE_SIDE, MAX_COMPOSITE_SIDE));
    }
    m_comptexTime = NowNs() - start;

    archive.DiscardAllGroups();
    archive.DiscardAllFiles();
    // Set last, so every early return above leaves the renderer invalid. m_area alone is no sign
    // of success, since it is already set when unpacking fails.
    m_valid = true;
}

// A window without tiles gives 1 and avoids dividing by zero. 398 pixels over 100 tiles is 3.98,
// within 0.05 of 4, and becomes 4; 390 over 100 stays 3.9.
float WorldmapRenderer::GetFloatStride(int32_t pixels, int32_t tiles) {
    if (tiles <= 0) return 1.0f;
    const float f = float(pixels) / float(tiles);
    if (f > 8.0f) return 8.0f;
    if (f < 1.0f) return 1.0f;
    const float nearest = std::round(f);
    return std::fabs(nearest - f) <= 0.05f ? nearest : f;
}

// Both window ends count as visible. With lowest tile 2560 (square 40), x0 = 70 and x1 = 200 fall
// in squares 2630 / 64 = 41 and 2760 / 64 = 43, so the first column is 1 and the count 3; in an
// array of 3 columns the count is then cut to 2. Without an area the result is all zeros.
WorldmapRenderer::RenderBounds WorldmapRenderer::GetRenderBounds(int32_t x0, int32_t z0, int32_t x1,
                                                                 int32_t z1) const {
    RenderBounds b;
    if (!m_area) return b;
    const int32_t arrayColumns = int32_t(m_squares.size());
    const int32_t arrayRows = m_squares.empty() ? 0 : int32_t(m_squares.front().size());
    b.firstColumn = (x0 + m_minTileX) / 64 - m_area->GetMinMapX();
    b.columns = (x1 + m_minTileX) / 64 - (x0 + m_minTileX) / 64 + 1;
    b.firstRow = (z0 + m_minTileZ) / 64 - m_area->GetMinMapZ();
    b.rows = (z1 + m_minTileZ) / 64 - (z0 + m_minTileZ) / 64 + 1;
    // Columns left of the array are taken off the count: first -2 with 5 columns becomes first 0
    // with 3.
    if (b.firstColumn < 0) {
        b.columns += b.firstColumn;
        b.firstColumn = 0;
    }
    // For a window wholly beyond the array the count turns out zero or negative, which
    // ForEachSquare walks as nothing. Callers should not use the count as a size unchecked.
    if (b.firstColumn > arrayColumns - b.columns) b.columns = arrayColumns - b.firstColumn;
    if (b.firstRow < 0) {
        b.rows += b.firstRow;
        b.firstRow = 0;
    }
    if (b.firstRow > arrayRows - b.rows) b.rows = arrayRows - b.firstRow;
    b.columns = std::min(b.columns, arrayColumns);
    b.rows = std::min(b.rows, arrayRows);
    return b;
}

const RenderedMapSquare* WorldmapRenderer::GetSquare(int32_t column, int32_t row) const {
    // The column has to be tested before the row, because the row test already indexes that
    // column; the tests for negatives come before the casts to size_t, which would turn them into
    // huge values.
    if (column < 0 || size_t(column) >= m_squares.size() || row < 0 || size_t(row) >= m_squares[size_t(column)].size())
        return nullptr;
    return m_squares[size_t(column)][size_t(row)].get();
}

// Indexes the array unchecked, so bounds must come from GetRenderBounds. Though the method is
// const, f gets a square it may change, since constness does not pass through unique_ptr.
template <class F>
void WorldmapRenderer::ForEachSquare(const RenderBounds& bounds, F&& f) const {
    for (int32_t column = bounds.firstColumn; column < bounds.firstColumn + bounds.columns; ++column)
        for (int32_t row = bounds.firstRow; row < bounds.firstRow + bounds.rows; ++row)
            if (RenderedMapSquare* square = m_squares[size_t(column)][size_t(row)].get()) f(*square);
}

// Takes the map square's own coordinate, not its array column. With lowest tile 2560, x0 = 70, sx0
// = 10 and size 256, square 41 gives 10 + (2624 - 2630) * 256 / 64 = -14, partly off the left
// edge. Multiplying before dividing keeps the sub-tile shift.
int32_t WorldmapRenderer::SquareScreenX(int32_t squareX, int32_t x0, int32_t sx0, int32_t size) const {
    return sx0 + (squareX * 64 - (x0 + m_minTileX)) * size / 64;
}

// Returns the square's top edge, hence the extra 64: z grows upwards while screen y grows
// downwards. With lowest tile 3200, z0 = 0, bottom 500 and size 256, square 50 starts at 500 - 256
// = 244 and ends at the bottom.
int32_t WorldmapRenderer::SquareScreenY(int32_t squareZ, int32_t z0, int32_t bottom, int32_t size) const {
    return bottom - (squareZ * 64 + 64 - (z0 + m_minTileZ)) * size / 64;
}

// The horizontal extent alone sets the scale for both axes, and the picture is anchored to the
// bottom edge sy1, so sy0 has no effect.
void WorldmapRenderer::RenderMap(int32_t x0, int32_t z0, int32_t x1, int32_t z1, int32_t sx0, int32_t sy0,
                                 int32_t sx1, int32_t sy1, graphics::Pix2D& canvas) {
    (void)sy0;
    if (!m_valid) return;
    const RenderBounds bounds = GetRenderBounds(x0, z0, x1, z1);
    m_stride = GetFloatStride(sx1 - sx0, x1 - x0);
    // Squares are prerendered at a whole number of pixels per tile, rounded up so that it never
    // falls below the stride: 3.3 gives scale 4, while the square is drawn 211 pixels wide.
    m_renderScale = int32_t(std::ceil(m_stride));
    // The shapes are built on a scale's first use and kept. The stride is held within 1 to 8, so
    // at most eight sets exist.
    std::unique_ptr<OverlayShapes>& shapes = m_shapes[m_renderScale];
    if (!shapes) {
        shapes = std::make_unique<OverlayShapes>(m_renderScale);
        shapes->CalcOverlayShapes();
    }
    if (m_geography != nullptr && m_ground != nullptr)
        ForEachSquare(bounds, [&](RenderedMapSquare& square) {
            square.PrerenderSquare(m_renderScale, *shapes, m_sprites, *m_geography, *m_ground);
        });
    const int32_t size = int32_t(m_stride * 64.0f);
    ForEachSquare(bounds, [&](RenderedMapSquare& square) {
        square.RenderToScreen(SquareScreenX(square.GetX(), x0, sx0, size), SquareScreenY(square.GetZ(), z0, sy1, size),
                              size, canvas);
    });
}

void WorldmapRenderer::RenderMapElements(int32_t x0, int32_t z0, int32_t x1, int32_t z1, int32_t sx0, int32_t sy0,
                                         int32_t sx1, int32_t sy1, const TypeSet& hidden, const TypeSet& highlighted,
                                         int32_t flashCount, int32_t flashPeriod, bool rederive,
                                         graphics::Pix2D& canvas) {
    (void)sy0;
    if (!m_valid) return;
    const RenderBounds bounds = GetRenderBounds(x0, z0, x1, z1);
    m_stride = GetFloatStride(sx1 - sx0, x1 - x0);
    m_renderScale = int32_t(std::ceil(m_stride));
    const int32_t size = int32_t(m_stride * 64.0f);
    ForEachSquare(bounds, [&](RenderedMapSquare& square) {
        // Rederiving comes before the draw so that this same frame shows the new elements.
        if (rederive) square.RederiveMapElements();
        square.RenderMapElements(SquareScreenX(square.GetX(), x0, sx0, size),
                                 SquareScreenY(square.GetZ(), z0, sy1, size), size, hidden, canvas);
    });
    if (highlighted.empty() || flashCount <= 0) return;
    // A second pass, begun once every square's elements are drawn, so that a neighbouring square
    // cannot paint over a highlight.
    ForEachSquare(bounds, [&](RenderedMapSquare& square) {
        square.RenderMapElementHighlights(highlighted, flashCount, flashPeriod, canvas);
    });
}

// The picture is drawn on each call, the dots only in the first half of a period: with a period of
// 20, counts 1 to 9 show them and 10 to 19 do not.
void WorldmapRenderer::RenderOverview(int32_t x, int32_t y, int32_t width, int32_t height, const TypeSet& flashing,
                                      int32_t flashCount, int32_t flashPeriod, graphics::Pix2D& canvas) {
    if (!m_compositeTexture) return;
    canvas.ScalePlotSprite(*m_compositeTexture, x, y, width, height);
    // A period below 1 has no visible half.
    if (flashCount < 1 || flashPeriod < 1 || flashCount % flashPeriod >= flashPeriod / 2) return;
    // Filled when first needed and reused by later frames until Reset empties it.
    if (m_collated.empty()) CollateMapElements();
    if (m_widthTiles <= 0 || m_heightTiles <= 0) return;
    for (const int32_t type : flashing) {
        const auto it = m_collated.find(type);
        if (it == m_collated.end()) continue;
        for (const MapElementPtr& element : it->second) {
            // Scales the tile offset into the box: 64 tiles in, with 192 tiles over 96 pixels,
            // lands 32 pixels from the left. The z offset is taken from the bottom edge instead.
            const int32_t dx = x + (element->m_target.GetX() - m_minTileX) * width / m_widthTiles;
            const int32_t dy = (y + height) - height * (element->m_target.GetZ() - m_minTileZ) / m_heightTiles;
            canvas.FillCircle(dx, dy, 2, 0xFFFF00);
        }
    }
}

// Starts from an empty map, so repeated calls do not list an element twice.
void WorldmapRenderer::CollateMapElements() {
    m_collated.clear();
    for (const auto& column : m_squares) {
        for (const auto& square : column) {
            if (!square) continue;
            for (const MapElementPtr& element : square->GetStaticElements())
                if (element->IsValid()) m_collated[element->GetMelTypeId()].push_back(element);
            for (const MapElementPtr& element : square->GetLocationElements())
                if (element->IsValid()) m_collated[element->GetMelTypeId()].push_back(element);
        }
    }
}

// Rebuilds on every call; the returned reference is to the member, so its contents change with the
// next call or Reset.
const WorldmapRenderer::ElementsByType& WorldmapRenderer::GetMapElements() {
    CollateMapElements();
    return m_collated;
}

// Computes its own stride and leaves m_stride alone. Width must equal the sx1 - sx0 used for
// drawing, or hits miss the elements on screen; sy0 + height stands for the bottom edge sy1.
std::vector<MapElementPtr> WorldmapRenderer::GetMapElementsAtScreenCoord(int32_t x0, int32_t z0, int32_t x1,
                                                                         int32_t z1, int32_t sx0, int32_t sy0,
                                                                         int32_t width, int32_t height, int32_t px,
                                                                         int32_t py) const {
    std::vector<MapElementPtr> out;
    if (!m_valid) return out;
    const RenderBounds bounds = GetRenderBounds(x0, z0, x1, z1);
    const int32_t size = int32_t(GetFloatStride(width, x1 - x0) * 64.0f);
    ForEachSquare(bounds, [&](const RenderedMapSquare& square) {
        std::vector<MapElementPtr> found =
            square.GetMapElementsAtScreenCoord(SquareScreenX(square.GetX(), x0, sx0, size),
                                               SquareScreenY(square.GetZ(), z0, sy0 + height, size), size, px, py);
        out.insert(out.end(), found.begin(), found.end());
    });
    return out;
}

}  // namespace tvk::quellmark::vd2lib::worldmap
