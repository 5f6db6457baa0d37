// The GUI manager's quad batches drawn on Mesa into a target set of the
// window's size: a picture of coloured, outlined, blended, textured and
// clipped rectangles against its golden PNG, with the batches behind it
// asserted; the admission rule (what joins a batch, what flushes it); the
// corners, UVs and sprite rectangles of one quad; the zoom projection; and
// the end of frame.
#include "graphics/marrow7/gui/gui_manager.h"

#include <gtest/gtest.h>

#include <array>
#include <string>

#include "assert_capture.h"
#include "golden_image.h"
#include "graphics/graphicutils/texture_creation.h"
#include "graphics/marrow7/tests/mw7_core_fixture.h"
#include "log_capture.h"

namespace tvk::graphics {
namespace {

using render::TextureFormatType;

class GUIManagerTest : public test::MW7CoreFixture {
protected:
    void SetUp() override {
        MW7CoreFixture::SetUp();
        if (IsSkipped()) return;
        m_core->BeginFrame();
        // 2 x 2: red, green / blue, white.
        const uint8_t texels[16] = {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 255, 255};
        m_texture = graphicutils::CreateHALTexture2D(2, 2, texels, 1, sizeof(texels), false, false, false,
                                                     TextureFormatType::RGBA8, 0);
        m_other = graphicutils::CreateHALTexture2D(2, 2, texels, 1, sizeof(texels), false, false, false,
                                                   TextureFormatType::RGBA8, 0);
        ASSERT_TRUE(m_texture && m_other);
    }
    void TearDown() override {
        if (!IsSkipped()) {
            Gui().RemoveCurrentTexture(m_texture.get());
            Gui().RemoveCurrentTexture(m_other.get());
            m_texture.reset();
            m_other.reset();
        }
        MW7CoreFixture::TearDown();
    }
    GUIManager& Gui() { return m_core->GetGUIManager(); }
    std::string Golden(const char* name) const { return std::string(TVK_GOLDEN_DIR) + "/" + name; }

