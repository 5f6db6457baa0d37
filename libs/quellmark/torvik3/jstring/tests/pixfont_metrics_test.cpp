/*
 * Checks how PixfontGeneric turns a block of metrics bytes into advances, a baseline, pair kerning
 * and ascents, and how string widths, converted metrics and the loader use them. Many tests take
 * the fixture font, which is encoded to bytes and read back through the pixel loader, so encoder
 * and reader must agree. Tests that need exact gaps or heights build the font straight from
 * arrays. The last two give the loader damaged bytes and whole archives.
 */
#include <gtest/gtest.h>

#include "assert_capture.h"
#include "log_capture.h"
#include "quellmark/torvik3/graphics/canvas/vyr_pix2d.h"
#include "quellmark/torvik3/jstring/char_mapping.h"
#include "quellmark/torvik3/jstring/quellmark_font_metric_converter.h"
#include "quellmark/torvik3/graphics/tests/sprite_archive.h"
#include "test_font.h"

namespace tvk::quellmark::jstring {
namespace {

using test::MakeTestFont;

// The baseline 12 differs from the fixture's usual 10, so it can only come from the metrics byte.
// Without kerning, "AV" is plainly 5 + 6 = 11 wide.
TEST(PixfontMetrics, FormAHasNoKerningAndItsLastByteIsTheBaseline) {
    shared_ptr<PixfontGeneric> font = MakeTestFont(true, 12);
    ASSERT_TRUE(font);
    EXPECT_TRUE(font->m_kerning.empty());
    EXPECT_EQ(font->m_baseline, 12);
    EXPECT_EQ(font->StringWid("AV"), font->m_advances[uint8_t('A')] + font->m_advances[uint8_t('V')]);
}

// The table has one entry per ordered pair, 256 * 256 in all, at index previous * 256 + next, so
// "AV" and "VA" are separate entries.
TEST(PixfontMetrics, FormBBuildsKerningFromTheRowGaps) {
    shared_ptr<PixfontGeneric> font = MakeTestFont();
    ASSERT_TRUE(font);
    ASSERT_EQ(font->m_kerning.size(), 65536u);
    EXPECT_EQ(font->m_baseline, test::kBaseline);  // first row + row count of the space
    // A then V: the narrowest gap over their shared rows, the A's right gap
    // (advance 5 less ink to column 3: 1) plus the V's left gap (0 on top).
    EXPECT_EQ(font->m_kerning['A' * 256 + 'V'], -1);
    // V then A: the V's right gap on its top rows (1) plus the A's left gap
    // (0 from its second row).
    EXPECT_EQ(font->m_kerning['V' * 256 + 'A'], -1);
    // "i" (rows 3..9, left gap 0) after "-" (row 6, right gap 1).
    EXPECT_EQ(font->m_kerning['-' * 256 + 'i'], -1);
    for (int c : {32, 160}) {
        EXPECT_EQ(font->m_kerning[uint64_t(c * 256 + 'A')], 0);
        EXPECT_EQ(font->m_kerning[uint64_t('A' * 256 + c)], 0);
    }
    // "'" (rows 2..3) and "." (row 9) share no row: -min(advances).
    EXPECT_EQ(font->m_kerning['\'' * 256 + '.'], -2);
    EXPECT_EQ(font->StringWid("VA"), font->m_advances[uint8_t('V')] + font->m_advances[uint8_t('A')] - 1);
    EXPECT_EQ(font->StringWid("V<col=ff0000>A"), font->StringWid("VA"));  // tags keep the previous code
}

// Each gap is stored in one byte as the difference from the row before. For 5, 4, 7 the second is
// 4 - 5 = -1, stored as 255; reading it back gives 5 + 255 = 260, which must wrap to 4.
TEST(PixfontMetrics, DeltaCodedGapsRunModulo256) {
    cachegen::FontMetricsB m;
    // An advance of 20 is larger than the gaps below, so the gaps and not the advances decide the
    // kerning.
    m.advances.fill(20);
    m.rowCounts['A'] = 3;
    m.rowCounts['B'] = 3;
    m.rightGaps['A'] = {5, 4, 7};
    m.leftGaps['A'] = {0, 0, 0};
    m.rightGaps['B'] = {0, 0, 0};
    m.leftGaps['B'] = {0, 0, 0};
    const std::vector<uint8_t> bytes = cachegen::EncodeFontMetricsB(m);
    // The right gaps of "A" are stored as 5, 255, 3.
    const size_t leftTotal = 6, before = 768 + leftTotal;
    EXPECT_EQ(bytes[before + 0], 5);
    EXPECT_EQ(bytes[before + 1], 255);
    EXPECT_EQ(bytes[before + 2], 3);
    Array<uint8_t> metrics(bytes.begin(), bytes.end());
    PixfontGeneric font(std::move(metrics), Array<int32_t>(256), Array<int32_t>(256), Array<int32_t>(256),
                        Array<int32_t>(256), SharedArray<uint32_t>(), PixfontGeneric::Glyphs(256));
    EXPECT_EQ(font.m_kerning['A' * 256 + 'B'], -4);  // min(20, 5, 4, 7)
}

TEST(PixfontMetrics, ShortFormBMetricsAreRejected) {
    cachegen::FontMetricsB m;
    m.rowCounts['A'] = 10;
    std::vector<uint8_t> bytes = cachegen::EncodeFontMetricsB(m);
    EXPECT_TRUE(PixfontGeneric::IsValidMetrics(bytes.data(), bytes.size()));
    // The row counts fix how many gap bytes must follow, so losing one byte already makes the
    // block invalid.
    bytes.pop_back();
    EXPECT_FALSE(PixfontGeneric::IsValidMetrics(bytes.data(), bytes.size()));
    // 300 bytes is more than the 257 of form A but ends before the gap rows at 768, so it fits
    // neither form.
    EXPECT_FALSE(PixfontGeneric::IsValidMetrics(bytes.data(), 300));

    const std::vector<uint8_t> sprites = test::EncodeTestFont().sprites;
    GamePacket s(sprites.data(), sprites.size());
    GamePacket bad(bytes.data(), bytes.size());
    tvk::test::LogCapture log;
    EXPECT_FALSE(graphics::pixloader::MakepixfontGeneric(s, bad));
    EXPECT_TRUE(log.Contains("Dropping font"));
    // The loader keeps unpacked sprites in shared state, which must be empty after a refusal too,
    // or they would still be there at the next load.
    EXPECT_EQ(graphics::pixloader::GetDepacked().m_count, 0);
}

// With the baseline at 10, an ascent is 10 less the top row, and a descent is top row plus height
// less 10. X gives 10 - 2 = 8, x gives 10 - 5 = 5, and p reaches 5 + 8 - 10 = 3 below.
TEST(PixfontMetrics, DerivedVerticalMetrics) {
    Array<int32_t> offsetsY(256), heights(256);
    offsetsY['X'] = 2;
    heights['X'] = 8;
    offsetsY['x'] = 5;
    heights['x'] = 5;
    offsetsY['p'] = 5;
    heights['p'] = 8;
    offsetsY[7] = 0;  // height 0: does not count for the ascent
    std::vector<uint8_t> bytes(257, 4);
    bytes[256] = 10;
    Array<uint8_t> metrics(bytes.begin(), bytes.end());
    tvk::test::LogCapture log;
    PixfontGeneric font(std::move(metrics), Array<int32_t>(256), std::move(offsetsY), Array<int32_t>(256),
                        std::move(heights), SharedArray<uint32_t>(), PixfontGeneric::Glyphs(3));
    EXPECT_TRUE(log.Contains("Expected exactly 256 images"));
    EXPECT_EQ(font.m_maxAscent, 8);
    EXPECT_EQ(font.m_maxDescent, 3);
    EXPECT_EQ(font.m_upperCaseAscent, 8);
    EXPECT_EQ(font.m_lowerCaseAscent, 5);
}

TEST(PixfontMetrics, CharacterMappingThroughCodePage1252) {
    shared_ptr<PixfontGeneric> font = MakeTestFont();
    EXPECT_EQ(font->CharWid(0xA0), font->CharWid(0x20));
    EXPECT_EQ(font->CharWid(0x20AC), font->m_advances[128]);
    EXPECT_EQ(font->CharWid(0x0100), font->m_advances[uint8_t('?')]);
    // The argument is a code point, not a code page byte: byte 0x85 is the ellipsis in 1252, but
    // U+0085 is a control character and becomes '?'.
    EXPECT_EQ(SanitiseAndConvertWideChar(0x85), '?');
    EXPECT_EQ(font->StringWid("\xE2\x82\xAC"), 7);
}

TEST(PixfontMetrics, ConvertedMetricsAreIndexedByCodePoint) {
    shared_ptr<PixfontGeneric> font = MakeTestFont();
    shared_ptr<::tvk::graphics::FontMetrics> m = QuellmarkFontMetricConverter::Convert(42, *font);
    EXPECT_EQ(m->GetID(), 42u);
    EXPECT_EQ(m->GetVerticalSpacing(), font->m_baseline);
    EXPECT_EQ(m->GetGlyphInfo('A').width, font->m_advances[uint8_t('A')]);
    EXPECT_EQ(m->GetGlyphInfo('A').height, font->m_glyphHeights['A']);
    EXPECT_EQ(m->GetGlyphInfo('A').bearingY, 2);
    // Code points 128 to 159 are control characters, so index 128 gives the 4 of '?' and not the 7
    // stored at font code 128.
    for (int c = 128; c < 160; ++c) EXPECT_EQ(m->GetGlyphInfo(c).advance, font->m_advances[uint8_t('?')]) << c;
    EXPECT_EQ(m->GetGlyphInfo(160).advance, font->m_advances[uint8_t(' ')]);
    EXPECT_EQ(m->GetMaxAscent(), font->m_maxAscent);
}

// Damaged font files either give no font or a font whose drawing stays
// inside the canvas.
TEST(PixfontMetrics, DamagedFontFilesFailSoft) {
    const test::TestFontFiles good = test::EncodeTestFont();
    tvk::test::AssertCapture capture;
    tvk::test::LogCapture quiet;
    uint32_t seed = 99;
    auto next = [&] { return seed = seed * 1103515245u + 12345u, seed >> 8; };
    SharedArray<uint32_t> pixels(64 * 32);
    graphics::VYRPix2D pix(pixels, 64, 32);
    int built = 0;
    for (int round = 0; round < 120; ++round) {
        std::vector<uint8_t> sprites = good.sprites, metrics = good.metrics;
        std::vector<uint8_t>& victim = round % 2 ? sprites : metrics;
        for (int c = 0; c < 3; ++c) victim[next() % victim.size()] = uint8_t(next());
        // Every third round also cuts the file, to a length from 0 to one byte short.
        if (round % 3 == 0) victim.resize(next() % victim.size());
        GamePacket s(sprites.data(), sprites.size()), m(metrics.data(), metrics.size());
        shared_ptr<PixfontGeneric> font = graphics::pixloader::MakepixfontGeneric(s, m);
        if (font) {
            ++built;
            // Text that starts at x -3 or runs past the 64 by 32 canvas makes the clipping work on
            // damaged glyph sizes too.
            font->DrawString("<col=ff0000>Ax<u>Vo</u> <shad>b-r", -3, 12, 0xFFFFFF, 0, pix);
            font->DrawStringTrans("AVAV", 50, 30, 0xFFFFFF, 0, 99, pix);
            font->DrawStringUpwards("fob", 60, 20, 0xFFFFFF, 0, pix);
            font->DrawStringMultiline("ab cd ef gh", 0, 0, 30, 30, 0xFFFFFF, -1, 3, 3, 0, pix);
        }
        ASSERT_EQ(capture.Count(), 0u) << "round " << round;
    }
    // If each round were refused, none of the drawing above would have run.
    EXPECT_GT(built, 0);
}

// Sprite archive 13 and font-metrics archive 14 hold the font under the same
// group and file ids.
TEST(PixfontArchive, FontsLoadFromTheSpriteAndMetricsArchives) {
    const auto [sprites, metrics] = test::EncodeTestFont();
    graphics::test::SpriteArchive spriteArchive(13, {{"p11_full", {{"", sprites}}}, {"b12", {{"", sprites}}}});
    graphics::test::SpriteArchive metricsArchive(14, {{"p11_full", {{"", metrics}}}});
    ASSERT_TRUE(spriteArchive.ok);
    ASSERT_TRUE(metricsArchive.ok);

    shared_ptr<PixfontGeneric> font =
        graphics::pixloader::MakepixfontGeneric(*spriteArchive.archive, *metricsArchive.archive, "p11_full", "");
    ASSERT_TRUE(font);
    EXPECT_EQ(font->m_baseline, test::kBaseline);
    EXPECT_EQ(font->m_kerning.size(), 65536u);
    EXPECT_EQ(font->StringWid("VA"), font->m_advances[uint8_t('V')] + font->m_advances[uint8_t('A')] - 1);

    // Group 1 has no metrics: no font, and the loader state is empty again.
    EXPECT_FALSE(graphics::pixloader::MakepixfontGeneric(*spriteArchive.archive, *metricsArchive.archive, 1, 0));
    EXPECT_EQ(graphics::pixloader::GetDepacked().m_count, 0);
    // With its metrics out of reach, group 0, which loaded before, must give no font.
    metricsArchive.Forget(14, 0);
    metricsArchive.archive->DiscardAllFiles();
    metricsArchive.archive->DiscardAllGroups();
    EXPECT_FALSE(graphics::pixloader::MakepixfontGeneric(*spriteArchive.archive, *metricsArchive.archive, 0, 0));
}

}  // namespace
}  // namespace tvk::quellmark::jstring
