// Vector fonts end to end on Mesa: a metrics archive of vector records and
// a TrueType archive holding DejaVu Sans, made by our encoders and served by
// the test world's store server to a real resource provider, loaded by the
// config provider's font-metrics loader into the font manager; the glyph
// sheet rendered through FreeType into an atlas and read back, text drawn
// (picture against its golden PNG); icons and sprites embedded in text;
// the font system's current font.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>

#include "cachegen/engine_font_encoder.h"
#include "cachegen/fixture_source.h"
#include "cachegen/typeface_font_encoder.h"
#include "cask/store/cask_archive.h"
#include "game/marrow5/config/config_provider.h"
#include "game/marrow5/config/config_provider_batch_loaders.h"
#include "golden_image.h"
#include "graphics/fonts/text_draw_target.h"
#include "graphics/fonts/text_properties.h"
#include "graphics/fonts/vector_font_source.h"
#include "graphics/marrow7/fontmanager/font_system.h"
#include "graphics/marrow7/fontmanager/tests/sans_sprite_font.h"
#include "graphics/marrow7/gui/gui_manager.h"
#include "graphics/marrow7/tests/served_store.h"
#include "image/rgba_image.h"
#include "log_capture.h"
#include "wait_for.h"

namespace tvk::graphics {
namespace {

constexpr uint32_t kFace = 4;          // TrueType group
constexpr int32_t kVectorFont = 20;    // DejaVu Sans at 13 px
constexpr int32_t kFarFace = 21;       // names group 7, past the TrueType table
constexpr int32_t kMissingFace = 22;   // names group 2, inside the table but absent
constexpr uint32_t kWidth = 420;
constexpr uint32_t kHeight = 160;

uint8_t Id(const CaskArchiveSettings* archive) { return uint8_t(archive->GetArchiveID()); }

// Adds to the sprite font fixture a served metrics archive and TrueType archive, and a second font
// manager, m_vectorFonts, over them. The base's m_fonts and m_font stay unset here; the tests go
// through m_vectorFonts and LoadVectorFont.
class VectorFontTest : public test::SansSpriteFontFixture {
protected:
    void SetUp() override {
        SansSpriteFontFixture::SetUp();
        if (IsSkipped()) return;
        m_store.Install();
        cachegen::CaskFixtureArchive metrics;
        metrics.groups.resize(3);
        // Pairs of font id and TrueType group. Font 20 has the lowest id and so is entry 0 of the
        // archive's group list, which the font system test relies on.
        const std::pair<int32_t, int32_t> records[] = {{kVectorFont, kFace}, {kFarFace, 7}, {kMissingFace, 2}};
        for (size_t i = 0; i < 3; ++i) {
            metrics.groups[i].id = uint32_t(records[i].first);
            metrics.groups[i].files = {cachegen::EncodeEngineVectorFont(records[i].second, 13)};
        }
        cachegen::CaskFixtureArchive trueType;
        trueType.groups.resize(1);
        // As the only group, 4 sets where the face table ends, which puts group 2 inside it and
        // group 7 past it.
        trueType.groups[0].id = kFace;
        trueType.groups[0].files.resize(1);
        ASSERT_TRUE(cachegen::ReadFileBytes(cachegen::kSansTypeface, trueType.groups[0].files[0]));
        m_net = &m_store.Serve(
            {{Id(CaskArchive::CASK_FONTMETRICSMW7), metrics}, {Id(CaskArchive::CASK_TRUETYPEFONTS), trueType}});
        m_config = std::make_unique<game::ConfigProvider>(*m_net, &Language::EN, &ModeGame::QUELLMARK, true, nullptr,
                                                          m_strategies, false);
        m_vectorFonts = make_shared<FontManager>(&m_core->GetTextureManager().GetSpriteAtlasManager(), m_net,
                                                 m_config.get(), CaskArchive::CASK_FONTMETRICSMW7, nullptr,
                                                 CaskArchive::CASK_TRUETYPEFONTS);
        game::ConfigProviderFontMetricsLoader loader(m_config.get(), m_net, CaskArchive::CASK_FONTMETRICSMW7,
                                                     CaskArchive::CASK_TRUETYPEFONTS);
        // Loading may span several store frames, so the loader is serviced once per frame until it
        // reports done. The tests can then look metrics up from their first line.
        ASSERT_TRUE(test::WaitFor([&] {
            NetFrame();
            return loader.Service();
        }));
    }
    void TearDown() override {
        if (!IsSkipped()) {
            // The callback and the icon list are static and would carry over into the next test;
            // the icon test's callback also captures that test's locals by reference.
            FontHelpers::m_callbackGetSpriteReference = nullptr;
            FontHelpers::SetModIcons(Array<FontHelpers::ModIconReference>());
            // Users go before what they use: the font, the manager that was given bare pointers to
            // the config and resource providers, the config provider, and last the store behind
            // m_net.
            m_vectorFont.reset();
            m_vectorFonts.reset();
            m_config.reset();
            m_net = nullptr;
            m_store.Stop();
        }
        SansSpriteFontFixture::TearDown();
    }
    void NetFrame() {
        m_store.Frame();
    }
    // The font once its sheet is in an atlas.
    bool LoadVectorFont(const shared_ptr<SpriteAtlas>& atlas = SpriteAtlasManager::NullSpriteAtlas) {
        // A font can be returned while its sheet still has no texture, so the wait asks for both.
        // Each try overwrites m_vectorFont, replacing what an earlier call left there.
        return FramesUntil([&] {
            NetFrame();
            m_vectorFont = m_vectorFonts->GetFont(kVectorFont, atlas);
            return m_vectorFont && m_vectorFont->GetCharactersTexture() != nullptr;
        });
    }
    // A run-time sprite of one colour, once placed.
    shared_ptr<SpriteAtlasReference> SolidSprite(int32_t width, int32_t height, uint32_t rgba) {
        // The colour has red in its top byte, so 0xFF8000FF becomes the bytes 255, 128, 0, 255 for
        // each pixel.
        std::vector<uint8_t> pixels;
        for (int32_t i = 0; i < width * height; ++i)
            pixels.insert(pixels.end(), {uint8_t(rgba >> 24), uint8_t(rgba >> 16), uint8_t(rgba >> 8), uint8_t(rgba)});
        const int32_t margins[4] = {0, 0, 0, 0};
        shared_ptr<SpriteAtlasReference> reference = m_core->GetTextureManager().GetSpriteAtlasManager().AddRuntimeSprite(
            pixels.data(), width, height, 0, margins, SpriteAtlasManager::NullSpriteAtlas);
        EXPECT_TRUE(reference && reference->IsReady());
        return reference;
    }

