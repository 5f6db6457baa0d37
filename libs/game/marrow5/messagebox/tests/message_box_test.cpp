/*
 * Runs the message box on a real core with small generated sprites, and checks its size, its
 * placement, its picture and the cases where nothing may show. The corner and edge sprites carry
 * white marks, so a copy mirrored or turned the wrong way shows up in single pixels. Setup
 * configures the box and runs frames until it is ready; Draw paints a known backdrop, then the
 * box, and hands back the picture that PixelAt reads.
 */
#include "game/marrow5/messagebox/message_box.h"

#include <gtest/gtest.h>

#include "assert_capture.h"
#include "cachegen/sprite_encoder.h"
#include "golden_image.h"
#include "graphics/fonts/font_helpers.h"
#include "graphics/fonts/text_properties.h"
#include "graphics/marrow7/fontmanager/tests/sans_sprite_font.h"
#include "graphics/marrow7/gui/gui_manager.h"
#include "graphics/marrow7/materials/spriteatlas/sprite_atlas.h"

namespace tvk::game {
namespace {

constexpr uint32_t kWidth = 800;
constexpr uint32_t kHeight = 600;
constexpr int32_t kCorner = 501;      // 12 x 12: red, its top-left texel white
constexpr int32_t kEdge = 502;        // 8 x 8: green, its left column white
constexpr int32_t kBackground = 503;  // 4 x 4: dark blue
constexpr int32_t kAbsent = 599;      // no such sprite group
// These have alpha in the top byte, as the picture's pixels do. The GUI manager takes it in the
// lowest byte, so Draw writes the colour of kBack as 0x303030FF.
constexpr uint32_t kRed = 0xFFC00000u, kGreen = 0xFF00A000u, kBlue = 0xFF101060u, kWhite = 0xFFFFFFFFu;
constexpr uint32_t kBack = 0xFF303030u;

// Builds a sprite group holding one square image. The rows are pushed top to bottom, so x == 0 is
// the left column, the side that faces outward on an unturned edge.
cachegen::CaskFixtureGroup Sprite(int32_t id, int side, uint32_t colour, bool markCorner, bool markColumn) {
    std::vector<uint32_t> pixels;
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x) {
            const bool white = (markCorner && x == 0 && y == 0) || (markColumn && x == 0);
            pixels.push_back(white ? kWhite : colour);
        }
    cachegen::CaskFixtureGroup group;
    group.id = uint32_t(id);
    group.files = {cachegen::EncodeSpriteFile(cachegen::SpriteFileFromPixels(pixels, side, side))};
    return group;
}

class MessageBoxTest : public test::SansSpriteFontFixture {
protected:
    MessageBoxTest() {
        m_windowWidth = kWidth;
        m_windowHeight = kHeight;
    }
    void SetUp() override {
        // The groups are filled in before the base SetUp runs; kAbsent is deliberately not among
        // them.
        m_sprites.groups = {Sprite(kCorner, 12, kRed, true, false), Sprite(kEdge, 8, kGreen, false, true),
                            Sprite(kBackground, 4, kBlue, false, false)};
        SansSpriteFontFixture::SetUp();
        // A skip inside the base SetUp returns only from that function, so this one has to stop by
        // itself before it uses the font and the core.
        if (IsSkipped()) return;
        ASSERT_TRUE(LoadFont());
        m_helpers.Initialise(&m_core->GetGUIManager());
        m_box = std::make_unique<MessageBox>(m_core.get(), m_provider, m_packs->Settings(kSpritesArchive),
                                             &m_helpers, m_fonts.get());
        ASSERT_EQ(m_core->GetInterfaceWidth(), kWidth);
        ASSERT_EQ(m_core->GetInterfaceHeight(), kHeight);
    }
    void TearDown() override {
        // The box keeps raw pointers to the core, the provider and the fonts, and shares sprite
        // references, so it goes before the base takes those down.
        m_box.reset();
        SansSpriteFontFixture::TearDown();
    }
    // Sets the box up and waits for its sprites and font.
    void Setup(int32_t hAlign, int32_t vAlign, int32_t x, int32_t y, int32_t minWidth, int32_t minHeight) {
        m_box->SetupSprites(hAlign, vAlign, x, y, minWidth, minHeight, kCorner, kEdge, kBackground, 0xFFFF40,
                            int32_t(kSheetGroup));
        // The first SetupSprites call may well answer false; calling DownloadSprites between
        // frames picks up each piece as it arrives.
        ASSERT_TRUE(FramesUntil([&] { return m_box->DownloadSprites(); }));
    }
    int32_t TextWidth(const std::string& text) const {
        // The same prediction and wrap width as GetBoxRect, so the expected sizes follow the font
        // instead of being fixed numbers.
        return graphics::FontHelpers::PredictWidthMultiLine(text, MessageBox::WRAP_WIDTH, m_font->GetFontMetrics(),
                                                            graphics::TextFlags());
    }
    int32_t TextHeight(const std::string& text) const {
        return graphics::FontHelpers::PredictHeightAndLines(text, MessageBox::WRAP_WIDTH,
                                                            graphics::TextProperties(m_font))
            .first;
    }
    // The frame width the box sizes by: its edge sprite's atlas rectangle.
    int32_t EdgeFrame() {
        // EdgeWidth is private to the box, so the width is read from the atlas manager, using the
        // same arguments as DownloadSprites.
        const auto edge = m_core->GetTextureManager().GetSpriteAtlasManager().GetSpriteReference(
            kEdge, graphics::SpriteAtlasManager::NullSpriteAtlas, graphics::SpriteLoadMode::DONT_CARE);
        return edge->GetRenderMapping().m_rect.width;
    }
    std::vector<uint32_t> Draw(const math::Rect<int>& area) {
        std::vector<uint32_t> picture;
        m_core->BeginFrame();
        // The projection matches the picture's size, so box coordinates can be used directly as
        // pixel positions.
        m_core->GetGUIManager().SetProjection(graphics::ProjectionMode::PROJECTION_CUSTOM, int32_t(kWidth),
                                              int32_t(kHeight));
        const render::DrawCallState state =
            PictureState(math::Vector4T<float>(0x30 / 255.0f, 0x30 / 255.0f, 0x30 / 255.0f, 1.0f), kWidth, kHeight);
        // The backdrop first, so the picture is known where the box draws nothing.
        m_core->GetGUIManager().Begin(state);
        m_core->GetGUIManager().AddColouredRectangle(0, 0, int32_t(kWidth), int32_t(kHeight), 0x303030FFu,
                                                     graphics::GUIManager::BLEND_NONE);
        // MainDraw opens its own Begin/End pair, so the backdrop's pair has to be closed first.
        m_core->GetGUIManager().End();
        m_box->MainDraw(state, area);
        // Read back before the frame is ended.
        picture = Picture();
        m_core->OnEndFrame();
        return picture;
    }

