// The GUI manager's builders beyond the plain quad on Mesa: the corners
// and texture rectangles that rotation, tiling, gradients, float quads,
// triangle lists and lines make (read from the open batch), and pictures of
// sprites, tiled sprites, rotated pictures, gradients, triangles and lines
// against their golden PNGs.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "golden_image.h"
#include "graphics/graphicutils/texture_creation.h"
#include "graphics/marrow7/gui/gui_manager.h"
#include "graphics/marrow7/tests/mw7_core_fixture.h"

namespace tvk::graphics {
namespace {

constexpr float kPi = 3.14159265358979f;
constexpr uint32_t kWidth = 160;
constexpr uint32_t kHeight = 90;

class GUIBuildersTest : public test::MW7CoreFixture {
protected:
    void SetUp() override {
        MW7CoreFixture::SetUp();
        if (IsSkipped()) return;
        m_core->BeginFrame();
        // 64 x 64: the left half red, the right half blue, a white top row.
        std::vector<uint8_t> texels;
        for (int y = 0; y < 64; ++y)
            for (int x = 0; x < 64; ++x) {
                if (y == 0) {
                    texels.insert(texels.end(), {255, 255, 255, 255});
                } else if (x < 32) {
                    texels.insert(texels.end(), {255, 0, 0, 255});
                } else {
                    texels.insert(texels.end(), {0, 0, 255, 255});
                }
            }
        m_texture = graphicutils::CreateHALTexture2D(64, 64, texels.data(), 1, uint32_t(texels.size()), false, false,
                                                     false, render::TextureFormatType::RGBA8, 0);
        ASSERT_TRUE(m_texture);
    }
    void TearDown() override {
        if (!IsSkipped()) {
            Gui().RemoveCurrentTexture(m_texture.get());
            m_texture.reset();
            m_sprite.reset();
        }
        MW7CoreFixture::TearDown();
    }
    GUIManager& Gui() { return m_core->GetGUIManager(); }
    // A frame of the interface over a black picture of the window's size.
    GUIManager& Begin() {
        Gui().Begin(PictureState(math::Vector4T<float>(0.0f, 0.0f, 0.0f, 1.0f)));
        return Gui();
    }
    // Ends the interface's frame and the core's.
    void End() {
        Gui().End();
        m_core->OnEndFrame();
    }
    // The corners of the last quad queued, in interface units (y down).
    std::vector<std::pair<int, int>> LastCorners() {
        const std::vector<GUIManagerVertex>& v = Gui().GetQuadVertices();
        const uint32_t at = (Gui().GetCurrentBatchSize() - 1) * 4;
        const int H = Gui().GetLastViewportHeight();
        std::vector<std::pair<int, int>> out;
        for (uint32_t i = 0; i < 4; ++i) out.push_back({v[at + i].x, H - v[at + i].y});
        return out;
    }
    const GUIManagerVertex& LastVertex(uint32_t corner) {
        return Gui().GetQuadVertices()[(Gui().GetCurrentBatchSize() - 1) * 4 + corner];
    }

