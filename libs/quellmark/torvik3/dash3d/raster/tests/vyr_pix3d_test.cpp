// The GPU 3-D rasteriser against the real render core on an Xvfb window:
// the triangle records and scene settings it leaves in the logic render
// state, and the colour-table and texture uploads it queues.
#include <gtest/gtest.h>

#include <memory>

#include "quellmark/quellrendercore/quell_render_core.h"
#include "quellmark/torvik3/dash3d/raster/vyr_pix3d.h"
#include "quellmark/torvik3/dash3d/render/tests/vyr_core_fixture.h"
#include "quellmark/torvik3/dash3d/texture/texture.h"
#include "quellmark/torvik3/vyrrenderer/vyr_renderer.h"

namespace tvk::quellmark::dash3d {
namespace {

using namespace test;

using VYRPix3DTest = VYRCoreFixture;

TEST_F(VYRPix3DTest, FlatAndGouraudRecordsCarryZoomColoursAndOpacity) {
    struct Case {
        int transparency;
        uint16_t flagsAndOpacity;
    };
    const Case cases[] = {{0, 0xFFFF}, {255, 0xFFFF}, {128, 0x80FF}, {1, 0x01FF}};
    m_pix->SetZoom(700);
    for (const Case& c : cases) {
        m_pix->SetTrans(c.transparency);
        m_pix->FlatTriangle(10, 20, 30, -5, 6, 7, 0x1234);
        const TriangleRenderable& flat = LastTriangle();
        m_pix->GouraudTriangle(10, 20, 30, -5, 6, 7, 0x1111, 0x2222, 0x3333);
        const TriangleRenderable& gouraud = LastTriangle();
        const int16_t xs[] = {-5, 6, 7}, ys[] = {10, 20, 30};
        const uint16_t colours[] = {0x1111, 0x2222, 0x3333};
        for (int i = 0; i < 3; ++i) {
            SCOPED_TRACE(testing::Message() << "transparency " << c.transparency << " vertex " << i);
            for (const TriangleVertexData* v : {&flat.vertices[i], &gouraud.vertices[i]}) {
                EXPECT_EQ(v->x, xs[i]);
                EXPECT_EQ(v->y, ys[i]);
                EXPECT_EQ(v->z, 700);
                EXPECT_EQ(v->atlasCell, 0);
                EXPECT_EQ(uint16_t(v->opacity << 8 | v->flags), c.flagsAndOpacity);
                EXPECT_EQ(v->u, 0);
                EXPECT_EQ(v->v, 0);
            }
            EXPECT_EQ(flat.vertices[i].colour, 0x1234);
            EXPECT_EQ(gouraud.vertices[i].colour, colours[i]);
        }
    }
}

TEST_F(VYRPix3DTest, TexturedRecordsTakeTheirCellShadeDepthAndTexels) {
    InstallTextures();
    struct Case {
        int texture;
        int light;
        uint16_t cell;
        uint16_t colour;
    };
    const Case cases[] = {{0, 0, 0x0001, 0x402}, {14, 1, 0x000F, 0x402}, {15, 200, 0x0100, 0x47E},
                          {1, 64, 0x0002, 0x440}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "texture " << c.texture << " light " << c.light);
        m_pix->TextureTriangleOpenGL(1, 2, 3, 4, 5, 6, 300, 310, 320, c.light, c.light, c.light, 0.0f, 0.5f, 1.0f,
                                     0.25f, -0.5f, 1.5f, c.texture);
        const TriangleRenderable& t = LastTriangle();
        const int16_t zs[] = {300, 310, 320}, us[] = {0, 64, 128}, vs[] = {32, -64, 192};
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(t.vertices[i].atlasCell, c.cell);
            EXPECT_EQ(t.vertices[i].colour, c.colour);
            EXPECT_EQ(t.vertices[i].z, zs[i]);
            EXPECT_EQ(t.vertices[i].u, us[i]);
            EXPECT_EQ(t.vertices[i].v, vs[i]);
            EXPECT_EQ(uint16_t(t.vertices[i].opacity << 8 | t.vertices[i].flags), 0xFFFF);
        }
    }
}