    graphics::FontHelpers m_helpers;
    std::unique_ptr<MessageBox> m_box;
};

TEST_F(MessageBoxTest, SizeFollowsTheTextWithinTheMinimum) {
    const std::string line = "Saved";
    const std::string longText =
        "The world is restarting in two minutes; finish what you are doing and find a safe place to log out.";
    Setup(0, 0, 0, 0, 0, 0);
    const int32_t e = EdgeFrame();
    // Only a lower bound: the atlas rectangle is not assumed to equal the sprite's 8 texels, and
    // the sizes below are built from e.
    ASSERT_GE(e, 8);
    struct Case {
        const std::string* text;
        int32_t minWidth, minHeight;
        int32_t width, height;
    };
    // Width and height are limited separately. The first row takes both from the minimum, the
    // second both from the text, the third its width from the text and its height from the
    // minimum, and the last does the second again with wrapped text.
    const Case cases[] = {
        {&line, 200, 50, 200, 50},
        {&line, 0, 0, TextWidth(line) + 2 * e + 4, TextHeight(line) + 2 * e + 4},
        {&line, 0, 90, TextWidth(line) + 2 * e + 4, 90},
        {&longText, 0, 0, TextWidth(longText) + 2 * e + 4, TextHeight(longText) + 2 * e + 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(*c.text + " " + std::to_string(c.minWidth));
        Setup(0, 0, 0, 0, c.minWidth, c.minHeight);
        m_box->SetText(*c.text);
        const math::Rect<int> box = m_box->GetBoxRect({0, 0, 0, 0});
        EXPECT_EQ(box.width, c.width);
        EXPECT_EQ(box.height, c.height);
    }
    // The long text wraps at 250 pixels: wider than none of its lines.
    EXPECT_LE(TextWidth(longText), MessageBox::WRAP_WIDTH);
    // Being taller than the single line shows that the long text really was broken.
    EXPECT_GT(TextHeight(longText), TextHeight(line));
}

// Checks both axes against worked positions. In the fourth row the height leaves 600 - 20 - 40 -
// 50 = 490, and half of it below the top inset gives 20 + 245 = 265. The sixth row is placed far,
// so it takes all that is left: 600 - 20 - 41 - 50 = 489, and 20 + 489 = 509.
TEST_F(MessageBoxTest, PlacementByAlignmentInsideTheArea) {
    struct Case {
        int32_t hAlign, vAlign, x, y;
        math::Rect<int> area;
        int32_t left, top;
    };
    // A 200 x 50 box in an 800 x 600 interface.
    const Case cases[] = {
        {1, 1, 0, 0, {0, 0, 0, 0}, 300, 275},
        {2, 2, 0, 0, {0, 0, 0, 0}, 600, 550},
        {0, 0, 17, 23, {0, 0, 0, 0}, 17, 23},
        {1, 1, 0, 0, {10, 20, 30, 40}, 290, 265},
        {2, 0, 0, 5, {10, 20, 30, 40}, 570, 25},
        {7, 2, 4, 0, {10, 20, 30, 41}, 14, 509},  // an unknown alignment uses the position
        {1, 1, 0, 0, {0, 0, 1, 1}, 299, 274},      // halves round toward zero
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.hAlign) + "," + std::to_string(c.vAlign));
        Setup(c.hAlign, c.vAlign, c.x, c.y, 200, 50);
        // Short enough to fit in 200 x 50, so the minimum alone decides the size and the font
        // cannot shift the expected positions.
        m_box->SetText("Saved");
        const math::Rect<int> box = m_box->GetBoxRect(c.area);
        EXPECT_EQ(box.x, c.left);
        EXPECT_EQ(box.y, c.top);
        EXPECT_EQ(box.width, 200);
        EXPECT_EQ(box.height, 50);
    }
}

