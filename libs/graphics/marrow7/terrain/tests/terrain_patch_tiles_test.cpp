/*
 * Builds small height grids with TerrainGrid, turns them into a TerrainPatch and checks the
 * result: faces, render chunks, packed vertices, normals, shadow flag and viewport map. A grid of
 * size n has its tiles at 1..n inside points 0..n+1, so the outer points act as neighbours and far
 * corners. Geometry is made in Build, so tile edits meant to show in it come before that call,
 * while the shared-vertex lookup reads the grid at the time it is called. Triangles share no
 * vertices, so vertex counts are three times the face count.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "graphics/marrow7/terrain/terrain_constants.h"
#include "graphics/marrow7/terrain/tests/terrain_grid_fixture.h"

#include "assert_capture.h"
#include "log_capture.h"

namespace tvk::graphics::test {

namespace {

// The cells (0-based) whose tiles a chunk drew, from its bounds.
struct Bounds {
    // Both ends are inclusive: a chunk with one cell at x = 1 has minX = maxX = 1.
    int minX, maxX, minZ, maxZ;
    bool operator==(const Bounds&) const = default;
};
Bounds BoundsOf(const RenderChunk& c) { return {c.m_minX, c.m_maxX, c.m_minZ, c.m_maxZ}; }

}  // namespace

TEST(TerrainPatchTiles, AGridWithNoSetTileGivesNoFacesAndOnlyChunkZero) {
    TerrainGrid grid(4);
    TerrainPatch patch = grid.Build();
    EXPECT_EQ(patch.GetFaceCount(), 0);
    ASSERT_EQ(patch.GetRenderChunks().size(), 1u);
    const RenderChunk& zero = patch.GetRenderChunks().at(0);
    EXPECT_EQ(zero.m_firstVertex, 0);
    EXPECT_EQ(zero.m_triangleCount, 0);
    // With no triangle to widen them the limits stay inverted, min 999 above max -2, so they are
    // no usable range until the chunk has triangles.
    EXPECT_EQ(BoundsOf(zero), (Bounds{999, -2, 999, -2}));
    EXPECT_TRUE(patch.GetVertexData().empty());
    EXPECT_TRUE(patch.GetVertexDataPos().empty());
}

TEST(TerrainPatchTiles, ChunksFollowRemoveRoofIdsAndKeepTheirVerticesContiguous) {
    TerrainGrid grid(4);
    grid.Fill();
    // Cells (3, 0) and (1, 1) (0-based) are the removable roof 5.
    grid.At(4, 1).m_gridTile.m_renderChunkIDRemoveRoof = 5;
    grid.At(2, 2).m_gridTile.m_renderChunkIDRemoveRoof = 5;
    // A chunk whose only tile makes no triangle (colour alpha 0).
    grid.At(3, 3).m_gridTile.m_renderChunkIDRemoveRoof = 2;
    // The low byte is the alpha, so only that becomes 0 and the three colour bytes stay. The tile
    // still counts in its chunk's m_tileCount but adds neither triangles nor bounds.
    grid.At(3, 3).m_gridTile.m_source.m_colour = 0x80808000u;
    TerrainPatch patch = grid.Build();

    const RenderChunkMap& chunks = patch.GetRenderChunks();
    ASSERT_EQ(chunks.size(), 3u);
    // Of the 16 tiles two went to chunk 5 and one to chunk 2, which leaves 13, and at two
    // triangles each 26.
    EXPECT_EQ(chunks.at(0).m_tileCount, 13);
    EXPECT_EQ(chunks.at(0).m_triangleCount, 26);
    EXPECT_EQ(chunks.at(5).m_tileCount, 2);
    EXPECT_EQ(chunks.at(5).m_triangleCount, 4);
    // The box spans x 1..3 and z 0..1 and so also covers cells of chunk 0: it encloses the chunk's
    // tiles but does not list them.
    EXPECT_EQ(BoundsOf(chunks.at(5)), (Bounds{1, 3, 0, 1}));
    EXPECT_EQ(chunks.at(2).m_tileCount, 1);
    EXPECT_EQ(chunks.at(2).m_triangleCount, 0);
    EXPECT_EQ(BoundsOf(chunks.at(2)), (Bounds{999, -2, 999, -2}));
    // In ascending id: chunk 0, then 2 (empty), then 5.
    EXPECT_EQ(chunks.at(0).m_firstVertex, 0);
    // Chunk 0 takes 26 * 3 = 78 vertices, 0 to 77. Chunk 2 starts at 78 and uses none, so chunk 5
    // starts at 78 as well and its 12 vertices end the buffer at 90.
    EXPECT_EQ(chunks.at(2).m_firstVertex, 78);
    EXPECT_EQ(chunks.at(5).m_firstVertex, 78);
    EXPECT_EQ(patch.GetFaceCount(), 30);
    EXPECT_EQ(patch.GetVertexData().size(), 90u);
    EXPECT_EQ(patch.GetVertexDataPos().size(), 90u);
    // The tiles of chunk 5 are marked with it.
    EXPECT_EQ(grid.At(4, 1).m_gridTile.m_renderChunkID, 5);
    EXPECT_EQ(grid.At(1, 1).m_gridTile.m_renderChunkID, 0);
}

TEST(TerrainPatchTiles, ATileInAChunkAboveEveryRemoveRoofIdIsStillBuilt) {
    TerrainGrid grid(2);
    grid.Fill();
    // The chunk id is set directly and no tile is given a remove-roof id. A build that walked the
    // ids only up to the highest remove-roof id would lose this tile.
    grid.At(1, 1).m_gridTile.m_renderChunkID = 7;
    TerrainPatch patch = grid.Build();
    ASSERT_EQ(patch.GetRenderChunks().count(7), 1u);
    EXPECT_EQ(patch.GetRenderChunks().at(7).m_triangleCount, 2);
    // The other three tiles fill chunk 0 with 3 * 2 * 3 = 18 vertices, so chunk 7 begins at 18.
    EXPECT_EQ(patch.GetRenderChunks().at(7).m_firstVertex, 18);
    EXPECT_EQ(patch.GetFaceCount(), 8);
}

TEST(TerrainPatchTiles, VerticesArePackedWithTheBiasAndEveryCornersMaterial) {
    TerrainGrid grid(2);
    GridTile& tile = grid.SetPlain(1, 1, 40, 0x11223344u);
    tile.m_source.m_materialID = 3;
    tile.m_source.m_textureScale = 2.0f;
    tile.m_source.m_whiteness = 0xAB;
    tile.m_source.m_brightness = 0xCD;
    tile.m_source.m_fogProportion = 0.5f;
    tile.m_source.m_blend = false;
    auto meta = make_shared<TerrainTextureMetaMap>();
    (*meta)[3] = TerrainTextureMeta{int16_t(0x0201), true, true, -1};
    TerrainPatch patch = grid.Build(0, meta);
    ASSERT_EQ(patch.GetFaceCount(), 2);
    const std::vector<TerrainPatchVertex>& v = patch.GetVertexData();
    ASSERT_EQ(v.size(), 6u);
    // The shape gives corners 4, 7, 5; they are stored 5, 7, 4. Only grid
    // point (1, 1) is set (height 40), the others read as height 0.
    const int16_t expected[3][3] = {{-16383, 0, 128 - 16383}, {128 - 16383, 0, -16383}, {-16383, 40, -16383}};
    // x and z are stored with 16383 taken off and y is stored as it is: the far edge of the cell,
    // 128, becomes -16255, while height 40 stays 40.
    const std::vector<TerrainPatchVertexPos>& positions = patch.GetVertexDataPos();
    ASSERT_EQ(positions.size(), v.size());
    for (int i = 0; i < 3; ++i) {
        for (int k = 0; k < 3; ++k) {
            EXPECT_EQ(v[i].position[k], expected[i][k]) << i;
            // The depth passes' position-only stream holds the same places.
            EXPECT_EQ(positions[i].position[k], expected[i][k]) << i;
        }
        // Weights keep the shape's corner order although the vertices are stored in reverse:
        // stored vertex 0 is the shape's third corner and has its weight in slot 2, vertex 1 in
        // slot 1 and vertex 2 in slot 0.
        for (int k = 0; k < 3; ++k) EXPECT_EQ(v[i].textureWeight[k], k == 2 - i ? 1 : 0) << i;
    }
    const TerrainPatchVertex& first = v[0];
    // All three corners use the tile's one material, so 0x0201 appears three times: whole in the
    // first two slots, then split into low byte 0x01 and high byte 0x02.
    EXPECT_EQ(first.materialSlots01[0], 0x0201);
    EXPECT_EQ(first.materialSlots01[1], 0x0201);
    EXPECT_EQ(first.materialSlot2[0], 0x01);
    EXPECT_EQ(first.materialSlot2[1], 0x02);
    EXPECT_EQ(first.textureScale[0], 16);
    EXPECT_EQ(first.textureScale[3], 0);
    EXPECT_EQ(first.colour[0], 0x11);
    EXPECT_EQ(first.colour[1], 0x22);
    EXPECT_EQ(first.colour[2], 0x33);
    EXPECT_EQ(first.colour[3], 0x44);
    // The fraction is scaled by 127 and cut, not rounded: 0.5 * 127 = 63.5 gives 63. A normal
    // component of 1 gives 127 in the same way.
    EXPECT_EQ(first.normalFog[3], 63);
    // The high half of whiteness 0xAB joins the high half of brightness 0xCD to make 0xAC; the low
    // halves B and D are lost.
    EXPECT_EQ(first.materialProperties[0], 0xAC);
    EXPECT_EQ(first.materialProperties[3], 0x0F);
    // Flat point at the border: the normal is straight up.
    EXPECT_EQ(v[2].normalFog[0], 0);
    EXPECT_EQ(v[2].normalFog[1], 127);
    // The box is in patch-local units from grid point (1, 1).
    EXPECT_EQ(patch.GetAABB().GetMin(), math::Vector3T<float>(0.0f, 0.0f, 0.0f));
    // Only one cell of the 2 x 2 grid is built, so the box is 128 wide and not 256.
    EXPECT_EQ(patch.GetAABB().GetMax(), math::Vector3T<float>(128.0f, 40.0f, 128.0f));
}

TEST(TerrainPatchTiles, TilesOfAMaterialWithoutTextureMetaAreDrawnWithoutMaterialAndLoggedOnce) {
    // Materials 9 (two tiles) and 3 on one row; only 3 has meta.
    TerrainGrid grid(3);
    for (int x = 1; x <= 3; ++x) {
        GridTile& tile = grid.SetPlain(x, 1);
        tile.m_source.m_materialID = x == 2 ? 3 : 9;
        tile.m_source.m_blend = false;
    }
    auto meta = make_shared<TerrainTextureMetaMap>();
    (*meta)[3] = TerrainTextureMeta{int16_t(0x0201), true, true, -1};
    // Both captures have to be alive before Build, because the missing meta is noticed while the
    // tiles are built.
    tvk::test::AssertCapture asserts;
    tvk::test::LogCapture log;
    TerrainPatch patch = grid.Build(0, meta);
    EXPECT_EQ(asserts.Count(), 0u);
    EXPECT_EQ(log.Count("TerrainPatch: material 9 has no texture meta"), 1u);
    // Missing meta costs a tile its material but not its geometry: all three tiles still give two
    // faces.
    ASSERT_EQ(patch.GetFaceCount(), 6);
    // Tiles are built row by row in x: two faces (six vertices) each.
    const std::vector<TerrainPatchVertex>& v = patch.GetVertexData();
    ASSERT_EQ(v.size(), 18u);
    for (size_t i = 0; i < v.size(); ++i) {
        // Vertices 6 to 11 belong to the second tile, x = 2, which is the one with material 3.
        const bool textured = i / 6 == 1;
        EXPECT_EQ(v[i].materialSlots01[0], textured ? 0x0201 : 0) << i;
        EXPECT_EQ(v[i].materialProperties[3], textured ? 0x0F : 0) << i;
    }
}

TEST(TerrainPatchTiles, VertexNormalsLeanAwayFromTheHigherNeighbourAndAreFlatAtTheBorder) {
    TerrainGrid grid(4);
    grid.Fill();
    // These are the x neighbours of point (2, 2). The height difference 256 - 0 against the
    // distance 2 * 128 gives (256, 256, 0), which normalises to x = y = 0.7071.
    grid.At(1, 2).m_gridTile.m_height = 256;
    grid.At(3, 2).m_gridTile.m_height = 0;
    TerrainPatch patch = grid.Build();
    const math::Vector3T<float> n = patch.GetVertexNormal(2, 2);
    EXPECT_NEAR(n.x, 256.0f / std::sqrt(256.0f * 256.0f + 256.0f * 256.0f), 1e-5f);
    EXPECT_NEAR(n.y, n.x, 1e-5f);
    EXPECT_FLOAT_EQ(n.z, 0.0f);
    // At x = 1 the x component is dropped whatever the heights.
    grid.At(0, 3).m_gridTile.m_height = 500;
    EXPECT_FLOAT_EQ(patch.GetVertexNormal(1, 3).x, 0.0f);
    EXPECT_EQ(patch.GetVertexNormal(3, 3), math::Vector3T<float>(0.0f, 1.0f, 0.0f));
}

TEST(TerrainPatchTiles, TheCentreVertexAveragesTheCornersAndSumsTheirNormals) {
    TerrainGrid grid(4);
    grid.Fill();
    grid.At(2, 2).m_gridTile.m_height = 0;
    grid.At(3, 2).m_gridTile.m_height = 128;
    grid.At(3, 3).m_gridTile.m_height = 256;
    grid.At(2, 3).m_gridTile.m_height = 128;
    TerrainPatch patch = grid.Build();
    TerrainVertex v;
    // The corners are points (2, 2), (3, 2), (3, 3) and (2, 3), so the height is (0 + 128 + 256 +
    // 128) / 4 = 128. x and z are measured from grid point (0, 0), giving 2 * 128 + 64 = 320,
    // unlike the patch's box, which starts at point (1, 1).
    patch.InterpolateCentreVertex(v, grid.At(2, 2).m_gridTile, 2, 2, 0.0f, 0.0f, TerrainGrid::Layer(0xFFu, 0xFFu));
    EXPECT_FLOAT_EQ(v.m_position.y, 128.0f);
    EXPECT_FLOAT_EQ(v.m_position.x, 2.0f * 128.0f + 64.0f);
    EXPECT_FLOAT_EQ(v.m_position.z, 2.0f * 128.0f + 64.0f);
    const math::Vector3T<float> sum = (patch.GetVertexNormal(2, 2) + patch.GetVertexNormal(3, 2) +
                                       patch.GetVertexNormal(3, 3) + patch.GetVertexNormal(2, 3)) * 0.25f;
    EXPECT_FLOAT_EQ(v.m_normal.x, sum.x);
    EXPECT_FLOAT_EQ(v.m_normal.y, sum.y);
    EXPECT_FLOAT_EQ(v.m_normal.z, sum.z);
    // The averaged normal is not normalised again. Unit normals that point different ways partly
    // cancel, so the length drops below 1.
    EXPECT_LT(v.m_normal.Length(), 1.0f);
}

TEST(TerrainPatchTiles, SecondaryHeightsLiftTheCentreUnlessEveryCornerHasOne) {
    struct Case {
        const char* name;
        bool secondaryEverywhere;
        float expected;
    };
    // One corner at 400 and three at 0 average to 100. When all four corners have a secondary
    // height the ordinary heights count again, here 0.
    const Case cases[] = {{"one corner raised", false, 100.0f}, {"every corner raised", true, 0.0f}};
    for (const Case& c : cases) {
        TerrainGrid grid(2);
        grid.Fill();
        for (int x = 1; x <= 2; ++x) {
            for (int z = 1; z <= 2; ++z) {
                GridTile& t = grid.At(x, z).m_gridTile;
                t.m_secondaryHeight = (c.secondaryEverywhere || (x == 1 && z == 1)) ? 400 : 0;
                t.m_hasSecondaryHeight = t.m_secondaryHeight != 0;
            }
        }
        TerrainPatch patch = grid.Build();
        TerrainVertex v;
        patch.InterpolateCentreVertex(v, grid.At(1, 1).m_gridTile, 1, 1, 0.0f, 0.0f, TerrainGrid::Layer(0xFFu, 0xFFu));
        EXPECT_FLOAT_EQ(v.m_position.y, c.expected) << c.name;
    }
}

TEST(TerrainPatchTiles, AnUnsetCornerCountsWithWeightZero) {
    // Cell (2, 2) of a grid whose points beyond x = 2 are not set.
    TerrainGrid grid(2);
    for (int x = 0; x <= 2; ++x) {
        for (int z = 0; z <= 3; ++z) grid.SetPlain(x, z, 60);
    }
    // Points (2, 2) and (2, 3) are the two set corners of the cell. Sums are divided by the weight
    // of the set corners, 2, and not by 4, which would give height 30 and fog 0.25.
    grid.At(2, 2).m_gridTile.m_source.m_fogProportion = 0.5f;
    grid.At(2, 3).m_gridTile.m_source.m_fogProportion = 0.5f;
    TerrainPatch patch = grid.Build();
    TerrainVertex v;
    patch.InterpolateCentreVertex(v, grid.At(2, 2).m_gridTile, 2, 2, 0.0f, 0.0f, TerrainGrid::Layer(0xFFu, 0xFFu));
    EXPECT_FLOAT_EQ(v.m_position.y, 60.0f);
    EXPECT_FLOAT_EQ(v.m_source.m_fogProportion, 0.5f);
    // With no corner set at all the centre lies at height 0.
    TerrainGrid empty(2);
    TerrainPatch bare = empty.Build();
    // v still holds height 60 from the call above, so the 0 below shows that the height is written
    // even when the total weight is zero.
    bare.InterpolateCentreVertex(v, grid.At(2, 2).m_gridTile, 1, 1, 0.5f, 0.5f, TerrainGrid::Layer(0xFFu, 0xFFu));
    EXPECT_FLOAT_EQ(v.m_position.y, 0.0f);
}

TEST(TerrainPatchTiles, SharedVerticesTakeTheDominantSourceOfTheCellsMeetingThere) {
    TerrainGrid grid(2);
    grid.Fill();
    // Cell (1, 1) is coloured with priority 5; its corner 6 is point (2, 2).
    GridTile& high = grid.At(1, 1).m_gridTile;
    high.m_source = TerrainGrid::Layer(0xFF0000FFu, 0xFF0000FFu, 5);
    TerrainPatch patch = grid.Build();
    TerrainVertex v;
    // Cells (1, 1), (2, 1), (1, 2) and (2, 2) meet at this point. The source passed in has
    // priority 1 and loses to the 5 of cell (1, 1).
    patch.GetSharedVertex(v, 2, 2, TerrainGrid::Layer(0x00FF00FFu, 0x00FF00FFu, 1));
    EXPECT_EQ(v.m_source.m_vertexColour, 0xFF0000FFu);
    // A source that does not blend is kept.
    patch.GetSharedVertex(v, 2, 2, TerrainGrid::Layer(0x00FF00FFu, 0x00FF00FFu, 1, false));
    EXPECT_EQ(v.m_source.m_vertexColour, 0x00FF00FFu);
    // Equal priorities go to a cell only when it is the first of the four:
    // cell (2, 2) (corner 4) wins the tie, cell (2, 1) (corner 5) does not.
    high.m_source = TerrainGrid::Layer(0x808080FFu, 0x808080FFu, 0);
    // The patch is not rebuilt, since the lookup reads the grid itself. Both cells now have the
    // same priority 1 as the source passed in, and cell (1, 1) has dropped to 0.
    grid.At(2, 2).m_gridTile.m_source = TerrainGrid::Layer(0x0000FFFFu, 0x0000FFFFu, 1);
    grid.At(2, 1).m_gridTile.m_source = TerrainGrid::Layer(0xFFFF00FFu, 0xFFFF00FFu, 1);
    patch.GetSharedVertex(v, 2, 2, TerrainGrid::Layer(0x00FF00FFu, 0x00FF00FFu, 1));
    EXPECT_EQ(v.m_source.m_vertexColour, 0x0000FFFFu);
}

TEST(TerrainPatchTiles, DominantSourceRules) {
    // Priority 9 is the highest here, yet the zero alpha in the low byte makes this source count
    // as absent.
    const TerrainBaseData absent = TerrainGrid::Layer(0x00u, 0x00u, 9);
    const TerrainBaseData low = TerrainGrid::Layer(0x01u, 0x01u, 1);
    const TerrainBaseData high = TerrainGrid::Layer(0x02u, 0x02u, 2);
    const TerrainBaseData same = TerrainGrid::Layer(0x03u, 0x03u, 1);
    const TerrainBaseData highNoBlend = TerrainGrid::Layer(0x04u, 0x04u, 2, false);
    using TerrainConstants::GetDominantSource;
    // The result is one of the pointers passed in, so the checks compare addresses and not
    // contents.
    EXPECT_EQ(GetDominantSource(false, {&low, &high}), &high);
    EXPECT_EQ(GetDominantSource(false, {&high, &low}), &high);
    // The first argument settles equal priorities: false keeps the earlier source, true takes the
    // later one.
    EXPECT_EQ(GetDominantSource(false, {&low, &same}), &low);
    EXPECT_EQ(GetDominantSource(true, {&low, &same}), &same);
    // A source that does not blend cannot take over from an earlier one, even with a higher
    // priority.
    EXPECT_EQ(GetDominantSource(false, {&low, &highNoBlend}), &low);
    EXPECT_EQ(GetDominantSource(false, {nullptr, &low}), &low);
    EXPECT_EQ(GetDominantSource(false, {&low, &absent}), &low);
    // EMPTY_SOURCE gives way to a present source whatever the priorities, and is itself the answer
    // when nothing else is there.
    EXPECT_EQ(GetDominantSource(false, {&TerrainConstants::EMPTY_SOURCE, &low}), &low);
    EXPECT_EQ(GetDominantSource(false, {&TerrainConstants::EMPTY_SOURCE, nullptr}), &TerrainConstants::EMPTY_SOURCE);
}

TEST(TerrainPatchTiles, FlatGroundPatchesOfLevelZeroCastNoShadow) {
    struct Case {
        int level;
        int32_t height;
        bool culling;
        bool casts;
    };
    // A patch casts no shadow when its level is 0, culling is on and its height stays under 1850.
    // The first row meets all three conditions and each later row breaks exactly one.
    const Case cases[] = {{0, 1849, true, false}, {0, 1850, true, true}, {1, 0, true, true}, {0, 0, false, true}};
    for (const Case& c : cases) {
        TerrainGrid grid(2);
        grid.Fill();
        grid.At(2, 2).m_gridTile.m_height = c.height;
        TerrainPatch::m_groundPatchShadowCasterCulling = c.culling;
        TerrainPatch patch = grid.Build(c.level);
        // The switch is static and would carry over into later patches and tests, so it is set
        // back at once. The flag checked below was already settled during Build.
        TerrainPatch::m_groundPatchShadowCasterCulling = true;
        EXPECT_EQ(patch.GetRenderFlag(TERRAIN_RENDER_FLAG_SHADOW_CASTER), c.casts)
            << c.level << " " << c.height << " " << c.culling;
        // The builder's other flag stays.
        EXPECT_TRUE(patch.GetRenderFlag(2));
    }
}

TEST(TerrainPatchTiles, TheViewportMapIsTheFirstOneInMaterialOrder) {
    struct Case {
        std::vector<std::pair<int32_t, int32_t>> metas;
        int32_t expected;
    };
    // -1 means no map and is passed over, so material 7 gives 12 ahead of the 4 of material 9. The
    // last row inserts 9 before 1 and still gets 2: the order is by material id, not by insertion.
    const Case cases[] = {{{{3, -1}, {7, 12}, {9, 4}}, 12}, {{{3, -1}}, -1}, {{}, -1}, {{{9, 4}, {1, 2}}, 2}};
    TerrainGrid grid(1);
    for (const Case& c : cases) {
        auto meta = make_shared<TerrainTextureMetaMap>();
        for (const auto& [material, map] : c.metas) (*meta)[material].m_viewportMapID = map;
        EXPECT_EQ(grid.Build(0, meta).GetViewportMapID(), c.expected);
    }
    EXPECT_EQ(grid.Build(0, nullptr).GetViewportMapID(), -1);
}

TEST(TerrainPatchTiles, GridGroupsOutsideTheGridAreNull) {
    TerrainGrid grid(2);
    TerrainPatch patch = grid.Build();
    EXPECT_NE(patch.GetGridGroup(0, 0), nullptr);
    // Two cells a side plus the border make points 0 to 3, so 3 is the last valid index on either
    // axis.
    EXPECT_NE(patch.GetGridGroup(3, 3), nullptr);
    EXPECT_EQ(patch.GetGridGroup(4, 0), nullptr);
    EXPECT_EQ(patch.GetGridGroup(0, -1), nullptr);
    // A patch may be made without a grid: lookups then give null and it has no faces.
    TerrainPatch noGrid(0, nullptr, nullptr, 2, 128);
    EXPECT_EQ(noGrid.GetGridGroup(0, 0), nullptr);
    EXPECT_EQ(noGrid.GetFaceCount(), 0);
}

}  // namespace tvk::graphics::test
