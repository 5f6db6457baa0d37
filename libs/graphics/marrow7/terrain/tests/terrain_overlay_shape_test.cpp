/*
 * Checks the triangle lists and dominant corner sources that the overlay shapes give for one
 * terrain cell. ShapeCell builds a flat grid whose cell (1, 1) has a red overlay and a green
 * underlay, and its helpers put the rotation on the main tile before they ask a shape. As the
 * layers differ in vertex colour, a vertex tells which layer's source it carries. Tests build
 * their own cells, so changed layers do not carry over from one test to the next.
 */
#include <gtest/gtest.h>

#include <thread>

#include "graphics/marrow7/terrain/terrain_constants.h"
#include "graphics/marrow7/terrain/tests/terrain_grid_fixture.h"

#include "assert_capture.h"

namespace tvk::graphics::test {

namespace {

// Red is in the top byte and alpha in the lowest, so 0xFF0000FF is opaque red and 0xFF000000 is
// red with alpha 0.
constexpr uint32_t RED = 0xFF0000FFu;
constexpr uint32_t GREEN = 0x00FF00FFu;
// Cell (1, 1) spans S to 2 * S, that is 128 to 256, on both x and z.
constexpr float S = float(TerrainGrid::SIZE);

// Cell (1, 1) of a flat 2 x 2 grid with a red overlay (priority 1) and a
// green underlay (priority 0), the layers not blending unless asked.
struct ShapeCell {
    TerrainGrid grid{2};
    shared_ptr<TerrainPatch> patch;

