// The classic ground on its way to the version-7 engine: a scene's tiles,
// converted on the logic side, rebuilt into terrain patch arrays on the
// render side against a real engine core on Mesa whose materials and
// textures come from the classic texture definitions and sprite images
// (cachegen's encoders), up to the atlas having the texture's pixels; and
// the test world's village, read from its description by cachegen and built
// by the real map builder, on the same road.
#include <gtest/gtest.h>

#include <json/reader.h>

#include <algorithm>
#include <fstream>
#include <set>

#include "assert_capture.h"
#include "cachegen/map_square_encoder.h"
#include "graphics/marrow7/tests/mw7_core_fixture.h"
#include "quellmark/quellrendercore/heptar/map_rebuild_handler_render_thread.h"
#include "quellmark/quellrendercore/heptar/quell_render_core_material_raw_provider.h"
#include "quellmark/quellrendercore/heptar/quell_render_core_texture_data_provider.h"
#include "quellmark/quellrendercore/render_state.h"
#include "quellmark/torvik3/dash3d/raster/pix3d.h"
#include "quellmark/torvik3/dash3d/terrain/map_rebuild_handler.h"
#include "quellmark/torvik3/dash3d/terrain/tests/village_scene.h"
#include "quellmark/torvik3/dash3d/texture/tests/texture_fixture.h"
#include "quellmark/torvik3/dash3d/texture/texture_cache.h"
#include "quellmark/torvik3/dash3d/world/world.h"
#include "quellmark/torvik3/clientbuild/client_build.h"
#include "quellmark/vd2lib/configdecoder/flo_type.h"
#include "quellmark/vd2lib/configdecoder/flu_type.h"
#include "quellmark/vd2lib/configdecoder/tests/config_archive.h"
#include "quellmark/vd2lib/movement/collision_map.h"

namespace tvk::quellmark::dash3d {
namespace {

using heptar::BuildTerrainResultLevel;
using heptar::MapRebuildHandler_LogicThread;
using heptar::MapRebuildHandler_RenderThread;

constexpr int32_t kClassicTexture = 0;  // the classic texture, also the material id
constexpr int32_t kClassicImage = 1;    // its sprite image, also the texture-data id

class TerrainPatchRebuild : public ::tvk::test::MW7CoreFixture {
protected:
    void SetUp() override {
        MW7CoreFixture::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        Pix3D::InitColourTable(0.8);
        // The engine core over the classic sources, as the version-7 path makes it.
        m_materials.LoadMaterials(*m_textureArchive.archive);
        ASSERT_TRUE(m_materials.IsReady());
        m_images.SetGamma(1.0f);
        m_core.reset();
        m_core = std::make_unique<::tvk::graphics::MW7Core>(*m_provider, *m_bundle, m_materials, m_images, nullptr,
                                                            0, 0, 1, 2);
        ASSERT_TRUE(m_core->Initialise(nullptr));
        ASSERT_TRUE(TickUntil([&] { return m_core->GetMaterialManager().MaterialsReady(); }));
        m_previousTextures = Pix3D::GetTextures();
        Pix3D::SetTextures(tvk::make_shared<TextureCache>(*m_textureArchive.archive, *m_spriteArchive.archive, 20,
                                                          1.0, 128));
    }
    void TearDown() override {
        if (!IsSkipped()) {
            Pix3D::SetTextures(m_previousTextures);
            m_results.reset();
        }
        MW7CoreFixture::TearDown();
    }

    void Plain(int x, int z, int32_t colour, int texture = -1) {
        if (texture != -1)
            m_world.SetGround(0, x, z, 1, 0, texture, 0, 0, 0, 0, 0, 0, 0, 0, colour, colour, colour, colour, 0, 0);
        else
            m_world.SetGround(0, x, z, 0, 0, -1, 0, 0, 0, 0, colour, colour, colour, colour, 0, 0, 0, 0, 0, 0);
    }
    // Both halves of the rebuild for a scene rooted on a map square's
    // corner, or on the build area's corner a real build had.
    void Rebuild() { Rebuild(m_world, vd2lib::CoordGrid(0, 3200, 3200)); }
    void Rebuild(world& scene, const vd2lib::CoordGrid& root) {
        RenderState state;
        MapRebuildHandler_LogicThread::HandleRebuild(scene, root, *m_spriteArchive.archive, state);
        m_results = std::move(state.m_mapRebuildResults);
        ASSERT_NE(m_results, nullptr);
        m_images.HandleRebuild(*m_results);
        MapRebuildHandler_RenderThread::HandleRebuild(*m_results, *m_core);
    }
    const BuildTerrainResultLevel& Level(size_t square, size_t level) const {
        return *m_results->m_squares[square].m_levels[level];
    }