TEST_F(VYRPix3DTest, TexelsIncludeTheTexturesScrollOffsets) {
    InstallTextures();
    shared_ptr<Texture> scrolling = m_cache->GetTexture(3);
    ASSERT_TRUE(scrolling);
    scrolling->m_animOffsetU = 5;
    scrolling->m_animOffsetV = 9;
    m_pix->TextureTriangleOpenGL(1, 2, 3, 4, 5, 6, 300, 300, 300, 64, 64, 64, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 3);
    EXPECT_EQ(LastTriangle().vertices[0].u, 5 + 64);
    EXPECT_EQ(LastTriangle().vertices[0].v, 9 + 64);
}

TEST_F(VYRPix3DTest, ATextureWithoutPixelsIsDrawnInItsLitAverageColour) {
    InstallTextures();
    m_pix->SetZoom(512);
    m_pix->TextureTriangleOpenGL(1, 2, 3, 4, 5, 6, 300, 310, 320, 1, 127, 64, 0.0f, 0.5f, 1.0f, 0.0f, 0.5f, 1.0f,
                                 16);
    const TriangleRenderable& t = LastTriangle();
    const uint16_t colours[] = {0x2B82, 0x2BFE, uint16_t(Pix3D::TextureLightColour(0x2BFF, 64))};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(t.vertices[i].atlasCell, 0);
        EXPECT_EQ(t.vertices[i].colour, colours[i]);
        EXPECT_EQ(t.vertices[i].z, 512) << "the given depths are not used on this path";
        EXPECT_EQ(t.vertices[i].u, 0);
    }
}

TEST_F(VYRPix3DTest, SoftwareTexturedTrianglesSendNothing) {
    InstallTextures();
    m_pix->SetRenderZoom(512, 0);
    m_pix->TextureTriangle(1, 2, 3, 4, 5, 6, 7, 8, 9, 1, 2, 3, 4, 5, 6, 7, 8, 9, 0);
    m_pix->TextureTriangleAffine(1, 2, 3, 4, 5, 6, 7, 8, 9, 1, 2, 3, 4, 5, 6, 7, 8, 9, 0);
    EXPECT_TRUE(Renderables().empty());
    EXPECT_TRUE(m_core->AreUISceneSettingsPending()) << "the pending settings wait for a real triangle";
}

TEST_F(VYRPix3DTest, CalculateRenderDepthIs140ATile) {
    m_pix->CalculateRenderDepth(25);
    EXPECT_EQ(m_pix->GetRenderDepth(), 3500);
}

TEST_F(VYRPix3DTest, ScissorFollowsTheClipWindowInsideTheMaximumViewport) {
    struct Case {
        int left, top, right, bottom;
        math::Rect<int> scissor;
    };
    // The maximum viewport is (10 + 0, 20 + 0) to (10 + 300, 20 + 200).
    const Case cases[] = {
        {0, 0, 300, 200, {10, 20, -1, 200}},    // the whole viewport: no scissor
        {10, 10, 100, 110, {20, 30, 90, 100}},  // a window inside it
        {250, 150, 400, 300, {260, 170, 50, 50}},  // cut by the viewport's far edges
        {10, 50, 100, 50, {20, 70, -1, 0}},     // no height
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.left << "," << c.top << "," << c.right << "," << c.bottom);
        m_pix->SetMaxViewport(10, 20, 0, 0, 300, 200);
        EXPECT_EQ(m_pix->GetSceneSettings().scissor.width, -1);
        m_pix->SetRenderClipping(c.left, c.top, c.right, c.bottom);
        const math::Rect<int>& s = m_pix->GetSceneSettings().scissor;
        EXPECT_EQ(s.x, c.scissor.x);
        EXPECT_EQ(s.y, c.scissor.y);
        EXPECT_EQ(s.width, c.scissor.width);
        EXPECT_EQ(s.height, c.scissor.height);
        EXPECT_EQ(m_pix->GetXOrigin(), (c.right - c.left) / 2);
        EXPECT_EQ(m_pix->GetBoundRight(), (c.right - c.left) - (c.right - c.left) / 2);
    }
}