    ShapeCell() {
        grid.Fill();
        GridGroup& g = grid.At(1, 1);
        g.m_gridTileOverlay.m_isSet = true;
        g.m_gridTileOverlay.m_source = TerrainGrid::Layer(RED, RED, 1, false);
        g.m_gridTileUnderlay.m_isSet = true;
        g.m_gridTileUnderlay.m_source = TerrainGrid::Layer(GREEN, GREEN, 0, false);
        patch = tvk::make_shared<TerrainPatch>(0, shared_ptr<TerrainTextureMetaMap>(), grid.groups, 2, TerrainGrid::SIZE);
    }
    GridGroup& Group() { return grid.At(1, 1); }
    // Rotation and shape stay on the tile after the call. Tests finish reading the returned list
    // before they ask for another.
    const std::vector<TerrainVertex>& Triangles(int type, int rotation) {
        GridGroup& g = Group();
        g.m_gridTile.m_rotation = rotation;
        TerrainOverlayShape* shape = TerrainOverlayShape::GetShape(type);
        g.m_gridTile.m_shape = shape;
        return shape->GetTriangles(g.m_gridTile, g.GetGridTileOverlay(), g.GetGridTileUnderlay(), 1, 1, *patch);
    }
    const TerrainBaseData* Dominant(int type, int rotation, int corner) {
        GridGroup& g = Group();
        g.m_gridTile.m_rotation = rotation;
        return TerrainOverlayShape::GetShape(type)->GetDominantSource(g.m_gridTile, g.GetGridTileOverlay(),
                                                                      g.GetGridTileUnderlay(), corner, *patch);
    }
    const TerrainBaseData* Overlay() { return &Group().m_gridTileOverlay.m_source; }
    const TerrainBaseData* Underlay() { return &Group().m_gridTileUnderlay.m_source; }
};

// Area seen from above: half the cross product on x and z, with height ignored. The absolute value
// drops the winding, so this finds collapsed triangles but not flipped ones. Legs of 128 and 64
// give 4096.
float Area(const TerrainVertex* v) {
    const math::Vector3T<float> a = v[1].m_position - v[0].m_position;
    const math::Vector3T<float> b = v[2].m_position - v[0].m_position;
    return std::abs(a.x * b.z - a.z * b.x) * 0.5f;
}

}  // namespace

TEST(TerrainOverlayShape, ThePlainShapeDrawsTheMainTileUnlessItIsAbsent) {
    ShapeCell cell;
    // Alpha 0 in the tile's colour counts as absent, although m_isSet stays true.
    cell.Group().m_gridTile.m_source.m_colour = 0x80808000u;
    EXPECT_TRUE(cell.Triangles(PLAIN_SHAPE, 0).empty());
    cell.Group().m_gridTile.m_source.m_colour = 0x808080FFu;
    EXPECT_EQ(cell.Triangles(PLAIN_SHAPE, 0).size(), 6u);
    // Both layers are set as well, yet the answer is the main tile's own source. Addresses are
    // compared, so an equal copy would not pass.
    EXPECT_EQ(cell.Dominant(PLAIN_SHAPE, 2, 6), &cell.Group().m_gridTile.m_source);
}

TEST(TerrainOverlayShape, ASemiDiagonalShapeSkipsTheSideItsApexLiesOn) {
    ShapeCell cell;
    struct Case {
        int rotation;
        float apexX, apexZ;  // world position of the rotated apex
        int skippedSide;
    };
    // Side 2 lies at z + 1, side 1 at x + 1.
    const Case cases[] = {{0, S + S / 2, 2 * S, 2}, {1, 2 * S, S + S / 2, 1}};
    // Rotation 1 takes the apex from (192, 256), on the z = 256 side, to (256, 192), on the x =
    // 256 side. A triangle between the apex and the side it lies on would have no area, so three
    // sides remain and the list has 9 vertices.
    for (const Case& c : cases) {
        const std::vector<TerrainVertex>& tris = cell.Triangles(LEFT_SEMI_DIAGONAL_SMALL_SHAPE, c.rotation);
        ASSERT_EQ(tris.size(), 9u) << c.rotation;
        for (size_t i = 0; i < tris.size(); i += 3) {
            EXPECT_FLOAT_EQ(tris[i].m_position.x, c.apexX) << c.rotation;
            EXPECT_FLOAT_EQ(tris[i].m_position.z, c.apexZ) << c.rotation;
            EXPECT_GT(Area(&tris[i]), 0.0f) << c.rotation << " " << i;
            // Vertex i is the apex, so the other two vertices tell which side the triangle spans.
            const bool onSkipped = c.skippedSide == 2 ? tris[i + 1].m_position.z == 2 * S && tris[i + 2].m_position.z == 2 * S
                                                      : tris[i + 1].m_position.x == 2 * S && tris[i + 2].m_position.x == 2 * S;
            EXPECT_FALSE(onSkipped) << c.rotation << " " << i;
        }
    }
}

TEST(TerrainOverlayShape, BasicSidesWithoutTheirLayerOrItsVertexColourAreDropped) {
    struct Case {
        const char* name;
        int type;
        bool overlay;
        uint32_t overlayVertexColour;
        size_t vertices;
        uint32_t colours;  // vertex colour every triangle has, 0 for any
    };
    const Case cases[] = {
        {"all sides", LEFT_SEMI_DIAGONAL_SMALL_SHAPE, true, RED, 9, 0},
        {"overlay vertex colour alpha 0", LEFT_SEMI_DIAGONAL_SMALL_SHAPE, true, 0xFF000000u, 6, GREEN},
        {"no overlay tile", LEFT_SEMI_DIAGONAL_SMALL_SHAPE, false, RED, 6, GREEN},
        {"fan without overlay", FAN_BIG_SHAPE, false, RED, 6, GREEN},
        {"trapezium without overlay", TRAPEZIUM_SHAPE, false, RED, 9, GREEN},
    };
    // The semi-diagonal loses one triangle with its overlay, from 9 vertices to 6, while the
    // trapezium still has 9. An overlay vertex colour with alpha 0 drops the side just as a
    // missing tile does.
    for (const Case& c : cases) {
        ShapeCell cell;
        cell.Group().m_gridTileOverlay.m_isSet = c.overlay;
        cell.Group().m_gridTileOverlay.m_source.m_vertexColour = c.overlayVertexColour;
        const std::vector<TerrainVertex>& tris = cell.Triangles(c.type, 0);
        EXPECT_EQ(tris.size(), c.vertices) << c.name;
        if (c.colours == 0) continue;
        for (const TerrainVertex& v : tris) EXPECT_EQ(v.m_source.m_vertexColour, c.colours) << c.name;
    }
}

TEST(TerrainOverlayShape, TheDiagonalShapeGivesItsCornersToEitherLayer) {
    ShapeCell cell;
    // At rotation 0 corner 4 is the overlay's and corner 6 the underlay's, while both triangles
    // meet at 5 and 7. There the priority decides: first the overlay with 1 against 0, then the
    // underlay once it blends with 3.
    EXPECT_EQ(cell.Dominant(DIAGONAL_SHAPE, 0, 4), cell.Overlay());
    EXPECT_EQ(cell.Dominant(DIAGONAL_SHAPE, 0, 6), cell.Underlay());
    EXPECT_EQ(cell.Dominant(DIAGONAL_SHAPE, 0, 5), cell.Overlay());
    EXPECT_EQ(cell.Dominant(DIAGONAL_SHAPE, 0, 7), cell.Overlay());
    cell.Group().m_gridTileUnderlay.m_source.m_priority = 3;
    cell.Group().m_gridTileUnderlay.m_source.m_blend = true;
    EXPECT_EQ(cell.Dominant(DIAGONAL_SHAPE, 0, 5), cell.Underlay());
    // Rotation 1 moves the overlay's own corner from 4 to 5, so the underlay's higher priority has
    // no say there.
    EXPECT_EQ(cell.Dominant(DIAGONAL_SHAPE, 1, 5), cell.Overlay());
    // Its first triangle is the overlay's, split along corners 7 and 5.
    const std::vector<TerrainVertex>& tris = cell.Triangles(DIAGONAL_SHAPE, 0);
    ASSERT_EQ(tris.size(), 6u);
    EXPECT_EQ(tris[0].m_source.m_vertexColour, RED);
    EXPECT_EQ(tris[3].m_source.m_vertexColour, GREEN);
}

TEST(TerrainOverlayShape, TheHalfSquareAtRotationOneGivesTheOverlayTheFarSide) {
    ShapeCell cell;
    const std::vector<TerrainVertex>& tris = cell.Triangles(HALF_SQUARE_SHAPE, 1);
    ASSERT_EQ(tris.size(), 12u);
    // The overlay's two triangles come first. The halves meet at z = 192, so the bounds here and
    // below include that line.
    for (size_t i = 0; i < 6; ++i) {
        EXPECT_GE(tris[i].m_position.z, S + S / 2) << i;
        EXPECT_EQ(tris[i].m_source.m_vertexColour, RED) << i;
    }
    for (size_t i = 6; i < 12; ++i) {
        EXPECT_LE(tris[i].m_position.z, S + S / 2) << i;
        EXPECT_EQ(tris[i].m_source.m_vertexColour, GREEN) << i;
    }
    EXPECT_EQ(cell.Dominant(HALF_SQUARE_SHAPE, 1, 5), cell.Overlay());
    EXPECT_EQ(cell.Dominant(HALF_SQUARE_SHAPE, 1, 6), cell.Overlay());
    EXPECT_EQ(cell.Dominant(HALF_SQUARE_SHAPE, 1, 4), cell.Underlay());
    EXPECT_EQ(cell.Dominant(HALF_SQUARE_SHAPE, 1, 7), cell.Underlay());
}

TEST(TerrainOverlayShape, InnerVerticesTakeTheCentreSourceWhereTheLayerBlends) {
    ShapeCell cell;
    cell.Group().m_gridTileOverlay.m_source.m_blend = true;
    // The centre source is the dominant of the two layers: the overlay.
    cell.Group().m_gridTileUnderlay.m_source.m_blend = true;
    // Priority 2 beats the overlay's 1, so the vertex the layers share turns green even in the
    // overlay's triangle, whose own colour is red.
    cell.Group().m_gridTileUnderlay.m_source.m_priority = 2;
    const std::vector<TerrainVertex>& tris = cell.Triangles(HALF_SQUARE_SHAPE, 0);
    ASSERT_EQ(tris.size(), 12u);
    // E1 opens both layers' first triangle; with both blending it carries
    // the underlay, the higher priority.
    EXPECT_EQ(tris[0].m_source.m_vertexColour, GREEN);
    EXPECT_EQ(tris[6].m_source.m_vertexColour, GREEN);
}

TEST(TerrainOverlayShape, CornerTrianglesPutOneLayerInTheCorner) {
    struct Case {
        int type;
        uint32_t cornerColour;
        uint32_t restColour;
    };
    // The small corner belongs to the overlay and the big one to the underlay. The 12 vertices are
    // one triangle in the corner and three for the rest.
    for (const Case& c : {Case{CORNER_SMALL_SHAPE, RED, GREEN}, Case{CORNER_BIG_SHAPE, GREEN, RED}}) {
        ShapeCell cell;
        const std::vector<TerrainVertex>& tris = cell.Triangles(c.type, 0);
        ASSERT_EQ(tris.size(), 12u) << c.type;
        // (A, C4, B): the midpoints of the two sides at corner 4, and the corner.
        EXPECT_EQ(tris[1].m_position, math::Vector3T<float>(S, 0.0f, S));
        for (int i = 0; i < 3; ++i) EXPECT_EQ(tris[i].m_source.m_vertexColour, c.cornerColour) << c.type;
        for (int i = 3; i < 12; ++i) EXPECT_EQ(tris[i].m_source.m_vertexColour, c.restColour) << c.type;
        // Rotation 2 carries corner 4 to corner 6, which leaves corner 4 in the rest of the cell.
        const uint32_t atCorner = cell.Dominant(c.type, 2, 6)->m_vertexColour;
        const uint32_t elsewhere = cell.Dominant(c.type, 2, 4)->m_vertexColour;
        EXPECT_EQ(atCorner, c.cornerColour);
        EXPECT_EQ(elsewhere, c.restColour);
    }
}

TEST(TerrainOverlayShape, EveryListIsWholeTrianglesWhateverTheLayers) {
    for (int type = 0; type < TERRAIN_OVERLAY_SHAPE_COUNT; ++type) {
        for (int rotation = 0; rotation < 4; ++rotation) {
            // Bit 0 sets the overlay and bit 1 the underlay, so 0 is a cell with neither layer and
            // 3 one with both.
            for (int layers = 0; layers < 4; ++layers) {
                ShapeCell cell;
                cell.Group().m_gridTileOverlay.m_isSet = (layers & 1) != 0;
                cell.Group().m_gridTileUnderlay.m_isSet = (layers & 2) != 0;
                const size_t count = cell.Triangles(type, rotation).size();
                EXPECT_EQ(count % 3, 0u) << type << " " << rotation << " " << layers;
                EXPECT_LE(count, 12u);
                for (int corner = 4; corner <= 7; ++corner) cell.Dominant(type, rotation, corner);
            }
        }
        EXPECT_EQ(TerrainOverlayShape::GetShape(type)->GetID(), type);
    }
}

TEST(TerrainOverlayShape, UnknownShapesAndCornersAssert) {
    tvk::test::AssertCapture capture;
    EXPECT_EQ(TerrainOverlayShape::GetShape(12), nullptr);
    EXPECT_EQ(capture.LastMessage(), "TerrainOverlayShape: Shape not implemented!");
    ShapeCell cell;
    // Corners are numbered 4 to 7, so 3 is just below the range. The prefix of the message depends
    // on which class rejects the corner.
    const struct {
        int type;
        const char* message;
    } cases[] = {{TRAPEZIUM_SHAPE, "BasicTerrainOverlayShape: Unknown corner: 3"},
                 {HALF_SQUARE_SHAPE, "TerrainOverlayShape: Unknown corner: 3"},
                 {CORNER_SMALL_SHAPE, "CornerTriTerrainOverlayShape: Unknown corner: 3"}};
    for (const auto& c : cases) {
        EXPECT_EQ(cell.Dominant(c.type, 0, 3), nullptr);
        EXPECT_EQ(capture.LastMessage(), c.message);
    }
}

TEST(TerrainOverlayShape, EachThreadHasItsOwnShapes) {
    TerrainOverlayShape* mine = TerrainOverlayShape::GetShape(FAN_SMALL_SHAPE);
    TerrainOverlayShape* theirs = nullptr;
    // The first shape is still alive here, so the other thread's cannot reuse its address. The
    // join completes within this statement, so the pointer is written before it is compared; it is
    // not followed, as its thread has ended.
    std::thread([&] { theirs = TerrainOverlayShape::GetShape(FAN_SMALL_SHAPE); }).join();
    EXPECT_NE(mine, theirs);
    EXPECT_EQ(mine, TerrainOverlayShape::GetShape(FAN_SMALL_SHAPE));
}

}  // namespace tvk::graphics::test
