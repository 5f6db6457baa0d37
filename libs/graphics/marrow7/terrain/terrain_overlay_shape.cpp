/*
 * Cuts one terrain cell into triangles that each belong to one surface layer. GetShape hands out
 * the calling thread's shape object, and GetTriangles fills that object's own vertex list, three
 * vertices per triangle, with corners shared through the patch and inner points interpolated by
 * it. The returned reference is to that list, so it holds only until the same shape cuts its next
 * cell. GetDominantSource names the layer for a single cell corner and has to follow the same
 * rotation as the triangles.
 */
#include "graphics/marrow7/terrain/terrain_overlay_shape.h"

#include <memory>

#include "core/assert.h"
#include "graphics/marrow7/terrain/terrain_constants.h"
#include "graphics/marrow7/terrain/terrain_patch.h"

namespace tvk::graphics {

namespace {

using namespace TerrainConstants;

const TerrainBaseData* SourceOf(const GridTile* tile) { return tile != nullptr ? &tile->m_source : nullptr; }

// The two layers of a cut cell as the half-square and corner shapes use
// them: copies taking the main tile's carried value and fog, null where the
// tile is not set.
struct CutLayers {
    CutLayers(const GridTile& tile, const GridTile* overlayTile, const GridTile* underlayTile) {
        if (overlayTile != nullptr) overlay = Take(overlaySource, overlayTile->m_source, tile);
        if (underlayTile != nullptr) underlay = Take(underlaySource, underlayTile->m_source, tile);
    }
    // The two pointers refer to this object's own sources, so a copy would still point into the
    // original.
    CutLayers(const CutLayers&) = delete;
    CutLayers& operator=(const CutLayers&) = delete;
    // The list starts with EMPTY_SOURCE, so the result is never null, even with both layers
    // missing; a layer that does not blend is passed over as well.
    const TerrainBaseData& Centre() const {
        return *TerrainConstants::GetDominantSource(false, {&EMPTY_SOURCE, overlay, underlay});
    }
    static const TerrainBaseData* Take(TerrainBaseData& to, const TerrainBaseData& layer, const GridTile& tile) {
        to = layer;
        to.m_auxValue = tile.m_source.m_auxValue;
        to.m_fogProportion = tile.m_source.m_fogProportion;
        return &to;
    }
    TerrainBaseData overlaySource;
    TerrainBaseData underlaySource;
    const TerrainBaseData* overlay = nullptr;
    const TerrainBaseData* underlay = nullptr;
};

// The twelve shapes of one thread, made on its first request.
struct ShapeSet {
    PlainTerrainOverlayShape plain{PLAIN_SHAPE};
    PlainTerrainOverlayShape diagonal{DIAGONAL_SHAPE};
    BasicTerrainOverlayShape leftSmall{LEFT_SEMI_DIAGONAL_SMALL_SHAPE, 0, 1, 1, 2, 0.0f, 1.0f};
    BasicTerrainOverlayShape rightSmall{RIGHT_SEMI_DIAGONAL_SMALL_SHAPE, 0, 1, 2, 1, 0.0f, 1.0f};
    BasicTerrainOverlayShape leftBig{LEFT_SEMI_DIAGONAL_BIG_SHAPE, 0, 2, 2, 1, 0.0f, 1.0f};
    BasicTerrainOverlayShape rightBig{RIGHT_SEMI_DIAGONAL_BIG_SHAPE, 0, 2, 1, 2, 0.0f, 1.0f};
    HalfSquareTerrainOverlayShape halfSquare{HALF_SQUARE_SHAPE};
    CornerTriTerrainOverlayShape cornerSmall{CORNER_SMALL_SHAPE, true};
    CornerTriTerrainOverlayShape cornerBig{CORNER_BIG_SHAPE, false};
    BasicTerrainOverlayShape fanSmall{FAN_SMALL_SHAPE, 2, 1, 1, 2, -0.5f, 0.5f};
    BasicTerrainOverlayShape fanBig{FAN_BIG_SHAPE, 1, 2, 2, 1, -0.5f, 0.5f};
    BasicTerrainOverlayShape trapezium{TRAPEZIUM_SHAPE, 1, 2, 1, 1, 0.0f, 0.0f};