TEST_F(VYRPix3DTest, SettingsChangesReachTheDrawListOnceBeforeTheNextTriangle) {
    m_pix->SetMaxViewport(0, 0, 4, 8, 304, 208);
    m_pix->SetRenderZoom(600, 9);
    m_pix->SetRenderClipping(20, 20, 120, 90);
    m_pix->SetRenderOrigin(200, 150);
    EXPECT_TRUE(Renderables().empty()) << "settings wait for a triangle";
    m_pix->FlatTriangle(1, 2, 3, 4, 5, 6, 7);
    m_pix->FlatTriangle(1, 2, 3, 4, 5, 6, 7);
    ASSERT_EQ(Renderables().size(), 3u);
    ASSERT_EQ(Renderables()[0].GetType(), RenderableType::UISCENE_SETTINGS);
    const UISceneSettings& s = Renderables()[0].GetUISceneSettings();
    EXPECT_EQ(s.originX, 200 - 300 / 2);
    EXPECT_EQ(s.originY, 150 - 200 / 2);
    EXPECT_EQ(s.zoom, 600);
    EXPECT_EQ(s.zoom2, 9);
    EXPECT_EQ(s.scissor.x, 20);  // clip windows are placed from the viewport position
    EXPECT_EQ(s.scissor.y, 20);
    EXPECT_EQ(s.scissor.width, 100);
    EXPECT_EQ(s.scissor.height, 70);
    EXPECT_EQ(Renderables()[1].GetType(), RenderableType::TRIANGLE);
    EXPECT_EQ(Renderables()[2].GetType(), RenderableType::TRIANGLE);

    // A new clip window resets the origin offset.
    m_pix->SetRenderClipping(20, 20, 120, 90);
    m_pix->FlatTriangle(1, 2, 3, 4, 5, 6, 7);
    ASSERT_EQ(Renderables().size(), 5u);
    EXPECT_EQ(Renderables()[3].GetUISceneSettings().originX, 0);
    EXPECT_EQ(Renderables()[3].GetUISceneSettings().zoom, 600);
}

TEST_F(VYRPix3DTest, TheFlipCountsTheDrawListAndEmptiesTheNextOne) {
    for (int i = 0; i < 4; ++i) m_pix->FlatTriangle(1, 2, 3, 4, 5, 6, 7);
    m_core->FlipThreadRenderStates();
    EXPECT_EQ(m_core->GetLastNumVYRRenderables(), 4);
    EXPECT_TRUE(Renderables().empty());
    EXPECT_EQ(m_core->GetRenderStateVYR().m_renderables.size(), 4u);
    m_core->FlipThreadRenderStates();
    EXPECT_TRUE(Renderables().empty()) << "the list drawn last frame is emptied for the logic thread";
}

TEST_F(VYRPix3DTest, PrepareRenderQueuesTheColourTableAndTexturesOnceTheContextIsReady) {
    InstallTextures(false);
    VYRPix3D::m_needColTabUpdate = true;
    VYRPix3D::m_needUploadTextureData = true;
    // No flip yet: the logic side has not seen a ready context.
    m_pix->PrepareRender();
    EXPECT_TRUE(m_renderer.LogicThread_GetUploads().m_colourTable.empty());
    EXPECT_TRUE(VYRPix3D::m_needColTabUpdate);
    EXPECT_EQ(m_pix->GetCanvas(), m_screen->GetCurrentRenderCanvas());

    ASSERT_TRUE(m_core->CreateRenderingResources());
    m_core->FlipThreadRenderStates();
    ASSERT_TRUE(m_core->WasRenderContextReady());
    m_pix->PrepareRender();
    EXPECT_EQ(m_renderer.LogicThread_GetUploads().m_colourTable.size(), 65536u);
    EXPECT_EQ(m_renderer.LogicThread_GetUploads().m_textures.size(), 16u);
    EXPECT_FALSE(VYRPix3D::m_needColTabUpdate);
    EXPECT_FALSE(VYRPix3D::m_needUploadTextureData);

    // The scroll offsets of the textures go with every preparation.
    shared_ptr<Texture> scrolling = m_cache->GetTexture(3);
    scrolling->m_animOffsetU = 7;
    scrolling->m_animOffsetV = 11;
    m_pix->PrepareRender();
    EXPECT_EQ(m_core->GetLogicRenderState().m_textureXOffsets[3], 7);
    EXPECT_EQ(m_core->GetLogicRenderState().m_textureYOffsets[3], 11);
}