    // Being a member, it already captures while SetUp loads the records, which is when the
    // missing-face messages are logged.
    test::LogCapture m_log;
    test::ServedStore m_store;
    CaskResourceProvider* m_net = nullptr;
    game::configtype::ConfigTypeListContainerStrategyArray m_strategies{};
    std::unique_ptr<game::ConfigProvider> m_config;
    shared_ptr<FontManager> m_vectorFonts;
    shared_ptr<Font> m_vectorFont;
};

TEST_F(VectorFontTest, VectorRecordsMeasureTheirFaceAsTheyLoad) {
    const shared_ptr<FontMetrics> metrics = m_vectorFonts->GetFontMetricsFromID(kVectorFont);
    ASSERT_TRUE(metrics);
    ASSERT_TRUE(metrics->IsVectorFont());
    EXPECT_EQ(metrics->GetSourcePackID(), int32_t(kFace));
    EXPECT_EQ(metrics->GetPixelSize(), 13);
    EXPECT_EQ(metrics->GetVerticalSpacing(), metrics->GetMaxAscent() + metrics->GetMaxDescent());
    EXPECT_EQ(metrics->GetGlyphAdvance('\t'), 4 * metrics->GetGlyphAdvance(' '));
    EXPECT_EQ(metrics->GetFontSheetPosition(0).x, 2);
    EXPECT_EQ(metrics->GetFontSheetPosition(0).y, 2);
    EXPECT_LE(metrics->GetFontSheetWidth(), 402);  // the last glyph of a row and its gap
    // Group 7 lies past the TrueType table, group 2 is in it but empty: both
    // are missing data, and neither font is usable.
    EXPECT_TRUE(m_log.Contains("Could not load font 21 due to missing TTF data"));
    EXPECT_TRUE(m_log.Contains("Could not load font 22 due to missing TTF data"));
    EXPECT_FALSE(m_vectorFonts->GetFontMetricsFromID(kFarFace));
    EXPECT_FALSE(m_vectorFonts->GetFontMetricsFromID(kMissingFace));
    EXPECT_FALSE(m_vectorFonts->GetFont(kFarFace));
}

// Two checks share one frame: the atlas copy of the sheet against a fresh FreeType rendering, then
// the whole picture, text included, against the golden.
TEST_F(VectorFontTest, TheSheetIsReadBackFromTheAtlasAndTextDrawnAsTheGoldenShows) {
    ASSERT_TRUE(LoadVectorFont());
    const FontMetrics& metrics = m_vectorFont->GetFontMetrics();
    // Glyphs are drawn at their sheet places from the picture's corner, so a sheet larger than the
    // picture would be cut off and the comparison would read outside it.
    ASSERT_LE(metrics.GetFontSheetWidth(), kWidth);
    ASSERT_LE(metrics.GetFontSheetHeight(), 100u);
    // The sheet as FreeType renders it, to compare the atlas with.
    cachegen::Bytes face;
    ASSERT_TRUE(cachegen::ReadFileBytes(cachegen::kSansTypeface, face));
    // Rendered apart from the manager, but at the same 13 pixels and with the same glyph
    // positions, so that pixel (x, y) means the same in both sheets.
    VectorFontSource source =
        VectorFontLoader::Instance().CreateFontSource(int32_t(kFace), tvk::make_shared<Packet>(std::move(face)), 13);
    RGBAImage sheet;
    ASSERT_TRUE(source.RenderGlyphs(&sheet, metrics.GetFontSheetWidth(), metrics.GetFontSheetHeight(),
                                    metrics.GetFontSheetPositions()));

    m_core->BeginFrame();
    GUIManager& gui = m_core->GetGUIManager();
    gui.SetProjection(ProjectionMode::PROJECTION_CUSTOM, int32_t(kWidth), int32_t(kHeight));
    // Over opaque black, a white glyph pixel blends to a grey equal to its coverage: alpha 128
    // gives about 128 in each channel. The comparison below depends on this.
    gui.Begin(PictureState(math::Vector4T<float>(0.0f, 0.0f, 0.0f, 1.0f), kWidth, kHeight));
    // Every glyph from the atlas onto its own sheet place, one to one.
    const render::Texture* texture = m_vectorFont->GetCharactersTexture();
    for (unsigned c = 0; c < 256; ++c) {
        const FontSheetPosition p = metrics.GetFontSheetPosition(int(c));
        if (p.width == 0 || p.height == 0) continue;
        gui.AddTexturedRectangle(p.x, p.y, p.width, p.height, 0xFFFFFFFFu, m_vectorFont->GetUV(c), texture,
                                 GUIManager::BLEND_ALPHA);
    }
    FontHelpers helpers;
    helpers.Initialise(&gui);
    TextProperties plain(*m_vectorFont);
    const int width = helpers.DrawString("Vector <col=ff4040>text</col> at 13 px", 4, 104, 0, plain);
    EXPECT_EQ(width, FontHelpers::GetStringWidth("Vector <col=ff4040>text</col> at 13 px", metrics, false));
    TextProperties shadowed(plain, 0xFFFF00FFu, 0x000000FFu);
    helpers.DrawString("<u=40ff40>Shadowed</u>\tand tabbed", 4, 128, 0, shadowed);
    gui.End();
    helpers.Shutdown();

    const std::vector<uint32_t> picture = Picture();
    int worst = 0;
    for (int y = 0; y < sheet.GetHeight(); ++y)
        for (int x = 0; x < sheet.GetWidth(); ++x) {
            // Any colour channel would do for the grey, and red is taken; the rendered sheet has
            // its coverage in alpha, the fourth component.
            const int grey = int((PixelAt(picture, uint32_t(x), uint32_t(y)) >> 16) & 0xFF);
            worst = std::max(worst, std::abs(grey - int(sheet.PixelAt(x, y)[3])));
        }
    EXPECT_LE(worst, 2);
    test::GoldenTolerance tolerance;
    tolerance.channelTolerance = 2;
    EXPECT_EQ(test::CompareWithGoldenWithin(test::golden::ToRgba(picture.data(), int(kWidth), int(kHeight)),
                                            int(kWidth), int(kHeight),
                                            std::string(TVK_GOLDEN_DIR) + "/gui_vector_text.png", tolerance),
              "");
    m_core->OnEndFrame();
}

TEST_F(VectorFontTest, AFontWithAndWithoutAnAtlasIsTwoCacheEntries) {
    ASSERT_TRUE(LoadVectorFont());
    // LoadVectorFont overwrites m_vectorFont, so the font made without an atlas is held here for
    // the comparisons.
    const shared_ptr<Font> plain = m_vectorFont;
    const std::vector<shared_ptr<SpriteAtlas>>& atlases = m_core->GetTextureManager().GetSpriteAtlasManager().GetAtlases();
    ASSERT_FALSE(atlases.empty());
    const shared_ptr<SpriteAtlas> atlas = atlases[0];
    ASSERT_TRUE(LoadVectorFont(atlas));
    EXPECT_NE(m_vectorFont, plain);
    EXPECT_EQ(m_vectorFonts->GetCachedFontCount(), 2u);
    EXPECT_EQ(m_vectorFonts->GetFont(kVectorFont), plain);
    EXPECT_EQ(m_vectorFonts->GetFont(kVectorFont, atlas), m_vectorFont);
}

TEST_F(VectorFontTest, TheFontSystemLoadsAnIndexOnce) {
    FontSystem fonts(m_core->GetGUIManager(), m_vectorFonts);
    // Without a provider the call skips all loading and answers from its state alone, which is
    // false while the index is -1.
    EXPECT_FALSE(fonts.LoadFont(nullptr, *CaskArchive::CASK_FONTMETRICSMW7, 0));
    // Entry 0 of the metrics archive's group list is the vector font.
    ASSERT_TRUE(FramesUntil([&] {
        NetFrame();
        return fonts.LoadFont(m_net, *CaskArchive::CASK_FONTMETRICSMW7, 0);
    }));
    EXPECT_EQ(fonts.GetLoadedIndex(), 0);
    ASSERT_TRUE(fonts.GetFont());
    EXPECT_EQ(fonts.GetFont()->GetFontMetricsShared(), m_vectorFonts->GetFontMetricsFromID(kVectorFont));
    // The same index again asks the manager nothing: an emptied cache stays empty.
    m_vectorFonts->Flush();
    // The font system holds its own reference, so its font outlives the flush and index 0 still
    // counts as loaded. A request that reached the manager would bring the cached count back above
    // 0.
    EXPECT_TRUE(fonts.LoadFont(m_net, *CaskArchive::CASK_FONTMETRICSMW7, 0));
    EXPECT_EQ(m_vectorFonts->GetCachedFontCount(), 0u);
    // An index past the list loads nothing new.
    EXPECT_TRUE(fonts.LoadFont(m_net, *CaskArchive::CASK_FONTMETRICSMW7, 9));
    EXPECT_EQ(fonts.GetLoadedIndex(), 0);
    EXPECT_TRUE(fonts.GetFontHelpers());
    fonts.Destroy();
    EXPECT_EQ(fonts.GetLoadedIndex(), -1);
    EXPECT_FALSE(fonts.GetFontHelpers());
}

// Quads as the text code hands them over.
class QuadRecorder final : public TextDrawTarget {
public:
    struct Quad {
        int32_t x, y, width, height;
        uint32_t colour;
        const render::Texture* texture;
    };
    void AddTextQuad(int32_t x, int32_t y, int32_t width, int32_t height, uint32_t colour, const math::Rect<float>&,
                     const render::Texture* texture) override {
        quads.push_back({x, y, width, height, colour, texture});
    }
    void AddTextLine(int32_t, int32_t, int32_t, int32_t, uint32_t) override {}
    int32_t GetTextViewportWidth() const override { return 640; }
    int32_t GetTextViewportHeight() const override { return 480; }
    std::vector<Quad> quads;
};

TEST_F(VectorFontTest, IconsAndSpritesAreDrawnAndMeasuredAlike) {
    // A sprite font of max ascent 10 and max descent 3 on a 12-pixel line.
    cachegen::EngineFontRecord record;
    record.widths['a'] = 6;
    record.widths['b'] = 7;
    record.heights['a'] = record.heights['b'] = 8;
    record.verticalSpacing = 12;
    record.maxAscent = 10;
    record.maxDescent = 3;
    record.sheetWidth = 16;
    record.sheetHeight = 16;
    const cachegen::Bytes bytes = cachegen::EncodeEngineFontMetrics(record);
    m_vectorFonts->LoadMetricsRecord(90, tvk::make_shared<Packet>(bytes));
    const shared_ptr<FontMetrics> metrics = m_vectorFonts->GetFontMetricsFromID(90);
    ASSERT_TRUE(metrics);
    ASSERT_TRUE(LoadVectorFont());

    m_core->BeginFrame();
    const shared_ptr<SpriteAtlasReference> icon = SolidSprite(16, 16, 0x2040FFFFu);
    const shared_ptr<SpriteAtlasReference> sprite = SolidSprite(30, 20, 0xFF8000FFu);
    // No sheet is supplied for record 90, so the font is put together by hand with the icon as its
    // glyph sheet. The glyphs' look is of no matter, since only their quads are recorded.
    Font font(metrics, make_shared<SpriteGlyphSheet>(icon));
    ASSERT_NE(font.GetCharactersTexture(), nullptr);
    Array<FontHelpers::ModIconReference> icons(1);
    // The place in this array is the number in the tag: img=0 finds this icon, img=9 and img=-1
    // find none.
    icons[0] = {16, 16, icon};
    FontHelpers::SetModIcons(std::move(icons));
    // Captures the local sprite by reference, so it may run only while this test does. It is
    // removed below, or by TearDown when an assertion leaves early.
    FontHelpers::m_callbackGetSpriteReference = [&](FontHelpers::ModIconReference& out, int id, int) {
        if (id != 7) return false;
        out = {30, 20, sprite};
        return true;
    };
    QuadRecorder target;
    FontHelpers helpers;
    helpers.Initialise(&target);
    TextProperties red(font);
    // Embeds are drawn in white whatever the text colour, so red text lets the loop below tell
    // glyph quads from embeds.
    red.SetColour(0xFF0000FFu);

    struct Embed {
        int32_t x, y, width, height;
    };
    // The 30 by 20 sprite is scaled to the font's 10 + 3 = 13 pixels of height; its width is 30 *
    // 13 / 20 = 19.5, rounded to 20, and its top 12 - 13 + 3 = 2. The 16 by 16 icon keeps its
    // size, with its top at (3 + 24 - 10 - 16) / 2, which is 1 / 2 and so 0 in integer division.
    struct Case {
        const char* text;
        int width;
        std::vector<Embed> embeds;  // untinted quads, in order
        size_t glyphs;
    };
    // DrawString at (0, 0): the cell's top is 0 and the base line 12.
    const Case kCases[] = {
        {"a<sprite=7>", 6 + 20, {{6, 12 - 13 + 3, 20, 13}}, 1},
        {"<sprite=7>a", 20 + 6, {{0, 2, 20, 13}}, 1},
        {"<img=0>b", 16 + 7, {{0, (3 + 24 - 10 - 16) / 2, 16, 16}}, 1},
        {"<img=9>b", 7, {}, 1},
        {"<img=-1>b", 7, {}, 1},
        {"<sprite=8>b", 7, {}, 1},
        {"<sprite=x>b", 7, {}, 1},
    };
    // The last four cases name an icon or sprite that is not there, or no number at all. The tag
    // then adds neither width nor quad, and the letter b, 7 wide, is still drawn.
    for (const Case& c : kCases) {
        target.quads.clear();
        EXPECT_EQ(FontHelpers::GetStringWidth(c.text, *metrics, false), c.width) << c.text;
        EXPECT_EQ(helpers.DrawString(c.text, 0, 0, 0, red), c.width) << c.text;
        std::vector<QuadRecorder::Quad> embeds;
        size_t glyphs = 0;
        for (const QuadRecorder::Quad& q : target.quads) {
            if (q.colour == 0xFFFFFFFFu) {
                embeds.push_back(q);
            } else {
                EXPECT_EQ(q.colour, 0xFF0000FFu) << c.text;
                ++glyphs;
            }
        }
        EXPECT_EQ(glyphs, c.glyphs) << c.text;
        ASSERT_EQ(embeds.size(), c.embeds.size()) << c.text;
        for (size_t i = 0; i < embeds.size(); ++i) {
            EXPECT_EQ(embeds[i].x, c.embeds[i].x) << c.text;
            EXPECT_EQ(embeds[i].y, c.embeds[i].y) << c.text;
            EXPECT_EQ(embeds[i].width, c.embeds[i].width) << c.text;
            EXPECT_EQ(embeds[i].height, c.embeds[i].height) << c.text;
            // The icon's quad is held against the sprite's texture as well, so the test also needs
            // both to have been placed in one atlas.
            EXPECT_EQ(embeds[i].texture, sprite->GetSpriteAtlas()->GetHALTexture().get()) << c.text;
        }
    }
    EXPECT_TRUE(m_log.Contains("could not parse sprite data from 'sprite=x'"));
    // On a vector font the pen's y is the base line, and the sprite is
    // centred on the line by the callback's height.
    TextProperties vector(*m_vectorFont);
    const FontMetrics& v = m_vectorFont->GetFontMetrics();
    target.quads.clear();
    const int vectorWidth = helpers.DrawString("a<sprite=7>", 0, 0, 0, vector);
    ASSERT_FALSE(target.quads.empty());
    const QuadRecorder::Quad& drawn = target.quads.back();
    // The height is capped by the font but never raised above the sprite's own 20. The width keeps
    // the proportion, rounded to nearest: a cap of 13 would give int(19.5 + 0.5) = 20.
    const int dh = std::min(20, v.GetAscentDescentDelta());
    EXPECT_EQ(drawn.height, dh);
    EXPECT_EQ(drawn.width, int(30.0 * dh / 20.0 + 0.5));
    EXPECT_EQ(drawn.x, v.GetGlyphAdvance('a'));
    // The 20 here is the unscaled height, not dh, so a sprite that was scaled down sits higher
    // than centring its drawn height would put it.
    EXPECT_EQ(drawn.y, (v.GetMaxAscent() - v.GetMaxDescent()) + (v.GetVerticalSpacing() - 20) / 2 - v.GetMaxAscent());
    EXPECT_EQ(vectorWidth, v.GetGlyphAdvance('a') + drawn.width);
    // Wrapping counts an embed's width like a character's.
    FontLines lines;
    const int wrap = 24;
    // The letter is 6 wide and the sprite 20, at least 26 together against a limit of 24, so the
    // sprite moves to a second line. Without its width the text would fit on one.
    EXPECT_EQ(FontHelpers::SplitString(lines, "a <sprite=7>", *metrics, &wrap, TextFlags()), 2);

    // Without a callback the tag warns and adds nothing.
    FontHelpers::m_callbackGetSpriteReference = nullptr;
    m_log.Clear();
    EXPECT_EQ(FontHelpers::GetStringWidth("a<sprite=7>", *metrics, false), 6);
    EXPECT_TRUE(m_log.Contains("sprite=7 in text, but no sprite reference callback has been set"));
    helpers.Shutdown();
    EXPECT_EQ(FontHelpers::GetModIcons().size(), 0u);
    m_core->OnEndFrame();
}

}  // namespace
}  // namespace tvk::graphics
