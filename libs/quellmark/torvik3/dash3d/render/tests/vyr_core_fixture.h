#pragma once
// The GPU 3-D rasteriser over the real render core on an Xvfb window, with
// textures from our own encoders: what the rasteriser and the model
// renderer leave in the logic render state is read back from it.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "quellmark/quellrendercore/quell_render_core.h"
#include "quellmark/quellrendercore/tests/core_test_app.h"
#include "quellmark/torvik3/dash3d/raster/vyr_pix3d.h"
#include "quellmark/torvik3/dash3d/texture/tests/texture_fixture.h"
#include "quellmark/torvik3/dash3d/texture/texture_cache.h"
#include "quellmark/torvik3/graphics/toolkit/vyr_pix_screen.h"
#include "quellmark/torvik3/vyrrenderer/vyr_renderer.h"

namespace tvk::quellmark::dash3d::test {

class VYRCoreFixture : public tvk::test::CoreAppFixture {
public:
    void SetUp() override {
        CoreAppFixture::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        m_core = std::make_unique<QuellRenderCore_Impl>(*m_app);
        QuellRenderCore_RenderThread_Common& render = *m_core;
        render.SetThreadID();
        QuellRenderCore_LogicThread_Common& logic = *m_core;
        logic.SetThreadID();
        m_screen = std::make_unique<graphics::VYRPixScreen>(320, 240, 320, 240, &m_renderer);
        m_pix = std::make_unique<VYRPix3D>(*m_screen, &m_renderer);
        m_savedProvider = Pix3D::GetTextures();
    }
    void BeforeShutdown() override {
        Pix3D::SetTextures(m_savedProvider);
        VYRPix3D::m_needColTabUpdate = false;
        VYRPix3D::m_needUploadTextureData = true;
        m_pix.reset();
        m_screen.reset();
        if (m_core && m_core->TexturesUploaded()) m_core->DestroyRenderingResources();
        m_core.reset();
    }

    const std::vector<Renderable>& Renderables() { return m_core->GetLogicRenderState().m_renderables; }
    // The last triangle sent.
    const TriangleRenderable& LastTriangle() {
        EXPECT_FALSE(Renderables().empty());
        EXPECT_EQ(Renderables().back().GetType(), RenderableType::TRIANGLE);
        return Renderables().back().GetTriangle();
    }

    // Sixteen textures over one built sprite; with `waiting`, texture 16
    // names a sprite that does not exist yet, so it never has pixels.
    static std::vector<cachegen::TextureRecord> TextureRecords(bool waiting) {
        std::vector<cachegen::TextureRecord> records(16, OneLayer(0, 0x2BFF));
        records[3] = OneLayer(0, 0x2BFF, 1, 2);  // scrolls
        if (waiting) records.push_back(OneLayer(40, 0x2BFF));
        return records;
    }
    void InstallTextures(bool waiting = true) {
        SpriteArchive& textures = waiting ? m_textures : m_builtTextures;
        m_cache = make_shared<TextureCache>(*textures.archive, *m_sprites.archive, 64, 1.0, 128);
        Pix3D::SetTextures(m_cache);
    }

    VYRRenderer m_renderer;
    std::unique_ptr<QuellRenderCore_Impl> m_core;
    std::unique_ptr<graphics::VYRPixScreen> m_screen;
    std::unique_ptr<VYRPix3D> m_pix;
    // Built in place: an archive points into its own loader.
    SpriteArchive m_sprites =
        MakeSpriteArchive({SquareSprite(128, RampPalette(), [](int x, int) { return 1 + x % 128; })});
    SpriteArchive m_textures = MakeTextureArchive(TextureRecords(true));
    SpriteArchive m_builtTextures = MakeTextureArchive(TextureRecords(false));
    shared_ptr<TextureCache> m_cache;
    shared_ptr<TextureProvider> m_savedProvider;
    // The triangles of the draw list, without the scene settings.
    std::vector<TriangleRenderable> Triangles() {
        std::vector<TriangleRenderable> out;
        for (const Renderable& r : Renderables())
            if (r.GetType() == RenderableType::TRIANGLE) out.push_back(r.GetTriangle());
        return out;
    }
};

}  // namespace tvk::quellmark::dash3d::test
