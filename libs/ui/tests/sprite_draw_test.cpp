// Sprite data and button elements drawn on Mesa through the core's GUI
// manager and sprite atlases: a 16 x 16 sprite of our sprite encoder (red
// corners, green edges, blue centre) nine-sliced, sliced across, tiled and
// stretched, an unset edge drawn as none, a button's tint applied once; the
// sprite hash and the atlas reference's states; the picture against its
// golden PNG.
#include <gtest/gtest.h>

#include <vector>

#include "cachegen/sprite_encoder.h"
#include "golden_image.h"
#include "graphics/marrow7/gui/gui_manager.h"
#include "graphics/marrow7/materials/spriteatlas/sprite_atlas_manager.h"
#include "graphics/marrow7/tests/mw7_core_fixture.h"
#include "ui/components/button_element.h"
#include "ui/components/sprite_data.h"

namespace tvk::ui {
namespace {

using graphics::GUIManager;
constexpr uint32_t kWidth = 200;
constexpr uint32_t kHeight = 100;
constexpr int32_t kSprite = 1234;
constexpr int32_t kSheet = 1235;  // 16 x 64, white: eight bands of a button
constexpr uint32_t kRed = 0xFFFF0000u, kGreen = 0xFF00FF00u, kBlue = 0xFF0000FFu, kBack = 0xFF222222u;

cachegen::CaskFixtureGroup SpriteGroup(uint32_t id, int32_t w, int32_t h, bool sliced) {
    cachegen::SpriteFile file;
    file.fullWidth = w;
    file.fullHeight = h;
    file.palette = {0xFF0000, 0x00FF00, 0x0000FF, 0xFFFFFF};
    cachegen::SpriteImage image;
    image.width = w;
    image.height = h;
    for (int32_t y = 0; y < h; ++y)
        for (int32_t x = 0; x < w; ++x) {
            const bool edgeX = x < 4 || x >= w - 4, edgeY = y < 4 || y >= h - 4;
            image.indices.push_back(!sliced ? 4 : edgeX && edgeY ? 1 : (edgeX || edgeY) ? 2 : 3);
        }
    file.sprites.push_back(image);
    cachegen::CaskFixtureGroup group;
    group.id = id;
    group.files = {cachegen::EncodeSpriteFile(file)};
    return group;
}

test::GoldenTolerance Within2() {
    test::GoldenTolerance tolerance;
    tolerance.channelTolerance = 2;
    return tolerance;
}

class SpriteDrawTest : public test::MW7CoreFixture {
protected:
    void SetUp() override {
        m_sprites.groups = {SpriteGroup(kSprite, 16, 16, true), SpriteGroup(kSheet, 16, 64, false)};
        MW7CoreFixture::SetUp();
        if (IsSkipped()) return;
        m_core->BeginFrame();
    }
    void TearDown() override {
        if (!IsSkipped()) Gui().RemoveCurrentTexture(Gui().GetCurrentTexture());
        MW7CoreFixture::TearDown();
    }
    GUIManager& Gui() { return m_core->GetGUIManager(); }
    graphics::SpriteAtlasManager& Atlases() { return m_core->GetTextureManager().GetSpriteAtlasManager(); }
    // Loads the sprite and gives its texture and UV rectangle.
    bool Ready(SpriteData& sprite, const render::Texture*& texture, math::Rect<float>& uv) {
        if (!FramesUntil([&] { return &sprite.LoadSpriteAtlasReference(Atlases(), false) == &DataStatus::READY; }))
            return false;
        texture = sprite.GetSpriteAtlasReference()->GetSpriteAtlas()->GetHALTexture().get();
        uv = sprite.GetSpriteMapping(Atlases(), false);
        return texture != nullptr;
    }
};

TEST_F(SpriteDrawTest, HashAndAtlasReferenceStates) {
    SpriteData none;
    EXPECT_EQ(&none.LoadSpriteAtlasReference(Atlases(), false), &DataStatus::MISSING);
    SpriteData alpha;
    alpha.SetSpriteID(kSprite);
    alpha.SetSpriteUseAlpha(true);
    alpha.LoadSpriteAtlasReference(Atlases(), false);
    EXPECT_EQ(alpha.GetSpriteHash(), int64_t(kSprite) | int64_t(1) << 18);
    // Each field has its own bits: a large outline or id does not reach the shadow.
    SpriteData wide;
    wide.SetSpriteID(0x3FFFF);
    wide.SetSpriteOutline(0xFF);
    wide.LoadSpriteAtlasReference(Atlases(), false);
    EXPECT_EQ(wide.GetSpriteHash(), int64_t(0x1FFFF) | int64_t(3) << 19);
    wide.SetSpriteTiling(true);  // not part of the identity
    EXPECT_NE(wide.GetSpriteHash(), -1);
    wide.SetSpriteShadowRGB(0xABCDEF);
    EXPECT_EQ(wide.GetSpriteHash(), -1);
    // An object-sprite hash the manager does not know never becomes ready.
    SpriteData obj;
    obj.SetSpriteID(5);
    EXPECT_EQ(&obj.LoadSpriteAtlasReference(Atlases(), true), &DataStatus::NOTLOADED);
    EXPECT_EQ(obj.GetSpriteMapping(Atlases(), true).width, 0.0f);
    SpriteData loaded;
    loaded.SetSpriteID(kSprite);
    const render::Texture* texture = nullptr;
    math::Rect<float> uv;
    ASSERT_TRUE(Ready(loaded, texture, uv));
    EXPECT_GT(uv.width, 0.0f);
    loaded.Reset();
    EXPECT_FALSE(loaded.GetSpriteAtlasReference());
}

TEST_F(SpriteDrawTest, SlicedTiledAndStretchedSpritesDrawAsTheGoldenShows) {
    SpriteData nine;
    nine.SetSpriteID(kSprite);
    nine.SetVisualMargin(Margin(4));
    const render::Texture* texture = nullptr;
    math::Rect<float> uv;
    ASSERT_TRUE(Ready(nine, texture, uv));
    SpriteData across;  // edges left and right only, centre tiled
    across.SetSpriteID(kSprite);
    across.SetVisualMargin(Margin(4, 0, 4, 0));
    across.SetSpriteTiling(true);
    SpriteData unset;  // an unset left edge is no edge at all
    unset.SetSpriteID(kSprite);
    unset.SetVisualMargin(Margin(255, 0, 4, 0));
    SpriteData tinted;  // stretched, half alpha over the background
    tinted.SetSpriteID(kSprite);
    tinted.SetSpriteAlpha(128);

    Gui().SetProjection(graphics::ProjectionMode::PROJECTION_CUSTOM, int32_t(kWidth), int32_t(kHeight));
    Gui().Begin(PictureState(math::Vector4T<float>(0x22 / 255.0f, 0x22 / 255.0f, 0x22 / 255.0f, 1.0f), kWidth,
                             kHeight));
    nine.DrawSpriteSlice(*m_core, 10, 10, 60, 40, 0xFFFFFFFF, uv, texture, 0.0f);
    across.DrawSpriteSlice(*m_core, 80, 10, 100, 16, 0xFFFFFFFF, uv, texture, 0.0f);
    unset.DrawSpriteSlice(*m_core, 80, 40, 40, 16, 0xFFFFFFFF, uv, texture, 0.0f);
    tinted.DrawSpriteSlice(*m_core, 130, 40, 32, 32, 0xFFFFFFFF, uv, texture, 0.0f);
    nine.DrawSpriteSlice(*m_core, 10, 60, 60, 30, 0xFFFFFF00, uv, texture, 0.0f);  // alpha 0: nothing
    Gui().End();
    const std::vector<uint32_t> picture = Picture();
    // The nine-slice: corners stay 4 pixels, edges and centre stretch.
    EXPECT_EQ(PixelAt(picture, 11, 11), kRed);
    EXPECT_EQ(PixelAt(picture, 68, 48), kRed);
    EXPECT_EQ(PixelAt(picture, 40, 11), kGreen);
    EXPECT_EQ(PixelAt(picture, 11, 30), kGreen);
    EXPECT_EQ(PixelAt(picture, 40, 30), kBlue);  // filtered towards the edges, so well inside
    EXPECT_EQ(PixelAt(picture, 25, 20), kBlue);
    // Across: the centre band repeats at its 8 texels across.
    EXPECT_EQ(PixelAt(picture, 81, 2 + 10), kRed);
    EXPECT_EQ(PixelAt(picture, 90, 12), kGreen);
    EXPECT_EQ(PixelAt(picture, 90, 18), kBlue);
    EXPECT_EQ(PixelAt(picture, 178, 12), kRed);
    EXPECT_EQ(PixelAt(picture, 181, 12), kBack);  // clipped to the rectangle
    // Unset left edge: the left column is the centre's start, not 255 pixels of edge.
    EXPECT_EQ(PixelAt(picture, 80, 48), kGreen);
    EXPECT_EQ(PixelAt(picture, 118, 48), kGreen);
    // Half alpha: the blend of blue and the background.
    const uint32_t half = PixelAt(picture, 146, 56);
    EXPECT_NEAR(int(half & 0xFF), (0xFF + 0x22) / 2, 2);
    EXPECT_EQ(PixelAt(picture, 40, 75), kBack);
    EXPECT_EQ(test::CompareWithGoldenWithin(test::golden::ToRgba(picture.data(), int(kWidth), int(kHeight)),
                                            int(kWidth), int(kHeight),
                                            std::string(TVK_GOLDEN_DIR) + "/sprite_slices.png", Within2()),
              "");
    m_core->OnEndFrame();
}

TEST_F(SpriteDrawTest, ButtonTintAppliesOnce) {
    SpriteData sheet;
    sheet.SetSpriteID(kSheet);
    sheet.SetSpriteRGB(0x808080);
    const render::Texture* texture = nullptr;
    math::Rect<float> uv;
    ASSERT_TRUE(Ready(sheet, texture, uv));
    ButtonElement button(ButtonElement::BEHAVIOUR_1, ButtonElement::TRIGGER_PRESS);
    Gui().SetProjection(graphics::ProjectionMode::PROJECTION_CUSTOM, int32_t(kWidth), int32_t(kHeight));
    Gui().Begin(PictureState(math::Vector4T<float>(0, 0, 0, 1.0f), kWidth, kHeight));
    button.Draw(*m_core, 20, 20, 40, 30, 0xFFFFFFFF, true, texture, uv, sheet, false);
    Gui().End();
    const std::vector<uint32_t> picture = Picture();
    // White times 0x80 once is 0x80 (twice would be 0x40).
    EXPECT_NEAR(int(PixelAt(picture, 40, 35) & 0xFF), 0x80, 2);
    EXPECT_EQ(PixelAt(picture, 10, 10), 0xFF000000u);
    m_core->OnEndFrame();
}

}  // namespace
}  // namespace tvk::ui