    // Indexed by the shape type, so the order has to follow the type numbers. The entries point at
    // members of this same object, so a ShapeSet must not be copied.
    TerrainOverlayShape* const all[TERRAIN_OVERLAY_SHAPE_COUNT] = {
        &plain, &diagonal, &leftSmall, &rightSmall, &leftBig, &rightBig,
        &halfSquare, &cornerSmall, &cornerBig, &fanSmall, &fanBig, &trapezium};
};

}  // namespace

// One set per thread, because a shape keeps its working triangles in itself and two threads on one
// object would overwrite each other's cell. The set owns the shape, so the pointer dies with the
// thread. A type out of range asserts and gives null.
TerrainOverlayShape* TerrainOverlayShape::GetShape(int32_t type) {
    if (type < 0 || type >= TERRAIN_OVERLAY_SHAPE_COUNT) {
        TVK_ASSERT_MSG(false, "TerrainOverlayShape: Shape not implemented!");
        return nullptr;
    }
    thread_local ShapeSet shapes;
    return shapes.all[type];
}

// A blending layer keeps the source the inner vertex already has, the cell's dominant one, so both
// layers show the same look where they meet. A layer that does not blend keeps its own look up to
// the cut. Position and normal are the same either way.
void TerrainOverlayShape::AppendInner(const TerrainVertex& inner, const TerrainBaseData& layer) {
    TerrainVertex v = inner;
    if (!layer.m_blend) CopyVertexSource(v.m_source, layer);
    m_triangles.push_back(v);
}

// With tile rotation 1 and cell (3, 5), corner 4 is CORNERS[1] = (0, 1) and so grid point (3, 6).
void TerrainOverlayShape::AppendCorner(int corner, const GridTile& tile, int x, int z, const TerrainBaseData& layer,
                                       TerrainPatch& patch) {
    const math::Point<int> offset = GetCornerCoord(corner, tile.m_rotation).ToType<int>();
    TerrainVertex v;
    patch.GetSharedVertex(v, x + offset.x, z + offset.y, layer);
    m_triangles.push_back(v);
}

// edgeA becomes point 0 and edgeB point 1 of the lists given to CutCell. The offsets turn by the
// same step as the corners, so the cut stays between the same corners of the shape.
void TerrainOverlayShape::InterpolateMidpoints(TerrainVertex (&midpoints)[2], int edgeA, int edgeB,
                                               const GridTile& tile, int x, int z, const TerrainBaseData& centre,
                                               TerrainPatch& patch) {
    const int edges[2] = {edgeA, edgeB};
    for (int i = 0; i < 2; ++i) {
        const math::Point<float>& offset = GetEdgeCentreOffset(edges[i], tile.m_rotation);
        patch.InterpolateCentreVertex(midpoints[i], tile, x, z, offset.x, offset.y, centre);
    }
}

// Points come in threes, one triangle each: 0 and 1 are the midpoints, 4 to 7 the rotated corners.
// A layer that is null or has alpha 0 adds nothing, and its part of the cell stays open.
void TerrainOverlayShape::AppendCutLayer(std::initializer_list<int> points, const TerrainVertex (&midpoints)[2],
                                         const GridTile& tile, int x, int z, const TerrainBaseData* layer,
                                         TerrainPatch& patch) {
    if (layer == nullptr || !layer->IsPresent()) return;
    for (int point : points) {
        if (point < 2) {
            AppendInner(midpoints[point], *layer);
        } else {
            AppendCorner(point, tile, x, z, *layer, patch);
        }
    }
}

// Serves the shapes with a straight cut from one edge midpoint to another. The midpoints are
// worked out once and used for both parts, so the parts meet in the same positions. firstIsOverlay
// swaps only which layer takes which list, which is how one class makes both the small and the big
// corner.
const std::vector<TerrainVertex>& TerrainOverlayShape::CutCell(int edgeA, int edgeB, bool firstIsOverlay,
                                                              std::initializer_list<int> first,
                                                              std::initializer_list<int> second, const GridTile& tile,
                                                              const GridTile* overlayTile,
                                                              const GridTile* underlayTile, int x, int z,
                                                              TerrainPatch& patch) {
    m_triangles.clear();
    const CutLayers layers(tile, overlayTile, underlayTile);
    TerrainVertex midpoints[2];
    InterpolateMidpoints(midpoints, edgeA, edgeB, tile, x, z, layers.Centre(), patch);
    AppendCutLayer(first, midpoints, tile, x, z, firstIsOverlay ? layers.overlay : layers.underlay, patch);
    AppendCutLayer(second, midpoints, tile, x, z, firstIsOverlay ? layers.underlay : layers.overlay, patch);
    return m_triangles;
}

// Plain shapes: the cell as two triangles split between rotated corners 7
// and 5; type 0 gives both to the main tile, type 1 the first to the overlay
// and the second to the underlay.
const std::vector<TerrainVertex>& PlainTerrainOverlayShape::GetTriangles(const GridTile& tile,
                                                                         const GridTile* overlayTile,
                                                                         const GridTile* underlayTile, int x, int z,
                                                                         TerrainPatch& patch) {
    m_triangles.clear();
    const TerrainBaseData* first = m_type == PLAIN_SHAPE ? &tile.m_source : SourceOf(overlayTile);
    const TerrainBaseData* second = m_type == PLAIN_SHAPE ? &tile.m_source : SourceOf(underlayTile);
    if (m_type == PLAIN_SHAPE && !tile.m_source.IsPresent()) return m_triangles;
    if (first != nullptr && first->IsPresent()) {
        for (int corner : {4, 7, 5}) AppendCorner(corner, tile, x, z, *first, patch);
    }
    if (second != nullptr && second->IsPresent()) {
        for (int corner : {7, 6, 5}) AppendCorner(corner, tile, x, z, *second, patch);
    }
    return m_triangles;
}

const TerrainBaseData* PlainTerrainOverlayShape::GetDominantSource(const GridTile& tile, const GridTile* overlayTile,
                                                                   const GridTile* underlayTile, int corner,
                                                                   const TerrainPatch&) const {
    if (m_type == PLAIN_SHAPE) return &tile.m_source;
    // Subtracting the rotation turns the cell's corner into the shape's own. With rotation 1,
    // corner 5 gives (5 - 1) & 3 = 0, the tip of the overlay triangle; 2 is the tip of the
    // underlay triangle, and 1 and 3 lie on the split, where both layers meet.
    switch ((corner - tile.m_rotation) & 3) {
        case 0: return SourceOf(overlayTile);
        case 2: return SourceOf(underlayTile);
        default: return TerrainConstants::GetDominantSource(false, {SourceOf(overlayTile), SourceOf(underlayTile)});
    }
}

// The usages arrive for sides 2, 0, 1, 3 but are stored by side number: 0, 1, 1, 2 becomes {1, 1,
// 0, 2}. With the apex (0, 1) of that shape, side 2 needs usage 0, because the apex lies on its
// middle and the triangle would have no area.
BasicTerrainOverlayShape::BasicTerrainOverlayShape(TerrainOverlayShapeType type, int32_t u2, int32_t u0, int32_t u1,
                                                   int32_t u3, float apexX, float apexZ)
    : TerrainOverlayShape(type), m_usage{u0, u1, u2, u3}, m_apex{apexX, apexZ} {}

const TerrainBaseData* BasicTerrainOverlayShape::GetSource(const GridTile& tile, const GridTile* overlayTile,
                                                           const GridTile* underlayTile, int side) const {
    return SourceOf(GetUseOverlay(side, tile.m_rotation) == TRIANGLE_USAGE_OVERLAY ? overlayTile : underlayTile);
}

const std::vector<TerrainVertex>& BasicTerrainOverlayShape::GetTriangles(const GridTile& tile,
                                                                         const GridTile* overlayTile,
                                                                         const GridTile* underlayTile, int x, int z,
                                                                         TerrainPatch& patch) {
    m_triangles.clear();
    m_triangles.reserve(12);
    const int r = tile.m_rotation & 3;
    const TerrainBaseData* overlay = SourceOf(overlayTile);
    const TerrainBaseData* underlay = SourceOf(underlayTile);
    // Side i of the cell takes the layer of side (i + r) of the shape; a
    // side whose layer is missing (an overlay usage without an overlay
    // tile) makes no triangle.
    for (int i = 0; i < 4; ++i) {
        TerrainTriangle& tri = m_scratch[i];
        // CreateTriangle resets the entry on failure too, so no layer of the last cell survives in
        // m_scratch.
        if (TerrainConstants::CreateTriangle(tri, m_usage[(i + r) & 3], overlay, underlay)) {
            tri.m_source.m_auxValue = tile.m_source.m_auxValue;
            tri.m_source.m_fogProportion = tile.m_source.m_fogProportion;
        }
    }
    const float ax = m_apex[0];
    const float az = m_apex[1];
    // The apex turns with the sides. Apex (0, 1) at r = 1 moves to (1, 0), the middle of cell side
    // 1, and that side takes usage (1 + 1) & 3 = 2, the side the apex lay on before turning.
    const float apex[4][2] = {{ax, az}, {az, -ax}, {-ax, -az}, {-az, ax}};
    const TerrainBaseData* centreSource = TerrainConstants::GetDominantSource(false, {&EMPTY_SOURCE, overlay, underlay});
    TerrainVertex centre;
    patch.InterpolateCentreVertex(centre, tile, x, z, apex[r][0], apex[r][1], *centreSource);

    static constexpr int SIDE_POINTS[4][2][2] = {
        {{0, 0}, {1, 0}}, {{1, 0}, {1, 1}}, {{1, 1}, {0, 1}}, {{0, 1}, {0, 0}}};
    for (int i = 0; i < 4; ++i) {
        const TerrainTriangle& tri = m_scratch[i];
        if (!tri.m_hasSource || !tri.m_source.HasVertexColour()) continue;
        AppendInner(centre, tri.m_source);
        for (const auto& point : SIDE_POINTS[i]) {
            TerrainVertex v;
            patch.GetSharedVertex(v, x + point[0], z + point[1], tri.m_source);
            m_triangles.push_back(v);
        }
    }
    return m_triangles;
}

const TerrainBaseData* BasicTerrainOverlayShape::GetDominantSource(const GridTile& tile, const GridTile* overlayTile,
                                                                   const GridTile* underlayTile, int corner,
                                                                   const TerrainPatch&) const {
    int sides[2];
    // Two sides meet in each corner and both can bring a layer: corner 4 at (0, 0) ends side 3 and
    // starts side 0. With equal priority the side listed first wins.
    switch (corner) {
        case 4: sides[0] = 0; sides[1] = 3; break;
        case 5: sides[0] = 2; sides[1] = 3; break;
        case 6: sides[0] = 2; sides[1] = 1; break;
        case 7: sides[0] = 0; sides[1] = 1; break;
        default:
            TVK_ASSERT_MSG(false, "BasicTerrainOverlayShape: Unknown corner: %i", corner);
            return nullptr;
    }
    return TerrainConstants::GetDominantSource(false, {GetSource(tile, overlayTile, underlayTile, sides[0]),
                                                       GetSource(tile, overlayTile, underlayTile, sides[1])});
}

// The cell cut between the midpoints of two opposite sides: corners 4 and
// 5 (rotated) to the overlay, 6 and 7 to the underlay.
const std::vector<TerrainVertex>& HalfSquareTerrainOverlayShape::GetTriangles(const GridTile& tile,
                                                                              const GridTile* overlayTile,
                                                                              const GridTile* underlayTile, int x,
                                                                              int z, TerrainPatch& patch) {
    // Unrotated, midpoint 0 lies at (0.5, 1) and midpoint 1 at (0.5, 0), so each layer gets half
    // the cell as two triangles.
    return CutCell(1, 3, true, {0, 5, 4, 0, 4, 1}, {0, 1, 7, 0, 7, 6}, tile, overlayTile, underlayTile, x, z, patch);
}

const TerrainBaseData* HalfSquareTerrainOverlayShape::GetDominantSource(const GridTile& tile,
                                                                        const GridTile* overlayTile,
                                                                        const GridTile* underlayTile, int corner,
                                                                        const TerrainPatch&) const {
    const int r = tile.m_rotation;
    bool overlay = false;
    // Rotation r puts the overlay on cell corners 4 + r and 5 + r, going round from 7 to 4. At r =
    // 3 these are 7 and 4, hence r == 3 in both of those cases.
    switch (corner) {
        case 4: overlay = r == 0 || r == 3; break;
        case 5: overlay = r == 0 || r == 1; break;
        case 6: overlay = r == 1 || r == 2; break;
        case 7: overlay = r == 2 || r == 3; break;
        default:
            TVK_ASSERT_MSG(false, "TerrainOverlayShape: Unknown corner: %i", corner);
            return nullptr;
    }
    return SourceOf(overlay ? overlayTile : underlayTile);
}

const std::vector<TerrainVertex>& CornerTriTerrainOverlayShape::GetTriangles(const GridTile& tile,
                                                                             const GridTile* overlayTile,
                                                                             const GridTile* underlayTile, int x,
                                                                             int z, TerrainPatch& patch) {
    // Unrotated, the midpoints are (0, 0.5) and (0.5, 0), so the first list cuts off one eighth of
    // the cell at corner 4 and the second covers the five-sided rest with three triangles.
    return CutCell(0, 3, m_cornerIsOverlay, {0, 4, 1}, {0, 6, 5, 0, 1, 6, 1, 7, 6}, tile, overlayTile, underlayTile, x,
                   z, patch);
}

const TerrainBaseData* CornerTriTerrainOverlayShape::GetDominantSource(const GridTile& tile,
                                                                       const GridTile* overlayTile,
                                                                       const GridTile* underlayTile, int corner,
                                                                       const TerrainPatch&) const {
    if (corner < 4 || corner > 7) {
        TVK_ASSERT_MSG(false, "CornerTriTerrainOverlayShape: Unknown corner: %i", corner);
        return nullptr;
    }
    // Only shape corner 4 belongs to the cut-off piece, and rotation r puts it on cell corner 4 +
    // r: r = 2 gives corner 6. Nothing is masked here, so the rotation has to be 0 to 3.
    const bool cornerPiece = corner - 4 == tile.m_rotation;
    const GridTile* cornerTile = m_cornerIsOverlay ? overlayTile : underlayTile;
    const GridTile* restTile = m_cornerIsOverlay ? underlayTile : overlayTile;
    return SourceOf(cornerPiece ? cornerTile : restTile);
}

}  // namespace tvk::graphics