// The client may have no texture provider for this path: the scene is then
// drawn in its colours, so the colour table goes up without one.
TEST_F(VYRPix3DTest, TheColourTableIsQueuedWithoutATextureProvider) {
    Pix3D::SetTextures(nullptr);
    VYRPix3D::m_needColTabUpdate = true;
    VYRPix3D::m_needUploadTextureData = true;
    m_core->FlipThreadRenderStates();
    ASSERT_TRUE(m_core->WasRenderContextReady());
    m_pix->PrepareRender();
    EXPECT_EQ(m_renderer.LogicThread_GetUploads().m_colourTable.size(), 65536u);
    EXPECT_TRUE(m_renderer.LogicThread_GetUploads().m_textures.empty());
    EXPECT_FALSE(VYRPix3D::m_needColTabUpdate);
    EXPECT_TRUE(VYRPix3D::m_needUploadTextureData) << "the textures wait for a provider";
}

TEST_F(VYRPix3DTest, TexturesStayDueWhileTheRenderCoreHasNoResources) {
    InstallTextures(false);
    VYRPix3D::m_needUploadTextureData = false;
    m_core->FlipThreadRenderStates();
    ASSERT_TRUE(m_core->WasRenderContextReady());
    ASSERT_FALSE(m_core->TexturesUploaded());
    // The render core has no textures, so they are sent again at every
    // preparation until it has them.
    for (int frame = 0; frame < 2; ++frame) {
        m_renderer.LogicThread_GetUploads().m_textures.clear();
        m_pix->PrepareRender();
        EXPECT_EQ(m_renderer.LogicThread_GetUploads().m_textures.size(), 16u) << "frame " << frame;
    }
}

TEST_F(VYRPix3DTest, TexturesStayDueWhileOneOfThemCannotBeBuilt) {
    InstallTextures(true);
    ASSERT_TRUE(m_core->CreateRenderingResources());
    m_core->FlipThreadRenderStates();
    VYRPix3D::m_needUploadTextureData = true;
    m_pix->PrepareRender();
    EXPECT_TRUE(m_renderer.LogicThread_GetUploads().m_textures.empty());
    EXPECT_TRUE(VYRPix3D::m_needUploadTextureData);
}

TEST_F(VYRPix3DTest, AGammaChangeReachesTheTexturesAndQueuesBothUploadsAgain) {
    InstallTextures(false);
    ASSERT_TRUE(m_core->CreateRenderingResources());
    m_core->FlipThreadRenderStates();
    VYRPix3D::m_needColTabUpdate = false;
    // The renderer's construction made the colour table due.
    m_pix->PrepareRender();
    VYRRenderer::LogicToRenderData& uploads = m_renderer.LogicThread_GetUploads();
    EXPECT_EQ(uploads.m_colourTable.size(), 65536u);
    ASSERT_EQ(uploads.m_textures.size(), 16u);
    const Array<uint32_t> before = uploads.m_textures[0];
    uploads = VYRRenderer::LogicToRenderData();
    m_pix->PrepareRender();
    EXPECT_TRUE(uploads.m_colourTable.empty());
    EXPECT_TRUE(uploads.m_textures.empty());

    EXPECT_TRUE(m_renderer.SetGamma(0.5f));
    m_pix->PrepareRender();
    EXPECT_EQ(uploads.m_colourTable.size(), 65536u);
    ASSERT_EQ(uploads.m_textures.size(), 16u);
    EXPECT_NE(uploads.m_textures[0], before) << "the textures are built for the new gamma";

    // Without a texture provider the gamma is only stored.
    uploads = VYRRenderer::LogicToRenderData();
    Pix3D::SetTextures(nullptr);
    EXPECT_FALSE(m_renderer.SetGamma(0.7f));
    EXPECT_FLOAT_EQ(m_renderer.GetGamma(), 0.7f);
    m_pix->PrepareRender();
    EXPECT_TRUE(uploads.m_colourTable.empty());
}

}  // namespace
}  // namespace tvk::quellmark::dash3d
