// Font-metrics records as our encoder writes them, read back: sprite
// records with and without kerning profiles, scaled, the tab rule, vector
// records, and records that are cut short or wrong.
#include "graphics/fonts/font_metrics.h"

#include <gtest/gtest.h>

#include "bytepacking/packet_view.h"
#include "cachegen/engine_font_encoder.h"
#include "log_capture.h"

namespace tvk::graphics {
namespace {

using cachegen::EngineFontRecord;

// "A" 9 x 11 from row 2, "M" 70 wide, "j" 4 x 12 from row 5, the space
// 5 x 0; the sheet 256 x 64.
EngineFontRecord SpriteRecord() {
    EngineFontRecord r;
    r.widths['A'] = 9;
    r.heights['A'] = 11;
    r.bearingY['A'] = 2;
    // Four times 70 is 280, more than a byte holds, which is what the tab check below depends on.
    r.widths['M'] = 70;
    r.heights['M'] = 11;
    r.bearingY['M'] = 2;
    // The odd width 15 and the bearing -3 leave a remainder when halved, so the divisor test can
    // show the rounding.
    r.widths['j'] = 15;
    r.heights['j'] = 12;
    r.bearingY['j'] = -3;
    r.widths[' '] = 5;
    r.sheetWidth = 256;
    r.sheetHeight = 64;
    r.sheetX['A'] = 10;
    r.sheetY['A'] = 20;
    r.sheetX['j'] = 30;
    r.sheetY['j'] = 1;
    r.verticalSpacing = 13;
    r.upperCaseAscent = 11;
    r.lowerCaseAscent = 8;
    r.maxAscent = 12;
    r.maxDescent = 4;
    return r;
}

bool Load(FontMetrics& metrics, unsigned int id, const cachegen::Bytes& bytes, size_t* consumed = nullptr) {
    PacketView view(bytes.data(), bytes.size());
    const bool ok = metrics.LoadFromPacket(id, view);
    // The read position is reported after a failed load as well as a good one.
    if (consumed != nullptr) *consumed = size_t(view.GetPos());
    return ok;
}

TEST(FontMetricsLoad, ASpriteRecordKeepsItsValuesWithScaleOne) {
    FontMetrics m;
    ASSERT_TRUE(Load(m, 40, cachegen::EncodeEngineFontMetrics(SpriteRecord())));
    EXPECT_TRUE(m.IsSpriteFont());
    EXPECT_EQ(m.GetID(), 40u);
    EXPECT_EQ(m.GetSourcePackID(), 40);  // type 0: the sheet is the record's own group
    const FontGlyphInfo a = m.GetGlyphInfo('A');
    EXPECT_EQ(a.width, 9);
    EXPECT_EQ(a.height, 11);
    // The record sets no advance of its own: the glyph's width serves as the advance.
    EXPECT_EQ(a.advance, 9);
    EXPECT_EQ(a.bearingX, 0);
    EXPECT_EQ(a.bearingY, 2);
    EXPECT_EQ(m.GetGlyphInfo('j').bearingY, -3);
    const FontSheetPosition p = m.GetFontSheetPosition('A');
    EXPECT_EQ(p.x, 10);
    EXPECT_EQ(p.y, 20);
    EXPECT_EQ(p.width, 9);
    EXPECT_EQ(p.height, 11);
    EXPECT_EQ(m.GetFontSheetWidth(), 256);
    EXPECT_EQ(m.GetFontSheetHeight(), 64);
    EXPECT_EQ(m.GetVerticalSpacing(), 13);
    EXPECT_EQ(m.GetBaseLine(), 13);
    EXPECT_EQ(m.GetUpperCaseAscent(), 11);
    EXPECT_EQ(m.GetLowerCaseAscent(), 8);
    EXPECT_EQ(m.GetMaxAscent(), 12);
    EXPECT_EQ(m.GetMaxDescent(), 4);
    EXPECT_FALSE(m.IsKerningComplex());
    EXPECT_EQ(m.GetKerning('A', 'j'), 0);
    // The tab is four "M"s, held at 255: wrapped, 280 would be 24.
    EXPECT_EQ(m.GetGlyphInfo('\t').width, 255);
    EXPECT_EQ(m.GetGlyphAdvance('\t'), 255);
    EXPECT_EQ(m.GetGlyphInfo('\t').height, 0);
}

TEST(FontMetricsLoad, ADivisorShrinksTheBoxesButNotTheSheet) {
    EngineFontRecord r = SpriteRecord();
    r.type = 1;
    r.sourcePackId = 77;
    // Boxes and line measures are divided as whole numbers: 15 becomes 7 and 13 becomes 6. Sheet
    // positions keep the full size, because they address pixels in a sheet that is not scaled.
    r.scale = 2;
    FontMetrics m;
    ASSERT_TRUE(Load(m, 41, cachegen::EncodeEngineFontMetrics(r)));
    // With type 1 the group comes from the record, 77, and is not the record's own id, 41, as it
    // would be for type 0.
    EXPECT_EQ(m.GetSourcePackID(), 77);
    EXPECT_EQ(m.GetGlyphInfo('j').width, 7);
    EXPECT_EQ(m.GetGlyphInfo('j').advance, 7);
    EXPECT_EQ(m.GetGlyphInfo('j').bearingY, -1);  // toward zero
    EXPECT_EQ(m.GetFontSheetPosition('j').width, 15);
    EXPECT_EQ(m.GetFontSheetPosition('j').height, 12);
    EXPECT_EQ(m.GetVerticalSpacing(), 6);
    EXPECT_EQ(m.GetMaxAscent(), 6);
    EXPECT_EQ(m.GetMaxDescent(), 2);
    // The tab is worked out after scaling: 70 / 2 = 35, times four. Halving the capped 255 would
    // give 127.
    EXPECT_EQ(m.GetGlyphAdvance('\t'), 140);  // four of the scaled "M"
}

TEST(FontMetricsLoad, KerningProfilesClosePairsUpByTheirSmallestSharedGap) {
    EngineFontRecord r = SpriteRecord();
    r.complexKerning = true;
    // "A": rows 2-12, blank 1 column on its right except 3 at row 5 (entry 3).
    r.rightProfiles['A'].assign(11, 1);
    // Entry 3 is row 5, counted from the glyph's top row 2. Its wider gap must not change the
    // result, because the smallest gap over the shared rows decides.
    r.rightProfiles['A'][3] = 3;
    r.leftProfiles['A'].assign(11, 4);
    // "j": rows -3..8, blank 2 columns on its left, 0 on its right.
    r.leftProfiles['j'].assign(12, 2);
    r.rightProfiles['j'].assign(12, 0);
    // "V": rows 20-21, beneath everything else.
    r.widths['V'] = 6;
    r.heights['V'] = 2;
    r.bearingY['V'] = 20;
    r.leftProfiles['V'].assign(2, 5);
    r.rightProfiles['V'].assign(2, 5);
    // With kerning profiles the line height comes from the space's box, so the space needs a
    // height here. The record's own spacing of 13 is not what is read back below.
    r.heights[' '] = 9;
    r.bearingY[' '] = 1;
    r.scale = 1;
    FontMetrics m;
    ASSERT_TRUE(Load(m, 42, cachegen::EncodeEngineFontMetrics(r)));
    // GetKerning takes the following glyph first and the preceding one second, so ('j', 'A') is
    // the pair "Aj". Results are negative because the pair moves closer together.
    ASSERT_TRUE(m.IsKerningComplex());
    // A then j share rows 2-8: the smallest gap is 1 + 2.
    EXPECT_EQ(m.GetKerning('j', 'A'), -3);
    // j then A: 0 + 4.
    EXPECT_EQ(m.GetKerning('A', 'j'), -4);
    // No shared rows: minus the narrower width.
    EXPECT_EQ(m.GetKerning('V', 'A'), -6);
    EXPECT_EQ(m.GetKerning('A', 'V'), -6);
    // The space does not kern on either side, even against the codes at both ends of the table,
    // and -1 in place of the preceding glyph gives 0.
    for (int c : {int('A'), int('j'), int('V'), 0, 255}) {
        EXPECT_EQ(m.GetKerning(' ', c), 0) << c;
        EXPECT_EQ(m.GetKerning(c, ' '), 0) << c;
        EXPECT_EQ(m.GetKerning(c, -1), 0) << c;
    }
    // The vertical spacing is the space's bearing plus its height.
    EXPECT_EQ(m.GetVerticalSpacing(), 10);
}

TEST(FontMetricsLoad, ScaledKerningIsDividedToo) {
    EngineFontRecord r = SpriteRecord();
    r.complexKerning = true;
    r.heights[' '] = 9;
    r.bearingY[' '] = 1;
    r.scale = 2;
    FontMetrics m;
    ASSERT_TRUE(Load(m, 43, cachegen::EncodeEngineFontMetrics(r)));
    EXPECT_EQ(m.GetKerning('j', 'A'), 0);  // profiles of 0: nothing to close up
    EXPECT_EQ(m.GetKerning('A', 'M'), 0);
    // The sum is divided, not its parts: (1 + 9) / 2 is 5, while halving 1 and 9 separately would
    // give 0 + 4.
    EXPECT_EQ(m.GetVerticalSpacing(), 5);
}

TEST(FontMetricsLoad, AVectorRecordIsSixBytes) {
    EngineFontRecord r;
    r.type = 2;
    r.sourcePackId = 1234;
    r.pixelSize = 14;
    cachegen::Bytes bytes = cachegen::EncodeEngineFontMetrics(r);
    // An extra byte plays the part of data that follows the record. The loader must stop after 6
    // bytes and leave it unread.
    bytes.push_back(0xEE);
    FontMetrics m;
    size_t consumed = 0;
    ASSERT_TRUE(Load(m, 7, bytes, &consumed));
    EXPECT_EQ(consumed, 6u);
    EXPECT_TRUE(m.IsVectorFont());
    EXPECT_EQ(m.GetSourcePackID(), 1234);
    EXPECT_EQ(m.GetPixelSize(), 14);
}

TEST(FontMetricsLoad, BadRecordsLeaveNoUsableMetrics) {
    const cachegen::Bytes whole = cachegen::EncodeEngineFontMetrics(SpriteRecord());
    EngineFontRecord kerned = SpriteRecord();
    kerned.complexKerning = true;
    const cachegen::Bytes withProfiles = cachegen::EncodeEngineFontMetrics(kerned);
    EngineFontRecord zero = SpriteRecord();
    zero.scale = 0;
    struct Case {
        const char* name;
        cachegen::Bytes bytes;
        const char* log;
    };
    // The first byte is the font type, so {3, 0, 0} and {200} fail on it and the log names the
    // value. The divisor is the last byte of a sprite record, so dropping one byte removes just
    // that.
    const Case cases[] = {
        {"empty", {}, "read past the end"},
        {"unknown type", {3, 0, 0}, "FontMetricsLoader: Unsupported font type 3"},
        {"type 200", {200}, "FontMetricsLoader: Unsupported font type 200"},
        {"vector cut", {2, 0, 0, 4}, "read past the end"},
        {"sprite cut in the widths", cachegen::Bytes(whole.begin(), whole.begin() + 100), "read past the end"},
        {"sprite without its divisor", cachegen::Bytes(whole.begin(), whole.end() - 1), "read past the end"},
        {"profiles cut", cachegen::Bytes(withProfiles.begin(), withProfiles.end() - 20), "read past the end"},
        {"divisor 0", cachegen::EncodeEngineFontMetrics(zero), "scale divisor of 0"},
    };
    for (const Case& c : cases) {
        test::LogCapture log;
        FontMetrics m;
        EXPECT_FALSE(Load(m, 9, c.bytes)) << c.name;
        EXPECT_FALSE(m.IsValid()) << c.name;
        // Nothing half read may remain: the advance is 0 even when only the divisor is lacking,
        // though the widths before it hold 9 for this glyph.
        EXPECT_EQ(m.GetGlyphAdvance('A'), 0) << c.name;
        EXPECT_FALSE(m.IsKerningComplex()) << c.name;
        EXPECT_TRUE(log.Contains(c.log)) << c.name;
    }
}

TEST(FontMetricsLoad, TheAscentDescentDeltaIsTheFullSum) {
    EngineFontRecord r = SpriteRecord();
    // 200 + 100 does not fit in a byte; an 8-bit sum would come back as 44.
    r.maxAscent = 200;
    r.maxDescent = 100;
    FontMetrics m;
    ASSERT_TRUE(Load(m, 1, cachegen::EncodeEngineFontMetrics(r)));
    EXPECT_EQ(m.GetAscentDescentDelta(), 300);
}

}  // namespace
}  // namespace tvk::graphics
