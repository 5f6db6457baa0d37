// A chat line over an entity icon as a person sees it, drawn by the real
// engine core into a Mesa target: the line's text with an emoji's sprite,
// its flashing colour, the scroll's clipping window, and the icon's sprite
// and mouse test.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "cachegen/sprite_encoder.h"
#include "game/marrow5/engineworld/entities/core_chat_line_clipping.h"
#include "game/marrow5/engineworld/entities/entity_icon.h"
#include "game/marrow5/engineworld/testsupport/world_golden.h"
#include "game/marrow5/scene/entities/entity_chat_line.h"
#include "game/shared/input/mouse.h"
#include "golden_image.h"
#include "graphics/fonts/font_helpers.h"
#include "graphics/marrow7/fontmanager/tests/sans_sprite_font.h"
#include "graphics/marrow7/gui/gui_manager.h"
#include "graphics/marrow7/materials/spriteatlas/sprite_atlas.h"
#include "hal/input/input.h"
#include "hal/input/input_handler.h"
#include "hal/time/frame_time.h"

namespace tvk {
namespace {

constexpr uint32_t kWidth = 160;
constexpr uint32_t kHeight = 64;
constexpr int32_t kIconSprite = 701;   // 18 x 18: blue with a white rim
constexpr int32_t kEmojiSprite = 702;  // 10 x 10: green
constexpr int32_t kAbsentSprite = 799;
constexpr uint32_t kBackground = 0xFF202020u;

cachegen::CaskFixtureGroup Sprite(int32_t id, int side, uint32_t colour, uint32_t rim) {
    std::vector<uint32_t> pixels;
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x)
            pixels.push_back(x == 0 || y == 0 || x == side - 1 || y == side - 1 ? rim : colour);
    cachegen::CaskFixtureGroup group;
    group.id = uint32_t(id);
    group.files = {cachegen::EncodeSpriteFile(cachegen::SpriteFileFromPixels(pixels, side, side))};
    return group;
}

// Interface positions are the screen's in these tests.
class SameScale final : public game::ScaleManager {
public:
    void ScreenToInterfacePosition(float&, float&, bool) const override {}
};

bool IsRed(uint32_t argb) {
    return ((argb >> 16) & 0xFF) > 0xC0 && ((argb >> 8) & 0xFF) < 0x40 && (argb & 0xFF) < 0x40;
}

class EntityChatLinePictureTest : public test::SansSpriteFontFixture {
protected:
    // How many pixels of the text's band, the picture's top 30 rows, `is`
    // picks.
    template <class Is>
    int CountInTextBand(const std::vector<uint32_t>& picture, Is is) const {
        int n = 0;
        for (uint32_t y = 0; y < 30; ++y)
            for (uint32_t x = 0; x < kWidth; ++x) n += is(PixelAt(picture, x, y)) ? 1 : 0;
        return n;
    }
    void SetUp() override {
        m_sprites.groups = {Sprite(kIconSprite, 18, 0xFF2040C0u, 0xFFFFFFFFu),
                            Sprite(kEmojiSprite, 10, 0xFF00C000u, 0xFF00C000u)};
        SansSpriteFontFixture::SetUp();
        if (IsSkipped()) return;
        ASSERT_TRUE(LoadFont());
        m_helpers.Initialise(&m_core->GetGUIManager());
        graphics::SpriteAtlasManager& atlases = m_core->GetTextureManager().GetSpriteAtlasManager();
        graphics::FontHelpers::m_callbackGetSpriteReference = [this, &atlases](graphics::FontHelpers::ModIconReference& out,
                                                                                int sprite, int) {
            if (sprite != kEmojiSprite) return false;
            out.m_spriteReference = atlases.GetSpriteReference(sprite, graphics::SpriteAtlasManager::NullSpriteAtlas,
                                                               graphics::SpriteLoadMode::DONT_CARE);
            out.m_width = out.m_height = 10;
            return out.m_spriteReference && out.m_spriteReference->IsReady();
        };
        ASSERT_TRUE(m_registry.Add(":)", kEmojiSprite, 0));
        m_registry.SetAutoChatLine(true);
        graphics::FontHelpers::ModIconReference probe;
        ASSERT_TRUE(FramesUntil([&] {
            return m_icon.LoadSprite(*m_core) && graphics::FontHelpers::m_callbackGetSpriteReference(probe, kEmojiSprite, 0);
        }));
    }
    void TearDown() override {
        graphics::FontHelpers::m_callbackGetSpriteReference = nullptr;
        m_helpers.Shutdown();
        SansSpriteFontFixture::TearDown();
    }