    dash3d::test::SpriteArchive m_spriteArchive = dash3d::test::MakeSpriteArchive(
        {dash3d::test::SquareSprite(64, dash3d::test::RampPalette(), [](int x, int) { return 1 + x % 4; }),
         dash3d::test::SquareSprite(64, dash3d::test::RampPalette(), [](int, int y) { return 1 + y % 4; })});
    dash3d::test::SpriteArchive m_textureArchive = dash3d::test::MakeTextureArchive({dash3d::test::OneLayer(kClassicImage)});
    heptar::QuellRenderCore_MaterialRawProvider m_materials;
    heptar::QuellRenderCore_TextureDataProvider m_images;
    shared_ptr<TextureProvider> m_previousTextures;
    Array<int32_t> m_heights = Array<int32_t>(uint64_t(4 * 105 * 105));
    world m_world{4, 104, 104, 25, m_heights, nullptr};
    RenderState::MapRebuildResultsPtr m_results{nullptr, nullptr};
};

TEST_F(TerrainPatchRebuild, FacesBecomePatchVerticesWithTheirAtlasAndTheTextureArrives) {
    Plain(0, 0, 40, kClassicTexture);  // textured: its grey (80, 80, 80)
    Plain(63, 5, 100);          // untextured, blended with nothing around it
    ASSERT_NO_FATAL_FAILURE(Rebuild());
    ASSERT_EQ(m_results->m_squares.size(), 4u);
    const BuildTerrainResultLevel& ground = Level(0, 0);
    ASSERT_EQ(ground.m_faces.size(), 4u);
    ASSERT_EQ(ground.m_vertices.size(), 12u);
    ASSERT_EQ(ground.m_positions.size(), 12u);
    EXPECT_EQ(ground.GetChunk().m_triangleCount, 4);
    EXPECT_EQ(ground.GetChunk().m_tileCount, 2);
    ASSERT_TRUE(ground.m_atlas && ground.m_atlas->GetTextureAtlas());

    // The square-local box of every corner: x from the square's west edge
    // to its east edge, z over the first six rows, flat ground.
    EXPECT_FLOAT_EQ(ground.m_bounds.GetMin().x, 0.0f);
    EXPECT_FLOAT_EQ(ground.m_bounds.GetMax().x, 8192.0f);
    EXPECT_FLOAT_EQ(ground.m_bounds.GetMax().z, 768.0f);
    EXPECT_FLOAT_EQ(ground.m_bounds.GetMax().y, 0.0f);
    // x = 0 is stored as -16383 and the east edge's 8192 as -8191.
    int16_t lowest = 0, highest = -32768;
    for (const ::tvk::graphics::TerrainPatchVertex& v : ground.m_vertices) {
        lowest = std::min(lowest, v.position[0]);
        highest = std::max(highest, v.position[0]);
        EXPECT_EQ(v.normalFog[1], 127);  // flat ground: straight up
        EXPECT_EQ(v.normalFog[3], 1);
    }
    EXPECT_EQ(lowest, -16383);
    EXPECT_EQ(highest, -8191);

    // The textured faces come first, with the material's settings slot of
    // the atlas; the untextured ones take the atlas's first record.
    std::array<uint16_t, 2> xy{};
    ASSERT_TRUE(ground.m_atlas->GetTextureAtlas()->GetMaterialSettingsSlotXY(xy, uint32_t(kClassicTexture)));
    const uint16_t slot = uint16_t(xy[0] | xy[1] << 8);
    for (size_t i = 0; i < 12; ++i) {
        const ::tvk::graphics::TerrainPatchVertex& v = ground.m_vertices[i];
        const bool textured = i < 6;
        EXPECT_EQ(v.materialSlots01[0], textured ? slot : 0) << i;
        EXPECT_EQ(v.materialSlots01[1], 0xFFFF);
        if (textured) EXPECT_EQ(std::vector<uint8_t>(v.colour, v.colour + 4), (std::vector<uint8_t>{80, 80, 80, 255}));
        else EXPECT_EQ(v.colour[3], 0) << "a blended colour carries no alpha";
        EXPECT_EQ(ground.m_positions[i].position[0], v.position[0]);
        EXPECT_EQ(ground.m_positions[i].position[2], v.position[2]);
    }

    // The other levels and squares have no faces: nothing was made for them.
    for (size_t s = 0; s < m_results->m_squares.size(); ++s)
        for (size_t l = 0; l < 4; ++l) {
            if (s == 0 && l == 0) continue;
            const BuildTerrainResultLevel& empty = Level(s, l);
            EXPECT_TRUE(empty.m_vertices.empty() && empty.m_positions.empty()) << s << " " << l;
            EXPECT_FALSE(empty.m_atlas) << s << " " << l;
        }

    // The atlas fetches the material's image through the classic texture
    // source: it was handed over with the rebuild, so nothing is asserted.
    ::tvk::test::AssertCapture asserts;
    const shared_ptr<::tvk::graphics::TextureAtlasReference> atlas = ground.m_atlas;
    EXPECT_TRUE(FramesUntil([&] { return atlas->CheckTexturesLoaded(); }));
    EXPECT_EQ(asserts.Count(), 0u) << asserts.LastMessage();
    EXPECT_EQ(m_images.GetImageCount(), 1u);
}

// The run fixture's village: its floors and the ground of its four map
// squares read from the test world's description (cachegen's reader gives
// the bytes the world serves), loaded and finished by the client's map
// builder into a scene of the build area the client has there, then rebuilt
// into patches. Every square the area reaches has lit, uneven ground.
TEST_F(TerrainPatchRebuild, TheTestWorldsVillageBuiltByTheMapBuilderBecomesPatches) {
    test::VillageScene village;
    ASSERT_NO_FATAL_FAILURE(village.Load(TVK_RUN_FIXTURE_DESCRIPTION));
    constexpr int32_t kOrigin = test::VillageScene::kOrigin;
    ASSERT_NO_FATAL_FAILURE(Rebuild(village.Scene(), vd2lib::CoordGrid(0, kOrigin, kOrigin)));
    ASSERT_EQ(m_results->m_root, vd2lib::CoordGrid(0, kOrigin, kOrigin));
    std::set<std::pair<int, int>> squares;
    for (const heptar::MapRebuildSquare& square : m_results->m_squares) {
        squares.insert({square.m_mapSquareX, square.m_mapSquareZ});
        const BuildTerrainResultLevel& ground = *square.m_levels[0];
        SCOPED_TRACE(testing::Message() << square.m_mapSquareX << "_" << square.m_mapSquareZ);
        ASSERT_FALSE(ground.m_faces.empty());
        EXPECT_EQ(ground.m_vertices.size(), ground.m_positions.size());
        EXPECT_EQ(ground.m_vertices.size(), ground.m_faces.size() * 3);
        EXPECT_TRUE(ground.m_atlas && ground.m_atlas->GetTextureAtlas());
        // The description's noise heights: the ground is not flat.
        EXPECT_LT(ground.m_bounds.GetMin().y, ground.m_bounds.GetMax().y);
        std::set<uint32_t> colours;
        for (const ::tvk::graphics::TerrainPatchVertex& v : ground.m_vertices)
            colours.insert(uint32_t(v.colour[0]) << 16 | uint32_t(v.colour[1]) << 8 | v.colour[2]);
        EXPECT_GT(colours.size(), 1u) << "lit and blended, not one colour";
    }
    EXPECT_EQ(squares, village.Loaded());
}

}  // namespace
}  // namespace tvk::quellmark::dash3d