    shared_ptr<render::Texture2D> m_texture;
    shared_ptr<SpriteAtlasReference> m_sprite;
};

using Corners = std::vector<std::pair<int, int>>;

TEST_F(GUIBuildersTest, RotationTurnsTheCornersClockwiseAboutTheMiddle) {
    GUIManager& gui = Begin();
    gui.AddElementRotated(0, 0, 40, 20, 0xFFFFFFFF, 0.0f, 0.0f, 1.0f, 1.0f, m_texture.get(), GUIManager::BLEND_ALPHA,
                          0.0f);
    EXPECT_EQ(LastCorners(), (Corners{{0, 0}, {40, 0}, {40, 20}, {0, 20}}));
    EXPECT_FLOAT_EQ(LastVertex(0).extentU, -1.0f);
    // A quarter turn: (30, -10), (30, 30), (10, 30), (10, -10) before
    // truncation, which may land a unit either side of each.
    gui.AddElementRotated(0, 0, 40, 20, 0xFFFFFFFF, 0.0f, 0.0f, 1.0f, 1.0f, m_texture.get(), GUIManager::BLEND_ALPHA,
                          kPi / 2);
    const Corners expected = {{30, -10}, {30, 30}, {10, 30}, {10, -10}};
    const Corners got = LastCorners();
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_NEAR(got[i].first, expected[i].first, 1) << i;
        EXPECT_NEAR(got[i].second, expected[i].second, 1) << i;
    }
    // Mirrored coordinates become mirrored geometry with ordered ones.
    gui.AddElementRotated(0, 0, 40, 20, 0xFFFFFFFF, 1.0f, 0.0f, 0.0f, 1.0f, m_texture.get(), GUIManager::BLEND_ALPHA,
                          kPi);
    EXPECT_FLOAT_EQ(LastVertex(0).u, 0.0f);
    EXPECT_NEAR(LastCorners()[0].first, 0, 1);  // (40, 0) turned half round the middle
    EXPECT_NEAR(LastCorners()[0].second, 20, 1);
    // Skipped while rotated elements are switched off.
    const uint32_t before = gui.GetCurrentBatchSize();
    GUIManager::m_skipRotatedElements = true;
    gui.AddElementRotated(0, 0, 40, 20, 0xFFFFFFFF, 0.0f, 0.0f, 1.0f, 1.0f, m_texture.get(), GUIManager::BLEND_ALPHA,
                          1.0f);
    GUIManager::m_skipRotatedElements = false;
    EXPECT_EQ(gui.GetCurrentBatchSize(), before);
    // Four free corners all beyond one clipping edge are dropped; one inside keeps the quad whole.
    m_core->SetClippingRectangle(100, 100, 50, 50, true);
    const float outX[4] = {0, 10, 10, 0};
    const float ys[4] = {120, 120, 130, 130};
    gui.AddElementInnerClipped(outX, ys, 0xFFFFFFFF, 0, 0, 1, 1, nullptr, nullptr, false, GUIManager::BLEND_ALPHA);
    EXPECT_EQ(gui.GetCurrentBatchSize(), before);
    const float acrossX[4] = {90, 110, 110, 90};
    gui.AddElementInnerClipped(acrossX, ys, 0xFFFFFFFF, 0, 0, 1, 1, nullptr, nullptr, false, GUIManager::BLEND_ALPHA);
    EXPECT_EQ(LastCorners()[0], std::make_pair(90, 120));
    m_core->SetClippingRectangle(-1, -1, 0, 0, true);
    End();
}

TEST_F(GUIBuildersTest, TilingRepeatsThePictureAtItsTextureSize) {
    GUIManager& gui = Begin();
    struct Case {
        const char* what;
        uint32_t padLeft, maxTilesX;
        uint32_t quads;
        int x2;          // right edge of the first quad
        float extentU;   // positive: the coordinate wraps
        float ubAfter;   // u at the right corners
    };
    const Case cases[] = {
        {"one quad over two tiles", 0, 0, 1, 10 + 128, 1.0f, 2.0f},
        {"at most one tile, stretched", 0, 1, 1, 10 + 100, -1.0f, 1.0f},
        {"padded: one quad a tile", 2, 0, 2, 10 + 2 + 64, -1.0f, 1.0f},
    };
    for (const Case& c : cases) {
        const uint32_t before = gui.GetCurrentBatchSize();
        gui.AddElementTiled(10, 10, 110, 50, 0xFFFFFFFF, 0.0f, 0.0f, 1.0f, 1.0f, m_texture.get(),
                            GUIManager::BLEND_ALPHA, c.padLeft, 0, 0, 0, c.maxTilesX, 0);
        ASSERT_EQ(gui.GetCurrentBatchSize() - before, c.quads) << c.what;
        const GUIManagerVertex& first = gui.GetQuadVertices()[before * 4 + 1];
        EXPECT_EQ(first.x, c.x2) << c.what;
        EXPECT_FLOAT_EQ(first.extentU, c.extentU) << c.what;
        EXPECT_FLOAT_EQ(first.u, c.ubAfter) << c.what;
    }
    // Rotated tiles start their bounding box at (x1, y1) whatever the centre.
    gui.AddElementRotatedTiled(10, 10, 74, 74, 0xFFFFFFFF, 0.0f, 0.0f, 1.0f, 1.0f, m_texture.get(),
                               GUIManager::BLEND_ALPHA, kPi / 2, 500.0f, 500.0f);
    const Corners tile = LastCorners();
    int minX = 1 << 20, minY = 1 << 20;
    for (const auto& [x, y] : tile) {
        minX = std::min(minX, x);
        minY = std::min(minY, y);
    }
    EXPECT_NEAR(minX, 10, 1);
    EXPECT_NEAR(minY, 10, 1);
    // The other way from AddElementRotated: the first corner goes to the bottom left.
    EXPECT_NEAR(tile[0].first, 10, 1);
    EXPECT_NEAR(tile[0].second, 74, 1);
    End();
}

TEST_F(GUIBuildersTest, FloatQuadsKeepTheirFractionsInABatchOfTheirOwn) {
    GUIManager& gui = Begin();
    const float H = float(gui.GetLastViewportHeight());
    gui.AddColouredRectangle(0, 0, 4, 4, 0xFFFFFFFF, GUIManager::BLEND_ALPHA);
    gui.AddElementPrecise(10.5f, 10.25f, 20.75f, 30.0f, 0xFFFFFFFF, 0.0f, 0.0f, 1.0f, 1.0f, m_texture.get(),
                          GUIManager::BLEND_ALPHA);
    EXPECT_EQ(gui.RenderCallsThisFrame(), 1u);  // another batch kind: the quads went first
    EXPECT_EQ(gui.GetBatchMode(), GUIManager::BATCH_PRECISE_QUADS);
    const GUIManagerVertexPrecise* v = gui.GetPreciseQuadVertices().data();
    EXPECT_FLOAT_EQ(v[0].x, 10.5f);
    EXPECT_FLOAT_EQ(v[0].y, H - 10.25f);
    EXPECT_FLOAT_EQ(v[2].x, 20.75f);
    EXPECT_FLOAT_EQ(v[2].y, H - 30.0f);
    EXPECT_FLOAT_EQ(v[0].extentU, -1.0f);
    // Clipped at 15.5: a float edge moves the texture coordinate with it.
    m_core->SetClippingRectangle(15, 0, 100, 100, true);
    gui.AddElementPrecise(10.0f, 0.0f, 20.0f, 10.0f, 0xFFFFFFFF, 0.0f, 0.0f, 1.0f, 1.0f, m_texture.get(),
                          GUIManager::BLEND_ALPHA);
    EXPECT_FLOAT_EQ(v[4].x, 15.0f);
    EXPECT_FLOAT_EQ(v[4].u, 0.5f);
    m_core->SetClippingRectangle(-1, -1, 0, 0, true);
    // A quarter turn about the middle, as for the 16-bit form but unrounded.
    gui.AddElementPrecise(0.0f, 0.0f, 40.0f, 20.0f, 0xFFFFFFFF, 0.0f, 0.0f, 1.0f, 1.0f, m_texture.get(),
                          GUIManager::BLEND_ALPHA, kPi / 2);
    EXPECT_NEAR(v[8].x, 30.0f, 1e-4f);
    EXPECT_NEAR(H - v[8].y, -10.0f, 1e-4f);
    EXPECT_NEAR(v[9].x, 30.0f, 1e-4f);
    EXPECT_NEAR(H - v[9].y, 30.0f, 1e-4f);
    // The 129th float quad of one state starts a second draw.
    const uint32_t draws = gui.RenderCallsThisFrame();
    for (uint32_t i = gui.GetCurrentBatchSize(); i < GUIManager::MAX_PRECISE_QUADS + 1; ++i) {
        gui.AddElementPrecise(0.0f, 0.0f, 1.0f, 1.0f, 0xFFFFFFFF, 0.0f, 0.0f, 1.0f, 1.0f, m_texture.get(),
                              GUIManager::BLEND_ALPHA);
    }
    EXPECT_EQ(gui.RenderCallsThisFrame(), draws + 1);
    EXPECT_EQ(gui.GetCurrentBatchSize(), 1u);
    End();
}

TEST_F(GUIBuildersTest, GradientsTakeOneQuadOrThreeBands) {
    GUIManager& gui = Begin();
    const int H = gui.GetLastViewportHeight();
    gui.AddHorizontalGradientRectangle(0, 0, 50, 8, 0xFF0000FF, 0x0000FFFF, GUIManager::BLEND_ALPHA, 5, false);
    EXPECT_EQ(gui.GetCurrentBatchSize(), 1u);
    // The single quad's top edge is 5 below y.
    EXPECT_EQ(LastCorners(), (Corners{{0, 5}, {50, 5}, {50, 8}, {0, 8}}));
    EXPECT_EQ(LastVertex(0).colour, 0xFF0000FFu);
    EXPECT_EQ(LastVertex(1).colour, 0x0000FFFFu);
    EXPECT_EQ(LastVertex(0).u, GUIManager::UNTEXTURED);
    EXPECT_FLOAT_EQ(LastVertex(0).extentU, 1.0f);
    gui.AddHorizontalGradientRectangle(0, 100, 50, 20, 0xFF0000FF, 0x0000FFFF, GUIManager::BLEND_ALPHA, 5, false);
    EXPECT_EQ(gui.GetCurrentBatchSize(), 4u);
    const GUIManagerVertex* top = &gui.GetQuadVertices()[4];
    EXPECT_EQ(H - top[0].y, 100);
    EXPECT_EQ(H - top[1].y, 105);
    EXPECT_EQ(top[1].x, top[2].x);  // a triangle: two corners coincide
    EXPECT_EQ(top[1].y, top[2].y);
    // Clipped to zero width: nothing.
    m_core->SetClippingRectangle(200, 0, 0, 400, true);
    gui.AddHorizontalGradientRectangle(150, 0, 50, 20, 0xFF0000FF, 0x0000FFFF, GUIManager::BLEND_ALPHA, 0, false);
    EXPECT_EQ(gui.GetCurrentBatchSize(), 4u);
    m_core->SetClippingRectangle(-1, -1, 0, 0, true);
    // Lines are thin rectangles.
    gui.AddHorizontalLine(10, 5, 11, 1, 0x00FF00FF, GUIManager::BLEND_ALPHA);
    EXPECT_EQ(LastCorners(), (Corners{{10, 5}, {21, 5}, {21, 6}, {10, 6}}));
    gui.AddVerticalLine(10, 5, 11, 2, 0x00FF00FF, GUIManager::BLEND_ALPHA);
    EXPECT_EQ(LastCorners(), (Corners{{10, 5}, {12, 5}, {12, 16}, {10, 16}}));
    End();
}

TEST_F(GUIBuildersTest, LinesJoinTheOpenBatchAsRectanglesBandsOrNativeLines) {
    GUIManager& gui = Begin();
    const int H = gui.GetLastViewportHeight();
    gui.AddColouredRectangle(0, 0, 1, 1, 0xFFFFFFFF, GUIManager::BLEND_ALPHA);
    // Straight and one unit thick while quads are open: a rectangle, both ends included.
    gui.AddGeneralLine(10, 5, 20, 5, 1.0f, 0xFF0000FF, GUIManager::BLEND_ALPHA);
    EXPECT_EQ(gui.GetBatchMode(), GUIManager::BATCH_QUADS);
    EXPECT_EQ(LastCorners(), (Corners{{10, 5}, {21, 5}, {21, 6}, {10, 6}}));
    // Three thick: a band six wide among the triangles.
    gui.AddGeneralLine(10, 50, 30, 50, 3.0f, 0xFF0000FF, GUIManager::BLEND_ALPHA);
    EXPECT_EQ(gui.GetBatchMode(), GUIManager::BATCH_DYNAMIC);
    ASSERT_EQ(gui.GetTriangleVertices().size(), 4u);
    EXPECT_EQ(gui.GetTriangleIndices(), (std::vector<uint16_t>{0, 1, 2, 0, 2, 3}));
    EXPECT_EQ(gui.GetCurrentBatchSize(), 6u);
    const std::vector<GUIManagerVertex>& band = gui.GetTriangleVertices();
    EXPECT_EQ(band[0].x, 10);
    EXPECT_EQ(H - band[0].y, 47);
    EXPECT_EQ(band[2].x, 30);
    EXPECT_EQ(H - band[2].y, 53);
    EXPECT_EQ(band[0].u, GUIManager::UNTEXTURED);
    // A diagonal without an open line batch is a band too.
    gui.AddGeneralLine(0, 0, 10, 10, 1.0f, 0xFF0000FF, GUIManager::BLEND_ALPHA);
    EXPECT_EQ(gui.GetTriangleVertices().size(), 8u);
    EXPECT_EQ(gui.GetTriangleIndices()[6], 4u);  // after the first band's vertices
    // Forced native: a line batch, the colour byte-reversed; then a
    // compatible line joins it natively.
    gui.AddGeneralLine(0, 0, 10, 10, 1.0f, 0x11223344, GUIManager::BLEND_ALPHA, true);
    EXPECT_EQ(gui.GetBatchMode(), GUIManager::BATCH_LINES);
    EXPECT_EQ(gui.GetLineVertices()[0].colour, 0x44332211u);
    EXPECT_EQ(gui.GetLineVertices()[1].x, 10);
    EXPECT_EQ(H - gui.GetLineVertices()[1].y, 10);
    gui.AddGeneralLine(5, 0, 15, 30, 1.0f, 0x11223344, GUIManager::BLEND_ALPHA);
    EXPECT_EQ(gui.GetBatchMode(), GUIManager::BATCH_LINES);
    EXPECT_EQ(gui.GetCurrentBatchSize(), 2u);
    // Degenerate and wholly clipped lines add nothing.
    gui.AddGeneralLine(3, 3, 3, 3, 1.0f, 0x11223344, GUIManager::BLEND_ALPHA, true);
    m_core->SetClippingRectangle(50, 50, 10, 10, true);
    gui.AddGeneralLine(0, 0, 40, 0, 1.0f, 0x11223344, GUIManager::BLEND_ALPHA, true);
    m_core->SetClippingRectangle(-1, -1, 0, 0, true);
    EXPECT_EQ(gui.GetCurrentBatchSize(), 2u);
    End();
}

TEST_F(GUIBuildersTest, TriangleListsAreCulledByTheirPointsAndCarryTheirColoursAndUVs) {
    GUIManager& gui = Begin();
    const std::vector<int32_t> triangle = {10, 10, 30, 10, 20, 30};
    const std::vector<int32_t> indices = {0, 1, 2};
    m_core->SetClippingRectangle(100, 100, 10, 10, true);
    gui.AddColouredTriangleList(triangle, indices, 0x00FF00FF, GUIManager::BLEND_ALPHA);
    EXPECT_EQ(gui.GetCurrentBatchSize(), 0u);  // no point inside
    gui.AddColouredTriangleList(triangle, indices, 0x00FF00FF, GUIManager::BLEND_ALPHA, true);
    EXPECT_EQ(gui.GetCurrentBatchSize(), 3u);
    m_core->SetClippingRectangle(-1, -1, 0, 0, true);
    gui.AddColouredTriangleList({}, {}, 0x00FF00FF, GUIManager::BLEND_ALPHA);  // empty: nothing
    EXPECT_EQ(gui.GetCurrentBatchSize(), 3u);
    // Per-point colours, and fixed-point UVs on a texture.
    const std::vector<int32_t> coloured = {0, 0, int32_t(0xFF0000FF), 10, 0, int32_t(0x0000FFFF), 0, 10,
                                           int32_t(0x00FF00FF)};
    gui.AddTriangleListInner(coloured, indices, GUIManager::TRIANGLE_LIST_HAS_COLOUR, 0xFFFFFFFF, 0.0f, 0.0f, nullptr,
                             GUIManager::BLEND_ALPHA, false);
    EXPECT_EQ(gui.GetTriangleVertices()[4].colour, 0x0000FFFFu);
    EXPECT_EQ(gui.GetTriangleIndices()[3], 3u);
    const std::vector<int32_t> textured = {0, 0, 0, 0, 10, 0, 1 << 20, 0, 0, 10, 0, 1 << 19};
    const uint32_t draws = gui.RenderCallsThisFrame();
    gui.AddTexturedTriangleList(textured, indices, 0xFFFFFFFF, m_texture.get(), GUIManager::BLEND_ALPHA);
    // The open batch had no texture: it takes this one, and the list joins it.
    EXPECT_EQ(gui.RenderCallsThisFrame(), draws);
    EXPECT_EQ(gui.GetCurrentTexture(), m_texture.get());
    ASSERT_EQ(gui.GetTriangleVertices().size(), 9u);
    const GUIManagerVertex& last = gui.GetTriangleVertices().back();
    EXPECT_FLOAT_EQ(last.v, 0.5f);
    EXPECT_FLOAT_EQ(gui.GetTriangleVertices()[7].u, 1.0f);
    EXPECT_FLOAT_EQ(last.extentU, 1.0f);
    End();
}

TEST_F(GUIBuildersTest, PicturesAndLinesAnchoredIn3DLandWhereTheirPointsProject) {
    GUIManager& gui = Begin();
    const int W = gui.GetLastViewportWidth();
    const int H = gui.GetLastViewportHeight();
    // Halves x and y, keeps w at 1 and z at the point's z.
    math::Matrix44T<float> half;
    half.m[0].x = 0.5f;
    half.m[1].y = 0.5f;
    const math::Matrix44T<float>& I = math::Matrix44T<float>::IDENTITY;
    gui.AddElementIn3DSpace(math::Vector3T<float>(1.0f, 1.0f, 0.0f), 10, 6, half, I, 0xFFFFFFFF, 0.0f, 0.0f, 1.0f,
                            1.0f, nullptr, GUIManager::BLEND_ALPHA, true, 2, 1);
    // x: W * 0.75 - 2; y: H * 0.75 - 1, not flipped.
    const int x = int(float(W) * 0.75f - 2.0f);
    const int y = int(float(H) * 0.75f - 1.0f);
    EXPECT_EQ(LastCorners()[0], std::make_pair(x, y));
    EXPECT_EQ(LastCorners()[2], std::make_pair(x + 10, y + 6));
    // Divided by z instead: z is 0, so nothing is added.
    const uint32_t before = gui.GetCurrentBatchSize();
    gui.AddElementIn3DSpace(math::Vector3T<float>(1.0f, 1.0f, 0.0f), 10, 6, half, I, 0xFFFFFFFF, 0.0f, 0.0f, 1.0f,
                            1.0f, nullptr, GUIManager::BLEND_ALPHA, false, 0, 0);
    EXPECT_EQ(gui.GetCurrentBatchSize(), before);
    // A line in 3-D is flipped in y; two ends on one screen point add nothing.
    gui.AddLineIn3DSpace(math::Vector3T<float>(-1.0f, 1.0f, 0.0f), math::Vector3T<float>(1.0f, 1.0f, 0.0f), 1.0f,
                         half, I, 0xFF0000FF, GUIManager::BLEND_ALPHA, false);
    // Straight and thin among open quads: a rectangle from W/4 at H/4.
    EXPECT_EQ(LastCorners()[0], std::make_pair(W / 4, H / 4));
    const uint32_t quads = gui.GetCurrentBatchSize();
    math::Matrix44T<float> flat;
    flat.m[0].x = 0.0f;
    gui.AddLineIn3DSpace(math::Vector3T<float>(-1.0f, 0.0f, 0.0f), math::Vector3T<float>(1.0f, 0.0f, 0.0f), 1.0f,
                         flat, I, 0xFF0000FF, GUIManager::BLEND_ALPHA, false);
    EXPECT_EQ(gui.GetCurrentBatchSize(), quads);
    End();
}

TEST_F(GUIBuildersTest, TrianglesBandsAndNativeLinesDrawAsTheGoldenShows) {
    GUIManager& gui = Gui();
    gui.SetProjection(ProjectionMode::PROJECTION_CUSTOM, int32_t(kWidth), int32_t(kHeight));
    gui.Begin(PictureState(math::Vector4T<float>(0x22 / 255.0f, 0x22 / 255.0f, 0x22 / 255.0f, 1.0f), kWidth,
                           kHeight));
    gui.AddColouredTriangleList({10, 10, 60, 10, 10, 60}, {0, 1, 2}, 0x00FF00FF, GUIManager::BLEND_NONE);
    gui.AddGeneralLine(70, 10, 150, 60, 4.0f, 0xFF8000FF, GUIManager::BLEND_NONE);
    gui.AddGeneralLine(10, 80, 150, 80, 1.0f, 0x4080FFFF, GUIManager::BLEND_NONE, true);
    gui.AddGeneralLine(100, 70, 150, 85, 1.0f, 0x4080FFFF, GUIManager::BLEND_NONE);
    gui.End();
    EXPECT_EQ(gui.RenderCallsThisFrame(), 2u);  // the triangle and the band; the lines
    const std::vector<uint32_t> picture = Picture();
    EXPECT_EQ(PixelAt(picture, 15, 15), 0xFF00FF00u);
    EXPECT_EQ(PixelAt(picture, 55, 55), 0xFF222222u);
    EXPECT_EQ(PixelAt(picture, 110, 35), 0xFFFF8000u);  // the band's middle
    // The native line, its colour read back in the right order.
    int blue = 0;
    for (uint32_t y = 78; y <= 82; ++y) blue += PixelAt(picture, 40, y) == 0xFF4080FFu ? 1 : 0;
    EXPECT_EQ(blue, 1);
    EXPECT_EQ(test::CompareWithGolden(picture.data(), int(kWidth), int(kHeight),
                                      std::string(TVK_GOLDEN_DIR) + "/gui_lines.png"),
              "");
    m_core->OnEndFrame();
}

TEST_F(GUIBuildersTest, SpritesTilingRotationAndGradientsDrawAsTheGoldenShows) {
    // A 16 x 16 runtime sprite: green with a yellow top-left quarter.
    std::vector<uint8_t> pixels;
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) {
            const bool corner = x < 8 && y < 8;
            pixels.insert(pixels.end(), {uint8_t(corner ? 255 : 0), 255, 0, 255});
        }
    const int32_t margins[4] = {0, 0, 0, 0};
    m_sprite = m_core->GetTextureManager().GetSpriteAtlasManager().AddRuntimeSprite(
        pixels.data(), 16, 16, 0, margins, SpriteAtlasManager::NullSpriteAtlas);
    ASSERT_TRUE(m_sprite && m_sprite->IsReady());
    GUIManager& gui = Gui();
    gui.SetProjection(ProjectionMode::PROJECTION_CUSTOM, int32_t(kWidth), int32_t(kHeight));
    gui.Begin(PictureState(math::Vector4T<float>(0x22 / 255.0f, 0x22 / 255.0f, 0x22 / 255.0f, 1.0f), kWidth,
                           kHeight));
    gui.AddSprite(4, 4, 32, 32, 0xFFFFFFFF, m_sprite, GUIManager::BLEND_ALPHA);
    gui.AddSpriteTiled(40, 4, 40, 24, 0xFFFFFFFF, m_sprite, GUIManager::BLEND_ALPHA);
    gui.AddElementRotated(100, 10, 140, 30, 0xFFFFFFFF, 0.0f, 0.0f, 1.0f, 1.0f, m_texture.get(),
                          GUIManager::BLEND_ALPHA, kPi / 4);
    gui.AddHorizontalGradientRectangle(4, 50, 64, 30, 0xFF0000FF, 0x0000FFFF, GUIManager::BLEND_ALPHA, 8, false);
    gui.AddHorizontalGradientRectangle(80, 50, 64, 30, 0xFF0000FF, 0x0000FFFF, GUIManager::BLEND_ALPHA, 8, true);
    gui.AddElementPrecise(150.5f, 4.0f, 158.5f, 12.0f, 0xFFFFFFFF, 0.0f, 0.0f, 1.0f, 1.0f, nullptr,
                          GUIManager::BLEND_ALPHA);
    gui.End();
    const std::vector<uint32_t> picture = Picture();
    EXPECT_EQ(PixelAt(picture, 154, 8), 0xFFFFFFFFu);
    EXPECT_EQ(PixelAt(picture, 149, 8), 0xFF222222u);
    EXPECT_EQ(PixelAt(picture, 5, 5), 0xFFFFFF00u);     // the sprite's yellow corner, stretched
    EXPECT_EQ(PixelAt(picture, 30, 30), 0xFF00FF00u);
    EXPECT_EQ(PixelAt(picture, 57, 5), 0xFFFFFF00u);    // the second tile's corner
    EXPECT_EQ(PixelAt(picture, 70, 14), 0xFF00FF00u);
    EXPECT_EQ(PixelAt(picture, 81, 10), 0xFF222222u);   // clipped to the rectangle
    // The gradient runs from red at its left edge to blue at its right.
    const uint32_t leftEdge = PixelAt(picture, 4, 65);
    const uint32_t rightEdge = PixelAt(picture, 67, 65);
    EXPECT_GT(int((leftEdge >> 16) & 0xFF), 230);
    EXPECT_LT(int(leftEdge & 0xFF), 25);
    EXPECT_GT(int(rightEdge & 0xFF), 230);
    EXPECT_LT(int((rightEdge >> 16) & 0xFF), 25);
    EXPECT_EQ(test::CompareWithGolden(picture.data(), int(kWidth), int(kHeight),
                                      std::string(TVK_GOLDEN_DIR) + "/gui_builders.png"),
              "");
    m_core->OnEndFrame();
}

}  // namespace
}  // namespace tvk::graphics