TEST_F(MessageBoxTest, FramedBoxDrawsAsTheGoldenShows) {
    Setup(1, 1, 0, 0, 200, 60);
    m_box->SetText("Your game has been saved.");
    const math::Rect<int> box = m_box->GetBoxRect({0, 0, 0, 0});
    const std::vector<uint32_t> picture = Draw({0, 0, 0, 0});
    ASSERT_EQ(box.x, 300);
    ASSERT_EQ(box.y, 270);
    // The last pixels inside the box, hence the - 1: x runs from 300 to 499 and y from 270 to 329.
    const int32_t l = box.x, t = box.y, r = box.x + box.width - 1, b = box.y + box.height - 1;
    // Corners: the white texel mirrored to each outer corner.
    EXPECT_EQ(PixelAt(picture, l, t), kWhite);
    EXPECT_EQ(PixelAt(picture, r, t), kWhite);
    EXPECT_EQ(PixelAt(picture, l, b), kWhite);
    EXPECT_EQ(PixelAt(picture, r, b), kWhite);
    // Five texels in is past the white mark but still within the 12 x 12 corner.
    EXPECT_EQ(PixelAt(picture, l + 5, t + 5), kRed);
    // Edges: the white column turned to face outward on every side.
    const int32_t midX = l + box.width / 2, midY = t + box.height / 2;
    EXPECT_EQ(PixelAt(picture, l, midY), kWhite);
    // The edge is 8 thick with only its outermost column white, so 4 pixels in must be green.
    EXPECT_EQ(PixelAt(picture, l + 4, midY), kGreen);
    EXPECT_EQ(PixelAt(picture, r, midY), kWhite);
    EXPECT_EQ(PixelAt(picture, midX, t), kWhite);
    EXPECT_EQ(PixelAt(picture, midX, b), kWhite);
    EXPECT_EQ(PixelAt(picture, midX, t + 4), kGreen);
    // Inside the frame the background, outside it nothing.
    EXPECT_EQ(PixelAt(picture, l + 12, t + 12), kBlue);
    EXPECT_EQ(PixelAt(picture, l - 1, midY), kBack);
    EXPECT_EQ(PixelAt(picture, r + 1, midY), kBack);
    // The text is yellow somewhere in the middle band.
    int yellow = 0;
    // The mask ignores alpha and blue, so 0xFFFF40 matches but white would too; staying 12 pixels
    // inside the box keeps the white marks of the frame out of the count. Glyph pixels blended
    // with the dark background fall short of full red and green and are not counted.
    for (int32_t x = l + 12; x < r - 12; ++x)
        for (int32_t y = t + 12; y < b - 12; ++y) yellow += (PixelAt(picture, x, y) & 0xFFFF00u) == 0xFFFF00u;
    EXPECT_GT(yellow, 20);
    test::GoldenTolerance within;
    // The golden comparison lets a channel differ by up to 2, whereas the pixel checks above are
    // exact. An empty result means a match.
    within.channelTolerance = 2;
    EXPECT_EQ(test::CompareWithGoldenWithin(test::golden::ToRgba(picture.data(), int(kWidth), int(kHeight)),
                                            int(kWidth), int(kHeight),
                                            std::string(TVK_GOLDEN_DIR) + "/message_box.png", within),
              "");
}

