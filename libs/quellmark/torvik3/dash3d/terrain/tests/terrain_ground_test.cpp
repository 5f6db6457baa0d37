// One square's ground as version-7 terrain faces (what the tile highlights
// are cut from), and the tile-highlight model built over it.
#include <gtest/gtest.h>

#include <cmath>

#include "graphics/marrow7/model/model.h"
#include "math/colour/marrow_colour.h"
#include "quellmark/torvik3/dash3d/heptar/model_heptar.h"
#include "quellmark/quellrendercore/render_state.h"
#include "quellmark/torvik3/dash3d/raster/pix3d.h"
#include "quellmark/torvik3/dash3d/terrain/map_rebuild_handler.h"
#include "quellmark/torvik3/dash3d/texture/tests/texture_fixture.h"
#include "quellmark/torvik3/dash3d/texture/texture_cache.h"
#include "quellmark/torvik3/dash3d/world/ground.h"
#include "quellmark/torvik3/dash3d/world/tile_highlight_generator.h"
#include "quellmark/torvik3/dash3d/world/world.h"

namespace tvk::quellmark::dash3d {
namespace {

using heptar::BuildTerrainResultLevel;
using heptar::MapRebuildHandler_LogicThread;
using heptar::TerrainFace;
using V3i = math::Vector3T<int32_t>;

// Repeats the constant that the handler keeps in its own unnamed namespace; the two must change
// together.
constexpr int32_t kHidden = 12345678;

// The expected packed colour of an unblended, untextured corner. Unlike the handler's lookup it
// does no range check, so the index must lie inside the table.
uint32_t Table(int32_t colour) { return Pix3D::GetColourTable()[size_t(colour)] * 256 + 255; }

// Gives every test a flat 104 by 104 scene of four levels without ground, with blending off so
// that a corner's colour depends on its own tile alone.
class TerrainGround : public ::testing::Test {
protected:
    void SetUp() override {
        Pix3D::InitColourTable(0.8);
        MapRebuildHandler_LogicThread::SetBlendTerrain(false);
    }
    // The switch is static and outlives the fixture, so it goes back to its default for tests that
    // run later.
    void TearDown() override { MapRebuildHandler_LogicThread::SetBlendTerrain(true); }

    // Returns a reference into the height array, so a test can shape the ground after the world is
    // built. Heights must be set before Plain or SetGround, which are handed the values as they
    // are at that moment.
    int32_t& H(int level, int x, int z) { return m_heights[uint64_t(m_world.GetHeightIndex(level, x, z))]; }
    // Puts a plain tile on level 0 whose south-west, south-east, north-east and north-west colours
    // are colour, +1, +2 and +3, so a mixed-up corner shows. A textured or overlay tile passes
    // them in the second group of colours, an underlay in the first.
    void Plain(int x, int z, int32_t colour, int texture = -1, bool overlay = false) {
        if (overlay || texture != -1)
            m_world.SetGround(0, x, z, 1, 0, texture, H(0, x, z), H(0, x + 1, z), H(0, x + 1, z + 1), H(0, x, z + 1),
                              0, 0, 0, 0, colour, colour + 1, colour + 2, colour + 3, 0, 0);
        else
            m_world.SetGround(0, x, z, 0, 0, -1, H(0, x, z), H(0, x + 1, z), H(0, x + 1, z + 1), H(0, x, z + 1),
                              colour, colour + 1, colour + 2, colour + 3, 0, 0, 0, 0, 0, 0);
    }
    // Needs a square at (x, z), as the pointer is followed unchecked. The faces are fresh for each
    // call, but the texture ids pile up in m_textures over a test.
    BuildTerrainResultLevel Collect(int x, int z, int offsetX = 0, int offsetZ = 0) {
        BuildTerrainResultLevel level;
        MapRebuildHandler_LogicThread::CollectGroundData(*m_world.GetSquare(0, x, z), m_world, m_textures, level,
                                                         offsetX, offsetZ);
        return level;
    }

