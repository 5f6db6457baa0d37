#pragma once
// How a terrain cell is cut between its overlay and underlay layers: twelve
// shapes (two plain ones, seven basic fans, a half square and two corner
// triangles) that turn a tile into a flat triangle list and name the layer
// at each of its corners. Every thread has its own twelve instances, so
// patches build on several workers at once; a returned list is valid until
// the same thread asks the same shape again.
#include <cstdint>
#include <initializer_list>
#include <vector>

#include "graphics/marrow7/terrain/grid_tile.h"
#include "graphics/marrow7/terrain/terrain_base_data.h"

namespace tvk::graphics {

class TerrainPatch;

enum TerrainOverlayShapeType : int32_t {
    PLAIN_SHAPE = 0,
    DIAGONAL_SHAPE = 1,
    LEFT_SEMI_DIAGONAL_SMALL_SHAPE = 2,
    RIGHT_SEMI_DIAGONAL_SMALL_SHAPE = 3,
    LEFT_SEMI_DIAGONAL_BIG_SHAPE = 4,
    RIGHT_SEMI_DIAGONAL_BIG_SHAPE = 5,
    HALF_SQUARE_SHAPE = 6,
    CORNER_SMALL_SHAPE = 7,
    CORNER_BIG_SHAPE = 8,
    FAN_SMALL_SHAPE = 9,
    FAN_BIG_SHAPE = 10,
    TRAPEZIUM_SHAPE = 11,
    TERRAIN_OVERLAY_SHAPE_COUNT = 12,
};

class TerrainOverlayShape {
public:
    explicit TerrainOverlayShape(TerrainOverlayShapeType type) : m_type(type) {}
    virtual ~TerrainOverlayShape() = default;
    TerrainOverlayShape(const TerrainOverlayShape&) = delete;
    TerrainOverlayShape& operator=(const TerrainOverlayShape&) = delete;

    // This thread's instance; null (after the assertion) for an unknown type.
    static TerrainOverlayShape* GetShape(int32_t type);

    // Three vertices a triangle; overlayTile and underlayTile are null when
    // not set.
    virtual const std::vector<TerrainVertex>& GetTriangles(const GridTile& tile, const GridTile* overlayTile,
                                                           const GridTile* underlayTile, int x, int z,
                                                           TerrainPatch& patch) = 0;
    // The layer covering corner 4..7; null when that layer is absent.
    virtual const TerrainBaseData* GetDominantSource(const GridTile& tile, const GridTile* overlayTile,
                                                     const GridTile* underlayTile, int corner,
                                                     const TerrainPatch& patch) const = 0;

    TerrainOverlayShapeType GetID() const { return m_type; }

protected:
    // The vertex of an inner point as a layer's triangle uses it: the inner
    // vertex's own source where the layer blends, else the layer's.
    void AppendInner(const TerrainVertex& inner, const TerrainBaseData& layer);
    // The shared vertex of a cell corner 4..7 under the tile's rotation.
    void AppendCorner(int corner, const GridTile& tile, int x, int z, const TerrainBaseData& layer,
                      TerrainPatch& patch);
    // The vertices at the midpoints of two rotated edges of a cut cell,
    // coloured by the source that dominates its centre.
    static void InterpolateMidpoints(TerrainVertex (&midpoints)[2], int edgeA, int edgeB, const GridTile& tile, int x,
                                     int z, const TerrainBaseData& centre, TerrainPatch& patch);
    // One layer's triangles of a cut cell, nothing where the layer is absent:
    // a point is a midpoint (0 or 1) or a rotated corner (4 to 7).
    void AppendCutLayer(std::initializer_list<int> points, const TerrainVertex (&midpoints)[2], const GridTile& tile,
                        int x, int z, const TerrainBaseData* layer, TerrainPatch& patch);
    // The triangles of a cell cut between the midpoints of two rotated
    // edges: `first` in the overlay when `firstIsOverlay` (else the underlay),
    // then `second` in the other layer, points as AppendCutLayer takes them.
    const std::vector<TerrainVertex>& CutCell(int edgeA, int edgeB, bool firstIsOverlay,
                                              std::initializer_list<int> first, std::initializer_list<int> second,
                                              const GridTile& tile, const GridTile* overlayTile,
                                              const GridTile* underlayTile, int x, int z, TerrainPatch& patch);

    TerrainOverlayShapeType m_type;
    std::vector<TerrainVertex> m_triangles;
};

class PlainTerrainOverlayShape final : public TerrainOverlayShape {
public:
    using TerrainOverlayShape::TerrainOverlayShape;
    const std::vector<TerrainVertex>& GetTriangles(const GridTile& tile, const GridTile* overlayTile,
                                                   const GridTile* underlayTile, int x, int z,
                                                   TerrainPatch& patch) override;
    const TerrainBaseData* GetDominantSource(const GridTile& tile, const GridTile* overlayTile,
                                             const GridTile* underlayTile, int corner,
                                             const TerrainPatch& patch) const override;
};

// A fan of up to four triangles from an apex to the cell's sides, each side
// taking the overlay, the underlay or nothing.
class BasicTerrainOverlayShape final : public TerrainOverlayShape {
public:
    // The usages come in the order sides 2, 0, 1, 3.
    BasicTerrainOverlayShape(TerrainOverlayShapeType type, int32_t u2, int32_t u0, int32_t u1, int32_t u3, float apexX,
                             float apexZ);
    const std::vector<TerrainVertex>& GetTriangles(const GridTile& tile, const GridTile* overlayTile,
                                                   const GridTile* underlayTile, int x, int z,
                                                   TerrainPatch& patch) override;
    const TerrainBaseData* GetDominantSource(const GridTile& tile, const GridTile* overlayTile,
                                             const GridTile* underlayTile, int corner,
                                             const TerrainPatch& patch) const override;

    int32_t GetUseOverlay(int side, int rotation) const { return m_usage[(side + rotation) & 3]; }
    const TerrainBaseData* GetSource(const GridTile& tile, const GridTile* overlayTile, const GridTile* underlayTile,
                                     int side) const;

private:
    int32_t m_usage[4];
    float m_apex[2];
    TerrainTriangle m_scratch[4];
};

class HalfSquareTerrainOverlayShape final : public TerrainOverlayShape {
public:
    using TerrainOverlayShape::TerrainOverlayShape;
    const std::vector<TerrainVertex>& GetTriangles(const GridTile& tile, const GridTile* overlayTile,
                                                   const GridTile* underlayTile, int x, int z,
                                                   TerrainPatch& patch) override;
    const TerrainBaseData* GetDominantSource(const GridTile& tile, const GridTile* overlayTile,
                                             const GridTile* underlayTile, int corner,
                                             const TerrainPatch& patch) const override;
};

// A small triangle at rotated corner 4, the rest of the cell the other layer.
class CornerTriTerrainOverlayShape final : public TerrainOverlayShape {
public:
    CornerTriTerrainOverlayShape(TerrainOverlayShapeType type, bool cornerIsOverlay)
        : TerrainOverlayShape(type), m_cornerIsOverlay(cornerIsOverlay) {}
    const std::vector<TerrainVertex>& GetTriangles(const GridTile& tile, const GridTile* overlayTile,
                                                   const GridTile* underlayTile, int x, int z,
                                                   TerrainPatch& patch) override;
    const TerrainBaseData* GetDominantSource(const GridTile& tile, const GridTile* overlayTile,
                                             const GridTile* underlayTile, int corner,
                                             const TerrainPatch& patch) const override;

private:
    bool m_cornerIsOverlay;
};

}  // namespace tvk::graphics