// Besides the blank picture, this checks that drawing an unready box raises no assertion.
TEST_F(MessageBoxTest, NothingIsDrawnUntilEverythingIsIn) {
    test::AssertCapture asserts;
    struct Case {
        const char* what;
        int32_t background;
        const char* text;
        bool setup;
    };
    // Each row trips a different condition in MainDraw: DownloadSprites stays false, the text is
    // empty, or the box was never enabled.
    const Case cases[] = {
        {"sprite not in", kAbsent, "Saved", true},
        {"empty text", kBackground, "", true},
        {"not set up", kBackground, "Saved", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new box for each case, so that neither loaded sprites nor the enabled flag carry over.
        m_box = std::make_unique<MessageBox>(m_core.get(), m_provider, m_packs->Settings(kSpritesArchive),
                                             &m_helpers, m_fonts.get());
        m_box->SetText(c.text);
        if (c.setup) {
            // Calls SetupSprites directly because the fixture's Setup waits for readiness, which
            // the absent sprite would never reach.
            m_box->SetupSprites(1, 1, 0, 0, 200, 50, kCorner, kEdge, c.background, 0xFFFF40, int32_t(kSheetGroup));
        }
        std::vector<uint32_t> picture;
        // Repeated frames give the existing sprites a chance to load, so the empty text case does
        // not pass merely because it was drawn too early. Only the last picture is checked.
        for (int frame = 0; frame < 20; ++frame) picture = Draw({0, 0, 0, 0});
        EXPECT_EQ(m_box->IsEnabled(), c.setup);
        // The first pixel, the centre and the last pixel of the 200 x 50 box that would be centred
        // at 300, 275.
        for (const auto& [x, y] : {std::pair{300, 275}, std::pair{400, 300}, std::pair{499, 324}}) {
            EXPECT_EQ(PixelAt(picture, x, y), kBack) << x << "," << y;
        }
    }
    EXPECT_EQ(asserts.Count(), 0u);
}

}  // namespace
}  // namespace tvk::game