    shared_ptr<render::Texture2D> m_texture;
    shared_ptr<render::Texture2D> m_other;
};

TEST_F(GUIManagerTest, RectanglesOutlinesBlendsTexturesAndClippingDrawAsTheGoldenShows) {
    GUIManager& gui = Gui();
    gui.Begin(PictureState(math::Vector4T<float>(0x22 / 255.0f, 0x22 / 255.0f, 0x22 / 255.0f, 1.0f)));
    gui.AddColouredRectangle(4, 4, 20, 12, 0xFF0000FF, GUIManager::BLEND_NONE);
    gui.AddOutline(30, 4, 24, 16, 2, 0x00FF00FF, GUIManager::BLEND_NONE);
    // Half-transparent white over the red and the background.
    gui.AddColouredRectangle(14, 8, 20, 16, 0xFFFFFF80, GUIManager::BLEND_ALPHA);
    // The texture, each texel 8 x 8 pixels, point-sampled.
    gui.AddTexturedRectangle(60, 4, 16, 16, 0xFFFFFFFF, math::Rect<float>(0.0f, 0.0f, 1.0f, 1.0f), m_texture.get(),
                             GUIManager::BLEND_ALPHA);
    // Clipped to its left half: only the red and blue texels remain.
    m_core->SetClippingRectangle(4, 30, 8, 30, true);
    gui.AddTexturedRectangle(4, 30, 16, 16, 0xFFFFFFFF, math::Rect<float>(0.0f, 0.0f, 1.0f, 1.0f), m_texture.get(),
                             GUIManager::BLEND_ALPHA);
    m_core->SetClippingRectangle(-1, -1, 0, 0, true);
    gui.End();
    // The opaque pair; the blended untextured rectangle, which the textured
    // ones join (a batch without a texture takes the first that comes).
    EXPECT_EQ(gui.RenderCallsThisFrame(), 2u);

    const std::vector<uint32_t> picture = Picture();
    const std::pair<std::array<uint32_t, 2>, uint32_t> kPixels[] = {
        {{5, 5}, 0xFFFF0000},   {{0, 0}, 0xFF222222},   {{31, 5}, 0xFF00FF00},  {{40, 10}, 0xFF222222},
        {{20, 12}, 0xFFFF8080}, {{60, 4}, 0xFFFF0000},  {{75, 4}, 0xFF00FF00},  {{60, 19}, 0xFF0000FF},
        {{75, 19}, 0xFFFFFFFF}, {{4, 30}, 0xFFFF0000},  {{11, 45}, 0xFF0000FF}, {{13, 35}, 0xFF222222},
    };
    for (const auto& [at, colour] : kPixels) {
        const uint32_t got = PixelAt(picture, at[0], at[1]);
        // Blending rounds either way by one step.
        for (int shift : {0, 8, 16}) {
            EXPECT_NEAR(int((got >> shift) & 0xFF), int((colour >> shift) & 0xFF), 1) << at[0] << ',' << at[1];
        }
    }
    EXPECT_EQ(test::CompareWithGolden(picture.data(), int(WINDOW_WIDTH), int(WINDOW_HEIGHT),
                                      Golden("gui_rectangles.png")),
              "");
    m_core->OnEndFrame();
}

TEST_F(GUIManagerTest, WhatJoinsTheOpenBatchAndWhatFlushesIt) {
    GUIManager& gui = Gui();
    gui.Begin(PictureState(math::Vector4T<float>(0.0f, 0.0f, 0.0f, 1.0f)));
    struct Step {
        const char* what;
        uint32_t colour;
        GUIManager::BlendMode blend;
        const render::Texture* texture;
        uint32_t draws;  // flushes so far, after the element
        uint32_t batch;  // elements in the open batch
    };
    const Step kSteps[] = {
        {"first textured", 0xFFFFFFFF, GUIManager::BLEND_ALPHA, m_texture.get(), 0, 1},
        {"same texture", 0xFFFFFFFF, GUIManager::BLEND_ALPHA, m_texture.get(), 0, 2},
        {"untextured joins", 0x00FF00FF, GUIManager::BLEND_ALPHA, nullptr, 0, 3},
        {"opaque unblended joins", 0x00FF00FF, GUIManager::BLEND_NONE, nullptr, 0, 4},
        {"unblended with alpha FE flushes", 0x00FF00FE, GUIManager::BLEND_NONE, nullptr, 1, 1},
        {"a texture joins the batch that has none", 0xFFFFFFFF, GUIManager::BLEND_NONE, m_other.get(), 1, 2},
        {"another texture flushes", 0xFFFFFFFF, GUIManager::BLEND_NONE, m_texture.get(), 2, 1},
        {"premultiplied flushes", 0xFFFFFFFF, GUIManager::BLEND_PREMULTIPLIED_ALPHA, m_other.get(), 3, 1},
    };
    for (const Step& s : kSteps) {
        gui.AddElement(0, 0, 4, 4, s.colour, 0.0f, 0.0f, 1.0f, 1.0f, s.texture, s.blend);
        EXPECT_EQ(gui.RenderCallsThisFrame(), s.draws) << s.what;
        EXPECT_EQ(gui.GetCurrentBatchSize(), s.batch) << s.what;
    }
    EXPECT_TRUE(gui.GetEffects().Contains(PREMULTIPLY_ALPHA) == false);  // set only when that batch draws
    gui.Render();
    EXPECT_TRUE(gui.GetEffects().Contains(PREMULTIPLY_ALPHA));
    EXPECT_TRUE(gui.GetEffects().Contains(DIFFUSE_MAP));
    gui.Render();  // nothing queued: nothing drawn
    EXPECT_EQ(gui.RenderCallsThisFrame(), 4u);

    // The 4097th quad of one state starts a second draw.
    for (uint32_t i = 0; i < GUIManager::MAX_QUADS + 1; ++i) {
        gui.AddColouredRectangle(0, 0, 1, 1, 0x102030FF, GUIManager::BLEND_ALPHA);
    }
    EXPECT_EQ(gui.RenderCallsThisFrame(), 5u);
    EXPECT_EQ(gui.GetCurrentBatchSize(), 1u);
    gui.End();
    EXPECT_EQ(gui.RenderCallsThisFrame(), 6u);
    EXPECT_EQ(gui.GetBlendMode(), GUIManager::BLEND_NONE);
    m_core->OnEndFrame();
}

// A texture released once its batch has drawn (the world map's ground
// pictures go so) is never bound again: the batches after it hold no
// pointer to it, and a textured element joins an open batch that has none.
TEST_F(GUIManagerTest, ADrawnBatchForgetsItsTexture) {
    GUIManager& gui = Gui();
    gui.Begin(PictureState(math::Vector4T<float>(0.0f, 0.0f, 0.0f, 1.0f)));
    shared_ptr<render::Texture2D> passing = graphicutils::CreateHALTexture2D(
        1, 1, std::array<uint8_t, 4>{1, 2, 3, 255}.data(), 1, 4, false, false, false, TextureFormatType::RGBA8, 0);
    ASSERT_TRUE(passing);
    gui.AddTexturedRectangle(0, 0, 4, 4, 0xFFFFFFFF, math::Rect<float>(0.0f, 0.0f, 1.0f, 1.0f), passing.get(),
                             GUIManager::BLEND_ALPHA);
    EXPECT_EQ(gui.GetCurrentTexture(), passing.get());
    gui.Render();
    EXPECT_EQ(gui.GetCurrentTexture(), nullptr);
    passing.reset();
    // Untextured, in the same blend as the batch before: drawn without a texture.
    gui.AddColouredRectangle(0, 0, 4, 4, 0x102030FF, GUIManager::BLEND_ALPHA);
    EXPECT_EQ(gui.GetCurrentTexture(), nullptr);
    gui.Render();
    EXPECT_FALSE(gui.GetEffects().Contains(DIFFUSE_MAP));
    // An untextured batch takes the first texture that comes, without a draw.
    const uint32_t draws = gui.RenderCallsThisFrame();
    gui.AddColouredRectangle(0, 0, 4, 4, 0x102030FF, GUIManager::BLEND_ALPHA);
    gui.AddTexturedRectangle(0, 0, 4, 4, 0xFFFFFFFF, math::Rect<float>(0.0f, 0.0f, 1.0f, 1.0f), m_texture.get(),
                             GUIManager::BLEND_ALPHA);
    EXPECT_EQ(gui.RenderCallsThisFrame(), draws);
    EXPECT_EQ(gui.GetCurrentBatchSize(), 2u);
    EXPECT_EQ(gui.GetCurrentTexture(), m_texture.get());
    gui.End();
    EXPECT_EQ(gui.GetCurrentTexture(), nullptr);
    m_core->OnEndFrame();
}

TEST_F(GUIManagerTest, AQuadsCornersUVsAndSpriteRectangle) {
    GUIManager& gui = Gui();
    gui.Begin(PictureState(math::Vector4T<float>(0.0f, 0.0f, 0.0f, 1.0f)));
    const int32_t H = gui.GetLastViewportHeight();
    ASSERT_EQ(H, int32_t(WINDOW_HEIGHT));
    struct Case {
        const char* what;
        int32_t left;  // clipping edge, -1 for none
        uint32_t repeatU, repeatV;
        float ua, va, ub, vb;
        std::array<float, 4> corner0;  // x, y (flipped), u, v of the first corner
        float ubAfter, vbAfter;
        std::array<float, 4> rectangle;  // min u, min v, extent u, extent v
    };
    const Case kCases[] = {
        {"clipped at 30", 30, 1, 1, 0.0f, 0.0f, 1.0f, 1.0f, {30, float(H - 0), 0.3f, 0.0f}, 1.0f, 1.0f, {0, 0, -1, -1}},
        {"repeated 3 and 2", -1, 3, 2, 0.1f, 0.2f, 0.2f, 0.4f, {0, float(H - 0), 0.1f, 0.2f}, 0.4f, 0.6f,
         {0.1f, 0.2f, 0.1f, 0.2f}},
    };
    for (const Case& c : kCases) {
        if (c.left >= 0) m_core->SetClippingRectangle(c.left, 0, 1000, 1000, true);
        gui.AddElementInner(0, 0, 100, 20, 0xFFFFFFFF, c.ua, c.va, c.ub, c.vb, m_texture.get(), nullptr, false,
                            GUIManager::BLEND_ALPHA, c.repeatU, c.repeatV);
        m_core->SetClippingRectangle(-1, -1, 0, 0, true);
        const std::vector<GUIManagerVertex>& v = gui.GetQuadVertices();
        const uint32_t at = (gui.GetCurrentBatchSize() - 1) * 4;
        EXPECT_EQ(v[at].x, int16_t(c.corner0[0])) << c.what;
        EXPECT_EQ(v[at].y, int16_t(c.corner0[1])) << c.what;
        EXPECT_FLOAT_EQ(v[at].u, c.corner0[2]) << c.what;
        EXPECT_FLOAT_EQ(v[at].v, c.corner0[3]) << c.what;
        EXPECT_EQ(v[at + 2].y, int16_t(H - 20)) << c.what;  // the third corner is (x2, y2)
        EXPECT_FLOAT_EQ(v[at + 2].u, c.ubAfter) << c.what;
        EXPECT_FLOAT_EQ(v[at + 2].v, c.vbAfter) << c.what;
        EXPECT_FLOAT_EQ(v[at].minU, c.rectangle[0]) << c.what;
        EXPECT_FLOAT_EQ(v[at].minV, c.rectangle[1]) << c.what;
        EXPECT_FLOAT_EQ(v[at].extentU, c.rectangle[2]) << c.what;
        EXPECT_FLOAT_EQ(v[at].extentV, c.rectangle[3]) << c.what;
    }
    // Untextured corners carry the marker coordinate; a zero-width rectangle is still a quad.
    gui.AddColouredRectangle(10, 10, 0, 5, 0x11223344, GUIManager::BLEND_ALPHA);
    const GUIManagerVertex& plain = gui.GetQuadVertices()[(gui.GetCurrentBatchSize() - 1) * 4];
    EXPECT_EQ(plain.u, GUIManager::UNTEXTURED);
    EXPECT_EQ(plain.v, GUIManager::UNTEXTURED);
    EXPECT_EQ(plain.colour, 0x11223344u);
    // Culled outside the clipping rectangle: nothing added.
    const uint32_t before = gui.GetCurrentBatchSize();
    m_core->SetClippingRectangle(50, 50, 10, 10, true);
    gui.AddColouredRectangle(0, 0, 10, 10, 0xFFFFFFFF, GUIManager::BLEND_ALPHA);
    EXPECT_EQ(gui.GetCurrentBatchSize(), before);
    gui.AddColouredRectangle(40, 40, 10, 10, 0xFFFFFFFF, GUIManager::BLEND_ALPHA);  // touches: kept
    EXPECT_EQ(gui.GetCurrentBatchSize(), before + 1);
    m_core->SetClippingRectangle(-1, -1, 0, 0, true);
    gui.End();
    m_core->OnEndFrame();
}

TEST_F(GUIManagerTest, AZoomNarrowerThanTheViewportIsWidenedAboutItsCentre) {
    GUIManager& gui = Gui();
    // The interface is 96 x 64 (aspect 1.5): 30 x 30 widens to 45 x 30.
    gui.SetProjectionOverride(10, 10, 30, 30);
    EXPECT_FALSE(gui.ProjectionExceedsViewport());
    gui.SetProjectionOverride(0, 0, 30, 30);
    EXPECT_TRUE(gui.ProjectionExceedsViewport());  // x = 0 - (45 - 30) / 2 = -7
    {
        GUIProjectionSaveRestore saved(gui);
        gui.SetProjection(ProjectionMode::PROJECTION_CUSTOM, 36, 32);
        EXPECT_EQ(gui.GetLastViewportWidth(), 36);
        EXPECT_EQ(gui.GetProjectionMode(), ProjectionMode::PROJECTION_CUSTOM);
    }
    EXPECT_EQ(gui.GetProjectionMode(), ProjectionMode::PROJECTION_INTERFACE);
    EXPECT_EQ(gui.GetLastViewportWidth(), int32_t(WINDOW_WIDTH));
    EXPECT_EQ(gui.GetProjectionOverrideRect().width, 30u);
    gui.ResetProjectionOverride();
    EXPECT_FALSE(gui.ProjectionExceedsViewport());
    m_core->OnEndFrame();
}

TEST_F(GUIManagerTest, LeftoversAreDroppedAtTheEndOfTheFrameAndBuffersAgeOut) {
    GUIManager& gui = Gui();
    gui.Begin(PictureState(math::Vector4T<float>(0.0f, 0.0f, 0.0f, 1.0f)));
    gui.AddColouredRectangle(0, 0, 4, 4, 0xFFFFFFFF, GUIManager::BLEND_ALPHA);
    gui.Render();
    gui.AddColouredRectangle(0, 0, 4, 4, 0xFFFFFFFF, GUIManager::BLEND_ALPHA);
    gui.AddColouredRectangle(0, 0, 4, 4, 0xFFFFFFFF, GUIManager::BLEND_ALPHA);
    // Left queued: End is what would draw them.
    {
        test::LogCapture log;
        test::AssertCapture asserts;
        m_core->OnEndFrame();
        EXPECT_TRUE(log.Contains("GUIManager frame ended while 2 elements are still waiting to be rendered"));
        EXPECT_EQ(asserts.LastMessage(), "GUIManager has leaked DrawCallStates, check Begin/End calls");
    }
    EXPECT_EQ(gui.GetCurrentBatchSize(), 0u);
    gui.Render();  // the dropped elements never draw
    EXPECT_EQ(gui.RenderCallsThisFrame(), 0u);
    gui.End();
    // One buffer per flush; each lives through six more rotations, the newest always.
    gui.Begin(PictureState(math::Vector4T<float>(0.0f, 0.0f, 0.0f, 1.0f)));
    gui.AddColouredRectangle(0, 0, 4, 4, 0xFFFFFFFF, GUIManager::BLEND_ALPHA);
    gui.End();
    EXPECT_EQ(gui.GetQuadBufferCount(), 2u);
    for (int frame = 0; frame < 7; ++frame) m_core->OnEndFrame();
    EXPECT_EQ(gui.GetQuadBufferCount(), 1u);
}

TEST_F(GUIManagerTest, UploadedBytesAreCountedUntilTheFrameEnds) {
    GUIManager& gui = Gui();
    gui.Begin(PictureState(math::Vector4T<float>(0.0f, 0.0f, 0.0f, 1.0f)));
    for (int i = 0; i < 3; ++i) gui.AddColouredRectangle(4 * i, 0, 4, 4, 0xFF0000FF, GUIManager::BLEND_NONE);
    gui.End();
    EXPECT_EQ(gui.RenderCallsThisFrame(), 1u);
    EXPECT_EQ(gui.BytesUploadedThisFrame(), 3u * 4 * sizeof(GUIManagerVertex));
    gui.Begin(PictureState(math::Vector4T<float>(0.0f, 0.0f, 0.0f, 1.0f)));
    gui.AddGeneralLine(0.0f, 0.0f, 10.0f, 7.0f, 1.0f, 0x00FF00FF, GUIManager::BLEND_NONE, true);
    gui.End();
    EXPECT_EQ(gui.BytesUploadedThisFrame(), 3u * 4 * sizeof(GUIManagerVertex) + 2 * sizeof(GUIManagerLineVertex));
    m_core->OnEndFrame();
    EXPECT_EQ(gui.BytesUploadedThisFrame(), 0u);
}

TEST_F(GUIManagerTest, ElementsWithoutABeginAssert) {
    test::AssertCapture asserts;
    Gui().AddColouredRectangle(0, 0, 4, 4, 0xFFFFFFFF, GUIManager::BLEND_ALPHA);
    EXPECT_EQ(asserts.LastMessage(),
              "Ensure Begin() is called with a valid DrawCallState before submitting GUI elements to draw");
    EXPECT_EQ(Gui().GetCurrentBatchSize(), 0u);
    m_core->OnEndFrame();
}

}  // namespace
}  // namespace tvk::graphics
