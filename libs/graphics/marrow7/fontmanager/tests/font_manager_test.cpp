// The font manager over the store on Mesa: a sprite font whose metrics
// record and glyph sheet our encoder made from the sans typeface, its
// sheet placed by the sprite atlas manager, text drawn through the GUI
// manager (picture against its golden PNG); fonts kept per font and atlas,
// aged out of the cache, and not made before their sheet or from vector
// records without their TrueType data.
#include "graphics/marrow7/fontmanager/font_manager.h"

#include <gtest/gtest.h>

#include <string>

#include "golden_image.h"
#include "log_capture.h"
#include "graphics/fonts/text_properties.h"
#include "graphics/marrow7/fontmanager/tests/sans_sprite_font.h"
#include "graphics/marrow7/gui/gui_manager.h"

namespace tvk::graphics {
namespace {

constexpr uint32_t kWidth = 256;
constexpr uint32_t kHeight = 96;

class FontManagerTest : public test::SansSpriteFontFixture {};

// How many pixels of the rectangle are mostly of the colour's channels.
int CountReddish(const std::vector<uint32_t>& picture, uint32_t width, int x1, int y1, int x2, int y2) {
    int n = 0;
    for (int y = y1; y < y2; ++y)
        for (int x = x1; x < x2; ++x) {
            const uint32_t p = picture[size_t(y) * width + size_t(x)];
            if (((p >> 16) & 0xFF) > 150 && ((p >> 8) & 0xFF) < 100) ++n;
        }
    return n;
}

TEST_F(FontManagerTest, TextIsDrawnFromThePlacedSheetAsTheGoldenShows) {
    ASSERT_TRUE(LoadFont());
    const FontMetrics& metrics = m_font->GetFontMetrics();
    EXPECT_TRUE(metrics.IsSpriteFont());
    EXPECT_EQ(metrics.GetSourcePackID(), int32_t(kSheetGroup));
    m_core->BeginFrame();
    GUIManager& gui = m_core->GetGUIManager();
    gui.SetProjection(ProjectionMode::PROJECTION_CUSTOM, int32_t(kWidth), int32_t(kHeight));
    FontHelpers helpers;
    helpers.Initialise(&gui);
    gui.Begin(PictureState(math::Vector4T<float>(0x22 / 255.0f, 0x22 / 255.0f, 0x22 / 255.0f, 1.0f), kWidth,
                           kHeight));
    TextProperties plain(*m_font);
    const int width = helpers.DrawString("Plain <col=ff4040>red</col> text", 4, 4, 0, plain);
    EXPECT_EQ(width, FontHelpers::GetStringWidth("Plain <col=ff4040>red</col> text", metrics, false));
    TextProperties shadowed(plain, 0xFFFF00FFu, 0x000000FFu);
    helpers.DrawString("<u=40ff40>Underlined</u> and shadowed", 4, 24, 0, shadowed);
    TextProperties boxed(plain, 0x80C0FFFFu);
    boxed.SetAlignment(FontAlign::CENTRE, FontAlign::LEFT_TOP);
    gui.AddOutline(4, 44, 120, 48, 1, 0x606060FF, GUIManager::BLEND_NONE);
    helpers.DrawStringMultiline("A block of words wrapped and centred in its box", 4, 44, 120, 48, nullptr, boxed);
    gui.End();
    helpers.Shutdown();

    const std::vector<uint32_t> picture = Picture();
    // The red word lies after "Plain " and nothing red before it.
    const int redStart = 4 + FontHelpers::GetStringWidth("Plain ", metrics, false);
    const int redEnd = redStart + FontHelpers::GetStringWidth("red", metrics, false);
    EXPECT_GT(CountReddish(picture, kWidth, redStart, 4, redEnd, 20), 10);
    EXPECT_EQ(CountReddish(picture, kWidth, 0, 0, redStart, 20), 0);
    EXPECT_EQ(CountReddish(picture, kWidth, redEnd, 0, int(kWidth), 20), 0);
    // The underline: one row of green under "Underlined" only, one below
    // the second line's base line.
    const int underlineY = 24 + metrics.GetVerticalSpacing() + 1;
    const int underlined = FontHelpers::GetStringWidth("Underlined", metrics, false);
    int green = 0;
    for (int x = 0; x < int(kWidth); ++x) {
        if (PixelAt(picture, uint32_t(x), uint32_t(underlineY)) == 0xFF40FF40u) ++green;
    }
    EXPECT_EQ(green, underlined);
    EXPECT_EQ(test::CompareWithGolden(picture.data(), int(kWidth), int(kHeight),
                                      std::string(TVK_GOLDEN_DIR) + "/gui_text.png"),
              "");
    m_core->OnEndFrame();
}

TEST_F(FontManagerTest, FontsAreKeptPerFontAndAtlasAndAgeOut) {
    ASSERT_TRUE(LoadFont());
    FontManager& fonts = *m_fonts;
    EXPECT_EQ(fonts.GetFont(int32_t(kSheetGroup), SpriteAtlasManager::NullSpriteAtlas), m_font);
    EXPECT_EQ(fonts.GetCachedFontCount(), 1u);
    EXPECT_EQ(FontManager::GetFontKey(7, SpriteAtlasManager::NullSpriteAtlas), 7);
    EXPECT_FALSE(fonts.GetFontMetricsFromID(12345));
    EXPECT_FALSE(fonts.GetFont(12345, SpriteAtlasManager::NullSpriteAtlas));
    // A vector record without its TrueType data is dropped.
    test::LogCapture log;
    fonts.LoadMetricsRecord(77, tvk::make_shared<Packet>(std::vector<uint8_t>{2, 0, 0, 0, 3, 14}));
    EXPECT_FALSE(fonts.GetFontMetricsFromID(77));
    EXPECT_TRUE(log.Contains("Could not load font 77 due to missing TTF data"));
    EXPECT_FALSE(fonts.GetFont(77, SpriteAtlasManager::NullSpriteAtlas));
    // A sprite record whose sheet the store does not have: not yet, not cached.
    cachegen::EngineFontRecord elsewhere = SansFont().record;
    elsewhere.type = 1;
    elsewhere.sourcePackId = 901;
    fonts.LoadMetricsRecord(78, tvk::make_shared<Packet>(cachegen::EncodeEngineFontMetrics(elsewhere)));
    EXPECT_FALSE(fonts.GetFont(78, SpriteAtlasManager::NullSpriteAtlas));
    EXPECT_EQ(fonts.GetCachedFontCount(), 1u);
    // A record that does not read replaces nothing with nothing usable.
    fonts.LoadMetricsRecord(78, tvk::make_shared<Packet>(std::vector<uint8_t>{9}));
    EXPECT_FALSE(fonts.GetFontMetricsFromID(78));

    // Held here, the font outlives its age; let go, it goes at the next clean.
    for (uint64_t i = 0; i < FontManager::CLEAN_AGE; ++i) fonts.MainLogic();
    EXPECT_EQ(fonts.GetCachedFontCount(), 1u);
    m_font.reset();
    fonts.MainLogic();
    EXPECT_EQ(fonts.GetCachedFontCount(), 0u);
}

}  // namespace
}  // namespace tvk::graphics