    // One frame: the backdrop, the icon, then the line centred above it.
    std::vector<uint32_t> Draw(EntityChatLine& line, unsigned counter, bool effects = true, int x = 80, int y = 6,
                               int width = 100) {
        m_core->BeginFrame();
        graphics::GUIManager& gui = m_core->GetGUIManager();
        gui.SetProjection(graphics::ProjectionMode::PROJECTION_CUSTOM, int32_t(kWidth), int32_t(kHeight));
        gui.Begin(PictureState(math::Vector4T<float>(0x20 / 255.0f, 0x20 / 255.0f, 0x20 / 255.0f, 1.0f), kWidth,
                               kHeight));
        gui.AddSprite(m_icon.GetPosition().x, m_icon.GetPosition().y, EntityIcon::SIZE, EntityIcon::SIZE, 0xFFFFFFFFu,
                      m_icon.GetSpriteReference(), graphics::GUIManager::BLEND_ALPHA);
        CoreChatLineClipping clipping(*m_core);
        line.MainDraw(clipping, m_helpers, &m_registry, x, y, width, *m_font, effects, counter);
        gui.End();
        std::vector<uint32_t> picture = Picture();
        m_core->OnEndFrame();
        return picture;
    }

    graphics::FontHelpers m_helpers;
    EmojiRegistry m_registry;
    EntityIcon m_icon{kIconSprite, {71, 34}};
};

TEST_F(EntityChatLinePictureTest, AFlashingLineWithAnEmojiOverTheIconLooksAsTheGoldenShows) {
    EntityChatLine line("Hi :) there", EntityChatLine::FLASH_RED_YELLOW, EntityChatLine::PLAIN, 60000);
    EmojiText buffer;
    EXPECT_EQ(line.GetText(buffer, &m_registry), "Hi <sprite=702> there");
    EXPECT_EQ(line.GetColour(0), 0xFF0000FFu);  // red on steps 0 to 9

    const std::vector<uint32_t> picture = Draw(line, 1);
    EXPECT_EQ(line.GetStep(), 1);
    Draw(line, 1);  // the same counter: no step
    EXPECT_EQ(line.GetStep(), 1);

    EXPECT_GT(CountInTextBand(picture, IsRed), 20);  // the text's glyphs
    // The emoji's 10 x 10 sprite, its middle at least.
    EXPECT_GE(CountInTextBand(picture, [](uint32_t p) { return p == 0xFF00C000u; }), 64);
    EXPECT_EQ(PixelAt(picture, 71 + 9, 34 + 9), 0xFF2040C0u);  // the icon
    EXPECT_EQ(PixelAt(picture, 0, kHeight - 1), kBackground);

    EXPECT_EQ(game::WorldGoldenMismatch(test::golden::ToRgba(picture.data(), int(kWidth), int(kHeight)), int(kWidth),
                                        int(kHeight), "entity_chat_line.png"),
              "");
    // Ten counters on, the flash turns yellow.
    for (unsigned counter = 2; counter <= 10; ++counter) Draw(line, counter);
    EXPECT_EQ(line.GetStep(), 10);
    EXPECT_EQ(line.GetColour(0), 0xFFFF00FFu);
}

// A player's tag is drawn as the characters typed: wider than the same
// text drawn as markup, and in the line's own colour throughout.
TEST_F(EntityChatLinePictureTest, APlayersMarkupIsDrawnAsText) {
    EntityChatLine player("<col=00ff00>ok", EntityChatLine::RED, EntityChatLine::PLAIN, 60000);
    EntityChatLine game("<col=00ff00>ok", EntityChatLine::RED, EntityChatLine::PLAIN, 60000, EntityChatLine::GAME_TEXT);
    const auto redAndGreen = [&](const std::vector<uint32_t>& picture) {
        return std::pair(CountInTextBand(picture, IsRed), CountInTextBand(picture, [](uint32_t p) {
                             return ((p >> 8) & 0xFF) > 0xC0 && ((p >> 16) & 0xFF) < 0x40 && (p & 0xFF) < 0x40;
                         }));
    };
    const auto asText = redAndGreen(Draw(player, 1));
    const auto asMarkup = redAndGreen(Draw(game, 1));
    EXPECT_GT(asText.first, asMarkup.first * 3);  // every character of the tag shows, in red
    EXPECT_EQ(asMarkup.first, 0);                 // the game's tag turned the line green
    EXPECT_GT(asMarkup.second, 0);
    EXPECT_EQ(asText.second, 0);
}

// With effects off every line is plain yellow and its step stands still.
TEST_F(EntityChatLinePictureTest, WithoutEffectsALineIsPlainYellow) {
    EntityChatLine line("Hi :) there", EntityChatLine::FLASH_RED_YELLOW, EntityChatLine::WAVE, 60000);
    const std::vector<uint32_t> picture = Draw(line, 1, false);
    EXPECT_EQ(line.GetStep(), 0);
    EXPECT_EQ(CountInTextBand(picture, IsRed), 0);
    EXPECT_GT(CountInTextBand(picture,
                              [](uint32_t p) {
                                  return ((p >> 16) & 0xFF) > 0xC0 && ((p >> 8) & 0xFF) > 0xC0 && (p & 0xFF) < 0x40;
                              }),
              20);
}

// The scrolling line shows only inside the 100-unit window centred on x.
TEST_F(EntityChatLinePictureTest, AScrollingLineDrawsOnlyInsideItsWindow) {
    // The line scrolls by the frame clock; a loaded machine may oversleep
    // past the half-way point, so the second frame is taken again until it
    // falls near it.
    std::vector<uint32_t> picture;
    for (int attempt = 0; attempt < 20 && picture.empty(); ++attempt) {
        FrameTime::NewFrame();
        const uint64_t start = FrameTime::GetCurrentTimeMS();
        EntityChatLine line("A long line that scrolls past the window", EntityChatLine::WHITE,
                            EntityChatLine::SCROLL, start + 200);
        Draw(line, 1);  // fixes the start time: the text still right of the window
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        FrameTime::NewFrame();
        const uint64_t elapsed = FrameTime::GetCurrentTimeMS() - start;
        if (elapsed >= 90 && elapsed <= 120) picture = Draw(line, 2);  // about half-way: across the window
    }
    ASSERT_FALSE(picture.empty()) << "no frame came near the half-way point in 20 tries";
    int inside = 0, outside = 0;
    for (uint32_t y = 0; y < 30; ++y)
        for (uint32_t x = 0; x < kWidth; ++x) {
            const uint32_t p = PixelAt(picture, x, y);
            if (((p >> 16) & 0xFF) < 0x80) continue;  // backdrop (or icon)
            (x >= 30 && x < 130 ? inside : outside) += 1;
        }
    EXPECT_GT(inside, 20);
    EXPECT_EQ(outside, 0);
    // And the core's clipping is back as it was.
    EXPECT_FALSE(m_core->GetClippingRectangle().IsActive());
}

TEST_F(EntityChatLinePictureTest, TheIconLoadsItsSpriteAndTestsTheMouseEdgesIncluded) {
    EXPECT_TRUE(m_icon.GetSpriteReference()->IsReady());
    EntityIcon absent(kAbsentSprite, {0, 0});
    EXPECT_FALSE(absent.LoadSprite(*m_core));

    input::Input input;
    input::InputHandler handler;
    input.SetDefaultInputHandler(&handler);
    SameScale scale;
    game::Mouse mouse(handler, scale);
    struct Case {
        float x, y;
        bool over;
    };
    const Case cases[] = {
        {71, 34, true}, {71 + 18, 34 + 18, true}, {71 + 19, 40, false}, {70, 40, false},
        {80, 34 + 19, false}, {89.9f, 52.9f, true},  // cut to whole numbers
    };
    for (const Case& c : cases) {
        mouse.SetPosition(c.x, c.y, false);
        EXPECT_EQ(m_icon.IsMouseOver(mouse), c.over) << c.x << "," << c.y;
    }
    // A pending click counts before the mouse's position, and stays pending.
    mouse.SetPosition(0, 0, false);
    mouse.DoClick(75, 40, game::MOUSE_EVENT_LEFT, input::MOUSE_BUTTON_LEFT, false);
    EXPECT_TRUE(m_icon.IsMouseOver(mouse));
    EXPECT_NE(mouse.GetOldestClick(), nullptr);
    EXPECT_NE(mouse.GetAndRemoveOldestClick(), nullptr);
    EXPECT_FALSE(m_icon.IsMouseOver(mouse));
}

}  // namespace
}  // namespace tvk