    // Must stay declared before m_world, whose initialiser uses it. There are 105 heights a side
    // because 104 tiles have 105 corners.
    Array<int32_t> m_heights = Array<int32_t>(uint64_t(4 * 105 * 105));
    world m_world{4, 104, 104, 25, m_heights, nullptr};
    MapRebuildHandler_LogicThread::TextureIdSet m_textures;
};

TEST_F(TerrainGround, APlainTileIsTwoFacesAtItsCornerHeightsWithTableColours) {
    // Four different heights, so that each corner's y tells which corner it is.
    H(0, 3, 4) = 10;
    H(0, 4, 4) = 20;
    H(0, 4, 5) = 30;
    H(0, 3, 5) = 40;
    Plain(3, 4, 500);
    // The offsets differ in size and sign to catch a swap of x and z: the south-west corner moves
    // from (384, 512) to (128, 576).
    const BuildTerrainResultLevel level = Collect(3, 4, -256, 64);
    ASSERT_EQ(level.m_faces.size(), 2u);
    EXPECT_EQ(level.GetChunk().m_tileCount, 1);
    const V3i sw(3 * 128 - 256, -10, 4 * 128 + 64), se(4 * 128 - 256, -20, 4 * 128 + 64);
    const V3i ne(4 * 128 - 256, -30, 5 * 128 + 64), nw(3 * 128 - 256, -40, 5 * 128 + 64);
    const TerrainFace& a = level.m_faces[0];
    const TerrainFace& b = level.m_faces[1];
    // The first face holds north-east, south-east, north-west, the second south-west, north-west,
    // south-east. Later tests rely on this order when they read a corner by its index.
    EXPECT_EQ(a.m_vertices[0].m_position, ne);
    EXPECT_EQ(a.m_vertices[1].m_position, se);
    EXPECT_EQ(a.m_vertices[2].m_position, nw);
    EXPECT_EQ(b.m_vertices[0].m_position, sw);
    EXPECT_EQ(b.m_vertices[1].m_position, nw);
    EXPECT_EQ(b.m_vertices[2].m_position, se);
    EXPECT_EQ(b.m_vertices[0].m_colour, Table(500)) << "south-west";
    EXPECT_EQ(a.m_vertices[1].m_colour, Table(501)) << "south-east";
    EXPECT_EQ(a.m_vertices[0].m_colour, Table(502)) << "north-east";
    EXPECT_EQ(a.m_vertices[2].m_colour, Table(503)) << "north-west";
    EXPECT_EQ(a.m_texture, -1);
    // Untextured ground is recorded too, under the id -1.
    EXPECT_EQ(m_textures.count(-1), 1u);
}

TEST_F(TerrainGround, ATexturedCornerIsAGreyOfTwiceItsValue) {
    Plain(3, 4, 40, 7);
    const BuildTerrainResultLevel level = Collect(3, 4);
    ASSERT_EQ(level.m_faces.size(), 2u);
    // The first vertex of the second face is the south-west corner, which holds the value 40
    // itself; 80 is 0x50.
    EXPECT_EQ(level.m_faces[1].m_vertices[0].m_colour, 0x505050FFu) << "40 gives (80, 80, 80, 255)";
    EXPECT_EQ(level.m_faces[0].m_texture, 7);
    EXPECT_EQ(m_textures.count(7), 1u);
}

TEST_F(TerrainGround, AHiddenPlainTileAndAnEmptySquareAddNothing) {
    Plain(3, 4, kHidden);
    const BuildTerrainResultLevel hidden = Collect(3, 4);
    EXPECT_TRUE(hidden.m_faces.empty());
    EXPECT_EQ(hidden.GetChunk().m_tileCount, 0);
    // Makes a square with neither plain nor shaped ground, so the collection returns at its first
    // check.
    m_world.GetOrCreateSquare(0, 9, 9);
    EXPECT_TRUE(Collect(9, 9).m_faces.empty());
}

// Gives each of four tiles one colour throughout, so the mean at their common corner does not
// depend on which corner of a tile was read.
TEST_F(TerrainGround, BlendingAveragesTheUnderlaysAtASharedCornerButNotOverlays) {
    MapRebuildHandler_LogicThread::SetBlendTerrain(true);
    // Four underlays around corner (11, 11), each a different colour there.
    const int32_t colours[4] = {0x0400 | 40, 0x2000 | 60, 0x8000 | 80, 0xC000 | 100};
    int k = 0;
    for (int x = 10; x <= 11; ++x)
        for (int z = 10; z <= 11; ++z, ++k) {
            const int32_t c = colours[k];
            m_world.SetGround(0, x, z, 0, 0, -1, 0, 0, 0, 0, c, c, c, c, 0, 0, 0, 0, 0, 0);
        }
    // Adds the colours in the order in which the handler visits the tiles, x outer and z inner. As
    // a quarter is also exact in floating point, the packed bytes can be compared for equality.
    float r = 0, g = 0, b = 0;
    for (int32_t c : colours) {
        const uint32_t rgb = math::MarrowColour::HSLToRGB(uint16_t(c));
        r += float((rgb >> 16) & 255) / 255.0f;
        g += float((rgb >> 8) & 255) / 255.0f;
        b += float(rgb & 255) / 255.0f;
    }
    // The lowest byte stays 0: blended alpha is the mean of the converted colours' top bytes, not
    // a fixed 255.
    const uint32_t mean = uint32_t(uint8_t(r / 4 * 255)) << 24 | uint32_t(uint8_t(g / 4 * 255)) << 16 |
                          uint32_t(uint8_t(b / 4 * 255)) << 8;
    const BuildTerrainResultLevel level = Collect(10, 10);
    ASSERT_EQ(level.m_faces.size(), 2u);
    EXPECT_EQ(level.m_faces[0].m_vertices[0].m_colour, mean) << "north-east corner, alpha 0";

    // Blending is still on here, so the table colour can come only from the overlay being left
    // out.
    Plain(20, 20, 300, -1, true);
    const BuildTerrainResultLevel overlay = Collect(20, 20);
    EXPECT_EQ(overlay.m_faces[1].m_vertices[0].m_colour, Table(300)) << "an overlay never blends";
}

TEST_F(TerrainGround, ShapedTileVerticesOnAnEdgeTakeTheNormalisedSumOfItsCorners) {
    // The slope along x is constant, but along z it grows, so the two ends of a west edge get
    // different normals. At z = 30 the height difference is 360, at z = 31 it is 372; a vertex
    // that just copied one end would differ from the sum.
    for (int x = 0; x <= 104; ++x)
        for (int z = 0; z <= 104; ++z) H(0, x, z) = x * 37 + z * z * 3;
    int edgeVertices = 0;
    for (int shape = 2; shape < Ground::SHAPES; ++shape) {
        SCOPED_TRACE(shape);
        // Each shape gets its own tile, so no ground is replaced between rounds.
        const int x = 20 + shape, z = 30;
        m_world.SetGround(0, x, z, shape, 1, -1, H(0, x, z), H(0, x + 1, z), H(0, x + 1, z + 1), H(0, x, z + 1), 200,
                          201, 202, 203, 400, 401, 402, 403, 0, 0);
        const Ground& ground = *m_world.GetSquare(0, x, z)->m_ground;
        const BuildTerrainResultLevel level = Collect(x, z);
        // No colour here is the hidden mark, so every face must come through, and face f of the
        // result is face f of the ground. The corner check below needs that match.
        ASSERT_EQ(level.m_faces.size(), ground.m_point1.size());
        std::array<int32_t, 3> sw, nw;
        heptar::CalculatePointNormal(sw, 0, x, z, m_world);
        heptar::CalculatePointNormal(nw, 0, x, z + 1, m_world);
        const int64_t sx = sw[0] + nw[0], sy = sw[1] + nw[1], sz = sw[2] + nw[2];
        // Cut down to a whole number as the handler's integer root is; rounding up could change a
        // component by one.
        const int64_t len = int64_t(std::sqrt(double(sx * sx + sy * sy + sz * sz)));
        for (size_t f = 0; f < level.m_faces.size(); ++f) {
            // Corners in the order A, C, B.
            EXPECT_EQ(level.m_faces[f].m_vertices[1].m_position.x, ground.m_vertexX[size_t(ground.m_point3[f])]);
            for (const heptar::TerrainVertex& v : level.m_faces[f].m_vertices) {
                EXPECT_GE(v.m_position.x, x * 128);
                EXPECT_LE(v.m_position.x, x * 128 + 128);
                // Keeps vertices on the west edge between its two corners. The corners have
                // normals of their own, and the other vertices are built from other sums.
                if (v.m_position.x != x * 128 || v.m_position.z == z * 128 || v.m_position.z == z * 128 + 128)
                    continue;
                ++edgeVertices;
                EXPECT_EQ(v.m_normal, (std::array<int32_t, 3>{int32_t(sx * 256 / len), int32_t(sy * 256 / len),
                                                              int32_t(sz * 256 / len)}));
            }
        }
    }
    EXPECT_GT(edgeVertices, 0) << "some shape has a vertex halfway up its west edge";
}

TEST_F(TerrainGround, AShapedFaceMarkedHiddenIsSkipped) {
    // The first group of colours is hidden and the second is not, so this shape has faces of both
    // kinds.
    m_world.SetGround(0, 5, 5, 2, 0, -1, 0, 0, 0, 0, kHidden, kHidden, kHidden, kHidden, 400, 401, 402, 403, 0, 0);
    const Ground& ground = *m_world.GetSquare(0, 5, 5)->m_ground;
    // Counts the faces expected to remain, judged by the first colour of each, as the handler
    // does.
    size_t shown = 0;
    for (int32_t c : ground.m_colour1) shown += c != kHidden;
    // Makes sure at least one face is hidden; otherwise the size check below would pass without
    // testing anything.
    ASSERT_LT(shown, ground.m_colour1.size());
    const BuildTerrainResultLevel level = Collect(5, 5);
    EXPECT_EQ(level.m_faces.size(), shown);
    // The square still counts as one tile, unlike a hidden plain tile, which counts as none.
    EXPECT_EQ(level.GetChunk().m_tileCount, 1);
}

TEST_F(TerrainGround, PointNormalsPointUpOnFlatGroundAndLeanOnSlopes) {
    std::array<int32_t, 3> n;
    heptar::CalculatePointNormal(n, 0, 50, 50, m_world);
    EXPECT_EQ(n, (std::array<int32_t, 3>{0, 256, 0}));
    // Raises the corner to the east by 256 units, as much as the upward part of the normal. The
    // length is then 362, and 65536 / 362 cuts down to 181 for both x and y.
    H(0, 51, 50) = 256;
    heptar::CalculatePointNormal(n, 0, 50, 50, m_world);
    EXPECT_EQ(n, (std::array<int32_t, 3>{181, 181, 0}));
    heptar::CalculatePointNormal(n, 0, 104, 104, m_world);  // the grid's far corner reads inside it
    EXPECT_EQ(n[1], 256);
}

TEST_F(TerrainGround, TheTileHighlightModelFollowsTheSquaresGroundAndIsMadeOnce) {
    // Set for the whole grid before the tiles are placed, because Plain passes the current heights
    // on.
    for (int x = 0; x <= 104; ++x)
        for (int z = 0; z <= 104; ++z) H(0, x, z) = 50;
    // Ground is laid on four tiles, while the rectangle below covers two of them, (10, 10) and
    // (11, 10). The triangle count therefore also shows that the other two are left out.
    for (int x = 10; x <= 11; ++x)
        for (int z = 10; z <= 11; ++z) Plain(x, z, 100);
    TileHighlightGenerator generator(math::Rect<int>(10 * 128, 10 * 128, 256, 128), 0, m_world);
    // Kept by reference and compared with a second call below: the same pointer shows that the
    // model is not built again.
    const shared_ptr<ModelLit>& model = generator.Generate();
    ASSERT_TRUE(model);
    EXPECT_TRUE(model->IsForHeptar());
    EXPECT_EQ(generator.Generate().get(), model.get());
    // Two squares of two faces, then the outline box.
    const size_t triangles = generator.Triangles().size();
    EXPECT_EQ(triangles, 4u + 18u);
    // Terrain y is the negated height, so ground at 50 lies at -50; the highlight floats one unit
    // above it. The first four triangles are the fill.
    for (size_t i = 0; i < 4; ++i)
        for (const auto& v : generator.Triangles()[i].m_v) EXPECT_EQ(v.m_position.y, -50.0f + 1.0f);

    // The cast is unchecked and relies on IsForHeptar having been true above.
    const auto& lit = static_cast<const ModelHeptarLit&>(*model);
    const ResolvedModel& resolved = lit.GetCommon().GetOperationBuffer().Resolve(nullptr);
    ASSERT_NE(resolved.GetModel(), nullptr);
    ASSERT_EQ(resolved.GetModel()->GetBatchCount(), 1u);
    const ::tvk::graphics::GeometryBatch& batch = *resolved.GetModel()->GetBatchList()[0]->GetBatch();
    // As many vertices as indices: three for each triangle, none shared between triangles.
    EXPECT_EQ(batch.GetVertexCount(), triangles * 3);
    EXPECT_EQ(batch.GetIndexCount(), triangles * 3);
    EXPECT_EQ(batch.GetVertexDataBufferPos()[0].y, -49.0f);
    // Normals are stored here as small integers, with 127 standing for a full unit upward.
    EXPECT_EQ(batch.GetVertexDataBuffer()[0].normal[1], 127) << "the fill faces up";
}

TEST_F(TerrainGround, TheSceneIsRebuiltMapSquareByMapSquareFromTheRoot) {
    // Three rows across the full width, all near the south edge, so the ground falls into the
    // first row of map squares and the second stays empty.
    for (int x = 0; x < 104; ++x)
        for (int z = 0; z < 3; ++z) Plain(x, z, 100);
    struct Case {
        const char* name;
        int rootX;
        std::vector<int> squaresX;
        std::vector<size_t> columns;  // scene columns each square of row 0 holds
    };
    // Square 50 starts at 3200. With root 3224 its first 24 columns lie west of the scene, leaving
    // 40; square 51 takes 64, which makes 104 and leaves none for 52. With root 3200 the split is
    // 64 and 40.
    const Case cases[] = {
        {"root inside a square", 3224, {50, 51, 52}, {40, 64, 0}},
        {"root on a square's edge", 3200, {50, 51}, {64, 40}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        heptar::MapRebuildResults results;
        MapRebuildHandler_LogicThread::RebuildTerrain(m_world, vd2lib::CoordGrid(0, c.rootX, 3200), results);
        // The z root is 3200 in both cases, so there are two map squares along z for each one
        // along x.
        ASSERT_EQ(results.m_squares.size(), c.squaresX.size() * 2) << "z squares 50 and 51";
        for (size_t i = 0; i < c.squaresX.size(); ++i) {
            // Squares are stored with x outer and z inner, so the even entries are those with z =
            // 50.
            const heptar::MapRebuildSquare& square = results.m_squares[i * 2];
            EXPECT_EQ(square.m_mapSquareX, c.squaresX[i]);
            EXPECT_EQ(square.m_mapSquareZ, 50);
            EXPECT_EQ(square.m_levels[0]->m_faces.size(), c.columns[i] * 3 * 2) << "three rows of two faces";
            // One render chunk over the whole map square, counting its
            // squares with ground and its faces; the render side fills the rest.
            for (const shared_ptr<heptar::BuildTerrainResultLevel>& level : square.m_levels) {
                ASSERT_EQ(level->m_renderChunks.size(), 1u);
                const ::tvk::graphics::RenderChunk& chunk = level->GetChunk();
                EXPECT_EQ(chunk.m_firstVertex, 0);
                EXPECT_EQ(chunk.m_triangleCount, int32_t(level->m_faces.size()));
                // The ground sits on level 0 alone, so the chunks of the other levels must count
                // no tiles.
                EXPECT_EQ(chunk.m_tileCount, level == square.m_levels[0] ? int32_t(c.columns[i] * 3) : 0);
                EXPECT_EQ(std::vector<int32_t>({chunk.m_minX, chunk.m_maxX, chunk.m_minZ, chunk.m_maxZ}),
                          std::vector<int32_t>({0, 63, 0, 63}));
                EXPECT_TRUE(level->m_vertices.empty() && level->m_positions.empty() && !level->m_atlas);
            }
            // Positions from the map square's own corner.
            for (const TerrainFace& f : square.m_levels[0]->m_faces)
                for (const heptar::TerrainVertex& v : f.m_vertices) {
                    EXPECT_GE(v.m_position.x, 0);
                    // The far edge is included: the last tile's eastern corners lie at 64 * 128 =
                    // 8192, on the border with the next map square.
                    EXPECT_LE(v.m_position.x, 64 * 128);
                }
        }
        EXPECT_EQ(results.m_textureIds.count(-1), 1u);
    }
}

TEST_F(TerrainGround, GroundPushedUnderABridgeGoesToTheLevelOfItsOwnLayer) {
    Plain(7, 7, 100);
    // Ground on level 1 with another colour than the tile below, so the two can be told apart
    // after the push.
    m_world.SetGround(1, 7, 7, 0, 0, -1, 0, 0, 0, 0, 200, 200, 200, 200, 0, 0, 0, 0, 0, 0);
    m_world.PushDown(7, 7);
    const shared_ptr<Square> top = m_world.GetSquare(0, 7, 7);
    ASSERT_TRUE(top && top->m_bridge);
    // The layers are set by hand because the handler files faces by layer; both squares are now
    // reached from level 0, so filing by the level walked would put all four faces together.
    top->m_layer = 1;
    top->m_bridge->m_layer = 0;
    heptar::MapRebuildSquare square;
    square.m_root = vd2lib::CoordGrid(0, 0, 0);
    MapRebuildHandler_LogicThread::RebuildSquare(m_world, square, m_textures);
    EXPECT_EQ(square.m_levels[0]->m_faces.size(), 2u) << "the ground under the bridge";
    EXPECT_EQ(square.m_levels[1]->m_faces.size(), 2u) << "the bridge's own";
    // The second face starts at the south-west corner, where Plain put the colour 100 itself.
    EXPECT_EQ(square.m_levels[0]->m_faces[1].m_vertices[0].m_colour, Table(100));
}

TEST_F(TerrainGround, TheRebuildWaitsInTheRenderStateWithItsTexturesImages) {
    // Two images are on offer but the texture uses one, so the checks below can show that the
    // unused image is not fetched.
    test::SpriteArchive sprites = test::MakeSpriteArchive(
        {test::SquareSprite(64, test::RampPalette(), [](int x, int) { return 1 + x % 4; }),
         test::SquareSprite(64, test::RampPalette(), [](int, int y) { return 1 + y % 4; })});
    test::SpriteArchive textures = test::MakeTextureArchive({test::OneLayer(1)});
    // The texture provider is global. The one set here is built on archives local to this test, so
    // the earlier one must be put back before they are destroyed.
    const shared_ptr<TextureProvider> before = Pix3D::GetTextures();
    Pix3D::SetTextures(tvk::make_shared<TextureCache>(*textures.archive, *sprites.archive, 20, 1.0, 128));
    // One textured and one untextured tile, so the recorded ids must be exactly 0 and -1, and -1
    // must not lead to an image.
    Plain(3, 3, 40, 0);
    Plain(4, 3, 100);
    RenderState state;
    MapRebuildHandler_LogicThread::HandleRebuild(m_world, vd2lib::CoordGrid(0, 3200, 3200), *sprites.archive, state);
    // Restored before the first ASSERT, which could leave the test early and skip it.
    Pix3D::SetTextures(before);
    const heptar::MapRebuildResults* results = state.m_mapRebuildResults.get();
    ASSERT_NE(results, nullptr);
    EXPECT_EQ(results->m_root, vd2lib::CoordGrid(0, 3200, 3200));
    EXPECT_EQ(results->m_squares.size(), 4u);
    EXPECT_EQ(results->m_textureIds, (std::unordered_set<int32_t>{-1, 0}));
    ASSERT_EQ(results->m_textureImages.size(), 1u) << "the one image of texture 0";
    ASSERT_EQ(results->m_textureImages.count(1), 1u);
    EXPECT_GT(results->m_textureImages.at(1)->GetSize(), 0u);

    // A rebuild the render side has not taken yet is replaced.
    MapRebuildHandler_LogicThread::HandleRebuild(m_world, vd2lib::CoordGrid(0, 3224, 3200), *sprites.archive, state);
    ASSERT_NE(state.m_mapRebuildResults, nullptr);
    EXPECT_EQ(state.m_mapRebuildResults->m_squares.size(), 6u);
}

}  // namespace
}  // namespace tvk::quellmark::dash3d
