#pragma once
// The classic GPU path end to end on a real window and Mesa, for picture
// tests: a logic thread draws through the GPU toolkit's 3-D rasteriser,
// model renderer and world renderer, presents at the renderer's frame
// barrier, and the render thread transforms, sorts and draws what it took.
// Frames are grabbed by the screenshot grabber and compared with golden
// PNGs; the colour table is rebuilt with its small random change of
// brightness, so a channel may differ by a few levels.
#include <GL/glew.h>

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "golden_image.h"
#include "hal/render/context/render_context.h"
#include "png_read.h"
#include "quellmark/quellrendercore/quell_render_core.h"
#include "quellmark/quellrendercore/tests/core_test_app.h"
#include "quellmark/torvik3/dash3d/model/model_lit_impl.h"
#include "quellmark/torvik3/dash3d/raster/vyr_pix3d.h"
#include "quellmark/torvik3/dash3d/render/vyr_model_lit_renderer.h"
#include "quellmark/torvik3/dash3d/render/vyr_world_renderer.h"
#include "quellmark/torvik3/dash3d/model/tests/model_fixture.h"
#include "quellmark/torvik3/dash3d/texture/tests/texture_fixture.h"
#include "quellmark/torvik3/dash3d/texture/texture_cache.h"
#include "quellmark/torvik3/graphics/toolkit/vyr_pix_screen.h"
#include "quellmark/torvik3/graphics/toolkit/vyr_pix_toolkit.h"
#include "quellmark/torvik3/vyrrenderer/tests/vyr_window_fixture.h"
#include "quellmark/torvik3/vyrrenderer/vyr_renderer.h"

namespace tvk::quellmark::dash3d::test {

using Section = QuellRenderCore_RenderThread_JavaStyle::VertexBufferSection;
using Mode = QuellRenderCore_RenderThread_JavaStyle::StencilMode;

constexpr int W = int(tvk::test::CoreAppFixture::WIDTH);
constexpr int H = int(tvk::test::CoreAppFixture::HEIGHT);
constexpr int ZOOM = 256;

constexpr int PackHSL(int hue, int saturation, int lightness) { return (hue << 10) | (saturation << 7) | lightness; }
constexpr int RED = PackHSL(0, 7, 64);
constexpr int GREEN = PackHSL(21, 7, 64);
constexpr int BLUE = PackHSL(43, 7, 64);
constexpr int DARK_RED = PackHSL(0, 7, 16), LIGHT_RED = PackHSL(0, 7, 112);

inline void AddFace(ModelRecord& m, int x, int y, int z, int size, uint16_t colour) {
    AddFrontTriangle(m, x, y, z, size, colour);
}

inline shared_ptr<ModelLitImpl> Lit(const ModelRecord& record) {
    shared_ptr<ModelUnlitImpl> unlit = Decode(record, ModelLayout::OB2);
    return static_pointer_cast<ModelLitImpl>(unlit->Light(64, 768, -50, -10, -50));
}

// What the logic thread has to draw with.
struct Logic {
    VYRPix3D& pix;
    VYRModelLitRenderer& models;
    graphics::VYRPixScreen& screen;
    VYRWorldRenderer& world;
    graphics::VYRPixToolkit& toolkit;
};

class TrianglePathGpuFixture : public torvik3::test::VYRWindowFixture {
protected:
    void SetUp() override {
        CoreAppFixture::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        InitTrig();
        Pix3D::InitColourTable(0.8);
        StartCore("triangle-path-gpu");
        if (HasFatalFailure()) return;
        m_savedProvider = Pix3D::GetTextures();
        m_cache = make_shared<TextureCache>(*m_textures.archive, *m_sprites.archive, 64, 1.0, 128);
        Pix3D::SetTextures(m_cache);
        VYRPix3D::m_needColTabUpdate = true;
        VYRPix3D::m_needUploadTextureData = true;
        ModelLitRenderer_drawModels = true;
    }

    void BeforeShutdown() override {
        StopCore();
        Pix3D::SetTextures(m_savedProvider);
        VYRPix3D::m_needColTabUpdate = false;
        VYRPix3D::m_needUploadTextureData = true;
        ModelLitRenderer_drawModels = true;
    }

    // The logic thread: a warm-up frame (the colour table and textures go
    // up with the first flip that saw a ready context), then each step on
    // a freshly prepared view over the whole window, presented.
    void StartLogic(std::vector<std::function<void(Logic&)>> steps) {
        m_logic = std::thread([this, steps = std::move(steps)] {
            QuellRenderCore_LogicThread_Common& logic = *m_core;
            logic.SetThreadID();
            m_renderer.LogicThread_Init();
            // The game window's toolkit: its screen, and the rasteriser and
            // renderers built on it.
            graphics::VYRPixToolkit toolkit(W, H, W, H, &m_renderer);
            VYRPix3D& pix = *toolkit.GetPix3D();
            graphics::VYRPixScreen& screen = toolkit.GetScreen();
            Logic l{pix, *toolkit.getWorldRenderer().GetModelLitRenderer(), screen, toolkit.getWorldRenderer(), toolkit};
            const auto prepare = [&] {
                pix.PrepareRender();
                pix.SetMaxViewport(0, 0, 0, 0, W, H);
                pix.SetRenderClipping(0, 0, W, H);
                pix.SetRenderZoom(ZOOM, 0);
                pix.CalculateRenderDepth(25);
            };
            prepare();
            screen.Render(0, 0);
            for (const auto& step : steps) {
                prepare();
                step(l);
                screen.Render(0, 0);
            }
        });
    }

    // One app frame, grabbed; the picture as RGBA bytes.
    std::vector<uint8_t> FrameGrabbed(const char* name) {
        const tvk::test::RgbaImage image = GrabFrame(name);
        EXPECT_EQ(int(image.width), W);
        EXPECT_EQ(int(image.height), H);
        return image.rgba;
    }
    // The frame against golden (a PNG in dir), within 8 levels a channel.
    std::string MatchesIn(const std::vector<uint8_t>& frame, const std::string& dir, const char* golden) const {
        tvk::test::GoldenTolerance tolerance;
        tolerance.channelTolerance = 8;
        return tvk::test::CompareWithGoldenWithin(frame, W, H, dir + "/" + golden, tolerance);
    }
#ifdef TVK_RENDER_GOLDEN_DIR
    std::string Matches(const std::vector<uint8_t>& frame, const char* golden) const {
        return MatchesIn(frame, TVK_RENDER_GOLDEN_DIR, golden);
    }
#endif
    const uint8_t* Pixel(const std::vector<uint8_t>& frame, int x, int y) const {
        return &frame[(size_t(y) * W + size_t(x)) * 4];
    }
    std::vector<Mode> DrawnModes() const {
        std::vector<Mode> out;
        for (const Section& s : m_core->GetReadSections()) out.push_back(s.m_stencilMode);
        return out;
    }

    SpriteArchive m_sprites =
        MakeSpriteArchive({SquareSprite(128, RampPalette(), [](int x, int y) { return 1 + ((x / 16 + y / 16) % 2) * 100 + x % 16; })});
    SpriteArchive m_textures = MakeTextureArchive(std::vector<cachegen::TextureRecord>(4, OneLayer(0, 0x2BFF)));
    shared_ptr<TextureCache> m_cache;
    shared_ptr<TextureProvider> m_savedProvider;
};

}  // namespace tvk::quellmark::dash3d::test
