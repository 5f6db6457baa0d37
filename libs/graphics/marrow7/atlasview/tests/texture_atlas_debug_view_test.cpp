// The atlas debug view on Mesa over the core's own managers: a texture
// atlas holding a material's texture and a sprite atlas holding a runtime
// sprite drawn as thumbnails with their usage overlays, the hovered atlas
// zoomed beside them and its description drawn above it in the sans sprite
// font (picture against its golden PNG); the description of what is under
// the cursor; and the material highlight's steps.
#include "graphics/marrow7/atlasview/texture_atlas_debug_view.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <string>
#include <thread>

#include "golden_image.h"
#include "graphics/fonts/text_properties.h"
#include "graphics/marrow7/fontmanager/tests/sans_sprite_font.h"
#include "graphics/marrow7/materials/shaders/effect_shader_texts.h"

namespace tvk::graphics {
namespace {

constexpr uint32_t kWidth = 448;
constexpr uint32_t kHeight = 256;
constexpr int32_t kSize = 128;
// Thumbnails: the texture atlas at (32, 64), the sprite atlas at (168, 64),
// the zoom window at (304, 64).
constexpr int32_t kRowY = int32_t(kHeight) - kSize - TextureAtlasDebugView::MARGIN_BOTTOM;

class TextureAtlasDebugViewTest : public test::SansSpriteFontFixture {
protected:
    void SetUp() override {
        SansSpriteFontFixture::SetUp();
        if (IsSkipped()) return;
        ASSERT_TRUE(LoadFont());
        m_properties = std::make_unique<TextProperties>(*m_font);
        TextureAtlasDebugView::DEBUG_ATLASES = true;
        TextureAtlasDebugView::DEBUG_SPRITE_ATLASES = true;
        TextureAtlasDebugView::DEBUG_TEXTURE_ATLAS_USAGE = true;
        TextureAtlasDebugView::DEBUG_SPRITE_ATLAS_USAGE = true;
        TextureAtlasDebugView::DEBUG_ATLAS_RESOLUTION = kSize;
        ASSERT_TRUE(TickUntil([&] { return m_core->GetMaterialManager().MaterialsReady(); }));
        m_material = m_core->GetTextureManager().GetTextureAtlasManager().GetSharedAtlasRefFromMaterialIDs(
            &graphicutils::TextureAtlasUsage::UNCOMPRESSED, {TEXTURED});
        ASSERT_TRUE(m_material && m_material->GetTextureAtlas());
        ASSERT_TRUE(FramesUntil([&] { return m_material->CheckTexturesLoaded(); }));
        const std::vector<uint8_t> yellow(64 * 64 * 4, 0xFF);
        const int32_t margins[4] = {0, 0, 0, 0};
        m_sprite = m_core->GetTextureManager().GetSpriteAtlasManager().AddRuntimeSprite(
            yellow.data(), 64, 64, 0, margins, SpriteAtlasManager::NullSpriteAtlas);
        ASSERT_TRUE(m_sprite && m_sprite->IsReady());
        m_helpers.Initialise(&m_core->GetGUIManager());
        m_core->BeginFrame();
        m_core->GetGUIManager().SetProjection(ProjectionMode::PROJECTION_CUSTOM, int32_t(kWidth), int32_t(kHeight));
    }
    void TearDown() override {
        if (!IsSkipped()) {
            m_core->GetGUIManager().RemoveCurrentTexture(m_core->GetGUIManager().GetCurrentTexture());
            m_properties.reset();
            m_sprite.reset();
            m_material.reset();
            m_core->GetEffectManager().DisableEffect(DEBUG_MATERIAL_HIGHLIGHT);
            DebugMaterialHighlightEffect::m_materialHighlightID = -1;
        }
        TextureAtlasDebugView::DEBUG_ATLASES = false;
        TextureAtlasDebugView::DEBUG_SPRITE_ATLASES = false;
        TextureAtlasDebugView::DEBUG_TEXTURE_ATLAS_USAGE = false;
        TextureAtlasDebugView::DEBUG_SPRITE_ATLAS_USAGE = false;
        TextureAtlasDebugView::DEBUG_ATLAS_RESOLUTION = 256;
        SansSpriteFontFixture::TearDown();
    }
    // A thumbnail point whose atlas pixel lies among the material texture's
    // own texels (past its gutter), in the middle of those that do; and the
    // slot of the texture's region.
    std::pair<int32_t, int32_t> OverTexture(int32_t& slotX, int32_t& slotY) const {
        TextureAtlas& atlas = *m_material->GetTextureAtlas();
        std::array<uint32_t, 3> ids{};
        EXPECT_TRUE(atlas.GetTextureSlotIDs(ids, TEXTURED));
        const graphicutils::TextureAtlasQuality& quality = atlas.GetAtlasQuality();
        slotX = int32_t(ids[0]) % quality.m_slotsPerSide;
        slotY = int32_t(ids[0]) / quality.m_slotsPerSide;
        const int32_t resolution = quality.m_slotsPerSide * quality.m_slotPixels;
        const int32_t gutter = quality.m_gutteringUncompressed * quality.m_slotPixels;
        auto middle = [&](int32_t slot) {
            const int32_t first = slot * quality.m_slotPixels + gutter;
            std::vector<int32_t> inside;
            for (int32_t d = 0; d < kSize; ++d) {
                const int32_t pixel = d * resolution / kSize;
                if (pixel >= first && pixel < first + int32_t(kTextureSide)) inside.push_back(d);
            }
            EXPECT_FALSE(inside.empty());
            return inside.empty() ? 0 : inside[inside.size() / 2];
        };
        return {TextureAtlasDebugView::MARGIN_LEFT + middle(slotX), kRowY + middle(slotY)};
    }
    void Draw(TextureAtlasDebugView& view, std::pair<int32_t, int32_t> cursor, bool step) {
        view.RenderDebug(PictureState(math::Vector4T<float>(0.1f, 0.1f, 0.1f, 1.0f), kWidth, kHeight), cursor.first,
                         cursor.second, [](int32_t id) { return id == TEXTURED ? "Textured" : "Sprite"; },
                         [step] { return step; }, m_helpers, *m_properties);
    }

    FontHelpers m_helpers;
    std::unique_ptr<TextProperties> m_properties;
    shared_ptr<TextureAtlasReference> m_material;
    shared_ptr<SpriteAtlasReference> m_sprite;
};

TEST_F(TextureAtlasDebugViewTest, TheHoveredTextureIsDescribedZoomedAndDrawnAsTheGoldenShows) {
    int32_t slotX = 0;
    int32_t slotY = 0;
    const auto cursor = OverTexture(slotX, slotY);
    TextureAtlasDebugView view(*m_core);
    Draw(view, cursor, false);
    char expected[256];
    std::snprintf(expected, sizeof(expected),
                  "Slot: %d,%d<br>Texture ID: 300 (Resolution: 64x64)<br>Materials:<br>\tTextured<br>\t\tID: 1<br>"
                  "\t\tUsage: Albedo",
                  slotX, slotY);
    EXPECT_EQ(view.GetTooltip(), expected);
    EXPECT_EQ(view.GetTooltipAnchor().x, TextureAtlasDebugView::MARGIN_LEFT);
    EXPECT_EQ(view.GetTooltipAnchor().y, kRowY);

    const std::vector<uint32_t> picture = Picture();
    // The frames, the texture's colour at the zoom window's centre, the
    // background beyond the window.
    EXPECT_EQ(PixelAt(picture, 30, uint32_t(kRowY) - 2), 0xFFFFFFFFu);
    EXPECT_EQ(PixelAt(picture, 166, uint32_t(kRowY) + 10), 0xFFFFFFFFu);
    // The atlas keeps its texels in sRGB where the device can, so the
    // stored 0x2040C0 reads back as its linear value in this linear target.
    const bool srgb = m_material->GetTextureAtlas()->GetFormats().HasFormatType(render::TextureFormatType::SRGB);
    const auto stored = [&](int value) {
        const double c = value / 255.0;
        return srgb ? int(std::lround(255.0 * (c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4))))
                    : value;
    };
    const uint32_t centre = PixelAt(picture, 304 + 64, uint32_t(kRowY) + 64);
    EXPECT_NEAR(int((centre >> 16) & 0xFF), stored(0x20), 2);
    EXPECT_NEAR(int((centre >> 8) & 0xFF), stored(0x40), 2);
    EXPECT_NEAR(int(centre & 0xFF), stored(0xC0), 2);
    EXPECT_EQ(PixelAt(picture, 304 + kSize + 4, uint32_t(kRowY) + 64), 0xFF1A1A1Au);
    // The description stands on the thumbnail's top edge: its background
    // darkens the white frame there, and its text is light on it. The back
    // buffer (the window) clips it.
    const uint32_t under = PixelAt(picture, 33, uint32_t(kRowY) - 1);
    EXPECT_NEAR(int(under & 0xFF), 0x3F, 2);
    const int height = FontHelpers::PredictHeightAndLines(view.GetTooltip(), 1024, *m_properties).first;
    int light = 0;
    for (int y = std::max(0, kRowY - height); y < kRowY - 2; ++y)
        for (int x = 32; x < int(WINDOW_WIDTH); ++x)
            if ((PixelAt(picture, uint32_t(x), uint32_t(y)) & 0xFF) > 0x80) ++light;
    EXPECT_GT(light, 40);
    for (int x = int(WINDOW_WIDTH); x < 200; ++x) EXPECT_EQ(PixelAt(picture, uint32_t(x), 40), 0xFF1A1A1Au) << x;
    EXPECT_EQ(test::CompareWithGolden(picture.data(), int(kWidth), int(kHeight),
                                      std::string(TVK_GOLDEN_DIR) + "/atlas_debug_view.png"),
              "");
    m_core->OnEndFrame();
}

TEST_F(TextureAtlasDebugViewTest, ASpriteUnderTheCursorIsNamedWithItsSize) {
    TextureAtlasDebugView view(*m_core);
    // The middle of the sprite's place (the font's sheet shares the atlas);
    // a thumbnail pixel is many atlas pixels.
    const math::Rect<int>& rect = m_sprite->GetRenderMapping().m_rect;
    const int32_t side = int32_t(m_sprite->GetSpriteAtlas()->GetPixelWidth());
    Draw(view, {168 + (rect.x + rect.width / 2) * kSize / side, kRowY + (rect.y + rect.height / 2) * kSize / side},
         false);
    EXPECT_EQ(view.GetSpriteUnderCursor(), int32_t(m_sprite->GetSpriteHash() & 0xFFFF));
    EXPECT_EQ(view.GetTooltip(),
              "Sprite: Sprite (" + std::to_string(m_sprite->GetSpriteHash() & 0xFFFF) + ")<br>Resolution: 64x64");
    // Nothing under the cursor: nothing described.
    Draw(view, {5, 5}, false);
    EXPECT_EQ(view.GetTooltip(), "");
    EXPECT_EQ(view.GetSpriteUnderCursor(), -1);
    m_core->OnEndFrame();
}

TEST_F(TextureAtlasDebugViewTest, TheHighlightStepsThroughTheMaterialsUnderTheCursorAndStopsOverNothing) {
    int32_t slotX = 0;
    int32_t slotY = 0;
    const auto overTexture = OverTexture(slotX, slotY);
    TextureAtlasDebugView view(*m_core);
    Draw(view, overTexture, false);  // no step asked: nothing changes
    EXPECT_EQ(DebugMaterialHighlightEffect::m_materialHighlightID, -1);
    EXPECT_FALSE(m_core->GetEffectManager().IsEnabled(DEBUG_MATERIAL_HIGHLIGHT));
    Draw(view, overTexture, true);
    EXPECT_EQ(DebugMaterialHighlightEffect::m_materialHighlightID, TEXTURED);
    EXPECT_TRUE(m_core->GetEffectManager().IsEnabled(DEBUG_MATERIAL_HIGHLIGHT));
    EXPECT_EQ(view.GetHighlightMaterials(), std::vector<int32_t>{TEXTURED});
    Draw(view, overTexture, true);  // the same list: the index wraps round its one entry
    EXPECT_EQ(view.GetHighlightIndex(), 0u);
    EXPECT_EQ(DebugMaterialHighlightEffect::m_materialHighlightID, TEXTURED);
    Draw(view, {5, 5}, true);
    EXPECT_EQ(DebugMaterialHighlightEffect::m_materialHighlightID, -1);
    EXPECT_FALSE(m_core->GetEffectManager().IsEnabled(DEBUG_MATERIAL_HIGHLIGHT));
    m_core->OnEndFrame();
}

TEST_F(TextureAtlasDebugViewTest, WithBothSwitchesOffNothingIsDrawn) {
    TextureAtlasDebugView::DEBUG_ATLASES = false;
    TextureAtlasDebugView::DEBUG_SPRITE_ATLASES = false;
    TextureAtlasDebugView view(*m_core);
    Draw(view, {40, kRowY + 4}, true);
    EXPECT_EQ(m_core->GetGUIManager().RenderCallsThisFrame(), 0u);
    EXPECT_EQ(view.GetTooltip(), "");
    m_core->OnEndFrame();
}

}  // namespace
}  // namespace tvk::graphics
